// The private heap with its failure seam, thread start-up with its id
// hand-over, and the message-box seam.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Heap.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Threads.h"

namespace {

using namespace std::chrono_literals;

TEST(Heap, ZeroedBlocksUntilDestroyedAndStaleHandlesRefused) {
    HANDLE heap = HeapCreate(0, 0, 0);
    ASSERT_NE(heap, nullptr);
    auto* block = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 65536));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, std::string(65536, '\0').data(), 65536), 0);
    EXPECT_EQ(HeapDestroy(heap), TRUE);
    // The handle is stale from here on: destroying it again and allocating from it must both be
    // refused, not crash.
    EXPECT_EQ(HeapDestroy(heap), FALSE);
    EXPECT_EQ(HeapAlloc(heap, 0, 16), nullptr);
    EXPECT_EQ(HeapAlloc(nullptr, 0, 16), nullptr);
}

TEST(Heap, ChosenAllocationsFailAndOnlyThose) {
    // The failure settings are not tied to a heap handle, so anything an earlier test left is
    // cleared first.
    platform::ClearHeapFailures();
    platform::FailNextHeapCreate();
    EXPECT_EQ(HeapCreate(0, 0, 0), nullptr);
    // The requested failure is used up by the call above, so this one must succeed.
    HANDLE heap = HeapCreate(0, 0, 0);
    ASSERT_NE(heap, nullptr);

    // Allocations are numbered from 0: 1 and 3 are the second and fourth of the five calls below.
    platform::FailHeapAlloc(1);
    platform::FailHeapAlloc(3);
    bool failed[5];
    for (bool& f : failed) f = HeapAlloc(heap, HEAP_ZERO_MEMORY, 8) == nullptr;
    EXPECT_FALSE(failed[0]);
    EXPECT_TRUE(failed[1]);
    EXPECT_FALSE(failed[2]);
    EXPECT_TRUE(failed[3]);
    EXPECT_FALSE(failed[4]);
    HeapDestroy(heap);
}

std::atomic<unsigned> threadId{0};
std::atomic<unsigned> idSeenByThread{0};

unsigned ClearOwnId(void*) {
    // The id is saved before it is cleared. A saved 0 means that the thread ran ahead of the
    // store.
    idSeenByThread.store(threadId.load());
    threadId.store(0);
    return 0;
}

TEST(Threads, IdIsStoredBeforeTheThreadRunsSoItCanClearIt) {
    // A wrong order of store and start might show only now and then, hence many rounds.
    for (int round = 0; round < 20; ++round) {
        idSeenByThread.store(0);
        const std::uintptr_t handle = _beginthreadex(nullptr, 0, ClearOwnId, nullptr, 0, &threadId);
        ASSERT_NE(handle, 0u);
        SetThreadPriority(reinterpret_cast<HANDLE>(handle), THREAD_PRIORITY_ABOVE_NORMAL);
        EXPECT_EQ(CloseHandle(reinterpret_cast<HANDLE>(handle)), TRUE);
        // The handle is already closed and cannot be waited on, so the cleared id is the sign that
        // the thread ran. An id stored too late would overwrite the thread's 0 and stay until the
        // deadline.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (threadId.load() != 0 && std::chrono::steady_clock::now() < deadline) Sleep(1);
        EXPECT_EQ(threadId.load(), 0u);
        EXPECT_NE(idSeenByThread.load(), 0u) << "the thread ran before its id was stored";
    }
}

TEST(Threads, AFailedStartLeavesTheIdAloneAndUnknownHandlesAreRefused) {
    threadId.store(0);
    platform::FailNextThreadCreate();
    EXPECT_EQ(_beginthreadex(nullptr, 0, ClearOwnId, nullptr, 0, &threadId), 0u);
    EXPECT_EQ(threadId.load(), 0u);
    // The address of a local variable is a non-null value that no thread start returned.
    int notAHandle = 0;
    EXPECT_EQ(CloseHandle(&notAHandle), FALSE);
    EXPECT_EQ(SetThreadPriority(&notAHandle, THREAD_PRIORITY_ABOVE_NORMAL), FALSE);
}

TEST(MessageBox, RecorderSeesIdsInOrderAndDefaultWritesToStderr) {
    {
        // The recorder lives only in this block, so that the message box after it takes the
        // default way to stderr.
        platform::MessageBoxRecorder recorder;
        AfxMessageBox(61447);
        AfxMessageBox(61449, MB_OK);
        EXPECT_EQ(recorder.Ids(), (std::vector<UINT>{61447, 61449}));
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(AfxMessageBox(61446), IDOK);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("61446"), std::string::npos);
}

}  // namespace
