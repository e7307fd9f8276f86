// The hand-over from a real-time audio thread: here a plain thread plays the
// audio callback and a test window requeues every returned header, as the
// tuner's window does. Runs under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/CaptureQueue.h"
#include "tests/platform/TestWindow.h"

namespace {

using namespace std::chrono_literals;
using platform::CaptureQueue;

constexpr DWORD kHeaderBytes = 4096;  // 2048 frames of 16-bit mono

// Each header points into its own block, so neither vector may grow or shrink once the queue holds
// a header.
struct Buffers {
    explicit Buffers(std::size_t count) : headers(count), blocks(count) {
        for (std::size_t i = 0; i < count; ++i) {
            blocks[i].resize(kHeaderBytes);
            headers[i].lpData = blocks[i].data();
            headers[i].dwBufferLength = kHeaderBytes;
        }
    }
    // What waveInAddBuffer does before the queue sees a header.
    void Add(CaptureQueue& queue, std::size_t i) {
        headers[i].dwFlags = WHDR_PREPARED | WHDR_INQUEUE;
        headers[i].dwBytesRecorded = 0;
        // A failed ASSERT here leaves only Add; the calling test goes on.
        ASSERT_TRUE(queue.Add(headers[i]));
    }
    std::size_t IndexOf(LPARAM lParam) const {
        // The message carries the header's address, and its distance from the first element is the
        // index. This holds only for headers of this vector.
        return static_cast<std::size_t>(reinterpret_cast<const WAVEHDR*>(lParam) - headers.data());
    }
    std::vector<WAVEHDR> headers;
    std::vector<std::vector<char>> blocks;
};

// Frame n of the test signal; the pattern repeats after 65,536 frames.
std::int16_t Frame(std::uint32_t n) {
    // The low 16 bits are taken as signed: frame 40,000 gives -25,536, and frame 65,536 gives 0
    // again.
    return static_cast<std::int16_t>(n & 0xFFFF);
}

TEST(CaptureQueue, HeadersCycleInOrderWithEveryFrameInPlace) {
    Buffers buffers(4);
    std::mutex seenGuard;
    std::vector<std::size_t> order;
    std::vector<bool> contentRight;
    std::uint32_t expectedFrame = 0;
    CaptureQueue* queuePointer = nullptr;

    // expectedFrame runs on from header to header, so a lost, repeated or shifted frame shows up
    // as a wrong sample. A mismatch ends the comparison early and can leave the count out of step,
    // which makes later headers fail as well: look at the first one reported.
    TestWindow window([&](const PostedMessage& m) {
        ASSERT_EQ(m.message, MM_WIM_DATA);
        const std::size_t i = buffers.IndexOf(m.lParam);
        const WAVEHDR& header = buffers.headers[i];
        bool right =
            header.dwFlags == (WHDR_PREPARED | WHDR_DONE) && header.dwBytesRecorded == kHeaderBytes;
        std::int16_t sample;
        for (DWORD b = 0; b < kHeaderBytes && right; b += 2) {
            std::memcpy(&sample, header.lpData + b, 2);
            right = sample == Frame(expectedFrame++);
        }
        {
            std::lock_guard lock(seenGuard);
            order.push_back(i);
            contentRight.push_back(right);
        }
        buffers.Add(*queuePointer, i);
    });

    CaptureQueue queue(window.Handle(), reinterpret_cast<HWAVEIN>(0x10), 2);
    // The window's handler exists before the queue, because the queue needs the window's handle.
    // The pointer must be set before Resume, after which headers fill and the handler uses it.
    queuePointer = &queue;
    for (std::size_t i = 0; i < 4; ++i) buffers.Add(queue, i);
    queue.Resume();

    // The audio thread delivers in uneven pieces and waits whenever two
    // headers are away, so a queued header always has room: no frame is
    // ever dropped.
    constexpr std::size_t kHeadersToFill = 40;
    std::thread audio([&] {
        std::vector<std::int16_t> piece;
        std::uint32_t next = 0;
        // 40 headers of 2,048 frames are 81,920 frames, so the sample pattern wraps once and each
        // header is used ten times.
        const std::uint32_t total = kHeadersToFill * kHeaderBytes / 2;
        std::size_t size = 100;
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (next < total && std::chrono::steady_clock::now() < deadline) {
            // At 6,144 frames three headers are full, and the thread waits until the window has
            // handled one. A piece has at most 1,109 frames, so one begun just below that limit
            // still ends inside the fourth header.
            if (window.Handled() + 2 < next / (kHeaderBytes / 2)) {
                std::this_thread::yield();  // give the window time to requeue
                continue;
            }
            // The sizes run 213, 326, 439 and so on, between 113 and 1,109, so pieces often
            // straddle the end of a header. The last piece is cut to what is left of the total.
            size = size % 997 + 113;
            piece.resize(std::min<std::size_t>(size, total - next));
            for (auto& s : piece) s = Frame(next++);
            queue.Capture(reinterpret_cast<const BYTE*>(piece.data()), piece.size());
        }
    });
    audio.join();
    ASSERT_TRUE(window.WaitHandled(kHeadersToFill, 10s));
    EXPECT_EQ(queue.Position(), kHeadersToFill * kHeaderBytes / 2);

    std::lock_guard lock(seenGuard);
    for (std::size_t k = 0; k < order.size(); ++k) {
        EXPECT_EQ(order[k], k % 4) << "header " << k;
        EXPECT_TRUE(contentRight[k]) << "header " << k;
    }
}

TEST(CaptureQueue, FramesWithoutAHeaderAreDroppedAndNotCounted) {
    Buffers buffers(1);
    MessageLog window;
    CaptureQueue queue(window.Handle(), nullptr, 2);
    std::vector<std::int16_t> audio(3000, 7);

    queue.Capture(reinterpret_cast<const BYTE*>(audio.data()), audio.size());
    EXPECT_EQ(queue.Position(), 0u) << "nothing is taken before Resume";

    buffers.Add(queue, 0);
    queue.Resume();
    // 3,000 frames meet one header with room for 2,048; the other 952 are lost, and the position
    // must not include them.
    queue.Capture(reinterpret_cast<const BYTE*>(audio.data()), audio.size());
    EXPECT_EQ(queue.Position(), kHeaderBytes / 2);
    // The only header is full now, so these ten frames have nowhere to go and the null data must
    // not be read.
    queue.Capture(nullptr, 10);
    EXPECT_EQ(queue.Position(), kHeaderBytes / 2);
}

TEST(CaptureQueue, StopThenReturnAllIsSafeWhileTheAudioThreadGoesOn) {
    Buffers buffers(4);
    MessageLog window;
    CaptureQueue queue(window.Handle(), reinterpret_cast<HWAVEIN>(0x20), 2);
    for (std::size_t i = 0; i < 4; ++i) buffers.Add(queue, i);
    queue.Resume();

    std::atomic<bool> quit{false};
    std::thread audio([&] {
        // Nothing requeues headers in this test, so the position can reach 8,192 frames at most;
        // the 3,000 waited for below lie within that.
        const std::vector<std::int16_t> piece(64, 1);
        while (!quit.load()) queue.Capture(reinterpret_cast<const BYTE*>(piece.data()), 64);
    });
    while (queue.Position() < 3000) std::this_thread::yield();
    // By now header 0 is full and header 1 has at least begun to fill. The audio thread keeps
    // calling Capture through both steps, so they run against a live callback.
    queue.Stop();
    queue.ReturnAll();
    const DWORD afterReset = queue.Position();
    // The pause gives the audio thread time for many more calls; a frame still accepted after the
    // stop would show in the second reading.
    std::this_thread::sleep_for(20ms);
    const DWORD later = queue.Position();
    // The thread is joined before the checks: an ASSERT that left the test with it still joinable
    // would end the process through std::terminate.
    quit.store(true);
    audio.join();

    EXPECT_EQ(afterReset, 0u);
    EXPECT_EQ(later, 0u);
    for (const WAVEHDR& header : buffers.headers) {
        EXPECT_EQ(header.dwFlags, WHDR_PREPARED | WHDR_DONE);
    }
    // All four come back in queue order, filled or not. Posting happens on
    // the notifier.
    std::vector<PostedMessage> posted;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (posted.size() < 4 && std::chrono::steady_clock::now() < deadline) {
        // The messages may arrive over several calls of Take, so they are gathered until all four
        // are there or the deadline passes.
        for (const auto& m : window.Take()) posted.push_back(m);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(posted.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(buffers.IndexOf(posted[k].lParam), k);
    // The position had passed 3,000 before the stop, beyond the 2,048 frames of header 0, so its
    // full byte count must survive ReturnAll.
    EXPECT_EQ(buffers.headers[0].dwBytesRecorded, kHeaderBytes);
}

TEST(CaptureQueue, RefusesHeadersBeyondItsCapacity) {
    Buffers buffers(CaptureQueue::kCapacity + 1);
    MessageLog window;
    CaptureQueue queue(window.Handle(), nullptr, 2);
    for (std::size_t i = 0; i < CaptureQueue::kCapacity; ++i) buffers.Add(queue, i);
    // The flags are set by hand because Buffers::Add asserts success. They match those of an
    // accepted header, which leaves the capacity as the reason for the refusal.
    buffers.headers.back().dwFlags = WHDR_PREPARED | WHDR_INQUEUE;
    EXPECT_FALSE(queue.Add(buffers.headers.back()));
}

}  // namespace
