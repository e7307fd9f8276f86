// The waveIn calls' own checks (handles, sizes, header states, formats) and
// the queue discipline every driver keeps, run against the scripted driver.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/ScriptedWaveIn.h"
#include "platform/core/WaveIn.h"
#include "platform/core/WaveInDriver.h"
#include "tests/platform/TestWindow.h"

namespace {

using platform::WaveInScript;
using Call = WaveInScript::Call;

// The derived fields have to agree with the others: one channel of 16 bits makes a 2-byte frame,
// and 44100 frames of 2 bytes make 88200 bytes a second. Byte counts in the tests below therefore
// halve to frames, so a header of 8 bytes holds 4.
WAVEFORMATEX MonoPcm16() {
    return {WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
}

// Gives a test a freshly installed script with two devices, numbered 0 and 1, and a window that
// logs the messages posted to it.
class WaveInCalls : public ::testing::Test {
protected:
    void SetUp() override {
        script = WaveInScript::Install();
        script->SetDevices({{"Mic A", true}, {"Line B", true}});
    }
    // The driver is set for the whole process, so it is taken out again before another test runs.
    void TearDown() override { platform::SetWaveInDriver(nullptr); }

    // Opens device 0 with messages going to the window, queues the headers in vector order and
    // starts recording. The wave-in queue works on the caller's own headers and blocks, so neither
    // vector may be resized or destroyed while a header is queued. The checks are EXPECT because
    // gtest's ASSERT macros cannot be used in a function that returns a value.
    HWAVEIN OpenStarted(std::vector<WAVEHDR>& headers, std::vector<std::vector<char>>& blocks,
                        DWORD bytesPerHeader) {
        HWAVEIN handle = nullptr;
        const WAVEFORMATEX format = MonoPcm16();
        EXPECT_EQ(waveInOpen(&handle, 0, &format, reinterpret_cast<DWORD_PTR>(window.Handle()), 0,
                             CALLBACK_WINDOW),
                  MMSYSERR_NOERROR);
        // The blocks get their full size before the loop takes their data pointers; resizing one
        // later could leave lpData dangling.
        blocks.assign(headers.size(), std::vector<char>(bytesPerHeader));
        for (std::size_t i = 0; i < headers.size(); ++i) {
            headers[i] = WAVEHDR{};
            headers[i].lpData = blocks[i].data();
            headers[i].dwBufferLength = bytesPerHeader;
            EXPECT_EQ(waveInPrepareHeader(handle, &headers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
            EXPECT_EQ(waveInAddBuffer(handle, &headers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        }
        EXPECT_EQ(waveInStart(handle), MMSYSERR_NOERROR);
        return handle;
    }

    // The wType field is both the unit asked for and the unit answered, so it is checked again
    // after the call: a sample count read from the union means nothing if the answer came in
    // another unit.
    static DWORD Position(HWAVEIN handle) {
        MMTIME time{};
        time.wType = TIME_SAMPLES;
        EXPECT_EQ(waveInGetPosition(handle, &time, sizeof time), MMSYSERR_NOERROR);
        EXPECT_EQ(time.wType, TIME_SAMPLES);
        return time.u.sample;
    }

    std::shared_ptr<WaveInScript> script;
    MessageLog window;
};

TEST(WaveInWithoutDriver, HasNoDevicesAndOpensNothing) {
    platform::SetWaveInDriver(nullptr);
    const WAVEFORMATEX format = MonoPcm16();
    // Starts as a non-null value so that the last check proves the failed open wrote null into it.
    HWAVEIN handle = reinterpret_cast<HWAVEIN>(1);
    EXPECT_EQ(waveInGetNumDevs(), 0u);
    EXPECT_EQ(waveInOpen(&handle, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
    EXPECT_EQ(handle, nullptr);
}

// The header and the time are valid and the sizes right, which leaves the handle as the reason for
// each refusal.
TEST_F(WaveInCalls, UnknownHandlesAreRefusedByEveryCall) {
    const auto bogus = reinterpret_cast<HWAVEIN>(0xdead0);
    WAVEHDR header{};
    MMTIME time{};
    EXPECT_EQ(waveInPrepareHeader(bogus, &header, sizeof header), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveInUnprepareHeader(bogus, &header, sizeof header), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveInAddBuffer(bogus, &header, sizeof header), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveInStart(bogus), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveInReset(bogus), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveInGetPosition(bogus, &time, sizeof time), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveInClose(bogus), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveInClose(nullptr), MMSYSERR_INVALHANDLE);
}

// The rows with a wrong value are otherwise coherent where that matters: the 24-bit row has a
// 3-byte frame and 44100 * 3 = 132300 bytes a second, so it can be refused for its sample size
// only. In the frame size row, one 16-bit channel needs 2 bytes, not 4.
TEST_F(WaveInCalls, FormatsOtherThanPlainPcmNeverReachTheDriver) {
    struct Case {
        const char* what;
        WAVEFORMATEX format;
    };
    const Case cases[] = {
        {"not PCM", {3, 1, 44100, 176400, 4, 32, 0}},
        {"no channels", {WAVE_FORMAT_PCM, 0, 44100, 0, 0, 16, 0}},
        {"24 bits", {WAVE_FORMAT_PCM, 1, 44100, 132300, 3, 24, 0}},
        {"frame size disagrees", {WAVE_FORMAT_PCM, 1, 44100, 88200, 4, 16, 0}},
        {"no rate", {WAVE_FORMAT_PCM, 1, 0, 0, 2, 16, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(waveInOpen(nullptr, 0, &c.format, 0, 0, WAVE_FORMAT_QUERY), WAVERR_BADFORMAT);
    }
    EXPECT_EQ(waveInOpen(nullptr, 0, nullptr, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_INVALPARAM);
    // A count of zero shows that the calls above were refused before the driver was asked,
    // including the one with a null format.
    EXPECT_EQ(script->CountOf(Call::Query), 0u);
}

TEST_F(WaveInCalls, DeviceCapsGiveTheNameWithItsTerminator) {
    // The name is longer than the field: szPname has room for 32 characters, so 31 of the 40 are
    // kept and the last place goes to the terminator.
    script->SetDevices({{std::string(40, 'x'), true}});
    WAVEINCAPS caps;
    // The non-zero fill makes a missing terminator visible, since the string read from szPname
    // would then run on past 31 characters.
    std::memset(&caps, 0x7f, sizeof caps);
    ASSERT_EQ(waveInGetNumDevs(), 1u);
    ASSERT_EQ(waveInGetDevCaps(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_EQ(std::string(caps.szPname), std::string(31, 'x'));
    // With one device, 1 is the first number out of range.
    EXPECT_EQ(waveInGetDevCaps(1, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(waveInGetDevCaps(0, nullptr, sizeof caps), MMSYSERR_INVALPARAM);
}

// Follows one header through its flags: none, PREPARED, PREPARED with INQUEUE, PREPARED with DONE
// after the reset, and DONE alone once unprepared. Calls that don't fit the current state are
// refused and leave the header usable for the next step.
TEST_F(WaveInCalls, HeaderStatesAreEnforced) {
    HWAVEIN handle = nullptr;
    const WAVEFORMATEX format = MonoPcm16();
    ASSERT_EQ(waveInOpen(&handle, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    std::vector<char> block(64);
    WAVEHDR header{};
    header.lpData = block.data();
    header.dwBufferLength = 64;

    EXPECT_EQ(waveInAddBuffer(handle, &header, sizeof header), WAVERR_UNPREPARED);
    // One byte short of the structure is refused; the same header with the full size is accepted
    // on the next line.
    EXPECT_EQ(waveInPrepareHeader(handle, &header, sizeof header - 1), MMSYSERR_INVALPARAM);
    EXPECT_EQ(waveInPrepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);
    EXPECT_EQ(header.dwFlags, WHDR_PREPARED);
    EXPECT_EQ(waveInAddBuffer(handle, &header, sizeof header), MMSYSERR_NOERROR);
    EXPECT_EQ(header.dwFlags, WHDR_PREPARED | WHDR_INQUEUE);
    EXPECT_EQ(waveInAddBuffer(handle, &header, sizeof header), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveInUnprepareHeader(handle, &header, sizeof header), WAVERR_STILLPLAYING);
    // Of the three adds only the accepted one reached the driver; the unprepared and the already
    // queued header were stopped before it.
    EXPECT_EQ(script->CountOf(Call::Add), 1u);

    EXPECT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
    EXPECT_EQ(header.dwFlags, WHDR_PREPARED | WHDR_DONE);
    EXPECT_EQ(waveInUnprepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);
    // Unpreparing takes away the PREPARED flag only, so DONE stays set.
    EXPECT_EQ(header.dwFlags, WHDR_DONE);
    EXPECT_EQ(waveInClose(handle), MMSYSERR_NOERROR);
}

TEST_F(WaveInCalls, AFailedAddLeavesTheHeaderOutOfTheQueue) {
    HWAVEIN handle = nullptr;
    const WAVEFORMATEX format = MonoPcm16();
    ASSERT_EQ(waveInOpen(&handle, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    std::vector<char> block(64);
    WAVEHDR header{};
    header.lpData = block.data();
    header.dwBufferLength = 64;
    ASSERT_EQ(waveInPrepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);
    script->Fail(Call::Add);
    EXPECT_NE(waveInAddBuffer(handle, &header, sizeof header), MMSYSERR_NOERROR);
    // INQUEUE must not outlive the failed add: a caller that trusts the flag would wait for a
    // header the driver does not hold.
    EXPECT_EQ(header.dwFlags, WHDR_PREPARED);
    EXPECT_TRUE(script->Queued().empty());
    EXPECT_EQ(waveInClose(handle), MMSYSERR_NOERROR);
}

TEST_F(WaveInCalls, HeadersFillInQueueOrderAndComeBackAsMessages) {
    std::vector<WAVEHDR> headers(3);
    std::vector<std::vector<char>> blocks;
    HWAVEIN handle = OpenStarted(headers, blocks, 8);

    std::vector<BYTE> audio(22);
    // The bytes count from 1 to 22, all different, so data put in the wrong place shows: the
    // second block must hold 9 to 16.
    for (std::size_t i = 0; i < audio.size(); ++i) audio[i] = static_cast<BYTE>(i + 1);
    // 11 frames: two headers of 4 frames fill, the third takes 3.
    EXPECT_EQ(script->Deliver(audio), 11u);

    const auto posted = window.Take();
    // Only full headers come back while recording runs. The third has 6 of its 8 bytes and stays
    // queued, so two messages are posted, and lParam tells in which order.
    ASSERT_EQ(posted.size(), 2u);
    for (std::size_t i = 0; i < posted.size(); ++i) {
        EXPECT_EQ(posted[i].message, MM_WIM_DATA);
        EXPECT_EQ(posted[i].wParam, reinterpret_cast<WPARAM>(handle));
        EXPECT_EQ(posted[i].lParam, reinterpret_cast<LPARAM>(&headers[i]));
        EXPECT_EQ(headers[i].dwFlags, WHDR_PREPARED | WHDR_DONE);
        EXPECT_EQ(headers[i].dwBytesRecorded, 8u);
    }
    EXPECT_EQ(std::vector<char>(blocks[1].begin(), blocks[1].end()),
              std::vector<char>(audio.begin() + 8, audio.begin() + 16));
    EXPECT_EQ(headers[2].dwFlags, WHDR_PREPARED | WHDR_INQUEUE);
    EXPECT_EQ(Position(handle), 11u);

    // One frame fits; the rest finds no header and is neither kept nor counted.
    EXPECT_EQ(script->Deliver(audio), 1u);
    // The position goes from 11 to 12 although another 11 frames were offered, because it counts
    // frames recorded, not frames delivered.
    EXPECT_EQ(Position(handle), 12u);
    // Take hands over what was posted since the previous Take, here just the third header, which
    // the single frame completed.
    EXPECT_EQ(window.Take().size(), 1u);
    EXPECT_EQ(waveInClose(handle), MMSYSERR_NOERROR);
}

TEST_F(WaveInCalls, ResetReturnsThePartlyFilledHeaderFirstAndZeroesThePosition) {
    std::vector<WAVEHDR> headers(3);
    std::vector<std::vector<char>> blocks;
    HWAVEIN handle = OpenStarted(headers, blocks, 8);
    // Four bytes are 2 frames, half of the first header. The reset must return this header with
    // its 4 bytes and then the two that got no audio, in queue order.
    script->Deliver(std::vector<BYTE>(4, 9));

    EXPECT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
    const auto posted = window.Take();
    ASSERT_EQ(posted.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(posted[i].lParam, reinterpret_cast<LPARAM>(&headers[i]));
        EXPECT_EQ(headers[i].dwFlags, WHDR_PREPARED | WHDR_DONE);
    }
    EXPECT_EQ(headers[0].dwBytesRecorded, 4u);
    EXPECT_EQ(Position(handle), 0u);
    EXPECT_EQ(waveInClose(handle), MMSYSERR_NOERROR);
}

TEST_F(WaveInCalls, AClosedHandleIsUnknownAfterwards) {
    HWAVEIN handle = nullptr;
    const WAVEFORMATEX format = MonoPcm16();
    // Uses device 1 rather than 0, so the check that follows proves the device number is passed on
    // to the driver.
    ASSERT_EQ(waveInOpen(&handle, 1, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    EXPECT_EQ(script->OpenedDevice(), 1u);
    script->Fail(Call::Close);
    // The driver's failure is reported to the caller, yet the handle is gone all the same. Closing
    // cannot be tried again: the second call finds no such handle.
    EXPECT_NE(waveInClose(handle), MMSYSERR_NOERROR);
    EXPECT_FALSE(script->IsOpen());
    MMTIME time{};
    EXPECT_EQ(waveInGetPosition(handle, &time, sizeof time), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveInClose(handle), MMSYSERR_INVALHANDLE);
}

// A driver that counts the open streams as every driver reads them, and
// whose streams' Close waits until the test lets it end.
class ClosingDriver : public platform::WaveInDriver {
public:
    class Stream : public platform::WaveInStream {
    public:
        explicit Stream(ClosingDriver& driver_) : driver(driver_) {}
        MMRESULT Prepare(WAVEHDR&) override { return MMSYSERR_NOERROR; }
        MMRESULT Unprepare(WAVEHDR&) override { return MMSYSERR_NOERROR; }
        MMRESULT Add(WAVEHDR&) override { return MMSYSERR_NOERROR; }
        MMRESULT Start() override { return MMSYSERR_NOERROR; }
        MMRESULT Reset() override { return MMSYSERR_NOERROR; }
        MMRESULT GetPosition(MMTIME& time) override {
            time.wType = TIME_SAMPLES;
            time.u.sample = 0;
            return MMSYSERR_NOERROR;
        }
        // Runs on the thread that called waveInClose. It announces that closing has begun, then
        // waits for permission; the wait releases the guard, which lets the test set mayClose.
        // Both directions share one condition variable, so each side waits with a predicate on its
        // own flag.
        MMRESULT Close() override {
            std::unique_lock lock(driver.guard);
            driver.closing = true;
            driver.changed.notify_all();
            driver.changed.wait(lock, [&] { return driver.mayClose; });
            return MMSYSERR_NOERROR;
        }

    private:
        // The stream only borrows the driver, so the driver has to outlive it; the test keeps it
        // installed until the closing thread has been joined.
        ClosingDriver& driver;
    };

    // Reports the number of open streams as the device count, which lets the test read that number
    // through waveInGetNumDevs as a driver would see it.
    UINT GetNumDevs() override { return platform::OpenWaveInStreams(); }
    MMRESULT GetDevCaps(UINT, WAVEINCAPS&) override { return MMSYSERR_BADDEVICEID; }
    MMRESULT Query(UINT, const WAVEFORMATEX&) override { return MMSYSERR_NOERROR; }
    MMRESULT Open(UINT, const WAVEFORMATEX&, HWND, HWAVEIN,
                  std::unique_ptr<platform::WaveInStream>& stream) override {
        stream = std::make_unique<Stream>(*this);
        return MMSYSERR_NOERROR;
    }

    // Protects closing and mayClose, which the test and the closing thread both use.
    std::mutex guard;
    std::condition_variable changed;
    bool closing = false;
    bool mayClose = false;
};

// A stream that waveInClose is still closing counts as open for the driver:
// its choice of device or connection must not change under it.
TEST(WaveInOpenStreams, AStreamBeingClosedStillCountsUntilItsCloseReturns) {
    auto owned = std::make_unique<ClosingDriver>();
    // Kept because ownership moves away on the next line while the test still needs the flags; it
    // is not used after the driver is replaced at the end.
    ClosingDriver& driver = *owned;
    platform::SetWaveInDriver(std::move(owned));
    HWAVEIN handle = nullptr;
    const WAVEFORMATEX format = MonoPcm16();
    ASSERT_EQ(waveInOpen(&handle, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    EXPECT_EQ(waveInGetNumDevs(), 1u);

    // The close needs a thread of its own, since it does not return until this one allows it.
    std::thread closer([&] { EXPECT_EQ(waveInClose(handle), MMSYSERR_NOERROR); });
    {
        std::unique_lock lock(driver.guard);
        // Makes sure the count below is read in the middle of the close and not before it began.
        // The predicate also covers a notification sent before this wait started.
        driver.changed.wait(lock, [&] { return driver.closing; });
    }
    // This call must also return while the other thread is inside Close. If it waited for the
    // close to finish, the test would hang, because mayClose is set only afterwards.
    EXPECT_EQ(waveInGetNumDevs(), 1u) << "counted as closed before its Close returned";
    {
        std::lock_guard lock(driver.guard);
        driver.mayClose = true;
    }
    driver.changed.notify_all();
    // After the join waveInClose has returned, so the stream may no longer be counted.
    closer.join();
    EXPECT_EQ(waveInGetNumDevs(), 0u);
    platform::SetWaveInDriver(nullptr);
}

}  // namespace
