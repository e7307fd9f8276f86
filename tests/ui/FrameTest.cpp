// The main window as the program builds it: caption, fixed size, menu,
// toolbar with its tooltips, the form with its controls, and the about box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CorvaneVersion.h"
#include "platform/core/Cp932.h"
#include "res/VersionInfo.h"
#include "res/resource.h"
#include "tests/ui/UiHarness.h"

namespace {

using uitest::Frame;
using uitest::View;

// Compares the running program's main window, mostly read through the ui harness, with literal
// expected values. Frame() and View() give the tests the live MFC objects, while the uitest
// queries return copies of what is shown, such as captions, labels and sizes. Contains looks for
// one exact, whole text in such a list, so extra entries don't fail a test. Most tests only read
// the window; the about box test also opens a modal dialog and has to close it again before it can
// go on.
bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(Frame, CaptionIsTheTemplateTitle) {
    EXPECT_EQ(uitest::MainWindow().caption, "Ardentix Corvane");
    // Message boxes are captioned with the program's name, whatever the
    // executable file is called.
    EXPECT_STREQ(AfxGetAppName(), "Corvane");
}

TEST(Frame, FixedSizeWithoutMaximizeOrStatusBar) {
    const uitest::WindowLook w = uitest::MainWindow();
    EXPECT_TRUE(w.fixedSize);
    EXPECT_FALSE(w.maximizeBox);
    EXPECT_TRUE(w.minimizeBox);
    EXPECT_FALSE(w.statusBar);
    // Icon 128, in its two sizes.
    const std::vector<int>& sizes = w.iconSizes;
    // Searching the list leaves the order of the sizes, and further sizes beside these two, open.
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 32), sizes.end());
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 16), sizes.end());
}

TEST(Frame, MenuBarHoldsTheFourPopups) {
    // Whole vectors are compared, so a missing, added or reordered popup fails as well as a
    // renamed one.
    EXPECT_EQ(uitest::MenuTitles(),
              (std::vector<std::string>{"ファイル", "設定", "表示", "ヘルプ"}));
}

TEST(Frame, ToolBarHasRaisedButtonsWithTooltips) {
    CToolBar& bar = Frame().toolBar;
    // Three range buttons, a separator and five notation buttons make nine. The assertion ends the
    // test on another count, because the loop indexes both tables by position.
    ASSERT_EQ(bar.GetCount(), 9);
    const UINT ids[] = {
        ID_RANGE_LOW,        ID_RANGE_MIDDLE,    ID_RANGE_HIGH,       0,
        ID_NOTATION_ENGLISH, ID_NOTATION_GERMAN, ID_NOTATION_ITALIAN, ID_NOTATION_OLD_JAPANESE,
        ID_NOTATION_JAPANESE};
    // Runs parallel to ids: the entry at index 3 stands for the separator and is never compared,
    // since the loop skips ID 0 first.
    const char* tips[] = {"960[Hz]上限、0-480[Hz]重点",
                          "2400[Hz]上限、480-1200[Hz]重点",
                          "9600[Hz]上限、1200-4800[Hz]重点",
                          nullptr,
                          "英・米語表示",
                          "ドイツ語表示",
                          "イタリア語表示",
                          "旧日本語表示",
                          "日本語表示(ハ長調)"};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(bar.GetItemID(i), ids[i]);
        if (ids[i] == 0) continue;
        const uitest::ToolButtonLook button = uitest::ToolButton(i);
        EXPECT_TRUE(button.raised) << "flat button";
        EXPECT_EQ(button.tooltip, tips[i]);
        EXPECT_EQ(button.imageWidth, 16);
        EXPECT_EQ(button.imageHeight, 15);
    }
    // TBBS_CHECKGROUP combines the check and group bits, so the masked style is compared with the
    // whole value; a nonzero test would pass with one bit alone. Items 0 and 4 start the groups on
    // either side of the separator.
    EXPECT_EQ(bar.GetButtonStyle(0) & TBBS_CHECKGROUP, TBBS_CHECKGROUP);
    EXPECT_EQ(bar.GetButtonStyle(4) & TBBS_CHECKGROUP, TBBS_CHECKGROUP);
}

TEST(Frame, FormShowsItsControls) {
    CBelmiraView& view = View();
    const struct {
        int id;
        const char* text;
    } controls[] = {{IDC_START_STOP, "クリックで動作開始！"},
                    {IDC_DETECTED_HZ, ""},
                    {IDC_REFERENCE_HZ, ""},
                    {IDC_NOTE_DETAIL, ""}};
    for (const auto& c : controls) {
        CWnd* item = view.GetDlgItem(c.id);
        ASSERT_NE(item, nullptr) << c.id;
        CString text;
        item->GetWindowText(text);
        // The control's text is in code page 932 and the literals here are UTF-8, hence the
        // conversion before comparing.
        EXPECT_EQ(platform::Cp932ToUtf8(text.GetString()), c.text) << c.id;
        EXPECT_TRUE(item->IsWindowVisible()) << c.id;
    }
    const std::vector<std::string> labels = uitest::FormLabels();
    for (const char* t : {"検出振動数", "該当音名詳細", "該当基準音振動数", "+40(高い)",
                          "-40(低い)", "±9(OK!)", "[cent]", "GUITAR", "BASS", "6E", "1G"}) {
        EXPECT_TRUE(Contains(labels, t)) << t;
    }
    // The form, 177 x 164 dialog units, is 310 x 246 pixels.
    const uitest::Size size = uitest::FormSize();
    // The sizes follow from 177 * 7 / 4 = 309.75, rounded up to 310, and 164 * 12 / 8 = 246. They
    // are lower bounds, so a larger form passes.
    EXPECT_GE(size.width, 310);
    EXPECT_GE(size.height, 246);
}

TEST(Frame, AboutBoxShowsNameAndClosesWithOkOrEscape) {
    for (bool escape : {false, true}) {
        // The first callable opens the dialog, the second works on it while it is shown. Both ways
        // through the second must close the dialog, as a modal command returns only after that.
        uitest::WithModalDialog(
            [] { ASSERT_TRUE(Frame().RunCommand(ID_APP_ABOUT)); },
            [escape](uitest::Dialog& dialog) {
                EXPECT_EQ(dialog.Title(), "Corvaneのバージョン情報");
                EXPECT_TRUE(Contains(dialog.StaticTexts(), "Corvane Version 1.0"));
                EXPECT_TRUE(dialog.ShowsImage()) << "no icon in the about box";
                if (escape) {
                    dialog.PressEscape();
                } else {
                    dialog.ClickButton("OK");
                }
            });
    }
}

// The version resource carries the version the package and corvane-analyze
// report, while the about box keeps its own fixed text.
TEST(Frame, VersionResourceIsTheProgramVersion) {
    const VersionInfo& info = ProgramVersionInfo();
    const auto dotted = [](const WORD(&words)[4]) {
        return std::to_string(words[0]) + "." + std::to_string(words[1]) + "." +
               std::to_string(words[2]) + "." + std::to_string(words[3]);
    };
    EXPECT_EQ(dotted(info.fileVersion), kCorvaneVersion);
    EXPECT_EQ(dotted(info.productVersion), kCorvaneVersion);
    // Pins the number itself: the two checks above would still pass if resource and constant
    // changed together.
    EXPECT_STREQ(kCorvaneVersion, "1.0.0.1");
}

}  // namespace
