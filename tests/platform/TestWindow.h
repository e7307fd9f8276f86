// Windows for tests: receivers of posted messages. MessageLog keeps what was
// posted for the test to take; TestWindow handles each message in posted
// order on a thread of its own, as a window thread does.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/wintypes.h"

struct PostedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class MessageLog : public MessageReceiver {
public:
    virtual ~MessageLog() = default;

    bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        std::lock_guard lock(guard);
        messages.push_back({message, wParam, lParam});
        return true;
    }
    // Everything posted since the last call.
    std::vector<PostedMessage> Take() {
        std::lock_guard lock(guard);
        std::vector<PostedMessage> taken(messages.begin(), messages.end());
        messages.clear();
        return taken;
    }

private:
    std::mutex guard;
    std::deque<PostedMessage> messages;
};

class TestWindow : public MessageReceiver {
public:
    using Handler = std::function<void(const PostedMessage&)>;

    explicit TestWindow(Handler handler_) : handler(std::move(handler_)) {
        thread = std::thread([this] { Run(); });
    }
    virtual ~TestWindow() {
        {
            std::lock_guard lock(guard);
            quitting = true;
        }
        changed.notify_all();
        thread.join();
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        {
            std::lock_guard lock(guard);
            queue.push_back({message, wParam, lParam});
        }
        changed.notify_all();
        return true;
    }

    // Waits until `count` messages have been handled; false at the deadline.
    bool WaitHandled(std::size_t count, std::chrono::milliseconds timeout) {
        std::unique_lock lock(guard);
        return changed.wait_for(lock, timeout, [&] { return handled >= count; });
    }
    std::size_t Handled() {
        std::lock_guard lock(guard);
        return handled;
    }

private:
    void Run() {
        std::unique_lock lock(guard);
        for (;;) {
            changed.wait(lock, [&] { return quitting || !queue.empty(); });
            if (queue.empty()) return;
            const PostedMessage message = queue.front();
            queue.pop_front();
            lock.unlock();
            handler(message);
            lock.lock();
            ++handled;
            changed.notify_all();
        }
    }

    Handler handler;
    std::mutex guard;
    std::condition_variable changed;
    std::deque<PostedMessage> queue;
    std::size_t handled = 0;
    bool quitting = false;
    std::thread thread;
};
