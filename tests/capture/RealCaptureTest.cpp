// Recording through each real driver from the virtual sound server: a plucked A2 is
// played into it while the device records, the window requeues blocks and a
// worker moves the audio into the analyzer every 100 ms, as the tuner does.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analysis/PitchAnalyzer.h"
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

class TempDir {
public:
    TempDir() {
        std::error_code error;
        const auto base = std::filesystem::temp_directory_path(error);
        std::random_device seed;
        const auto candidate = base / ("corvane-capture." + std::to_string(seed()));
        if (!error && std::filesystem::create_directory(candidate, error)) path = candidate;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

class RealCapture : public ::testing::TestWithParam<testing_support::RealDriver> {};

TEST_P(RealCapture, APluckedA2ComesBackInOrderAtTheRightRateAndIsRecognised) {
    platform::MessageBoxRecorder messages;
    platform::SetWaveInDriver(GetParam().create());
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const auto tone = dir.path / "pluck.wav";
    // Six plucks of 1.5 s each, at a moderate level, as a guitar string.
    ASSERT_TRUE(testing_support::MakePluckedA2(tone));

    CWaveFormat format;
    std::int32_t deviceId = -1;
    CWaveInDevice device;
    device.SetFormat(&format);
    device.SetDeviceIdSource(&deviceId);
    CPitchAnalyzer analyzer;
    CCaptureTransfer transfer(device, analyzer);
    transfer.SetFormat(&format);
    transfer.startLag = format.MillisecondsToSamples(200);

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
            started = device.Query() && device.Open(reinterpret_cast<HWND>(m.lParam)) &&
                      device.QueueBuffers();
            if (started) device.Start();
            return;
        }
        if (m.message == kStop) {
            device.Reset();
            closed = device.Close();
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
        device.Requeue(header);
    });

    window.Post(kStart, 0, reinterpret_cast<LPARAM>(window.Handle()));
    ASSERT_TRUE(window.WaitHandled(1, 10s));
    ASSERT_EQ(started, 1);
    transfer.ResetLastPosition();

    // The sound server takes a moment before the first audio arrives.
    const auto opened = Clock::now();
    while (device.GetSamplePosition() == 0 && Clock::now() - opened < 10s) Sleep(10);
    ASSERT_GT(device.GetSamplePosition(), 0u) << "no audio arrived";

    std::thread player([&] { EXPECT_TRUE(testing_support::PlayFile(tone)); });

    // The worker's loop: poll, analyse every full block, sleep 100 ms.
    std::map<std::int32_t, int> notes;
    std::vector<std::pair<Clock::time_point, DWORD>> positions;
    const auto start = Clock::now();
    while (Clock::now() - start < 10s) {
        positions.emplace_back(Clock::now(), device.GetSamplePosition());
        transfer.TransferCaptured();
        while (analyzer.ComputeSpectrumFrame() == 1) ++notes[analyzer.DetectPitch().noteIndex];
        Sleep(100);
    }
    player.join();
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
                         ::testing::ValuesIn(testing_support::kRealDrivers),
                         [](const auto& driver) { return std::string(driver.param.name); });

}  // namespace
