// The PortAudio driver's device list and format query on the virtual sound
// server, and that PortAudio's start-up chatter stays off stderr.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/WaveIn.h"
#include "platform/core/WaveInDriver.h"
#include "platform/portaudio/PortAudioWaveIn.h"

namespace {

WAVEFORMATEX MonoPcm16() {
    // The fields must agree: 44,100 frames of 2 bytes each make 88,200 bytes per second.
    return {WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
}

// Each test gets a newly created driver, and none stays installed after it.
class PortAudioDriver : public ::testing::Test {
protected:
    void SetUp() override { platform::SetWaveInDriver(platform::CreatePortAudioDriver()); }
    void TearDown() override { platform::SetWaveInDriver(nullptr); }
};

TEST_F(PortAudioDriver, ListsInputDevicesQuietlyAndAgainOnEveryCount) {
    ::testing::internal::CaptureStderr();
    const UINT count = waveInGetNumDevs();
    // The second count is made while stderr is still captured, so output from listing the devices
    // again would be caught too.
    const UINT again = waveInGetNumDevs();
    const std::string chatter = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(chatter, "");
    ASSERT_GE(count, 1u);
    EXPECT_EQ(again, count);
    for (UINT i = 0; i < count; ++i) {
        WAVEINCAPS caps;
        // The non-zero filling exposes a name without its terminator: strnlen would then return
        // the full size of the field.
        std::memset(&caps, 0x55, sizeof caps);
        ASSERT_EQ(waveInGetDevCaps(i, &caps, sizeof caps), MMSYSERR_NOERROR);
        const std::size_t length = strnlen(caps.szPname, sizeof caps.szPname);
        EXPECT_LT(length, sizeof caps.szPname);
        EXPECT_GT(length, 0u);
        EXPECT_GE(caps.wChannels, 1u);
    }
    WAVEINCAPS caps{};
    // Device ids run from 0 to count - 1, so count itself is the first one out of range.
    EXPECT_EQ(waveInGetDevCaps(count, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
}

TEST_F(PortAudioDriver, TheDefaultInputTakesTheCaptureFormat) {
    const WAVEFORMATEX format = MonoPcm16();
    // A format query opens nothing, so it needs no place for a handle.
    EXPECT_EQ(waveInOpen(nullptr, WAVE_MAPPER, &format, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NOERROR);
    EXPECT_EQ(waveInOpen(nullptr, 4000, &format, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_BADDEVICEID);
}

TEST_F(PortAudioDriver, ResetReturnsEveryHeaderAndCloseReleasesTheDevice) {
    const WAVEFORMATEX format = MonoPcm16();
    HWAVEIN handle = nullptr;
    ASSERT_EQ(waveInOpen(&handle, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    // The first block holds 2,205 frames, 50 ms of sound. The second holds 524,288 frames, almost
    // 12 s, and cannot fill within the 5 s allowed below, so the reset always finds it unfinished.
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
    // 4,410 frames are 100 ms, twice what the first header holds, so by then it is full and
    // recording has moved on to the second.
    while (time.u.sample < 4410 && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(waveInGetPosition(handle, &time, sizeof time), MMSYSERR_NOERROR);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(time.u.sample, 4410u) << "recording did not advance";

    EXPECT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
    // The reset must hand back the partly filled header as done too, with its queued flag gone.
    for (const WAVEHDR& header : headers) EXPECT_EQ(header.dwFlags, WHDR_PREPARED | WHDR_DONE);
    EXPECT_EQ(headers[0].dwBytesRecorded, 4410u);
    ASSERT_EQ(waveInGetPosition(handle, &time, sizeof time), MMSYSERR_NOERROR);
    // The reset also sets the position back, although more than 4,410 frames had been counted.
    EXPECT_EQ(time.u.sample, 0u);
    // The reset has to come first: under the wave-input rules a device with buffers still queued
    // cannot be closed.
    EXPECT_EQ(waveInClose(handle), MMSYSERR_NOERROR);
}

}  // namespace
