/*
 * Implements the window as a locked queue that posting threads append to and Take empties from the
 * front. The queue object itself serves as the window handle, so a handle must not be used after
 * its PolledReceiver is gone.
 */
#include <condition_variable>
#include <deque>
#include <mutex>

#include "PolledReceiver.h"

struct PolledReceiver::Queue final : MessageReceiver {
    bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        {
            std::lock_guard lock(guard);
            messages.push_back({message, wParam, lParam});
        }
        posted.notify_one();
        return true;
    }

    std::mutex guard;
    std::condition_variable posted;
    std::deque<Message> messages;
};

PolledReceiver::PolledReceiver() : queue(std::make_unique<Queue>()) {}

PolledReceiver::~PolledReceiver() = default;

HWND PolledReceiver::Window() const {
    return queue.get();
}

bool PolledReceiver::Take(Message& message, Clock::time_point deadline) {
    std::unique_lock lock(queue->guard);
    // The condition is tested before any waiting, so a queued message is taken even past the
    // deadline.
    if (!queue->posted.wait_until(lock, deadline, [&] { return !queue->messages.empty(); })) {
        return false;
    }
    message = queue->messages.front();
    queue->messages.pop_front();
    return true;
}
