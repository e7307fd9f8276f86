/*
 * Carries wave headers from the control thread through the pending ring to the audio thread, which
 * fills them, and on through the done ring to a notifier thread that posts them to the window.
 * ReturnAll uses the same ring ends and current header as Capture, so Stop must come before it.
 * The semaphore wakes the notifier, and inFlight bounds both rings together.
 */
#include "platform/core/CaptureQueue.h"

#include <pthread.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/core/PostToWindow.h"

namespace platform {

// A frame size of 0 becomes 1, because Capture divides by it.
CaptureQueue::CaptureQueue(HWND window_, HWAVEIN handle_, WORD frameBytes_)
    : window(window_), handle(handle_), frameBytes(frameBytes_ ? frameBytes_ : 1) {
    if (sem_init(&wake, 0, 0) != 0) throw std::system_error(errno, std::generic_category());
    try {
        notifier = std::thread([this] {
            // Named for per-thread figures (top -H, bench/cost/measure.sh).
            pthread_setname_np(pthread_self(), "wavein-notify");
            NotifierLoop();
        });
    } catch (...) {
        // The destructor does not run when a constructor throws, so the semaphore is released
        // here.
        sem_destroy(&wake);
        throw;
    }
}

CaptureQueue::~CaptureQueue() {
    // Capture must be finished before the semaphore is destroyed, since it may post to it. The
    // extra post below wakes a notifier that is waiting with nothing to deliver.
    Stop();
    stopping.store(true);
    sem_post(&wake);
    notifier.join();
    sem_destroy(&wake);
}

bool CaptureQueue::Add(WAVEHDR& header) {
    // The place is reserved before the push: with 64 headers in flight the old value is 64, so the
    // reservation is undone and the header refused.
    if (inFlight.fetch_add(1) >= kCapacity) {
        inFlight.fetch_sub(1);
        return false;
    }
    // Cannot fail: every header in either ring is counted in inFlight.
    pending.Push(&header);
    return true;
}

void CaptureQueue::Resume() {
    accepting.store(true);
}

void CaptureQueue::Stop() {
    // Pairs with Capture: either Capture sees accepting false, or Stop sees
    // it running and waits for it to end (both sides sequentially consistent).
    accepting.store(false);
    while (activeCaptures.load() != 0) std::this_thread::yield();
}

void CaptureQueue::ReturnAll() {
    if (current) {
        Finish(*current);
        current = nullptr;
    }
    WAVEHDR* header = nullptr;
    while (pending.Pop(header)) Finish(*header);
    position.store(0, std::memory_order_release);
}

void CaptureQueue::Capture(const BYTE* data, std::size_t frames) {
    activeCaptures.fetch_add(1);
    if (accepting.load()) {
        while (frames > 0) {
            // A partly filled header stays in current between calls, so the next call goes on
            // where this one ended.
            if (!current && !pending.Pop(current)) break;
            WAVEHDR& header = *current;
            const std::size_t room = (header.dwBufferLength - header.dwBytesRecorded) / frameBytes;
            const std::size_t n = room < frames ? room : frames;
            const std::size_t bytes = n * frameBytes;
            BYTE* target = reinterpret_cast<BYTE*>(header.lpData) + header.dwBytesRecorded;
            if (data) {
                std::memcpy(target, data, bytes);
                data += bytes;
            } else {
                std::memset(target, 0, bytes);
            }
            header.dwBytesRecorded += static_cast<DWORD>(bytes);
            frames -= n;
            // Release: whoever reads the new position also sees the bytes.
            position.fetch_add(static_cast<DWORD>(n), std::memory_order_release);
            // A tail shorter than one frame counts as full: with 4-byte frames, a 10-byte buffer
            // is finished at 8 bytes.
            if (header.dwBufferLength - header.dwBytesRecorded < frameBytes) {
                Finish(header);
                current = nullptr;
            }
        }
    }
    activeCaptures.fetch_sub(1);
}

void CaptureQueue::Finish(WAVEHDR& header) {
    header.dwFlags = (header.dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    // The flags are set before the push, whose release store makes them visible to the notifier.
    done.Push(&header);
    sem_post(&wake);  // async-signal-safe: neither locks nor allocates
}

void CaptureQueue::NotifierLoop() {
    for (;;) {
        while (sem_wait(&wake) != 0 && errno == EINTR) {
        }
        WAVEHDR* header = nullptr;
        while (done.Pop(header)) {
            // Counted out only after the pop, so the ring has room, and before the post, so a
            // receiver that queues a header at once finds the place free.
            inFlight.fetch_sub(1);
            PostToWindow(window, MM_WIM_DATA, reinterpret_cast<WPARAM>(handle),
                         reinterpret_cast<LPARAM>(header));
        }
        if (stopping.load()) return;
    }
}

}  // namespace platform
