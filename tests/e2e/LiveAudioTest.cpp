// The tuner on real audio: the program's application, frame and view record
// through the program's driver (the sound server's protocol) from a sound
// server of the test program's own, while the test plays tones into it with
// paplay, clicks the big button and reads what the form shows.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/core/MessageBox.h"
#include "platform/core/WaveInDriver.h"
#include "platform/system/SystemWaveIn.h"
#include "res/resource.h"
#include "tests/e2e/TunerHarness.h"
#include "tests/support/SoundServer.h"
#include "tests/support/TonePlayer.h"

namespace {

using namespace testsupport;
using namespace tuner;

// The sound server of this test program: one null sink, its monitor the
// default input. The driver finds it through PULSE_SERVER, set before the
// driver is installed.
PrivateSoundServer& Server() {
    static PrivateSoundServer server({"module-null-sink sink_name=vsink rate=44100"},
                                     "vsink.monitor");
    return server;
}

const bool driverInstalled = [] {
    setenv("PULSE_SERVER", Server().Address().c_str(), 1);
    platform::SetWaveInDriver(platform::CreateSystemWaveInDriver());
    return true;
}();

// One bin of the detector: 44100 / 32768 Hz.
constexpr double kBinHz = 1.3458251953125;

// A tone file made with sox and played into the test's server with paplay;
// `synth` is sox's synth effect and its arguments, e.g. "3 pluck E2"; `sink`
// the sink played into (empty: the default).
class Player {
public:
    void Play(const std::string& name, const std::vector<std::string>& synth,
              const std::string& sink = "") {
        ASSERT_EQ(tones.Play(name, synth, sink), "");
    }
    void Stop() { tones.Stop(); }

private:
    TonePlayer tones{Server().Address()};
};

bool MeterShowsOnly(int segment) {
    const QImage view = ViewPixels();
    for (int s = 0; s < kMeterSegmentCount; ++s) {
        if ((MeterColour(view, s) == kBlack) == (s == segment)) return false;
    }
    return true;
}

// The button's short name comes first in a pass and the detailed name last,
// so both together mean that a whole pass has shown E2.
bool ShowsE2() {
    return ControlText(IDC_START_STOP) == QStringLiteral("Ｅ") &&
           ControlText(IDC_NOTE_DETAIL) == "E";
}

class LiveAudio : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Server().running);
        View();
    }
    void TearDown() override {
        player.Stop();
        StopIfRunning();
    }

    platform::MessageBoxRecorder messages;
    Player player;
};

TEST_F(LiveAudio, APlayedE2ShowsInTuneAndATwentyHundredthsSharpE2LightsPlusTwenty) {
    ClickStartStop();
    ASSERT_EQ(View().running, 1) << "the start failed";
    player.Play("e2", {"3", "pluck", "E2", "repeat", "9"});

    ASSERT_TRUE(WaitUntil([] { return ShowsE2(); }, 20s))
        << "detected " << ControlText(IDC_DETECTED_HZ).toStdString();
    EXPECT_NEAR(ControlText(IDC_DETECTED_HZ).toDouble(), 82.407, kBinHz);
    EXPECT_EQ(ControlText(IDC_REFERENCE_HZ), "82.407000 ");
    EXPECT_EQ(ControlText(IDC_START_STOP), QStringLiteral("Ｅ"));
    EXPECT_TRUE(WaitUntil([] { return MeterShowsOnly(kInTuneSegment); }, 10s));
    const QImage inTune = ViewPixels();
    EXPECT_EQ(MeterColour(inTune, kInTuneSegment), kGreen);
    for (int i = 0; i < kGuitarStringCount; ++i) {
        EXPECT_EQ(GuitarMarkColour(inTune, i), i == kGuitar6E ? kGreen : kBlack) << "guitar " << i;
    }
    for (int i = 0; i < kBassStringCount; ++i) {
        EXPECT_EQ(BassMarkColour(inTune, i), i == kBass4E ? kGreen : kBlack) << "bass " << i;
    }

    // 83.5 Hz is found at bin 62, 83.441162 Hz: 21 hundredths of the gap
    // from E2 (82.407) up to F2 (87.307) above the note.
    player.Play("sharp", {"30", "sine", "83.5", "vol", "-30dB"});
    EXPECT_TRUE(WaitUntil([] { return MeterShowsOnly(kPlus20Segment); }, 20s))
        << "detected " << ControlText(IDC_DETECTED_HZ).toStdString();
    EXPECT_EQ(MeterColour(ViewPixels(), kPlus20Segment), kOrange);
    EXPECT_EQ(ControlText(IDC_NOTE_DETAIL), "E");

    ClickStartStop();
    EXPECT_EQ(View().IsWorkerAlive(), 0);
    EXPECT_EQ(View().device.hWaveIn, nullptr);
    EXPECT_EQ(ControlText(IDC_START_STOP), IdleButtonText());
    EXPECT_TRUE(CommandEnabled(ID_INPUT_DEVICE));
    EXPECT_TRUE(CommandEnabled(ID_A49_FREQUENCY));
    EXPECT_TRUE(messages.Ids().empty());
}

TEST_F(LiveAudio, RapidClicksWhileATonePlaysEndIdleWithTheDeviceClosed) {
    player.Play("e2", {"3", "pluck", "E2", "repeat", "4"});
    for (int click = 1; click <= 8; ++click) {
        SCOPED_TRACE(click);
        ClickStartStop();
        Settle();
        EXPECT_EQ(View().IsWorkerAlive(), click % 2);
        EXPECT_EQ(View().device.hWaveIn != nullptr, click % 2 == 1);
    }
    EXPECT_EQ(ControlText(IDC_START_STOP), IdleButtonText());
    EXPECT_TRUE(messages.Ids().empty());
}

// A null sink of a test's own on the test program's server, with a description; its
// monitor is an input the device list shows as "Monitor of <description>".
class ExtraSink {
public:
    ExtraSink(const std::string& name_, const std::string& description)
        : name(name_),
          module(Server().LoadModule(
              "module-null-sink",
              "sink_name=" + name +
                  " rate=44100 sink_properties=device.description=" + description)),
          monitor("Monitor of " + description) {}
    ~ExtraSink() { Unload(); }
    ExtraSink(const ExtraSink&) = delete;
    ExtraSink& operator=(const ExtraSink&) = delete;

    void Unload() {
        if (module >= 0) Server().Pactl({"unload-module", std::to_string(module)});
        module = -1;
    }
    // Its monitor's device id in the list as the device dialog reads it.
    std::int32_t MonitorId() const {
        const UINT count = waveInGetNumDevs();
        for (UINT i = 0; i < count; ++i) {
            WAVEINCAPS caps{};
            if (waveInGetDevCaps(i, &caps, sizeof caps) == MMSYSERR_NOERROR &&
                monitor == caps.szPname)
                return static_cast<std::int32_t>(i);
        }
        return -2;
    }

    const std::string name;
    int module;

private:
    const std::string monitor;
};

class LiveAudioChosenInput : public LiveAudio {
protected:
    void TearDown() override {
        LiveAudio::TearDown();
        View().deviceId = static_cast<std::int32_t>(WAVE_MAPPER);
    }
};

// The default input hears a plucked A2, the chosen one E2: only recording
// the chosen input shows E2.
TEST_F(LiveAudioChosenInput, RecordsTheChosenMonitorWhileAnotherTonePlaysIntoTheDefault) {
    ExtraSink second("second", "Second");
    ASSERT_GE(second.module, 0);
    const std::int32_t id = second.MonitorId();
    ASSERT_GE(id, 0) << "Monitor of Second is not listed";
    View().deviceId = id;

    Player intoDefault;
    intoDefault.Play("a2", {"3", "pluck", "A2", "repeat", "9"});
    player.Play("e2", {"3", "pluck", "E2", "repeat", "9"}, second.name);
    ClickStartStop();
    ASSERT_EQ(View().running, 1) << "the start failed";
    EXPECT_TRUE(WaitUntil([] { return ShowsE2(); }, 20s))
        << "detected " << ControlText(IDC_DETECTED_HZ).toStdString();
    ClickStartStop();
    EXPECT_TRUE(messages.Ids().empty());
}

TEST_F(LiveAudioChosenInput, AChosenInputRemovedWhileTuningStopsTheTunerAndSaysSo) {
    ExtraSink gone("gone", "Gone");
    ASSERT_GE(gone.module, 0);
    const std::int32_t id = gone.MonitorId();
    ASSERT_GE(id, 0) << "Monitor of Gone is not listed";
    View().deviceId = id;
    ClickStartStop();
    ASSERT_EQ(View().running, 1) << "the start failed";
    ASSERT_TRUE(WaitUntil([] { return View().device.GetSamplePosition() > 0; }, 10s));

    gone.Unload();
    EXPECT_TRUE(WaitUntil([&] { return View().running == 0 && !messages.Ids().empty(); }, 10s));
    EXPECT_EQ(messages.Ids(), std::vector<UINT>{IDP_WAVEIN_LOST});
    EXPECT_EQ(View().IsWorkerAlive(), 0);
    EXPECT_EQ(View().device.hWaveIn, nullptr);
    EXPECT_EQ(ControlText(IDC_START_STOP), IdleButtonText());
    EXPECT_TRUE(CommandEnabled(ID_INPUT_DEVICE));
}

// The sound server restarted while the tuner stands idle (an update, the
// session's audio settings): the next click records from the new server, with
// no visit to the device dialog in between.
TEST_F(LiveAudio, AServerRestartedBetweenTwoStartsRecordsAtTheNextClick) {
    ClickStartStop();
    ASSERT_EQ(View().running, 1) << "the first start failed";
    ClickStartStop();
    Server().Restart();
    ASSERT_TRUE(Server().running);

    player.Play("e2", {"3", "pluck", "E2", "repeat", "9"});
    ClickStartStop();
    ASSERT_EQ(View().running, 1) << "the start after the restart failed";
    EXPECT_TRUE(WaitUntil([] { return ShowsE2(); }, 20s))
        << "detected " << ControlText(IDC_DETECTED_HZ).toStdString();
    ClickStartStop();
    EXPECT_TRUE(messages.Ids().empty());
}

// Restarted while the tuner runs: the loss is said once and the tuner stops;
// the next click records from the new server.
TEST_F(LiveAudio, AServerRestartedWhileTuningIsToldAndTheNextClickRecords) {
    ClickStartStop();
    ASSERT_EQ(View().running, 1) << "the start failed";
    ASSERT_TRUE(WaitUntil([] { return View().device.GetSamplePosition() > 0; }, 10s));
    Server().Restart();
    ASSERT_TRUE(Server().running);
    EXPECT_TRUE(WaitUntil([&] { return View().running == 0 && !messages.Ids().empty(); }, 10s));
    EXPECT_EQ(messages.Ids(), std::vector<UINT>{IDP_WAVEIN_LOST});
    messages.Clear();

    player.Play("e2", {"3", "pluck", "E2", "repeat", "9"});
    ClickStartStop();
    ASSERT_EQ(View().running, 1) << "the start after the restart failed";
    EXPECT_TRUE(WaitUntil([] { return ShowsE2(); }, 20s))
        << "detected " << ControlText(IDC_DETECTED_HZ).toStdString();
    ClickStartStop();
    EXPECT_TRUE(messages.Ids().empty());
}

// Last: the window goes for good (the harness starts the application again
// for any test that follows in the same process).
TEST_F(LiveAudio, ClosingTheWindowWhileItDetectsEndsCleanly) {
    ClickStartStop();
    player.Play("e2", {"3", "pluck", "E2", "repeat", "9"});
    ASSERT_TRUE(WaitUntil([] { return ShowsE2(); }, 20s));

    platform::CloseMainWindow();
    Settle();
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_TRUE(messages.Ids().empty());
}

}  // namespace
