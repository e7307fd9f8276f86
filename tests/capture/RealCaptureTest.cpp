// Recording through each real driver: a plucked A2 is played into the input
// the driver records from (tests/platform/PlayedTone.h) while the device
// records, the window hands the blocks back and a worker moves the audio into
// the analyzer at every poll, all through the tuner's capture session.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/PitchAnalyzer.h"
#include "capture/CaptureSession.h"
#include "capture/CaptureTransfer.h"
#include "capture/WaveInDevice.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Threads.h"
#include "tests/platform/PlayedTone.h"
#include "tests/platform/RealDrivers.h"
#include "tests/platform/TestWindow.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kA2 = 25;  // A4 is 49, two octaves up

class RealCapture : public ::testing::TestWithParam<testsupport::RealDriver> {
protected:
    void SetUp() override { ASSERT_EQ(tone.Ready(), ""); }

    testsupport::PlayedTone tone;
};

TEST_P(RealCapture, APluckedA2ComesBackInOrderAtTheRightRateAndIsRecognised) {
    platform::MessageBoxRecorder messages;
    platform::SetWaveInDriver(GetParam().create());

    CWaveFormat format;
    std::int32_t deviceId = -1;
    CWaveInDevice device;
    CPitchAnalyzer analyzer;
    CCaptureTransfer transfer(device, analyzer);
    CaptureSession capture(format, device, transfer);
    capture.Connect(&deviceId);

    // Every device call runs on the window's thread, as in the tuner: the
    // start and the stop arrive there as messages of their own.
    constexpr UINT kStart = 0x8001;
    constexpr UINT kStop = 0x8002;
    int started = 0;
    int closed = 0;
    std::mutex orderGuard;
    std::vector<int> order;
    TestWindow window([&](const PostedMessage& m) {
        if (m.message == kStart) {
            started = capture.Begin(reinterpret_cast<HWND>(m.lParam), analyzer.sampleRate);
            return;
        }
        if (m.message == kStop) {
            closed = capture.End();
            return;
        }
        if (m.message != MM_WIM_DATA) return;
        auto* header = reinterpret_cast<WAVEHDR*>(m.lParam);
        const auto index =
            std::find(device.pool.headers, device.pool.headers + 4, header) - device.pool.headers;
        {
            std::lock_guard lock(orderGuard);
            order.push_back(static_cast<int>(index));
        }
        capture.Handle(m.message, m.wParam, m.lParam);
    });

    window.Post(kStart, 0, reinterpret_cast<LPARAM>(window.Handle()));
    ASSERT_TRUE(window.WaitHandled(1, 10s));
    ASSERT_EQ(started, 1);

    // The sound server takes a moment before the first audio arrives.
    const auto opened = Clock::now();
    while (device.GetSamplePosition() == 0 && Clock::now() - opened < 10s) Sleep(10);
    ASSERT_GT(device.GetSamplePosition(), 0u) << "no audio arrived";

    // Six plucks of 1.5 s each, at a moderate level, as a guitar string.
    ASSERT_EQ(tone.Start(), "");

    // The worker's loop: poll, analyse every full block, sleep until the
    // next poll.
    std::map<std::int32_t, int> notes;
    std::vector<std::pair<Clock::time_point, DWORD>> positions;
    const auto start = Clock::now();
    while (Clock::now() - start < 10s) {
        positions.emplace_back(Clock::now(), device.GetSamplePosition());
        capture.Poll();
        while (analyzer.ComputeSpectrumFrame() == 1) ++notes[analyzer.DetectPitch().noteIndex];
        Sleep(CaptureSession::kPollMilliseconds);
    }
    EXPECT_TRUE(tone.Wait());
    const std::size_t handledBeforeStop = window.Handled();
    window.Post(kStop, 0, 0);
    // The stop, and after it the reset's four returned headers, which find
    // the headers unprepared and do nothing.
    EXPECT_TRUE(window.WaitHandled(handledBeforeStop + 5, 10s));
    EXPECT_EQ(closed, 1);
    platform::SetWaveInDriver(nullptr);

    EXPECT_TRUE(messages.Ids().empty());

    // Rate: from the first poll after one second of audio to the last.
    const auto first = std::find_if(positions.begin(), positions.end(),
                                    [&](const auto& p) { return p.second >= 44100; });
    ASSERT_NE(first, positions.end());
    const auto& last = positions.back();
    const double seconds = std::chrono::duration<double>(last.first - first->first).count();
    ASSERT_GT(seconds, 5.0);
    const double rate = (last.second - first->second) / seconds;
    EXPECT_NEAR(rate, 44100.0, 44100.0 * 0.03);

    {
        std::lock_guard lock(orderGuard);
        ASSERT_GE(order.size(), 10u);  // 10 s is about 13 blocks
        for (std::size_t k = 0; k < order.size(); ++k) EXPECT_EQ(order[k], int(k % 4)) << k;
    }

    int found = 0;
    std::int32_t best = -1;
    int bestCount = 0;
    for (const auto& [note, count] : notes) {
        std::printf("note %d: %d frame(s)\n", note, count);
        if (note < 1 || note > 88) continue;
        found += count;
        if (count > bestCount) best = note, bestCount = count;
    }
    EXPECT_GE(found, 3);
    EXPECT_EQ(best, kA2);
}

INSTANTIATE_TEST_SUITE_P(EveryRealDriver, RealCapture,
                         ::testing::ValuesIn(testsupport::kRealDrivers),
                         [](const auto& driver) { return std::string(driver.param.name); });

}  // namespace
