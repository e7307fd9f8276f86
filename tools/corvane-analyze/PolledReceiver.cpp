/*
 * Passes messages between threads through a locked queue, oldest first: PostMessage appends and
 * wakes one waiter, and Take waits until its deadline for something to remove.
 */
#include "PolledReceiver.h"

bool PolledReceiver::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    {
        std::lock_guard lock(guard);
        queue.push_back({message, wParam, lParam});
    }
    posted.notify_one();
    return true;
}

bool PolledReceiver::Take(Message& message, Clock::time_point deadline) {
    std::unique_lock lock(guard);
    if (!posted.wait_until(lock, deadline, [&] { return !queue.empty(); })) return false;
    message = queue.front();
    queue.pop_front();
    return true;
}
