// The main window as the program builds it: caption, fixed size, menu,
// toolbar with its tooltips, the form with its controls, and the about box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>

#include "CorvaneVersion.h"
#include "platform/qt/Cp932.h"
#include "res/VersionInfo.h"
#include "res/resource.h"
#include "tests/ui/UiHarness.h"

namespace {

using uitest::Frame;
using uitest::View;

QMainWindow& MainWindow() {
    auto* window = qobject_cast<QMainWindow*>(Frame().Widget());
    if (window == nullptr) std::abort();
    return *window;
}

TEST(Frame, CaptionIsTheTemplateTitle) {
    EXPECT_EQ(MainWindow().windowTitle(), QStringLiteral("Ardentix Corvane"));
    // Message boxes are captioned with the program's name, whatever the
    // executable file is called.
    EXPECT_STREQ(AfxGetAppName(), "Corvane");
}

TEST(Frame, FixedSizeWithoutMaximizeOrStatusBar) {
    QMainWindow& w = MainWindow();
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    const Qt::WindowFlags flags = w.windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(w.findChild<QStatusBar*>(), nullptr);
    // Icon 128, in its two sizes.
    const QList<QSize> sizes = w.windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
}

TEST(Frame, MenuBarHoldsTheFourPopups) {
    QStringList titles;
    for (QAction* a : MainWindow().menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("ファイル"), QStringLiteral("設定"),
                                   QStringLiteral("表示"), QStringLiteral("ヘルプ")}));
}

TEST(Frame, ToolBarHasRaisedButtonsWithTooltips) {
    CToolBar& bar = Frame().toolBar;
    ASSERT_EQ(bar.GetCount(), 9);
    const UINT ids[] = {
        ID_RANGE_LOW,        ID_RANGE_MIDDLE,    ID_RANGE_HIGH,       0,
        ID_NOTATION_ENGLISH, ID_NOTATION_GERMAN, ID_NOTATION_ITALIAN, ID_NOTATION_OLD_JAPANESE,
        ID_NOTATION_JAPANESE};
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
        auto* button = qobject_cast<QToolButton*>(bar.ButtonWidget(i));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->autoRaise()) << "flat button";
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(tips[i]));
        EXPECT_EQ(button->iconSize(), QSize(16, 15));
    }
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
        EXPECT_EQ(platform::Cp932ToUtf8(text.GetString()), c.text) << c.id;
        EXPECT_TRUE(item->IsWindowVisible()) << c.id;
    }
    QStringList labels;
    for (QLabel* l : view.Widget()->findChildren<QLabel*>()) labels << l->text();
    for (const char* t : {"検出振動数", "該当音名詳細", "該当基準音振動数", "+40(高い)",
                          "-40(低い)", "±9(OK!)", "[cent]", "GUITAR", "BASS", "6E", "1G"}) {
        EXPECT_TRUE(labels.contains(QString::fromUtf8(t))) << t;
    }
    // The form, 177 x 164 dialog units, is 310 x 246 pixels.
    EXPECT_GE(view.Widget()->width(), 310);
    EXPECT_GE(view.Widget()->height(), 246);
}

TEST(Frame, AboutBoxShowsNameAndClosesWithOkOrEscape) {
    for (bool escape : {false, true}) {
        uitest::WithModalDialog(
            [] { ASSERT_TRUE(Frame().RunCommand(ID_APP_ABOUT)); },
            [escape](QWidget& dialog) {
                EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Corvaneのバージョン情報"));
                QStringList texts;
                for (QLabel* l : dialog.findChildren<QLabel*>()) texts << l->text();
                EXPECT_TRUE(texts.contains(QStringLiteral("Corvane Version 1.0")));
                bool icon = false;
                for (QLabel* l : dialog.findChildren<QLabel*>())
                    icon = icon || !l->pixmap().isNull();
                EXPECT_TRUE(icon) << "no icon in the about box";
                if (escape) {
                    QMetaObject::invokeMethod(&dialog, "reject");
                } else {
                    uitest::ClickButton(dialog, QStringLiteral("OK"));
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
    EXPECT_STREQ(kCorvaneVersion, "1.0.0.1");
}

}  // namespace
