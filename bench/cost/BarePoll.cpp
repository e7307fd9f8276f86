// A yardstick for the CPU while tuning: a thread that wakes every 100 ms and
// does nothing else, the rhythm at which the tuner's worker reads the
// recording. measure.sh measures it in the same run, so that the price of
// the wake-ups alone on the machine at hand is known.
#include <chrono>
#include <thread>

int main() {
    for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}
