// The tuner's start/stop, its analysis worker and the publication of results,
// with the program's real application, frame and view and a scripted
// wave-input driver: audio is delivered in real time by the test, failures
// are chosen by it, and every message box is recorded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "capture/CaptureMessages.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ScriptedWaveIn.h"
#include "platform/core/Threads.h"
#include "platform/qt/Cp932Qt.h"
#include "platform/qt/WndQt.h"
#include "res/resource.h"
#include "tests/SettingNumbers.h"
#include "tests/e2e/TunerHarness.h"
#include "ui/FineStrip.h"

namespace {

using namespace testsupport;
using namespace tuner;
using platform::WaveInScript;
using Call = WaveInScript::Call;

constexpr int kPitchClassE = 7;  // (20 + 11) mod 12

WaveInScript& Script() {
    static std::shared_ptr<WaveInScript> script = [] {
        auto s = WaveInScript::Install();
        s->SetDevices({{"Mic", true}, {"Line", true}});
        return s;
    }();
    return *script;
}

// A sine at about -30 dBFS, delivered to the scripted device at the pace of
// real recording and without a break in phase when the frequency changes.
class ToneFeeder {
public:
    explicit ToneFeeder(double hz) : frequency(hz), start(std::chrono::steady_clock::now()) {}

    void SetFrequency(double hz) { frequency = hz; }

    // Delivers what has become due since the last call.
    void Pump() {
        using namespace std::chrono;
        const auto elapsed = duration_cast<microseconds>(steady_clock::now() - start).count();
        const auto due = static_cast<std::size_t>(elapsed * 441 / 10000);
        if (due <= fed) return;
        std::vector<std::int16_t> samples(due - fed);
        for (auto& s : samples) {
            phase += 2.0 * std::numbers::pi * frequency / 44100.0;
            if (phase > 2.0 * std::numbers::pi) phase -= 2.0 * std::numbers::pi;
            s = static_cast<std::int16_t>(1000.0 * std::sin(phase));
        }
        Script().Deliver(reinterpret_cast<const BYTE*>(samples.data()), samples.size() * 2);
        fed = due;
    }

    // Keeps delivering until `done` or the deadline.
    bool Until(const std::function<bool()>& done, std::chrono::milliseconds deadline = 15s) {
        return WaitUntil(
            [&] {
                Pump();
                return done();
            },
            deadline);
    }

private:
    double frequency;
    double phase = 0.0;
    std::chrono::steady_clock::time_point start;
    std::size_t fed = 0;
};

QString Cp932(const char* bytes) {
    return platform::FromCp932(bytes);
}

void RunCommand(UINT id) {
    Frame().SendMessage(WM_COMMAND, id, 0);
}

// Draws the meter dark, as a pass without a note would, so that a repaint
// can be told from no repaint.
void DarkenMeter() {
    CDC* dc = View().GetDC();
    ASSERT_NE(dc, nullptr);
    View().analyzer.DrawMeter(dc, NoNote);
    View().ReleaseDC(dc);
    ASSERT_EQ(MeterColour(ViewPixels(), kInTuneSegment), kBlack);
}

// The button's short name comes first in a pass and the detailed name last,
// so both together mean that a whole pass has shown E2.
bool ShowsE2() {
    return ControlText(IDC_START_STOP) == QStringLiteral("Ｅ") &&
           ControlText(IDC_NOTE_DETAIL) == "E";
}

class LiveTuner : public ::testing::Test {
protected:
    void SetUp() override {
        Script();
        View();
        Script().ClearCalls();
        formFontPixels = ButtonFontPixels();
    }
    void TearDown() override {
        StopIfRunning();
        EXPECT_FALSE(Script().IsOpen());
    }

    platform::MessageBoxRecorder messages;
    int formFontPixels = 0;
};

struct StartFailure {
    const char* name;
    Call failing;
    unsigned nth;
    std::vector<UINT> shown;
};

TEST_F(LiveTuner, AFailedStartShowsItsMessageLeavesTheDeviceClosedAndStartsNoWorker) {
    const StartFailure cases[] = {
        {"query", Call::Query, 0, {IDS_WAVEIN_QUERY_FAILED}},
        {"open", Call::Open, 0, {IDS_WAVEIN_OPEN_FAILED}},
        {"third header", Call::Add, 2, {}},
        // A stream the system refuses to start is a failed open.
        {"start", Call::Start, 0, {IDS_WAVEIN_OPEN_FAILED}},
    };
    for (const StartFailure& c : cases) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        Script().ClearCalls();
        DarkenMeter();
        Script().Fail(c.failing, c.nth);

        ClickStartStop();

        EXPECT_EQ(messages.Ids(), c.shown);
        EXPECT_EQ(View().running, 0);
        EXPECT_EQ(View().IsWorkerAlive(), 0);
        EXPECT_FALSE(Script().IsOpen());
        EXPECT_EQ(ControlText(IDC_START_STOP), IdleButtonText());
        EXPECT_TRUE(CommandEnabled(ID_INPUT_DEVICE));
        // The click repaints the idle picture even when the start fails.
        EXPECT_EQ(MeterColour(ViewPixels(), kInTuneSegment), kGreen);
        if (c.failing == Call::Query) {
            EXPECT_EQ(Script().CountOf(Call::Open), 0u);
        }
        if (c.failing == Call::Add) {
            // The two headers queued before the failure came back at the reset.
            EXPECT_EQ(Script().CountOf(Call::Reset), 1u);
            EXPECT_EQ(Script().CountOf(Call::Unprepare), 2u);
        }
        if (c.failing == Call::Start) {
            EXPECT_EQ(Script().CountOf(Call::Reset), 1u);
            EXPECT_EQ(Script().CountOf(Call::Unprepare), 4u);
            EXPECT_EQ(Script().CountOf(Call::Close), 1u);
        }
    }
}

TEST_F(LiveTuner, ARunShowsTheNoteInTheLargeFontAndAStopGivesTheButtonBack) {
    ASSERT_EQ(ControlText(IDC_START_STOP), IdleButtonText());
    ASSERT_TRUE(CommandEnabled(ID_INPUT_DEVICE));
    ASSERT_TRUE(CommandEnabled(ID_A49_FREQUENCY));

    ClickStartStop();
    ToneFeeder tone(82.1);
    ASSERT_TRUE(WaitUntil([] { return ButtonFontPixels() == 67; }, 5s))
        << "button font " << ButtonFontPixels() << " px, 50 points are 67 px";
    EXPECT_FALSE(CommandEnabled(ID_INPUT_DEVICE));
    EXPECT_FALSE(CommandEnabled(ID_A49_FREQUENCY));
    EXPECT_TRUE(CommandEnabled(ID_NOISE_CANCEL_LEVEL));

    ASSERT_TRUE(tone.Until([] { return ShowsE2(); }))
        << "detected " << ControlText(IDC_DETECTED_HZ).toStdString();
    EXPECT_EQ(ControlText(IDC_DETECTED_HZ), "82.095337 ");
    EXPECT_EQ(ControlText(IDC_REFERENCE_HZ), "82.407000 ");
    EXPECT_EQ(ControlText(IDC_START_STOP), QStringLiteral("Ｅ"));
    const QImage view = ViewPixels();
    for (int segment = 0; segment < kMeterSegmentCount; ++segment) {
        EXPECT_EQ(MeterColour(view, segment), segment == kInTuneSegment ? kGreen : kBlack)
            << "segment " << segment;
    }
    for (int i = 0; i < kGuitarStringCount; ++i) {
        EXPECT_EQ(GuitarMarkColour(view, i), i == kGuitar6E ? kGreen : kBlack) << "guitar " << i;
    }
    for (int i = 0; i < kBassStringCount; ++i) {
        EXPECT_EQ(BassMarkColour(view, i), i == kBass4E ? kGreen : kBlack) << "bass " << i;
    }

    ClickStartStop();
    // The click returns once the worker has given everything back.
    EXPECT_EQ(View().IsWorkerAlive(), 0);
    EXPECT_FALSE(Script().IsOpen());
    EXPECT_EQ(ControlText(IDC_START_STOP), IdleButtonText());
    EXPECT_EQ(ButtonFontPixels(), formFontPixels);
    EXPECT_TRUE(CommandEnabled(ID_INPUT_DEVICE));
    EXPECT_TRUE(CommandEnabled(ID_A49_FREQUENCY));
    EXPECT_EQ(MeterColour(ViewPixels(), kPlus20Segment), kOrange);  // idle picture again
    EXPECT_TRUE(messages.Ids().empty());
}

TEST_F(LiveTuner, NothingMovesBeforeTheDeviceIsTwoHundredMillisecondsAhead) {
    const auto pollsAfterDelivery = [](std::size_t frames) {
        Script().Deliver(std::vector<BYTE>(2 * frames, 0x11));
        const std::size_t polls = Script().CountOf(Call::GetPosition);
        return WaitUntil([&] { return Script().CountOf(Call::GetPosition) >= polls + 2; }, 5s);
    };

    const std::uint32_t writeBefore = View().analyzer.writePos;
    ClickStartStop();
    ASSERT_TRUE(pollsAfterDelivery(8000));
    ClickStartStop();
    EXPECT_EQ(View().transfer.lastPosition.block, 0u);
    EXPECT_EQ(View().transfer.lastPosition.offset, 0u);
    EXPECT_EQ(View().analyzer.writePos, writeBefore);

    ClickStartStop();
    ASSERT_TRUE(pollsAfterDelivery(8920));
    ClickStartStop();
    EXPECT_EQ(View().transfer.lastPosition.block, 0u);
    EXPECT_EQ(View().transfer.lastPosition.offset, 200u);
    EXPECT_EQ((View().analyzer.writePos + View().analyzer.ringSize - writeBefore) %
                  View().analyzer.ringSize,
              200u);
}

TEST_F(LiveTuner, ANotationChosenWhileRunningShowsAtTheNextPass) {
    ClickStartStop();
    ToneFeeder tone(82.1);
    ASSERT_TRUE(tone.Until([] { return ShowsE2(); }));

    RunCommand(ID_NOTATION_ITALIAN);
    const QString shortName = Cp932(View().analyzer.shortNoteNames[kItalian][kPitchClassE]);
    const QString longName = Cp932(View().analyzer.longNoteNames[kItalian][kPitchClassE]);
    ASSERT_NE(shortName, QStringLiteral("Ｅ"));
    // Nothing is redrawn by the command itself.
    EXPECT_EQ(ControlText(IDC_START_STOP), QStringLiteral("Ｅ"));

    EXPECT_TRUE(tone.Until([&] {
        return ControlText(IDC_START_STOP) == shortName && ControlText(IDC_NOTE_DETAIL) == longName;
    }));
    EXPECT_EQ(ControlText(IDC_NOTE_DETAIL), longName);
    EXPECT_EQ(ControlText(IDC_REFERENCE_HZ), "82.407000 ");
    RunCommand(ID_NOTATION_ENGLISH);
}

TEST_F(LiveTuner, ResultsKeepComingWhileTheNoiseLevelDialogIsOpen) {
    ClickStartStop();
    ToneFeeder tone(82.1);
    ASSERT_TRUE(tone.Until([] { return ShowsE2(); }));

    bool seenInsideDialog = false;
    bool dialogWasOpen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        dialogWasOpen = dialog != nullptr;
        tone.SetFrequency(110.4);  // A2
        seenInsideDialog = tone.Until([] { return ControlText(IDC_NOTE_DETAIL) == "A"; });
        if (dialog != nullptr) dialog->reject();
    });
    RunCommand(ID_NOISE_CANCEL_LEVEL);

    EXPECT_TRUE(dialogWasOpen);
    EXPECT_TRUE(seenInsideDialog) << "detected " << ControlText(IDC_DETECTED_HZ).toStdString();
    EXPECT_EQ(View().running, 1);
    EXPECT_EQ(View().analyzer.noiseLevel, 12);  // cancelled
}

TEST_F(LiveTuner, AStartOpensTheDeviceChosenSinceTheLastRun) {
    View().deviceId = 1;  // "Line", as the device dialog writes it
    ClickStartStop();
    EXPECT_EQ(Script().OpenedDevice(), 1u);
    ClickStartStop();
    View().deviceId = -1;
    ClickStartStop();
    EXPECT_EQ(Script().OpenedDevice(), WAVE_MAPPER);
}

TEST_F(LiveTuner, AWorkerThatCannotBeCreatedLeavesTheDeviceRecordingUntilTheNextClick) {
    platform::FailNextThreadCreate();
    ClickStartStop();
    EXPECT_EQ(View().running, 1);
    EXPECT_EQ(View().IsWorkerAlive(), 0);
    EXPECT_TRUE(Script().IsStarted());
    EXPECT_EQ(ControlText(IDC_START_STOP), IdleButtonText());

    ClickStartStop();
    EXPECT_EQ(View().running, 0);
    EXPECT_FALSE(Script().IsOpen());
    EXPECT_TRUE(messages.Ids().empty());
}

// The window with its menu bar, toolbar and icon, running, maps no Qt
// image-format plugin: neither the program's images nor the style's icons
// make Qt guess a format (which loads every such plugin of the system).
TEST_F(LiveTuner, TheRunningTunerMapsNoImageFormatPlugin) {
    ClickStartStop();
    ASSERT_EQ(View().running, 1);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        EXPECT_EQ(line.find("/imageformats/"), std::string::npos) << line;
}

TEST_F(LiveTuner, ADeviceLostWhileRunningStopsAsAStopClickWouldAndSaysSo) {
    ClickStartStop();
    ToneFeeder tone(82.1);
    ASSERT_TRUE(tone.Until([] { return ShowsE2(); }));
    Script().ClearCalls();

    ASSERT_TRUE(Script().LoseDevice());
    EXPECT_TRUE(WaitUntil([&] { return View().running == 0 && !messages.Ids().empty(); }, 5s));
    EXPECT_EQ(messages.Ids(), std::vector<UINT>{IDS_WAVEIN_LOST});
    EXPECT_EQ(View().IsWorkerAlive(), 0);
    EXPECT_EQ(View().device.hWaveIn, nullptr);
    EXPECT_FALSE(Script().IsOpen());
    EXPECT_EQ(Script().CountOf(Call::Reset), 1u);
    EXPECT_EQ(Script().CountOf(Call::Close), 1u);
    EXPECT_EQ(ControlText(IDC_START_STOP), IdleButtonText());
    EXPECT_EQ(ButtonFontPixels(), formFontPixels);
    EXPECT_TRUE(CommandEnabled(ID_INPUT_DEVICE));
    EXPECT_EQ(MeterColour(ViewPixels(), kPlus20Segment), kOrange);  // idle picture again

    // The next click starts again.
    messages.Clear();
    ClickStartStop();
    EXPECT_TRUE(Script().IsStarted());
    EXPECT_TRUE(messages.Ids().empty());
}

TEST_F(LiveTuner, ALossNoticeForAnotherStreamOrDuringAStopIsIgnored) {
    ClickStartStop();
    const HWAVEIN first = View().device.hWaveIn;
    ASSERT_NE(first, nullptr);
    ClickStartStop();
    // While stopped, for the stream closed by the stop.
    View().PostMessage(WIM_DEVICE_LOST, reinterpret_cast<WPARAM>(first), 0);
    Settle();
    EXPECT_EQ(View().running, 0);

    // While running on a new stream, for the old one.
    ClickStartStop();
    ASSERT_NE(View().device.hWaveIn, first);
    View().PostMessage(WIM_DEVICE_LOST, reinterpret_cast<WPARAM>(first), 0);
    Settle();
    EXPECT_EQ(View().running, 1);
    EXPECT_TRUE(Script().IsStarted());

    // Queued just before a stop click: the stop happens once, silently.
    Script().ClearCalls();
    ASSERT_TRUE(Script().LoseDevice());
    ClickStartStop();
    Settle();
    EXPECT_EQ(View().running, 0);
    EXPECT_EQ(Script().CountOf(Call::Close), 1u);
    EXPECT_TRUE(messages.Ids().empty());
}

TEST_F(LiveTuner, AFailingCloseAtTheStopShowsItsMessageAndForgetsTheDevice) {
    ClickStartStop();
    ASSERT_TRUE(Script().IsStarted());
    Script().Fail(Call::Close);
    ClickStartStop();
    EXPECT_EQ(messages.Ids(), std::vector<UINT>{IDS_WAVEIN_CLOSE_FAILED});
    EXPECT_EQ(View().device.hWaveIn, nullptr);
    EXPECT_EQ(View().IsWorkerAlive(), 0);

    // The next run starts normally.
    ClickStartStop();
    EXPECT_TRUE(Script().IsStarted());
}

TEST_F(LiveTuner, RapidClicksLeaveExactlyOneWorkerPerRun) {
    ToneFeeder tone(82.1);
    for (int click = 1; click <= 9; ++click) {
        SCOPED_TRACE(click);
        tone.Pump();
        ClickStartStop();
        const bool started = click % 2 == 1;
        EXPECT_EQ(View().running, started ? 1 : 0);
        // A stop returns only after the old worker is gone, so a start that
        // follows at once gets a new one and never finds the old one alive.
        EXPECT_EQ(View().IsWorkerAlive(), started ? 1 : 0);
        EXPECT_EQ(Script().IsOpen(), started);
    }
    ClickStartStop();
    EXPECT_EQ(ControlText(IDC_START_STOP), IdleButtonText());
    EXPECT_EQ(Script().CountOf(Call::Open), 5u);
    EXPECT_EQ(Script().CountOf(Call::Close), 5u);
}

// One second of the sine ToneFeeder plays, in one piece.
std::vector<std::int16_t> OneSecondOf(double hz) {
    std::vector<std::int16_t> samples(44100);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(
            1000.0 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / 44100.0));
    }
    return samples;
}

TEST_F(LiveTuner, AStopWhileTheWorkerIsInsideAPassLeavesTheIdlePicture) {
    View().SetDlgItemText(IDC_DETECTED_HZ, "");
    Script().HoldNextPositionQuery();
    ClickStartStop();
    ASSERT_TRUE(WaitUntil([] { return Script().IsHoldingQuery(); }, 5s));
    // More than a block beyond the start lag: the held pass analyses a frame
    // and publishes it once it goes on.
    const std::vector<std::int16_t> tone = OneSecondOf(82.1);
    ASSERT_EQ(Script().Deliver(reinterpret_cast<const BYTE*>(tone.data()), tone.size() * 2),
              tone.size());

    // Runs inside the stop click, while it waits for the worker: the idle
    // picture of its first invalidation is painted, then the pass goes on.
    QImage idleBeforeThePass;
    QTimer release;
    QObject::connect(&release, &QTimer::timeout, [&] {
        if (View().running != 0 || !Script().IsHoldingQuery()) return;
        idleBeforeThePass =
            platform::WidgetOf(View())->grab().toImage().convertToFormat(QImage::Format_RGB32);
        Script().ReleaseHeldQuery();
        release.stop();
    });
    release.start(1);
    ClickStartStop();
    release.stop();
    Script().ReleaseHeldQuery();  // never leave a worker held if the stop did not wait

    ASSERT_FALSE(idleBeforeThePass.isNull()) << "the stop did not wait for the held pass";
    EXPECT_EQ(View().IsWorkerAlive(), 0);
    // The held pass published a frame after the stop had been clicked.
    EXPECT_FALSE(ControlText(IDC_DETECTED_HZ).isEmpty());
    const QImage view = ViewPixels();
    for (int segment = 0; segment < kMeterSegmentCount; ++segment) {
        ASSERT_NE(MeterColour(idleBeforeThePass, segment), kBlack) << "segment " << segment;
        EXPECT_EQ(MeterColour(view, segment), MeterColour(idleBeforeThePass, segment))
            << "segment " << segment;
    }
    for (int i = 0; i < kGuitarStringCount; ++i) {
        EXPECT_EQ(GuitarMarkColour(view, i), kGreen) << "guitar " << i;
    }
    for (int i = 0; i < kBassStringCount; ++i) {
        EXPECT_EQ(BassMarkColour(view, i), kGreen) << "bass " << i;
    }
}

// Publication of single frames, with a spectrum prepared by hand: one active
// band with its peak at the given bin.
struct Frame1 {
    const char* name;
    std::int32_t range;
    int peakBin;
    const char* detected;
    const char* reference;
    const char* detail;
    int litSegment;  // -1: none
    bool stringsLit;
};

TEST_F(LiveTuner, EachPassPublishesItsFrameAlone) {
    const Frame1 frames[] = {
        {"zeros", kMiddle, -1, "0.000000  ", "", "", -1, false},
        {"E2 in tune", kMiddle, 61, "82.095337 ", "82.407000 ", "E", kInTuneSegment, true},
        {"below the table", kMiddle, 19, "25.570679 ", "", "", -1, false},
        {"above the table", kHigh, 6800, "9151.611328", "", "", -1, false},
    };
    CPitchAnalyzer& analyzer = View().analyzer;
    for (const Frame1& f : frames) {
        SCOPED_TRACE(f.name);
        analyzer.SetRange(f.range);
        std::memset(analyzer.byteSpectrum, 0, analyzer.halfFftSize);
        if (f.peakBin >= 0) analyzer.byteSpectrum[f.peakBin] = 100;
        CDC* dc = View().GetDC();
        ASSERT_NE(dc, nullptr);
        analyzer.DetectAndShow(dc);
        View().ReleaseDC(dc);

        EXPECT_EQ(ControlText(IDC_DETECTED_HZ), f.detected);
        EXPECT_EQ(ControlText(IDC_REFERENCE_HZ), f.reference);
        EXPECT_EQ(ControlText(IDC_NOTE_DETAIL), f.detail);
        EXPECT_EQ(ControlText(IDC_START_STOP), f.litSegment >= 0 ? QStringLiteral("Ｅ") : "");
        const QImage view = ViewPixels();
        for (int segment = 0; segment < kMeterSegmentCount; ++segment) {
            EXPECT_EQ(MeterColour(view, segment) == kBlack, segment != f.litSegment)
                << "segment " << segment;
        }
        EXPECT_EQ(GuitarMarkColour(view, kGuitar6E), f.stringsLit ? kGreen : kBlack);
        EXPECT_EQ(BassMarkColour(view, kBass4E), f.stringsLit ? kGreen : kBlack);
    }
    analyzer.SetRange(kMiddle);

    // Without a spectrum buffer nothing is published: the texts stay.
    BYTE* spectrum = analyzer.byteSpectrum;
    analyzer.byteSpectrum = nullptr;
    CDC* dc = View().GetDC();
    analyzer.DetectAndShow(dc);
    View().ReleaseDC(dc);
    analyzer.byteSpectrum = spectrum;
    EXPECT_EQ(ControlText(IDC_DETECTED_HZ), "9151.611328");
    ClickStartStop();  // back to the idle button text
    ClickStartStop();
}

// Last: the window goes for good in this process (the harness starts the
// application again for any test that follows).
TEST_F(LiveTuner, ClosingTheWindowWhileRunningEndsTheWorkerAndClosesTheDevice) {
    ClickStartStop();
    ToneFeeder tone(82.1);
    ASSERT_TRUE(tone.Until([] { return ShowsE2(); }));
    ASSERT_TRUE(Script().IsOpen());

    platform::CloseMainWindow();
    Settle();

    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_FALSE(Script().IsOpen());
    EXPECT_EQ(Script().CountOf(Call::Close), 1u);
    EXPECT_TRUE(messages.Ids().empty());
}

// The needle's centre column as the view shows it now: the middle of the
// lit columns of the needle's row, or -1 when the row is dark.
int ShownNeedleX() {
    const QImage view = ViewPixels();
    const int y = (kFineNeedleRow.top + kFineNeedleRow.bottom) / 2;
    int first = -1;
    int last = -1;
    for (int x = kFineNeedleRow.left; x < kFineNeedleRow.right; ++x) {
        if (view.pixel(x, y) == kBlack) continue;
        if (first < 0) first = x;
        last = x;
    }
    return first < 0 ? -1 : (first + last) / 2;
}

// Shown while the tuner runs, the strip follows the note the worker hears:
// the needle stands where the tone's tuning puts it (2 pixels a cent, so
// within a pixel is within half a cent), moves when the tuning changes, and
// goes back to the idle look (no needle) at the stop.
TEST_F(LiveTuner, TheFineStripFollowsTheToneAndGoesIdleAtTheStop) {
    RunCommand(ID_FINE_STRIP);
    Settle();
    ASSERT_TRUE(View().fineShown.load());
    EXPECT_EQ(ShownNeedleX(), -1);

    ClickStartStop();
    const double a4 = View().analyzer.a4Frequency;
    const struct { double cents; } tunings[] = {{12.0}, {-20.0}};
    ToneFeeder tone(a4 * std::exp2(tunings[0].cents / 1200.0));
    for (const auto& tuning : tunings) {
        tone.SetFrequency(a4 * std::exp2(tuning.cents / 1200.0));
        const int expected = FineNeedleX(tuning.cents);
        // Readings come some 21 times a second; the needle settles within a
        // second of a change.
        const bool settled =
            tone.Until([expected] { return std::abs(ShownNeedleX() - expected) <= 1; }, 10s);
        EXPECT_TRUE(settled) << "needle at " << ShownNeedleX() << ", expected " << expected
                             << " for " << tuning.cents << " cents";
    }

    ClickStartStop();
    EXPECT_EQ(View().IsWorkerAlive(), 0);
    Settle();
    EXPECT_EQ(ShownNeedleX(), -1) << "the strip keeps a needle after the stop";
    RunCommand(ID_FINE_STRIP);
    Settle();
    EXPECT_FALSE(View().fineShown.load());
}

}  // namespace
