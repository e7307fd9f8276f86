// The tool's window: a queue of posted messages that the live run takes on
// its own thread between its 100 ms polls. Any thread may post.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/wintypes.h"

class PolledReceiver final : public MessageReceiver {
public:
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    using Clock = std::chrono::steady_clock;

    PolledReceiver() = default;
    ~PolledReceiver() = default;
    PolledReceiver(const PolledReceiver&) = delete;
    PolledReceiver& operator=(const PolledReceiver&) = delete;

    bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The oldest message, waiting for one until `deadline`; false when none
    // came by then.
    bool Take(Message& message, Clock::time_point deadline);

private:
    std::mutex guard;
    std::condition_variable posted;
    std::deque<Message> queue;
};
