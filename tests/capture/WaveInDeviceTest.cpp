// The wave-input device and its buffer pool against the scripted driver:
// every failure row, the requeue rule, and a full recording cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "capture/CaptureMessages.h"
#include "capture/WaveFormat.h"
#include "capture/WaveInDevice.h"
#include "platform/core/Heap.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ScriptedWaveIn.h"
#include "tests/platform/TestWindow.h"

namespace {

using platform::WaveInScript;
using Call = WaveInScript::Call;

// Tests the device without a session, with the window's part played by hand: messages pile up in
// the log until a test takes them.
class WaveInDevice : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the device is made, because its pool allocates during construction and
        // would meet a failure left over from another test.
        platform::ClearHeapFailures();
        script = WaveInScript::Install();
        script->SetDevices({{"Mic", true}, {"Line", true}, {"Picky", false}});
        device = std::make_unique<CWaveInDevice>();
        device->SetFormat(&format);
        device->SetDeviceIdSource(&deviceId);
    }
    void TearDown() override {
        // Destroys the device while the scripted driver is still there to take its calls.
        device.reset();
        platform::SetWaveInDriver(nullptr);
        platform::ClearHeapFailures();
    }

    // Query, open, queue and start as the start button does.
    void StartRecording() {
        // A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_EQ(device->Query(), 1);
        ASSERT_EQ(device->Open(window.Handle()), 1);
        ASSERT_EQ(device->QueueBuffers(), 1);
        device->Start();
    }

    // The view's window procedure: every returned block goes straight back.
    std::vector<int> HandMessagesBack() {
        // Gives the block numbers in the order they came back, so a test can check the cycle.
        std::vector<int> blocks;
        for (const PostedMessage& m : window.Take()) {
            EXPECT_EQ(m.message, MM_WIM_DATA);
            auto* header = reinterpret_cast<WAVEHDR*>(m.lParam);
            blocks.push_back(IndexOf(header));
            device->Requeue(header);
        }
        return blocks;
    }

    int IndexOf(const WAVEHDR* header) const {
        // The pool holds pointers to its headers, so this compares addresses. A header from
        // elsewhere gives kCaptureBlockCount.
        auto* end = device->pool.headers + kCaptureBlockCount;
        return static_cast<int>(std::find(device->pool.headers, end, header) -
                                device->pool.headers);
    }

    platform::MessageBoxRecorder messages;
    std::shared_ptr<WaveInScript> script;
    CWaveFormat format;
    std::int32_t deviceId = -1;
    MessageLog window;
    std::unique_ptr<CWaveInDevice> device;
};

TEST_F(WaveInDevice, AFailedQueryShows61447AndOpensNothing) {
    deviceId = 2;  // rejects the format
    EXPECT_EQ(device->Query(), 0);
    EXPECT_EQ(messages.Ids(), std::vector<UINT>{IDS_WAVEIN_QUERY_FAILED});
    // The refused query must not be followed by an attempt to open.
    EXPECT_EQ(script->CountOf(Call::Open), 0u);
    EXPECT_EQ(device->hWaveIn, nullptr);

    messages.Clear();
    deviceId = 7;  // no such device
    EXPECT_EQ(device->Query(), 0);
    EXPECT_EQ(messages.Ids(), std::vector<UINT>{IDS_WAVEIN_QUERY_FAILED});
}

TEST_F(WaveInDevice, AFailedOpenShows61448AndLeavesTheDeviceClosed) {
    // Set before the query, which still succeeds: the scripted failure hits the real open and not
    // the question about the format.
    script->Fail(Call::Open);
    EXPECT_EQ(device->Query(), 1);
    EXPECT_EQ(device->Open(window.Handle()), 0);
    EXPECT_EQ(messages.Ids(), std::vector<UINT>{IDS_WAVEIN_OPEN_FAILED});
    EXPECT_EQ(device->hWaveIn, nullptr);
    EXPECT_FALSE(script->IsOpen());

    script->ClearCalls();
    // Without a handle, reset, close and position reading all return before they reach the driver,
    // and closing counts as success.
    device->Reset();
    EXPECT_EQ(device->Close(), 1);
    EXPECT_EQ(device->GetSamplePosition(), 0u);
    EXPECT_TRUE(script->Calls().empty());
}

TEST_F(WaveInDevice, TheDeviceIdIsReadAtEveryOpen) {
    deviceId = 1;
    ASSERT_EQ(device->Open(window.Handle()), 1);
    EXPECT_EQ(script->OpenedDevice(), 1u);
    ASSERT_EQ(device->Close(), 1);
    // The device reads the id through the pointer it was given, so the change takes effect with no
    // further call. As an unsigned id, -1 is WAVE_MAPPER.
    deviceId = -1;
    ASSERT_EQ(device->Open(window.Handle()), 1);
    EXPECT_EQ(script->OpenedDevice(), WAVE_MAPPER);
}

TEST_F(WaveInDevice, AFailedThirdAddGivesZeroAndResetReturnsTheFirstTwo) {
    ASSERT_EQ(device->Open(window.Handle()), 1);
    // Counted from zero, so the first two headers are queued and the third is refused.
    script->Fail(Call::Add, 2);
    EXPECT_EQ(device->QueueBuffers(), 0);
    // The refused call is counted as well.
    EXPECT_EQ(script->CountOf(Call::Add), 3u) << "the fourth header is not tried";
    EXPECT_EQ(script->Queued().size(), 2u);
    EXPECT_TRUE(messages.Ids().empty());

    device->Reset();
    const auto posted = window.Take();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(IndexOf(reinterpret_cast<WAVEHDR*>(posted[0].lParam)), 0);
    EXPECT_EQ(IndexOf(reinterpret_cast<WAVEHDR*>(posted[1].lParam)), 1);
    // Done but no longer prepared: the reset itself has unprepared them, without waiting for their
    // messages.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(device->pool.headers[i]->dwFlags, WHDR_DONE);
    EXPECT_EQ(script->CountOf(Call::Unprepare), 2u);
    // The late messages find the headers unprepared and do nothing.
    script->ClearCalls();
    for (const auto& m : posted)
        EXPECT_EQ(device->Requeue(reinterpret_cast<WAVEHDR*>(m.lParam)), 0);
    EXPECT_TRUE(script->Calls().empty());
    EXPECT_EQ(device->Close(), 1);
}

TEST_F(WaveInDevice, AStartTheSystemRefusesShows61448AndKeepsTheDeviceForTheReset) {
    ASSERT_EQ(device->Open(window.Handle()), 1);
    ASSERT_EQ(device->QueueBuffers(), 1);
    script->Fail(Call::Start);
    EXPECT_EQ(device->Start(), 0);
    EXPECT_EQ(messages.Ids(), std::vector<UINT>{IDS_WAVEIN_OPEN_FAILED});
    EXPECT_FALSE(script->IsStarted());
    // The handle has to survive, since the four queued headers can be returned just through a
    // reset of the open device.
    EXPECT_NE(device->hWaveIn, nullptr);
    // The scripted failure is used up by one call, so the same device starts now.
    EXPECT_EQ(device->Start(), 1);  // the next attempt may succeed
    EXPECT_EQ(messages.Ids().size(), 1u);
}

TEST_F(WaveInDevice, AFailedCloseShows61449AndForgetsTheHandle) {
    ASSERT_EQ(device->Open(window.Handle()), 1);
    script->Fail(Call::Close);
    EXPECT_EQ(device->Close(), 0);
    EXPECT_EQ(messages.Ids(), std::vector<UINT>{IDS_WAVEIN_CLOSE_FAILED});
    // The handle is dropped although the driver refused, so the second close finds nothing to do
    // and shows no second message.
    EXPECT_EQ(device->hWaveIn, nullptr);
    script->ClearCalls();
    EXPECT_EQ(device->Close(), 1);
    EXPECT_TRUE(script->Calls().empty());
    EXPECT_EQ(messages.Ids().size(), 1u);
}

TEST_F(WaveInDevice, RequeueIgnoresHeadersThatAreNotBothPreparedAndDone) {
    ASSERT_EQ(device->Open(window.Handle()), 1);
    WAVEHDR* header = device->pool.headers[0];
    // The header is filled in by hand, without QueueBuffers, so that the test alone decides its
    // flags. Data and length are needed for the one requeue that succeeds.
    header->lpData = reinterpret_cast<LPSTR>(device->pool.blocks[0]);
    header->dwBufferLength = kCaptureBlockBytes;
    // No flag, done without prepared, prepared without done, and prepared but still in the
    // driver's queue.
    for (DWORD flags : {DWORD{0}, WHDR_DONE, WHDR_PREPARED, WHDR_PREPARED | WHDR_INQUEUE}) {
        SCOPED_TRACE(flags);
        header->dwFlags = flags;
        script->ClearCalls();
        EXPECT_EQ(device->Requeue(header), 0);
        EXPECT_TRUE(script->Calls().empty());
        EXPECT_EQ(header->dwFlags, flags);
    }
    header->dwFlags = WHDR_PREPARED | WHDR_DONE;
    EXPECT_EQ(device->Requeue(header), 1);
    // The order matters: a header is unprepared before it is prepared afresh, and must be prepared
    // before it can be added.
    EXPECT_EQ(script->Calls(), (std::vector<Call>{Call::Unprepare, Call::Prepare, Call::Add}));
    EXPECT_EQ(device->Requeue(nullptr), 0);
}

TEST_F(WaveInDevice, BlocksCycleInOrderAndThePositionFollows) {
    StartRecording();
    // Two and a half rings of audio, in pieces that straddle block borders.
    std::vector<BYTE> piece(50000);
    for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<BYTE>(i * 7);
    std::vector<int> order;
    // 13 pieces of 50000 bytes are 650000 bytes: nine full blocks of 65536 and 60176 bytes of a
    // tenth.
    for (int k = 0; k < 13; ++k) {
        EXPECT_EQ(script->Deliver(piece), piece.size() / 2);
        // Handing the blocks back after every piece keeps the driver supplied; with four blocks
        // and no requeue the audio would stop after 262144 bytes.
        for (int b : HandMessagesBack()) order.push_back(b);
    }
    // Nine entries, because the tenth block is not yet full and has not been returned.
    const std::vector<int> expected{0, 1, 2, 3, 0, 1, 2, 3, 0};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(device->GetSamplePosition(), 13u * 25000u);

    // Byte k since the start lies in block (k / 65536) mod 4 at k mod 65536.
    const std::size_t k = 9 * 65536 + 1234;
    // k is 591058, so block 9 mod 4 = 1 at offset 1234, and byte 41058 of the repeated piece.
    // Block 1 was written twice before, so this also shows that the newest audio replaced the old.
    EXPECT_EQ(device->pool.blocks[(k / 65536) % 4][k % 65536], piece[k % piece.size()]);

    device->Reset();
    // All four headers come back, the partly filled one included, since each returned block had
    // been queued again.
    EXPECT_EQ(window.Take().size(), 4u);
    for (WAVEHDR* header : device->pool.headers) EXPECT_EQ(header->dwFlags, WHDR_DONE);
    EXPECT_EQ(device->Close(), 1);
    EXPECT_EQ(device->GetSamplePosition(), 0u);
    EXPECT_TRUE(messages.Ids().empty());
}

TEST_F(WaveInDevice, PositionsInOtherTimeFormats) {
    StartRecording();
    script->SetPosition(12345);
    script->AnswerPositionIn(TIME_BYTES);
    // An answer in bytes is accepted and still reported in samples.
    EXPECT_EQ(device->GetSamplePosition(), 12345u);
    script->AnswerPositionIn(TIME_MS);
    EXPECT_EQ(device->GetSamplePosition(), 0u) << "milliseconds cannot be taken as frames";
    script->AnswerPositionIn(0);
    script->Fail(Call::GetPosition);
    // A failed reading gives 0, the same as a closed device, and the next one works again.
    EXPECT_EQ(device->GetSamplePosition(), 0u);
    EXPECT_EQ(device->GetSamplePosition(), 12345u);
}

TEST_F(WaveInDevice, APoolThatIsNotReadyRefusesToQueueAndToReset) {
    // In the numbering used by the pool tests below, allocation 5 is the data of block 2, and one
    // missing block is enough to make the pool not ready.
    platform::FailHeapAlloc(5);
    CWaveInDevice poor;
    poor.SetFormat(&format);
    poor.SetDeviceIdSource(&deviceId);
    ASSERT_EQ(poor.pool.IsReady(), 0);
    // Opening does not depend on the pool; just the steps that use its headers are refused.
    ASSERT_EQ(poor.Open(window.Handle()), 1);
    // Drops the message from the failed allocation, so the check below covers queueing and reset
    // alone.
    messages.Clear();
    script->ClearCalls();
    EXPECT_EQ(poor.QueueBuffers(), 0);
    poor.Reset();
    EXPECT_TRUE(script->Calls().empty());
    EXPECT_TRUE(messages.Ids().empty());
    EXPECT_EQ(poor.Close(), 1);
}

TEST(WaveBufferPool, AllocatesZeroedBlocksOnce) {
    platform::MessageBoxRecorder messages;
    platform::ClearHeapFailures();
    CWaveBufferPool pool;
    ASSERT_EQ(pool.IsReady(), 1);
    for (int i = 0; i < kCaptureBlockCount; ++i) {
        ASSERT_NE(pool.headers[i], nullptr);
        EXPECT_TRUE(std::all_of(pool.blocks[i], pool.blocks[i] + kCaptureBlockBytes,
                                [](BYTE b) { return b == 0; }));
    }
    EXPECT_TRUE(messages.Ids().empty());
}

TEST(WaveBufferPool, AllocationFailuresShow61446OnceAndAHeapFailureNothing) {
    struct Case {
        const char* what;
        std::vector<unsigned> failing;  // allocation numbers: header 0, block 0, header 1, ...
    };
    const Case cases[] = {
        {"first header", {0}},
        {"last block", {7}},
        {"several", {1, 2, 6}},
        {"all", {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new recorder for each row, so that a message from one case is not counted in the next.
        platform::MessageBoxRecorder messages;
        platform::ClearHeapFailures();
        for (unsigned n : c.failing) platform::FailHeapAlloc(n);
        CWaveBufferPool pool;
        EXPECT_EQ(pool.IsReady(), 0);
        // One message however many allocations fail.
        EXPECT_EQ(messages.Ids(), std::vector<UINT>{IDS_MEMORY_ALLOCATION_FAILED});
        for (unsigned n : c.failing) {
            // Even numbers are headers and odd ones blocks: 6 is header 3, 7 is block 3. The rows
            // with several failures rely on the pool going on to allocate after the first one.
            void* const allocated = n % 2 ? static_cast<void*>(pool.blocks[n / 2])
                                          : static_cast<void*>(pool.headers[n / 2]);
            EXPECT_EQ(allocated, nullptr) << n;
        }
    }
    platform::MessageBoxRecorder messages;
    platform::ClearHeapFailures();
    platform::FailNextHeapCreate();
    CWaveBufferPool pool;
    EXPECT_EQ(pool.IsReady(), 0);
    // With no heap there is nothing to allocate from, and this failure is reported by IsReady
    // alone, with no message.
    EXPECT_EQ(pool.heap, nullptr);
    EXPECT_TRUE(messages.Ids().empty());
}

}  // namespace
