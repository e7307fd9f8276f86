#include <windows.h>

#include <algorithm>

#include "PolledReceiver.h"

namespace {

constexpr wchar_t kClassName[] = L"CorvaneAnalyzePolledReceiver";

// Messages are taken from the queue by Take, never dispatched; the procedure
// only answers what the system sends.
LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

ATOM RegisterClassOnce() {
    static const ATOM atom = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        return RegisterClassW(&windowClass);
    }();
    return atom;
}

}  // namespace

struct PolledReceiver::Queue {
    HWND window = nullptr;
};

PolledReceiver::PolledReceiver() : queue(std::make_unique<Queue>()) {
    RegisterClassOnce();
    // A message-only window: no X server or desktop needed, and the
    // system's wave input posts MM_WIM_DATA to it like to any window.
    queue->window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
}

PolledReceiver::~PolledReceiver() {
    if (queue->window != nullptr) DestroyWindow(queue->window);
}

HWND PolledReceiver::Window() const {
    return queue->window;
}

bool PolledReceiver::Take(Message& message, Clock::time_point deadline) {
    for (;;) {
        MSG msg{};
        if (PeekMessageW(&msg, queue->window, 0, 0, PM_REMOVE)) {
            message = {msg.message, msg.wParam, msg.lParam};
            return true;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()),
                                  QS_POSTMESSAGE | QS_SENDMESSAGE);
    }
}
