// Windows for tests: receivers of posted messages. MessageLog keeps what was
// posted for the test to take; TestWindow handles each message in posted
// order on a thread of its own, as a window thread does. On Windows they are
// real (message-only) windows; Handle() is what a test passes as the HWND.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/wintypes.h"

struct PostedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

#ifdef _WIN32

namespace test_window {

inline LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

// A message-only window of the calling thread: it receives posted messages
// without a desktop or an X server.
inline HWND Create() {
    static const wchar_t* const className = [] {
        WNDCLASSW description{};
        description.lpfnWndProc = Procedure;
        description.hInstance = GetModuleHandleW(nullptr);
        description.lpszClassName = L"CorvaneTestWindow";
        RegisterClassW(&description);
        return description.lpszClassName;
    }();
    return CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace test_window

// Take must be called on the thread that made the log: a window's messages
// wait in its thread's queue.
class MessageLog {
public:
    MessageLog() : window(test_window::Create()) {}
    virtual ~MessageLog() { DestroyWindow(window); }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    HWND Handle() { return window; }
    // Everything posted since the last call.
    std::vector<PostedMessage> Take() {
        std::vector<PostedMessage> taken;
        MSG msg;
        while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE))
            taken.push_back({msg.message, msg.wParam, msg.lParam});
        return taken;
    }

private:
    HWND window;
};

class TestWindow {
public:
    using Handler = std::function<void(const PostedMessage&)>;

    explicit TestWindow(Handler handler_) : handler(std::move(handler_)) {
        std::promise<HWND> created;
        auto made = created.get_future();
        thread = std::thread([this, &created] { Run(created); });
        window = made.get();
    }
    virtual ~TestWindow() {
        // WM_QUIT is taken only once the queue is empty: what was posted
        // before is handled first.
        PostThreadMessageW(threadId, WM_QUIT, 0, 0);
        thread.join();
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Handle() { return window; }
    bool Post(UINT message, WPARAM wParam, LPARAM lParam) {
        return PostMessageW(window, message, wParam, lParam) != 0;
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
    void Run(std::promise<HWND>& created) {
        threadId = GetCurrentThreadId();
        const HWND own = test_window::Create();
        created.set_value(own);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (msg.hwnd != own) continue;
            handler({msg.message, msg.wParam, msg.lParam});
            {
                std::lock_guard lock(guard);
                ++handled;
            }
            changed.notify_all();
        }
        DestroyWindow(own);
    }

    Handler handler;
    std::mutex guard;
    std::condition_variable changed;
    std::size_t handled = 0;
    HWND window = nullptr;
    DWORD threadId = 0;
    std::thread thread;
};

#else

class MessageLog : public MessageReceiver {
public:
    virtual ~MessageLog() = default;

    HWND Handle() { return this; }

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

    HWND Handle() { return this; }

    bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        {
            std::lock_guard lock(guard);
            queue.push_back({message, wParam, lParam});
        }
        changed.notify_all();
        return true;
    }
    bool Post(UINT message, WPARAM wParam, LPARAM lParam) {
        return PostMessage(message, wParam, lParam);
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

#endif  // _WIN32
