// The tool's window: the messages the capture posts to it (from any thread)
// are taken by the live run on its own thread between its 100 ms polls. On
// Linux a queue of our own; on Windows a message-only window of the system,
// owned by the thread that makes it (PolledReceiverPosix.cpp,
// PolledReceiverWin32.cpp).
#pragma once

#include <chrono>
#include <memory>

#include "platform/wintypes.h"

class PolledReceiver final {
public:
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    using Clock = std::chrono::steady_clock;

    // Made on the thread that takes the messages.
    PolledReceiver();
    ~PolledReceiver();
    PolledReceiver(const PolledReceiver&) = delete;
    PolledReceiver& operator=(const PolledReceiver&) = delete;

    // The window to give the wave-input device.
    HWND Window() const;
    // The oldest message, waiting for one until `deadline`; false when none
    // came by then.
    bool Take(Message& message, Clock::time_point deadline);

private:
    struct Queue;
    std::unique_ptr<Queue> queue;
};
