// The hand-over between a real-time audio thread and the rest of the program.
// The audio thread copies recorded frames into the queued headers, strictly in
// queue order, and hands each full header to a notifier thread that posts
// MM_WIM_DATA. The audio side never locks, allocates or blocks.
#pragma once

#include <semaphore.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <thread>

#include "platform/core/WaveIn.h"

namespace platform {

// Lock-free ring of header pointers for one producer and one consumer thread.
// The producer or consumer role may pass to another thread only with a
// happens-before edge between the two (see CaptureQueue::Stop).
template <std::size_t N>
class HeaderRing {
public:
    bool Push(WAVEHDR* header) {
        const std::size_t tail = tailIndex.load(std::memory_order_relaxed);
        if (tail - headIndex.load(std::memory_order_acquire) == N) return false;
        slots[tail % N] = header;
        tailIndex.store(tail + 1, std::memory_order_release);
        return true;
    }
    bool Pop(WAVEHDR*& header) {
        const std::size_t head = headIndex.load(std::memory_order_relaxed);
        if (head == tailIndex.load(std::memory_order_acquire)) return false;
        header = slots[head % N];
        headIndex.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<WAVEHDR*, N> slots{};
    std::atomic<std::size_t> headIndex{0};
    std::atomic<std::size_t> tailIndex{0};
};

class CaptureQueue {
public:
    // Headers that may be queued or waiting to be posted at one time.
    static constexpr std::size_t kCapacity = 64;

    // Starts the notifier thread; throws std::system_error when it cannot.
    // `window` may be null: headers are then returned without a message.
    CaptureQueue(HWND window, HWAVEIN handle, WORD frameBytes);
    ~CaptureQueue();
    CaptureQueue(const CaptureQueue&) = delete;
    CaptureQueue& operator=(const CaptureQueue&) = delete;

    // Control thread. Appends a header (flags already say WHDR_INQUEUE);
    // false when kCapacity headers are in flight.
    bool Add(WAVEHDR& header);
    // Starts taking audio.
    void Resume();
    // Stops taking audio and waits until no Capture call is running; the
    // audio thread never waits for it. Afterwards the control thread owns
    // the queue's audio side until Resume.
    void Stop();
    // After Stop: every queued header, the partly filled one first, is marked
    // done and posted in queue order. The position goes back to 0.
    void ReturnAll();
    // Sample frames copied into headers since the start or the last ReturnAll.
    // Any thread.
    DWORD Position() const { return position.load(std::memory_order_acquire); }

    // Audio thread: real-time safe. `data` null stands for silence. Frames
    // that find no queued header are dropped and not counted.
    void Capture(const BYTE* data, std::size_t frames);

private:
    void Finish(WAVEHDR& header);
    void NotifierLoop();

    HWND window;
    HWAVEIN handle;
    DWORD frameBytes;
    HeaderRing<kCapacity> pending;  // control thread -> audio thread
    HeaderRing<kCapacity> done;     // audio thread -> notifier
    WAVEHDR* current = nullptr;     // audio side: the header being filled
    std::atomic<std::size_t> inFlight{0};
    std::atomic<DWORD> position{0};
    std::atomic<bool> accepting{false};
    std::atomic<int> activeCaptures{0};
    std::atomic<bool> stopping{false};
    sem_t wake;
    std::thread notifier;
};

}  // namespace platform
