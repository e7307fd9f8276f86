// The capture session against the scripted driver: a start that fails at
// any step ends with the device reset and closed and only that step's
// message, blocks go back as they return, and only the stream that records
// now can be lost.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "capture/CaptureMessages.h"
#include "capture/CaptureSession.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ScriptedWaveIn.h"
#include "tests/platform/TestWindow.h"

namespace {

using platform::WaveInScript;
using Call = WaveInScript::Call;

// Drives a whole session with a window that just logs its messages, so each test decides when a
// posted message is handled.
class Session : public ::testing::Test {
protected:
    void SetUp() override {
        script = WaveInScript::Install();
        script->SetDevices({{"Mic", true}, {"Picky", false}});
        capture.Connect(&deviceId);
    }
    void TearDown() override {
        // Ends any open recording while the scripted driver is still installed.
        capture.End();
        platform::SetWaveInDriver(nullptr);
    }

    bool Begin() {
        return capture.Begin(window.Handle(), analyzer->sampleRate, [this] { ++notQueued; });
    }

    platform::MessageBoxRecorder messages;
    std::shared_ptr<WaveInScript> script;
    // The session is given the address of this, so a test picks the device for the next start by
    // assigning here.
    std::int32_t deviceId = -1;
    MessageLog window;
    CWaveFormat format;
    CWaveInDevice device;
    std::unique_ptr<CPitchAnalyzer> analyzer = std::make_unique<CPitchAnalyzer>();
    // Members are built in the order they stand, so the device and the analyzer must come before
    // the transfer, and all of these before the session.
    CCaptureTransfer transfer{device, *analyzer};
    CaptureSession capture{format, device, transfer};
    int notQueued = 0;
};

TEST_F(Session, ConnectingSetsTheLagAtTheCaptureRate) {
    // The lag is held in samples: 200 ms, for instance, would be 44100 * 200 / 1000 = 8820.
    EXPECT_EQ(transfer.startLag, 44100u * CaptureSession::kLagMilliseconds / 1000u);
    EXPECT_EQ(device.format, &format);
    EXPECT_EQ(device.deviceIdSource, &deviceId);
}

TEST_F(Session, AStartThatFailsAtAnyStepLeavesTheDeviceClosedWithThatStepsMessage) {
    struct Case {
        const char* step;
        std::int32_t device;  // 1 rejects the format
        std::optional<Call> fails;
        unsigned nth;
        std::vector<UINT> says;
        int notQueued;
    };
    // The query fails through the chosen device, the other steps through a scripted failure. A
    // failed add shows no message box and is reported through the callback instead. The count is
    // from zero, so 2 means the third add.
    const Case cases[] = {
        {"query", 1, std::nullopt, 0, {IDS_WAVEIN_QUERY_FAILED}, 0},
        {"open", 0, Call::Open, 0, {IDS_WAVEIN_OPEN_FAILED}, 0},
        {"third add", 0, Call::Add, 2, {}, 1},
        {"start", 0, Call::Start, 0, {IDS_WAVEIN_OPEN_FAILED}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        messages.Clear();
        notQueued = 0;
        deviceId = c.device;
        if (c.fails) script->Fail(*c.fails, c.nth);
        EXPECT_FALSE(Begin());
        EXPECT_EQ(messages.Ids(), c.says);
        EXPECT_EQ(notQueued, c.notQueued);
        EXPECT_EQ(device.hWaveIn, nullptr);
        EXPECT_FALSE(script->IsOpen());
        EXPECT_TRUE(script->Queued().empty());
        // What came back from the reset finds its headers unprepared.
        for (const PostedMessage& m : window.Take())
            EXPECT_FALSE(capture.Handle(m.message, m.wParam, m.lParam));
        script->ClearCalls();
    }
    // And the next start records.
    deviceId = 0;
    EXPECT_TRUE(Begin());
    EXPECT_TRUE(script->IsStarted());
    // All four blocks are queued again, so the failed starts left no header behind in a state that
    // blocks a new one.
    EXPECT_EQ(script->Queued().size(), 4u);
}

TEST_F(Session, ReturnedBlocksGoBackAndTheNextStartReadsFromBlockZero) {
    ASSERT_TRUE(Begin());
    // Exactly the size of one capture block, so one header fills and one message is posted.
    const std::vector<BYTE> oneBlock(65536, 0x11);
    ASSERT_GT(script->Deliver(oneBlock), 0u);
    const auto posted = window.Take();
    ASSERT_EQ(posted.size(), 1u);
    // False here just says that no device was lost; the block did go back, as the queue of four
    // shows.
    EXPECT_FALSE(capture.Handle(posted[0].message, posted[0].wParam, posted[0].lParam));
    EXPECT_EQ(script->Queued().size(), 4u);

    script->SetPosition(44100);
    capture.Poll();
    // The sum is zero only at block 0, offset 0, so this says the poll moved the position at all.
    EXPECT_NE(transfer.lastPosition.block + transfer.lastPosition.offset, 0u);
    EXPECT_EQ(capture.End(), 1);
    ASSERT_TRUE(Begin());
    EXPECT_EQ(transfer.lastPosition.block, 0u);
    EXPECT_EQ(transfer.lastPosition.offset, 0u);
}

TEST_F(Session, OnlyTheStreamThatRecordsNowIsLost) {
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(script->LoseDevice());
    const auto lost = window.Take();
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_TRUE(capture.Handle(lost[0].message, lost[0].wParam, lost[0].lParam));

    // The same notice once that stream is closed, and notices that name no
    // stream or another one.
    capture.End();
    // Drops whatever the closing posted, so that the log starts empty for the next stream.
    window.Take();
    EXPECT_FALSE(capture.Handle(lost[0].message, lost[0].wParam, lost[0].lParam));
    ASSERT_TRUE(Begin());
    // The address of a local serves as a handle that differs from that of the open stream.
    int other = 0;
    EXPECT_FALSE(capture.Handle(WIM_DEVICE_LOST, reinterpret_cast<WPARAM>(&other), 0));
    EXPECT_FALSE(capture.Handle(WIM_DEVICE_LOST, 0, 0));
    // The control case: the same message with the current handle does count as a loss.
    EXPECT_TRUE(capture.Handle(WIM_DEVICE_LOST, reinterpret_cast<WPARAM>(device.hWaveIn), 0));
}

}  // namespace
