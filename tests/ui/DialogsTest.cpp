// The settings dialogs as the user works them: typing, pasting, erasing,
// OK and Cancel; the device list from the scripted wave-input driver; and
// what the view's commands do with the dialogs' results.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Cp932.h"
#include "res/resource.h"
#include "tests/ui/UiHarness.h"
#include "ui/A49Freq.h"
#include "ui/InputDeviceDlg.h"
#include "ui/NoiseCancelLvlDlg.h"

namespace {

using uitest::Dialog;
using uitest::Frame;
using uitest::View;

// Drives modal dialogs through uitest::WithModalDialog, which takes one function that opens the
// dialog and another that plays the user in it. The number dialogs run first on a local integer,
// then through the view's commands, where the analyzer's settings and a pixel of the meter show
// the effect. The device dialog runs against the scripted driver's list. The command tests work on
// the view that View() returns, so those that change a setting put it back before they end.
const std::string kOk = "OK";
const std::string kCancel = "キャンセル";
// The device dialog writes its cancel button in half-width katakana.
const std::string kDeviceCancel = "ｷｬﾝｾﾙ";

// The order matters: ParamName and Name use the value as an index into their arrays of words.
enum class Input { Type, Paste, Erase };

// One round with a number dialog: `start` is in the integer before the dialog opens, `expected`
// after OK. Erase makes no use of `text`, but it must still be a string, as both name functions
// read it.
struct ValueCase {
    Input how;
    const char* text;
    int start;
    int expected;
};

// A test name: the action, the characters of the text as far as they may
// stand in a name, and the start value.
std::string ParamName(const testing::TestParamInfo<ValueCase>& info) {
    const ValueCase& c = info.param;
    const char* how[] = {"type", "paste", "erase"};
    std::string name = how[static_cast<int>(c.how)];
    name += '_';
    for (const char* p = c.text; *p != '\0'; ++p) {
        // The cast is needed because isalnum is undefined for negative char values.
        if (std::isalnum(static_cast<unsigned char>(*p))) {
            name += *p;
        } else if (*p == '-') {
            // Spelled out, since a test name cannot hold a minus sign and dropping it would hide
            // the sign.
            name += "minus";
        }
    }
    // The index keeps names apart when dropped characters make them alike. "55%" from 12, the
    // sixth noise case, becomes paste_55_from12_5.
    return name + "_from" + std::to_string(c.start) + "_" + std::to_string(info.index);
}

// The same case for failure messages, with the text unaltered: paste '55%' from 12.
std::string Name(const ValueCase& c) {
    const char* how[] = {"type", "paste", "erase"};
    return std::string(how[static_cast<int>(c.how)]) + " '" + c.text + "' from " +
           std::to_string(c.start);
}

// The cases count on typed and pasted text replacing what the field shows: 432 typed over 440 must
// give 432, not a longer number.
void Enter(Dialog& dialog, const ValueCase& c) {
    switch (c.how) {
        case Input::Type:
            dialog.Type(c.text);
            break;
        case Input::Paste:
            dialog.Paste(c.text);
            break;
        case Input::Erase:
            dialog.Erase();
            break;
    }
}

// ValueDialog must be constructible from a pointer to the integer, which it shows and writes back
// on OK. DoModal blocks until the button is clicked, so the result and the value are compared only
// after WithModalDialog has returned.
template <typename ValueDialog>
void ExpectConfirmed(const ValueCase& c) {
    SCOPED_TRACE(Name(c));
    std::int32_t value = c.start;
    ValueDialog dlg(&value);
    // Neither IDOK nor IDCANCEL, so a dialog that never ran cannot pass for a confirmed one.
    INT_PTR result = 0;
    uitest::WithModalDialog([&] { result = dlg.DoModal(); },
                            [&](Dialog& dialog) {
                                Enter(dialog, c);
                                dialog.ClickButton(kOk);
                            });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(value, c.expected);
}

// Each dialog has a fixture class of its own, since the cases are tied to the class and the limits
// differ: 99999999999 ends at 445 here and at 100 in NoiseDialog.
class A4Dialog : public testing::TestWithParam<ValueCase> {};

TEST_P(A4Dialog, ReadsAndClampsOnOk) {
    ExpectConfirmed<CA49Freq>(GetParam());
}

// Reading stops at the first character that does not belong to the number, so "441abc" gives 441,
// while " -5" is read as -5 and raised to 420. Text without a number leaves the start value; 433
// is used there because it is neither a limit nor 440, so a reset to one of those would show. The
// eleven-digit numbers do not fit 32 bits and must end at the limit on their own side.
INSTANTIATE_TEST_SUITE_P(
    Inputs, A4Dialog,
    testing::Values(
        ValueCase{Input::Type, "400", 440, 420}, ValueCase{Input::Type, "450", 440, 445},
        ValueCase{Input::Type, "432", 440, 432}, ValueCase{Input::Type, "445", 440, 445},
        ValueCase{Input::Type, "4x3y5", 440, 435},  // letters typed are refused
        ValueCase{Input::Paste, "441abc", 440, 441}, ValueCase{Input::Paste, "abc", 433, 433},
        ValueCase{Input::Erase, "", 433, 433}, ValueCase{Input::Paste, " -5", 440, 420},
        ValueCase{Input::Paste, "99999999999", 440, 445},
        ValueCase{Input::Paste, "-99999999999", 440, 420}),
    ParamName);

class NoiseDialog : public testing::TestWithParam<ValueCase> {};

TEST_P(NoiseDialog, ReadsAndClampsOnOk) {
    ExpectConfirmed<CNoiseCancelLvlDlg>(GetParam());
}

// The limits 0 and 100 are themselves accepted, while -7 and 150 are moved to them. An erased
// field keeps 12 and does not count as 0.
INSTANTIATE_TEST_SUITE_P(
    Inputs, NoiseDialog,
    testing::Values(ValueCase{Input::Type, "150", 12, 100}, ValueCase{Input::Type, "100", 12, 100},
                    ValueCase{Input::Type, "0", 12, 0}, ValueCase{Input::Type, "37", 12, 37},
                    ValueCase{Input::Paste, "-7", 12, 0}, ValueCase{Input::Paste, "55%", 12, 55},
                    ValueCase{Input::Paste, "99999999999", 12, 100},
                    ValueCase{Input::Erase, "", 12, 12}),
    ParamName);

TEST(ValueDialogs, ShowTheCurrentValue) {
    std::int32_t a4 = 440;
    CA49Freq a4Dlg(&a4);
    // The second function has to end the dialog itself, or DoModal would go on waiting for the
    // user.
    uitest::WithModalDialog([&] { a4Dlg.DoModal(); },
                            [](Dialog& dialog) {
                                EXPECT_EQ(dialog.EditText(), "440");
                                EXPECT_EQ(dialog.Title(), "A49音周波数設定");
                                dialog.ClickButton(kCancel);
                            });
    std::int32_t noise = 12;
    CNoiseCancelLvlDlg noiseDlg(&noise);
    uitest::WithModalDialog([&] { noiseDlg.DoModal(); },
                            [](Dialog& dialog) {
                                EXPECT_EQ(dialog.EditText(), "12");
                                EXPECT_EQ(dialog.Title(), "雑音消去レベル");
                                dialog.ClickButton(kCancel);
                            });
}

TEST(ValueDialogs, CancelAndEscapeKeepTheValue) {
    for (bool escape : {false, true}) {
        std::int32_t value = 433;
        CA49Freq dlg(&value);
        INT_PTR result = 0;
        uitest::WithModalDialog([&] { result = dlg.DoModal(); },
                                [&](Dialog& dialog) {
                                    // 444 lies within the limits, so it would be stored as it is
                                    // if either way out wrote the value.
                                    dialog.Type("444");
                                    if (escape) {
                                        dialog.PressEscape();
                                    } else {
                                        dialog.ClickButton(kCancel);
                                    }
                                });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(value, 433);
    }
}

// --- The view's commands around the dialogs ---------------------------------

// Darkens the meter through a device context: only a repaint of the view
// brings its colours back.
void DarkenMeter() {
    CDC* dc = View().GetDC();
    // A failure here leaves only this helper; the calling test goes on.
    ASSERT_NE(dc, nullptr);
    // Drawn straight to the window without invalidating it, so the drawing itself does not ask for
    // a repaint.
    View().analyzer.DrawMeter(dc, NoNote);
    View().ReleaseDC(dc);
}

// Looks at a single pixel, the centre of meterRects[6], which is pure red once the view has
// painted itself and is not after DarkenMeter.
bool MeterShowsIdleColours() {
    const uitest::Picture img = uitest::Grab(View());
    const RECT& top = View().analyzer.meterRects[6];
    return img.Pixel((top.left + top.right) / 2, (top.top + top.bottom) / 2) ==
           uitest::MakeRgb(255, 0, 0);
}

// The command's handler runs the dialog and comes back only when it is closed, so the command is
// the opening function and `act` must close the dialog.
void RunCommandAnd(UINT command, const std::function<void(Dialog&)>& act) {
    uitest::WithModalDialog([&] { ASSERT_TRUE(Frame().RunCommand(command)); }, act);
}

TEST(ViewCommands, ConfirmedA4RebuildsTheNoteTableAndRepaints) {
    CPitchAnalyzer& analyzer = View().analyzer;
    ASSERT_EQ(analyzer.a4Frequency, 440);
    DarkenMeter();
    // Without this check the repaint test below could pass although the meter had never been
    // darkened.
    ASSERT_FALSE(MeterShowsIdleColours());
    RunCommandAnd(ID_A49_FREQUENCY, [](Dialog& dialog) {
        dialog.Type("442");
        dialog.ClickButton(kOk);
    });
    EXPECT_EQ(analyzer.a4Frequency, 442);
    EXPECT_DOUBLE_EQ(analyzer.noteTable[49], 442.0);
    // Twelve semitones below entry 49, so half its frequency: 442 / 2 = 221. It shows that the
    // whole table follows, not just the reference.
    EXPECT_DOUBLE_EQ(analyzer.noteTable[37], 221.0);
    EXPECT_TRUE(MeterShowsIdleColours());

    // An unchanged value confirmed still repaints.
    DarkenMeter();
    RunCommandAnd(ID_A49_FREQUENCY, [](Dialog& dialog) { dialog.ClickButton(kOk); });
    EXPECT_EQ(analyzer.a4Frequency, 442);
    EXPECT_TRUE(MeterShowsIdleColours());

    // Back to 440, which other tests take as their starting value.
    RunCommandAnd(ID_A49_FREQUENCY, [](Dialog& dialog) {
        dialog.Type("440");
        dialog.ClickButton(kOk);
    });
    EXPECT_DOUBLE_EQ(analyzer.noteTable[49], 440.0);
}

TEST(ViewCommands, CancelledA4ChangesNothingAndDoesNotRepaint) {
    CPitchAnalyzer& analyzer = View().analyzer;
    const double a3 = analyzer.noteTable[37];
    DarkenMeter();
    RunCommandAnd(ID_A49_FREQUENCY, [](Dialog& dialog) {
        dialog.Type("430");
        dialog.ClickButton(kCancel);
    });
    EXPECT_EQ(analyzer.a4Frequency, 440);
    // Compared exactly, since a cancelled dialog must leave the entry untouched.
    EXPECT_EQ(analyzer.noteTable[37], a3);
    EXPECT_FALSE(MeterShowsIdleColours());
}

TEST(ViewCommands, NoiseLevelAppliesOnOkOnly) {
    CPitchAnalyzer& analyzer = View().analyzer;
    ASSERT_EQ(analyzer.noiseLevel, 12);
    DarkenMeter();
    RunCommandAnd(ID_NOISE_CANCEL_LEVEL, [](Dialog& dialog) {
        // The same entry is made in both rounds, so only the button decides between 12 and the
        // clamped 100.
        dialog.Type("150");
        dialog.ClickButton(kCancel);
    });
    EXPECT_EQ(analyzer.noiseLevel, 12);
    EXPECT_FALSE(MeterShowsIdleColours());

    RunCommandAnd(ID_NOISE_CANCEL_LEVEL, [](Dialog& dialog) {
        dialog.Type("150");
        dialog.ClickButton(kOk);
    });
    EXPECT_EQ(analyzer.noiseLevel, 100);
    // The settings handed out as a copy must carry the clamped value too, not the 150 that was
    // typed.
    EXPECT_EQ(analyzer.CurrentSettings().noiseLevel, 100);
    EXPECT_TRUE(MeterShowsIdleColours());

    RunCommandAnd(ID_NOISE_CANCEL_LEVEL, [](Dialog& dialog) {
        dialog.Type("12");
        dialog.ClickButton(kOk);
    });
    EXPECT_EQ(analyzer.noiseLevel, 12);
}

// --- The input-device dialog --------------------------------------------------

using Texts = std::vector<std::string>;

// The script is shared between tests, so its device list is emptied before and after each one,
// even if a test fails half way.
class DeviceDialog : public testing::Test {
protected:
    void SetUp() override { uitest::Script().SetDevices({}); }
    void TearDown() override { uitest::Script().SetDevices({}); }

    // Opens the dialog on `device`; `act` sees the list and ends the dialog.
    INT_PTR Open(std::int32_t& device, const std::function<void(Dialog&)>& act) {
        CInputDeviceDlg dlg(&device);
        INT_PTR result = 0;
        uitest::WithModalDialog([&] { result = dlg.DoModal(); }, act);
        return result;
    }
};

TEST_F(DeviceDialog, WithoutDevicesOnlyTheMapperIsListedAndSelected) {
    std::int32_t device = -1;
    const INT_PTR result = Open(device, [](Dialog& dialog) {
        EXPECT_EQ(dialog.Title(), "音声入力デバイス");
        // The mapper is always row 0 and stands for device -1, so a row is the device number plus
        // one.
        EXPECT_EQ(dialog.Items(), Texts{"WAVE MAPPER"});
        EXPECT_EQ(dialog.Selection(), 0);
        dialog.ClickButton(kOk);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(device, -1);
}

TEST_F(DeviceDialog, ListsDevicesInOrderAndTheThirdItemIsDeviceOne) {
    // The driver reports names in code page 932, while the list is compared as UTF-8; the name in
    // katakana shows that the conversion is made.
    uitest::Script().SetDevices(
        {{"Line In", true}, {platform::Utf8ToCp932("USBマイク"), true}, {"Webcam", true}});
    std::int32_t device = -1;
    Open(device, [](Dialog& dialog) {
        EXPECT_EQ(dialog.Items(), (Texts{"WAVE MAPPER", "Line In", "USBマイク", "Webcam"}));
        EXPECT_EQ(dialog.Selection(), 0);
        dialog.Select(2);
        dialog.ClickButton(kOk);
    });
    EXPECT_EQ(device, 1);

    // Opened again, the dialog selects the device in use.
    Open(device, [](Dialog& dialog) {
        EXPECT_EQ(dialog.Selection(), 2);
        dialog.Select(0);
        dialog.ClickButton(kOk);
    });
    EXPECT_EQ(device, -1);
}

TEST_F(DeviceDialog, UnknownDeviceOpensWithoutSelectionAndOkKeepsIt) {
    uitest::Script().SetDevices({{"Line In", true}});
    std::int32_t device = 5;  // a device that has been removed
    const INT_PTR result = Open(device, [](Dialog& dialog) {
        EXPECT_EQ(dialog.Items().size(), 2u);
        // Device 5 would be row 6, but there are only two rows, so nothing is selected. OK must
        // then leave the number alone; taking -1 as a row would store -2.
        EXPECT_EQ(dialog.Selection(), -1);
        dialog.ClickButton(kOk);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(device, 5);
}

TEST_F(DeviceDialog, CancelKeepsTheDevice) {
    uitest::Script().SetDevices({{"Line In", true}, {"Webcam", true}});
    std::int32_t device = 0;
    const INT_PTR result = Open(device, [](Dialog& dialog) {
        // Row 2 is device 1, so a value written in spite of Cancel would differ from 0.
        dialog.Select(2);
        dialog.ClickButton(kDeviceCancel);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(device, 0);
}

TEST_F(DeviceDialog, DeviceWithoutCapabilitiesIsListedByNumber) {
    uitest::Script().SetDevices({{"Line In", true}, {"Broken", true}});
    uitest::Script().Fail(platform::WaveInScript::Call::GetDevCaps, 1);
    std::int32_t device = -1;
    Open(device, [](Dialog& dialog) {
        // The unreadable device keeps its row and shows its number, 1. Leaving it out would shift
        // the rows of later devices away from their numbers.
        EXPECT_EQ(dialog.Items(), (Texts{"WAVE MAPPER", "Line In", "1"}));
        dialog.Select(2);
        dialog.ClickButton(kOk);
    });
    EXPECT_EQ(device, 1);
}

TEST_F(DeviceDialog, ListIsReadAgainAtEveryOpening) {
    uitest::Script().SetDevices({{"Line In", true}});
    std::int32_t device = -1;
    Open(device, [](Dialog& dialog) {
        EXPECT_EQ(dialog.Items().size(), 2u);
        dialog.ClickButton(kDeviceCancel);
    });
    uitest::Script().SetDevices({{"Line In", true}, {"Headset", true}});
    Open(device, [](Dialog& dialog) {
        EXPECT_EQ(dialog.Items().size(), 3u);
        // at() throws if the row is missing, where an index would read past the end, since the
        // size check above does not stop the test.
        EXPECT_EQ(dialog.Items().at(2), "Headset");
        dialog.ClickButton(kDeviceCancel);
    });
}

TEST_F(DeviceDialog, CommandWritesTheViewsDeviceAndNeverRepaints) {
    uitest::Script().SetDevices({{"Line In", true}, {"Webcam", true}});
    CBelmiraView& view = View();
    ASSERT_EQ(view.deviceId, -1);
    DarkenMeter();
    RunCommandAnd(ID_INPUT_DEVICE, [](Dialog& dialog) {
        dialog.Select(2);
        dialog.ClickButton(kOk);
    });
    EXPECT_EQ(view.deviceId, 1);
    // Still dark after OK, unlike the A4 and noise commands: the device changes nothing that the
    // view draws.
    EXPECT_FALSE(MeterShowsIdleColours());

    // Puts the mapper back, the state this test itself requires at its start.
    RunCommandAnd(ID_INPUT_DEVICE, [](Dialog& dialog) {
        dialog.Select(0);
        dialog.ClickButton(kOk);
    });
    EXPECT_EQ(view.deviceId, -1);
}

}  // namespace
