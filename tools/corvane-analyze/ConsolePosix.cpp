#include <csignal>

#include "Console.h"

namespace {

std::atomic<bool>* stopRequest = nullptr;
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void RequestStop(int) {
    stopRequest->store(true);
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void PrepareStandardStreams() {}

void CatchStopRequests(std::atomic<bool>& stop) {
    stopRequest = &stop;
    // SA_RESETHAND: a second signal finds the default action again.
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A closed standard output must end the run cleanly, with the saved file
    // completed, not kill it.
    std::signal(SIGPIPE, SIG_IGN);
}
