// The tuner on real audio: the program's application, frame and view record
// through PortAudio from the virtual sound server's default input, while the
// test plays tones into it with paplay, clicks the big button and reads what
// the form shows.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "platform/core/MessageBox.h"
#include "platform/core/WaveInDriver.h"
#include "platform/portaudio/PortAudioWaveIn.h"
#include "res/resource.h"
#include "tests/e2e/TunerHarness.h"

namespace {

using namespace tuner;

const bool portAudioInstalled = [] {
    platform::SetWaveInDriver(platform::CreatePortAudioDriver());
    return true;
}();

constexpr QRgb kBlack = 0x000000;
constexpr QRgb kGreen = 0x00FF00;
constexpr QRgb kOrange = 0xFF6000;
constexpr int kInTuneSegment = 3;
constexpr int kPlus20Segment = 5;
constexpr int kGuitar6E = 5;
constexpr int kBass4E = 3;
// One bin of the detector: 44100 / 32768 Hz.
constexpr double kBinHz = 1.3458251953125;

// A tone file made with sox and played into the virtual input with paplay.
class Player {
public:
    Player() { EXPECT_TRUE(dir.isValid()); }
    ~Player() { Stop(); }

    // `synth` is sox's synth effect and its arguments, e.g. "3 pluck E2".
    void Play(const QString& name, const QStringList& synth) {
        Stop();
        const QString file = dir.filePath(name + ".wav");
        QStringList args{"-n", "-r", "44100", "-b", "16", "-c", "1", file, "synth"};
        ASSERT_EQ(QProcess::execute("sox", args + synth), 0)
            << "sox could not make " << name.toStdString();
        process = std::make_unique<QProcess>();
        process->start("paplay", {file});
        ASSERT_TRUE(process->waitForStarted(5000)) << "paplay did not start";
    }

    void Stop() {
        if (!process) return;
        process->kill();
        process->waitForFinished(5000);
        process.reset();
    }

private:
    QTemporaryDir dir;
    std::unique_ptr<QProcess> process;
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
    void SetUp() override { View(); }
    void TearDown() override {
        player.Stop();
        StopIfRunning();
    }

    platform::CMessageBoxRecorder messages;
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
