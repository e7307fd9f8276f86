// The sound-server driver on a server of the test's own: sources listed by
// their descriptions, inputs before monitors, the default source; a chosen
// source that goes and the default that changes while recording; a server
// that stops answering; a server restarted between starts or while
// recording, reached again at the next start; a list cut short; and the
// driver choice without a server.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capture/CaptureMessages.h"
#include "capture/WaveFormat.h"
#include "capture/WaveInDevice.h"
#include "platform/core/MessageBox.h"
#include "platform/core/WaveIn.h"
#include "platform/core/WaveInDriver.h"
#include "platform/pulse/PulseWaveIn.h"
#include "platform/system/SystemWaveIn.h"
#include "tests/platform/TestWindow.h"
#include "tests/support/SoundServer.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::PrivateSoundServer;

WAVEFORMATEX MonoPcm16() {
    return {WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
}

// Two null sinks with descriptions and a silent input; the first sink's
// monitor is the default source.
const std::vector<std::string> kTwoSinksAndAnInput = {
    "module-null-sink sink_name=first rate=44100 sink_properties=device.description=Strings",
    "module-null-sink sink_name=second rate=44100 sink_properties=device.description=Ｂass",
    "module-null-source source_name=mic rate=44100 description=Mic",
};

std::vector<std::string> DeviceNames() {
    std::vector<std::string> names;
    const UINT count = waveInGetNumDevs();
    for (UINT i = 0; i < count; ++i) {
        WAVEINCAPS caps{};
        EXPECT_EQ(waveInGetDevCaps(i, &caps, sizeof caps), MMSYSERR_NOERROR);
        names.emplace_back(caps.szPname);
    }
    return names;
}

std::optional<UINT> IndexOf(const std::string& name) {
    const std::vector<std::string> names = DeviceNames();
    for (UINT i = 0; i < names.size(); ++i)
        if (names[i] == name) return i;
    return std::nullopt;
}

DWORD PositionOf(HWAVEIN handle) {
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    return waveInGetPosition(handle, &time, sizeof time) == MMSYSERR_NOERROR ? time.u.sample : 0;
}

int LostNotices(MessageLog& window, HWAVEIN handle) {
    int lost = 0;
    for (const PostedMessage& m : window.Take()) {
        if (m.message != WIM_DEVICE_LOST) continue;
        EXPECT_EQ(m.wParam, reinterpret_cast<WPARAM>(handle));
        EXPECT_EQ(m.lParam, 0);
        ++lost;
    }
    return lost;
}

// Four headers of half a second, queued and recording.
class Recording {
public:
    explicit Recording(UINT deviceId, MessageLog& window) {
        const WAVEFORMATEX format = MonoPcm16();
        opened = waveInOpen(&handle, deviceId, &format,
                            reinterpret_cast<DWORD_PTR>(window.Handle()), 0, CALLBACK_WINDOW);
        if (opened != MMSYSERR_NOERROR) return;
        for (int i = 0; i < 4; ++i) {
            blocks[i].resize(44100);
            headers[i].lpData = blocks[i].data();
            headers[i].dwBufferLength = 44100;
            waveInPrepareHeader(handle, &headers[i], sizeof(WAVEHDR));
            waveInAddBuffer(handle, &headers[i], sizeof(WAVEHDR));
        }
        started = waveInStart(handle);
    }
    ~Recording() {
        if (!handle) return;
        waveInReset(handle);
        waveInClose(handle);
    }
    // True when the position has grown within `timeout`.
    bool Advances(std::chrono::milliseconds timeout = 5s) const {
        const DWORD from = PositionOf(handle);
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            if (PositionOf(handle) != from) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    HWAVEIN handle = nullptr;
    MMRESULT opened = MMSYSERR_ERROR;
    MMRESULT started = MMSYSERR_ERROR;

private:
    std::vector<char> blocks[4];
    WAVEHDR headers[4]{};
};

// The tuner's start, as the view makes it: query, open, the four blocks
// queued, start. Keeps the message boxes it showed; stops and closes at the
// end of its scope, as the view does.
class TunerStart {
public:
    TunerStart(std::int32_t deviceId_, MessageLog& window) : deviceId(deviceId_) {
        platform::MessageBoxRecorder boxes;
        device.SetFormat(&format);
        device.SetDeviceIdSource(&deviceId);
        started = device.Query() && device.Open(&window) && device.QueueBuffers() && device.Start();
        shown = boxes.Ids();
    }
    ~TunerStart() {
        device.Reset();
        device.Close();
    }
    bool Advances(std::chrono::milliseconds timeout = 5s) {
        const DWORD from = device.GetSamplePosition();
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            if (device.GetSamplePosition() != from) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    bool started = false;
    std::vector<UINT> shown;
    CWaveInDevice device;

private:
    std::int32_t deviceId;
    CWaveFormat format;
};

class SoundServerDriver : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running);
        setenv("PULSE_SERVER", server.Address().c_str(), 1);
        auto driver = platform::ConnectPulseWaveInDriver();
        ASSERT_NE(driver, nullptr);
        platform::SetWaveInDriver(std::move(driver));
    }
    void TearDown() override {
        server.Resume();
        platform::SetWaveInDriver(nullptr);
        unsetenv("PULSE_SERVER");
    }

    PrivateSoundServer server{kTwoSinksAndAnInput, "first.monitor"};
};

TEST_F(SoundServerDriver, ListsInputsThenMonitorsByDescriptionAndFollowsTheDefault) {
    // The second sink's description starts with a full-width letter: code
    // page 932 shows it in two bytes.
    const std::vector<std::string> expected = {"Mic", "Monitor of Strings",
                                               "Monitor of \x82\x61"
                                               "ass"};
    EXPECT_EQ(DeviceNames(), expected);
    EXPECT_EQ(platform::WaveInDefaultDevice(), std::optional<UINT>(1));

    struct DefaultCase {
        const char* source;
        UINT index;
    };
    for (const DefaultCase c : {DefaultCase{"second.monitor", 2}, DefaultCase{"mic", 0}}) {
        SCOPED_TRACE(c.source);
        ASSERT_EQ(server.Pactl({"set-default-source", c.source}), 0);
        waveInGetNumDevs();
        EXPECT_EQ(platform::WaveInDefaultDevice(), std::optional<UINT>(c.index));
    }

    // The wave mapper's name is the default source's.
    WAVEINCAPS caps{};
    ASSERT_EQ(waveInGetDevCaps(WAVE_MAPPER, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, "Mic");
}

TEST_F(SoundServerDriver, AnIdMeansTheSourceListedWhenTheListWasRead) {
    const std::optional<UINT> second = IndexOf(
        "Monitor of \x82\x61"
        "ass");
    ASSERT_TRUE(second);
    // A sink added since moves nothing: the id still names the listed source.
    const int third = server.LoadModule(
        "module-null-sink", "sink_name=third rate=44100 sink_properties=device.description=Aaa");
    ASSERT_GE(third, 0);
    {
        MessageLog window;
        Recording recording(*second, window);
        ASSERT_EQ(recording.opened, MMSYSERR_NOERROR);
        ASSERT_EQ(recording.started, MMSYSERR_NOERROR);
        EXPECT_TRUE(recording.Advances());
    }
    // A source gone since the list was read fails the open.
    ASSERT_EQ(server.Pactl({"unload-module", std::to_string(third)}), 0);
    waveInGetNumDevs();
    const std::optional<UINT> thirdMonitor = IndexOf("Monitor of Aaa");
    EXPECT_FALSE(thirdMonitor);
    const std::optional<UINT> strings = IndexOf("Monitor of Strings");
    ASSERT_TRUE(strings);
    ASSERT_EQ(server.Pactl({"unload-module", "module-null-sink"}), 0);  // every null sink
    MessageLog window;
    HWAVEIN handle = nullptr;
    const WAVEFORMATEX format = MonoPcm16();
    EXPECT_NE(waveInOpen(&handle, *strings, &format, reinterpret_cast<DWORD_PTR>(window.Handle()),
                         0, CALLBACK_WINDOW),
              MMSYSERR_NOERROR);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(SoundServerDriver, AChosenSourceThatGoesWhileRecordingIsReportedOnce) {
    const int extra = server.LoadModule(
        "module-null-sink", "sink_name=extra rate=44100 sink_properties=device.description=Extra");
    ASSERT_GE(extra, 0);
    const std::optional<UINT> chosen = IndexOf("Monitor of Extra");
    ASSERT_TRUE(chosen);
    MessageLog window;
    Recording recording(*chosen, window);
    ASSERT_EQ(recording.started, MMSYSERR_NOERROR);
    ASSERT_TRUE(recording.Advances());

    ASSERT_EQ(server.Pactl({"unload-module", std::to_string(extra)}), 0);
    const auto deadline = Clock::now() + 5s;
    int lost = 0;
    while (lost == 0 && Clock::now() < deadline) {
        lost += LostNotices(window, recording.handle);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(lost, 1);
    // Not moved to another source: nothing more is recorded, and no second
    // notice follows.
    EXPECT_FALSE(recording.Advances(1s));
    EXPECT_EQ(LostNotices(window, recording.handle), 0);
}

TEST_F(SoundServerDriver, TheWaveMapperFollowsTheDefaultAndIsNotLost) {
    MessageLog window;
    Recording recording(WAVE_MAPPER, window);
    ASSERT_EQ(recording.started, MMSYSERR_NOERROR);
    ASSERT_TRUE(recording.Advances());
    ASSERT_EQ(server.Pactl({"set-default-source", "second.monitor"}), 0);
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(recording.Advances());
    EXPECT_EQ(LostNotices(window, recording.handle), 0);
}

// A stopped server answers nothing; each call gives up after about a second
// and the caller carries on.
TEST_F(SoundServerDriver, AServerThatStopsAnsweringHoldsNoCallLongerThanASecond) {
    const WAVEFORMATEX format = MonoPcm16();
    ASSERT_EQ(waveInGetNumDevs(), 3u);

    server.Pause();
    auto before = Clock::now();
    waveInGetNumDevs();
    EXPECT_LT(Clock::now() - before, 1500ms) << "reading the list";

    MessageLog window;
    HWAVEIN handle = nullptr;
    before = Clock::now();
    EXPECT_NE(waveInOpen(&handle, 0, &format, reinterpret_cast<DWORD_PTR>(window.Handle()), 0,
                         CALLBACK_WINDOW),
              MMSYSERR_NOERROR);
    EXPECT_LT(Clock::now() - before, 1500ms) << "opening";

    server.Resume();
    ASSERT_EQ(waveInOpen(&handle, 0, &format, reinterpret_cast<DWORD_PTR>(window.Handle()), 0,
                         CALLBACK_WINDOW),
              MMSYSERR_NOERROR);
    server.Pause();
    before = Clock::now();
    EXPECT_NE(waveInStart(handle), MMSYSERR_NOERROR);
    EXPECT_LT(Clock::now() - before, 1500ms) << "starting";
    before = Clock::now();
    EXPECT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
    EXPECT_EQ(waveInClose(handle), MMSYSERR_NOERROR);
    EXPECT_LT(Clock::now() - before, 500ms) << "reset and close";
}

// The server restarted while nothing records: the next start reaches the new
// server (no list read in between) and the wave mapper records from its
// default source.
TEST_F(SoundServerDriver, AServerRestartedBetweenTwoStartsIsReachedAtTheNextStart) {
    MessageLog window;
    {
        TunerStart first(static_cast<std::int32_t>(WAVE_MAPPER), window);
        ASSERT_TRUE(first.started);
        ASSERT_TRUE(first.Advances());
    }
    server.Restart(kTwoSinksAndAnInput, "mic");
    ASSERT_TRUE(server.running);
    TunerStart second(static_cast<std::int32_t>(WAVE_MAPPER), window);
    EXPECT_TRUE(second.started);
    EXPECT_EQ(second.shown, std::vector<UINT>{});
    EXPECT_TRUE(second.Advances());
}

// The server restarted while the tuner records: the loss is told once, the
// tuner stops, and its next start records from the new server.
TEST_F(SoundServerDriver, AServerRestartedWhileRecordingIsToldAndTheNextStartRecords) {
    MessageLog window;
    {
        TunerStart first(static_cast<std::int32_t>(WAVE_MAPPER), window);
        ASSERT_TRUE(first.started);
        ASSERT_TRUE(first.Advances());
        server.Restart(kTwoSinksAndAnInput, "first.monitor");
        ASSERT_TRUE(server.running);
        const auto deadline = Clock::now() + 5s;
        int lost = 0;
        while (lost == 0 && Clock::now() < deadline) {
            lost += LostNotices(window, first.device.hWaveIn);
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_EQ(lost, 1);
    }
    TunerStart second(static_cast<std::int32_t>(WAVE_MAPPER), window);
    EXPECT_TRUE(second.started);
    EXPECT_EQ(second.shown, std::vector<UINT>{});
    EXPECT_TRUE(second.Advances());
}

// A source chosen from the list is the source of that name: a restarted
// server that has one records from it, one that has none fails the open.
TEST_F(SoundServerDriver, ASourceChosenByNameIsFoundAgainAfterARestartOrFailsTheOpen) {
    struct RestartCase {
        const char* what;
        std::vector<std::string> modules;
        bool records;
        std::vector<UINT> shown;
    };
    const RestartCase cases[] = {
        {"the new server has a source of that name", kTwoSinksAndAnInput, true, {}},
        {"the new server has none",
         {kTwoSinksAndAnInput[0], kTwoSinksAndAnInput[1]},
         false,
         {IDS_WAVEIN_OPEN_FAILED}},
    };
    const std::optional<UINT> mic = IndexOf("Mic");
    ASSERT_TRUE(mic);
    for (const RestartCase& c : cases) {
        SCOPED_TRACE(c.what);
        server.Restart(c.modules, "first.monitor");
        ASSERT_TRUE(server.running);
        MessageLog window;
        TunerStart start(static_cast<std::int32_t>(*mic), window);
        EXPECT_EQ(start.started, c.records);
        EXPECT_EQ(start.shown, c.shown);
        if (c.records) {
            EXPECT_TRUE(start.Advances());
        }
    }
}

// The server dies while the list is being read: no list (neither a part of
// it nor the last one), and the failure is told; the next list after a
// restart is whole again.
TEST_F(SoundServerDriver, AListThatTheServerFailsPartWayIsAnError) {
    ASSERT_EQ(waveInGetNumDevs(), 3u);
    ASSERT_TRUE(platform::WaveInListRead());
    server.Pause();
    auto reading = std::async(std::launch::async, [] { return waveInGetNumDevs(); });
    std::this_thread::sleep_for(200ms);
    server.Crash();
    const auto before = Clock::now();
    ASSERT_EQ(reading.wait_for(2s), std::future_status::ready);
    EXPECT_LT(Clock::now() - before, 500ms) << "waited for the deadline, not the failure";
    EXPECT_EQ(reading.get(), 0u);
    EXPECT_FALSE(platform::WaveInListRead());
    EXPECT_EQ(platform::WaveInDefaultDevice(), std::nullopt);

    server.Restart(kTwoSinksAndAnInput, "first.monitor");
    ASSERT_TRUE(server.running);
    EXPECT_EQ(waveInGetNumDevs(), 3u);
    EXPECT_TRUE(platform::WaveInListRead());
}

bool IsMapped(const char* library) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(library) != std::string::npos) return true;
    return false;
}

// Tuning through the server maps none of PortAudio,
// ALSA (with its plugins and the codecs behind them) or JACK.
TEST(SystemDriver, RecordsThroughTheServerWithoutLoadingTheFallback) {
    PrivateSoundServer server(kTwoSinksAndAnInput, "first.monitor");
    ASSERT_TRUE(server.running);
    setenv("PULSE_SERVER", server.Address().c_str(), 1);
    platform::SetWaveInDriver(platform::CreateSystemWaveInDriver());
    EXPECT_EQ(DeviceNames().size(), 3u);
    {
        MessageLog window;
        Recording recording(WAVE_MAPPER, window);
        ASSERT_EQ(recording.started, MMSYSERR_NOERROR);
        EXPECT_TRUE(recording.Advances());
        for (const char* library : {"libportaudio", "libasound", "libjack", "libavcodec"})
            EXPECT_FALSE(IsMapped(library)) << library;
    }
    platform::SetWaveInDriver(nullptr);
    unsetenv("PULSE_SERVER");
}

// A server restarted and then stopped (it takes connections but answers
// nothing): the device list and the start each give up within about a
// second in all, without passing to PortAudio (whose ALSA client of the same
// server would wait without end), and the start says the query failed.
TEST(SystemDriver, ARestartedServerThatDoesNotAnswerHoldsEachActionASecondInAll) {
    PrivateSoundServer server(kTwoSinksAndAnInput, "first.monitor");
    ASSERT_TRUE(server.running);
    setenv("PULSE_SERVER", server.Address().c_str(), 1);
    platform::SetWaveInDriver(platform::CreateSystemWaveInDriver());
    ASSERT_EQ(waveInGetNumDevs(), 3u);
    server.Restart(kTwoSinksAndAnInput, "first.monitor");
    ASSERT_TRUE(server.running);
    server.Pause();

    auto before = Clock::now();
    EXPECT_EQ(DeviceNames().size(), 0u);
    EXPECT_LT(Clock::now() - before, 1500ms) << "the device list";
    EXPECT_FALSE(platform::WaveInListRead());

    MessageLog window;
    before = Clock::now();
    {
        TunerStart start(static_cast<std::int32_t>(WAVE_MAPPER), window);
        EXPECT_FALSE(start.started);
        EXPECT_EQ(start.shown, std::vector<UINT>{IDS_WAVEIN_QUERY_FAILED});
    }
    EXPECT_LT(Clock::now() - before, 1500ms) << "the start";

    server.Resume();
    {
        TunerStart start(static_cast<std::int32_t>(WAVE_MAPPER), window);
        EXPECT_TRUE(start.started);
        EXPECT_TRUE(start.Advances());
    }
    platform::SetWaveInDriver(nullptr);
    unsetenv("PULSE_SERVER");
}

// Without a server PortAudio takes over, no server is started for us, and a
// server that appears later is used from the next list on.
TEST(SystemDriver, WithoutAServerUsesPortAudioAndStartsNoServer) {
    char name[] = "/tmp/corvane-noserver.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::filesystem::path dir = name;
    setenv("PULSE_SERVER", ("unix:" + (dir / "native").string()).c_str(), 1);
    ASSERT_FALSE(IsMapped("libportaudio"));
    platform::SetWaveInDriver(platform::CreateSystemWaveInDriver());
    // Nobody answers at once; PortAudio's own start (its scan of ALSA's
    // devices) takes the rest, well over a second under the sanitizers.
    const auto before = Clock::now();
    waveInGetNumDevs();
    EXPECT_LT(Clock::now() - before, 5s);
    EXPECT_TRUE(IsMapped("libportaudio"));
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "something was started there";

    {
        PrivateSoundServer server(kTwoSinksAndAnInput, "first.monitor");
        ASSERT_TRUE(server.running);
        setenv("PULSE_SERVER", server.Address().c_str(), 1);
        EXPECT_EQ(DeviceNames()[0], "Mic");
        // Gone again: back to PortAudio, whose list has no such name.
        server.Kill();
        const std::vector<std::string> names = DeviceNames();
        EXPECT_TRUE(names.empty() || names[0] != "Mic");
    }
    platform::SetWaveInDriver(nullptr);
    unsetenv("PULSE_SERVER");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
