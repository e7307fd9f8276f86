// What every real wave-input driver does on a sound server of the test's own: its
// device list (and PortAudio's start-up chatter kept off stderr), the format
// query, reset and close, the size of the pieces recorded, and a server that
// goes away while recording.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/WaveIn.h"
#include "platform/core/WaveInDriver.h"
#include "tests/platform/RealDrivers.h"
#include "tests/platform/TestWindow.h"
#ifndef _WIN32
#include <stdlib.h>

#include "tests/support/SoundServer.h"
#endif

namespace {

using testsupport::RealDriver;

WAVEFORMATEX MonoPcm16() {
    return {WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
}

// On Linux each test runs on a sound server of its own (one null sink, its
// monitor the default input), which both drivers find through PULSE_SERVER;
// under Wine the system's wave input records from the virtual sound source
// that the test run sets up.
class RealDriverContract : public ::testing::TestWithParam<RealDriver> {
protected:
    void SetUp() override {
#ifndef _WIN32
        ASSERT_TRUE(server.running);
        setenv("PULSE_SERVER", server.Address().c_str(), 1);
#endif
        auto driver = GetParam().create();
        ASSERT_NE(driver, nullptr) << "no sound server answers";
        platform::SetWaveInDriver(std::move(driver));
    }
    void TearDown() override {
        platform::SetWaveInDriver(nullptr);
#ifndef _WIN32
        unsetenv("PULSE_SERVER");
#endif
    }

#ifndef _WIN32
    testsupport::PrivateSoundServer server{{"module-null-sink sink_name=contract rate=44100"},
                                           "contract.monitor"};
#endif
};

TEST_P(RealDriverContract, ListsInputDevicesQuietlyAndAgainOnEveryCount) {
    ::testing::internal::CaptureStderr();
    const UINT count = waveInGetNumDevs();
    const UINT again = waveInGetNumDevs();
    const std::string chatter = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(chatter, "");
    ASSERT_GE(count, 1u);
    EXPECT_EQ(again, count);
    for (UINT i = 0; i < count; ++i) {
        WAVEINCAPS caps;
        std::memset(&caps, 0x55, sizeof caps);
        ASSERT_EQ(waveInGetDevCaps(i, &caps, sizeof caps), MMSYSERR_NOERROR);
        const std::size_t length = strnlen(caps.szPname, sizeof caps.szPname);
        EXPECT_LT(length, sizeof caps.szPname);
        EXPECT_GT(length, 0u);
        EXPECT_GE(caps.wChannels, 1u);
    }
    WAVEINCAPS caps{};
    EXPECT_EQ(waveInGetDevCaps(count, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
}

TEST_P(RealDriverContract, TheDefaultInputTakesTheCaptureFormat) {
    const WAVEFORMATEX format = MonoPcm16();
    EXPECT_EQ(waveInOpen(nullptr, WAVE_MAPPER, &format, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NOERROR);
    EXPECT_EQ(waveInOpen(nullptr, 4000, &format, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_BADDEVICEID);
}

TEST_P(RealDriverContract, ResetReturnsEveryHeaderAndCloseReleasesTheDevice) {
    const WAVEFORMATEX format = MonoPcm16();
    HWAVEIN handle = nullptr;
    ASSERT_EQ(waveInOpen(&handle, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    std::vector<char> blocks[2] = {std::vector<char>(4410), std::vector<char>(1 << 20)};
    WAVEHDR headers[2]{};
    for (int i = 0; i < 2; ++i) {
        headers[i].lpData = blocks[i].data();
        headers[i].dwBufferLength = static_cast<DWORD>(blocks[i].size());
        ASSERT_EQ(waveInPrepareHeader(handle, &headers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveInAddBuffer(handle, &headers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    ASSERT_EQ(waveInStart(handle), MMSYSERR_NOERROR);
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (time.u.sample < 4410 && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(waveInGetPosition(handle, &time, sizeof time), MMSYSERR_NOERROR);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(time.u.sample, 4410u) << "recording did not advance";

    EXPECT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
    for (const WAVEHDR& header : headers) EXPECT_EQ(header.dwFlags, WHDR_PREPARED | WHDR_DONE);
    EXPECT_EQ(headers[0].dwBytesRecorded, 4410u);
    ASSERT_EQ(waveInGetPosition(handle, &time, sizeof time), MMSYSERR_NOERROR);
    EXPECT_EQ(time.u.sample, 0u);
    EXPECT_EQ(waveInClose(handle), MMSYSERR_NOERROR);
}

// The system's wave input on Windows records in pieces of its own choice;
// the two tests below are about the Linux drivers, and the second one starts
// a sound server of its own, which a Windows program cannot.
#ifndef _WIN32

// Every piece PortAudio hands over wakes the audio thread and, behind the
// default device, PulseAudio's plugin thread too; the program reads what was
// recorded every 100 ms, so pieces of about that length are both cheap and
// soon enough. Pieces of the device's default few tens of milliseconds cost
// a tuner that runs for hours most of its CPU time.
TEST_P(RealDriverContract, RecordsInPiecesOfAboutATenthOfASecond) {
    const WAVEFORMATEX format = MonoPcm16();
    HWAVEIN handle = nullptr;
    ASSERT_EQ(waveInOpen(&handle, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    std::vector<char> block(1 << 20);
    WAVEHDR header{};
    header.lpData = block.data();
    header.dwBufferLength = static_cast<DWORD>(block.size());
    ASSERT_EQ(waveInPrepareHeader(handle, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInAddBuffer(handle, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInStart(handle), MMSYSERR_NOERROR);

    std::vector<DWORD> steps;
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    DWORD last = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(waveInGetPosition(handle, &time, sizeof time), MMSYSERR_NOERROR);
        if (time.u.sample != last) {
            if (last != 0) steps.push_back(time.u.sample - last);  // the first piece may be short
            last = time.u.sample;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
    EXPECT_EQ(waveInClose(handle), MMSYSERR_NOERROR);

    ASSERT_GE(steps.size(), 5u) << "recording hardly advanced";
    for (const DWORD step : steps) {
        EXPECT_GE(step, 4410u / 2) << "pieces shorter than 50 ms";
        EXPECT_LE(step, 44100u / 2) << "audio held back for more than half a second";
    }
}

DWORD PositionOf(HWAVEIN handle) {
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    return waveInGetPosition(handle, &time, sizeof time) == MMSYSERR_NOERROR ? time.u.sample : 0;
}

TEST_P(RealDriverContract, ASoundServerThatGoesAwayStopsRecordingButNotTheProgram) {
    waveInGetNumDevs();

    const WAVEFORMATEX format = MonoPcm16();
    MessageLog window;
    HWAVEIN handle = nullptr;
    ASSERT_EQ(waveInOpen(&handle, WAVE_MAPPER, &format,
                         reinterpret_cast<DWORD_PTR>(window.Handle()), 0, CALLBACK_WINDOW),
              MMSYSERR_NOERROR);
    std::vector<char> blocks[4];
    WAVEHDR headers[4]{};
    for (int i = 0; i < 4; ++i) {
        blocks[i].resize(88200);
        headers[i].lpData = blocks[i].data();
        headers[i].dwBufferLength = 88200;
        ASSERT_EQ(waveInPrepareHeader(handle, &headers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveInAddBuffer(handle, &headers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    ASSERT_EQ(waveInStart(handle), MMSYSERR_NOERROR);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (PositionOf(handle) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GT(PositionOf(handle), 0u) << "no audio from the private server";

    server.Kill();
    // The position must come to rest: two readings 500 ms apart agree.
    bool still = false;
    DWORD before = PositionOf(handle);
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!still && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const DWORD now = PositionOf(handle);
        still = now == before;
        before = now;
    }
    EXPECT_TRUE(still) << "the position kept growing without a server";
    EXPECT_LT(before, 4u * 44100u) << "more frames than the headers hold";
    // The window hears of it once.
    int lost = 0;
    for (const PostedMessage& m : window.Take()) {
        if (m.message != WIM_DEVICE_LOST) continue;
        ++lost;
        EXPECT_EQ(m.wParam, reinterpret_cast<WPARAM>(handle));
        EXPECT_EQ(m.lParam, 0);
    }
    EXPECT_EQ(lost, 1);

    // Reset and close come back (a hang is caught by the test's time limit).
    EXPECT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
    for (const WAVEHDR& header : headers) EXPECT_EQ(header.dwFlags, WHDR_PREPARED | WHDR_DONE);
    waveInClose(handle);
    EXPECT_EQ(waveInClose(handle), MMSYSERR_INVALHANDLE);
}

#endif  // _WIN32

INSTANTIATE_TEST_SUITE_P(EveryRealDriver, RealDriverContract,
                         ::testing::ValuesIn(testsupport::kRealDrivers),
                         [](const auto& driver) { return std::string(driver.param.name); });

}  // namespace
