/*
 * Runs real modal dialogs built from templates registered in memory and drives them with Qt key
 * presses and clicks. Each test's SetUp registers the templates; a test then queues its steps with
 * WhenShown and calls DoModal, whose event loop runs those steps and returns once they end the
 * dialog. CValueDlg and CListDlg carry a number from the caller through data exchange into a
 * control and back through a pointer when OK is chosen. Steps have to be queued before DoModal,
 * because that call blocks, and they have to close the dialog.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "TestWindows.h"
#include "platform/core/PostToWindow.h"
#include "platform/qt/Cp932Qt.h"
#include "platform/qt/WndQt.h"

namespace {

constexpr UINT kValueDialog = 950;
constexpr UINT kListDialog = 951;
constexpr int IDC_VALUE = 1031;
constexpr int IDC_LIST = 1018;
constexpr int IDC_PREFIXED = 1100;
constexpr int IDC_PLAIN = 1101;

using platform::ControlKind;
using platform::DialogItem;

// Positions and sizes are in dialog units, not pixels. The order of the items matters: OK stands
// first and is a tab stop, so it gets the focus when the dialog opens. Japanese texts are
// converted from the source's UTF-8 to code page 932 before they enter a template.
void RegisterDialogs() {
    const DWORD frameStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    platform::DialogTemplate value{
        platform::Utf8ToCp932("A49音周波数設定"), 0, 0, 90, 75, frameStyle,
        platform::Utf8ToCp932("ＭＳ Ｐゴシック"), 9};
    value.items = {
        DialogItem{ControlKind::PushButton, IDOK, "OK", 8, 48, 32, 16,
                   BS_DEFPUSHBUTTON | WS_TABSTOP},
        DialogItem{ControlKind::PushButton, IDCANCEL, platform::Utf8ToCp932("キャンセル"), 48, 48,
                   32, 16, WS_TABSTOP},
        DialogItem{ControlKind::Static, -1, "[Hz]", 60, 18, 13, 8, SS_LEFT},
        DialogItem{ControlKind::Edit, IDC_VALUE, "", 24, 12, 30, 14,
                   WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP, WS_EX_RIGHT},
    };
    platform::ResourceRegistry::AddDialog(kValueDialog, value);

    // The icon item names its picture by number in its text, "951", so the icon below has to be
    // registered under the same kListDialog.
    platform::DialogTemplate list{
        platform::Utf8ToCp932("音声入力デバイス"), 0, 0, 142, 59, frameStyle,
        platform::Utf8ToCp932("ＭＳ Ｐゴシック"),  9};
    list.items = {
        DialogItem{ControlKind::PushButton, IDOK, "OK", 32, 32, 32, 16,
                   BS_DEFPUSHBUTTON | WS_TABSTOP},
        DialogItem{ControlKind::PushButton, IDCANCEL, platform::Utf8ToCp932("ｷｬﾝｾﾙ"), 72, 32, 32,
                   16, WS_TABSTOP},
        DialogItem{ControlKind::ComboBox, IDC_LIST, "", 8, 12, 125, 85,
                   CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        DialogItem{ControlKind::IconStatic, -1, std::to_string(kListDialog), 110, 4, 18, 21, 0},
        DialogItem{ControlKind::Static, IDC_PREFIXED, "&Save && go", 4, 50, 60, 8, SS_LEFT},
        DialogItem{ControlKind::Static, IDC_PLAIN, "&Save && go", 4, 58, 60, 8,
                   SS_LEFT | SS_NOPREFIX},
    };
    // The icon is drawn here and encoded as PNG in memory, so no image file is needed. One solid
    // colour lets a test recognise it from a single pixel.
    QImage icon(32, 32, QImage::Format_RGB32);
    icon.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "PNG");
    platform::ResourceRegistry::AddIcon(kListDialog,
                                        {platform::ImageBytes(png.begin(), png.end())});
    platform::ResourceRegistry::AddDialog(kListDialog, list);
}

// A value dialog as the program writes them: the edit box's text follows
// into `valueText` at every change; OK reads a number from it.
class CValueDlg : public CDialog {
public:
    // The text is prepared here because the first data exchange, when the dialog opens, copies it
    // into the edit box. The pointer is kept, not the number, so the caller's int has to outlive
    // the dialog.
    explicit CValueDlg(int* value) : CDialog(kValueDialog), target(value) {
        valueText.Format("%d", *value);
    }
    CString valueText;
    int* target;
    int changes = 0;

protected:
    // Runs in both directions: on opening, valueText goes to the control; with UpdateData(TRUE),
    // the control's text comes back.
    void DoDataExchange(CDataExchange* dx) override {
        CDialog::DoDataExchange(dx);
        DDX_Text(dx, IDC_VALUE, valueText);
    }
    void OnOK() override {
        // Reads valueText, which OnChange has kept up to date, and not the control. Reading stops
        // at the first character that is no digit, so "441abc" gives 441; with no number at the
        // start, *target keeps its old value.
        std::sscanf(valueText, "%d", target);
        CDialog::OnOK();
    }
    afx_msg void OnChange() {
        ++changes;
        UpdateData(TRUE);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CValueDlg, CDialog)
ON_EN_CHANGE(IDC_VALUE, &CValueDlg::OnChange)
END_MESSAGE_MAP()

class CListDlg : public CDialog {
public:
    explicit CListDlg(int* device) : CDialog(kListDialog), selected(device) {}
    CComboBox list;
    int* selected;
    // This and the next two fields record what the list box calls returned inside OnInitDialog, so
    // that a test can check them after DoModal.
    int selectionAfterAdd = 0;
    int outOfRange = 0;
    DWORD_PTR missingData = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        CDialog::DoDataExchange(dx);
        // Binds the member to the dialog's control. Until this has run, `list` has no window to
        // work on.
        DDX_Control(dx, IDC_LIST, list);
    }
    BOOL OnInitDialog() override {
        // Has to come first: the base class runs the data exchange that binds `list`, which the
        // lines below use.
        CDialog::OnInitDialog();
        list.ResetContent();
        list.AddString("WAVE MAPPER");
        // The item's data is the device number that OnOK hands back, here -1. It survives the trip
        // through the unsigned type because readers cast it back to int.
        list.SetItemData(0, static_cast<DWORD_PTR>(-1));
        // A plain QComboBox selects the first item added to it by itself; a Windows combo box does
        // not. Taking the selection right after the first item shows which of the two happens.
        selectionAfterAdd = list.GetCurSel();
        for (int i = 0; i < 2; ++i) {
            CString name;
            name.Format("device %d", i);
            // AddString returns the new item's index, so the data lands on the item just added:
            // device 0 at index 1, device 1 at index 2.
            list.SetItemData(list.AddString(name), static_cast<DWORD_PTR>(i));
        }
        // Index 7 here and 9 below lie past the three items, to exercise the error results. This
        // comes before the search, so the selection shown later is the one the search makes.
        outOfRange = list.SetCurSel(7);
        missingData = list.GetItemData(9);
        for (int i = 0; i < list.GetCount(); ++i) {
            // Compares the data, not the position: device 1 selects index 2. If no item matches,
            // nothing is selected.
            if (static_cast<int>(list.GetItemData(i)) == *selected) {
                list.SetCurSel(i);
                break;
            }
        }
        return TRUE;
    }
    void OnOK() override {
        const int sel = list.GetCurSel();
        // With nothing selected there is no item to ask, so the caller's number is left alone.
        if (sel != CB_ERR) *selected = static_cast<int>(list.GetItemData(sel));
        CDialog::OnOK();
    }
};

// Runs `steps` inside the modal dialog once it is up.
void WhenShown(std::function<void(QWidget*)> steps) {
    // A zero timer fires on the next turn of an event loop, which is the one inside DoModal. The
    // steps may therefore capture a test's locals by reference, as the test is still inside
    // DoModal when they run.
    QTimer::singleShot(0, [steps = std::move(steps)] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        steps(dialog);
    });
}

QLineEdit* ValueEdit(QWidget* dialog) {
    return dialog->findChild<QLineEdit*>();
}

class DialogTest : public ::testing::Test {
protected:
    // Registering afresh for each test also undoes the registry's Clear() in the missing template
    // test, whatever order the tests run in.
    void SetUp() override { RegisterDialogs(); }
};

TEST_F(DialogTest, OpensWithTheValueLaidOutAndFocusOnTheFirstTabStop) {
    int value = 440;
    CValueDlg dlg(&value);
    QString shown;
    QSize size;
    QString focusText;
    Qt::Alignment alignment;
    WhenShown([&](QWidget* dialog) {
        shown = ValueEdit(dialog)->text();
        alignment = ValueEdit(dialog)->alignment();
        size = dialog->size();
        auto* focus = qobject_cast<QPushButton*>(dialog->focusWidget());
        focusText = focus ? focus->text() : QString();
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("A49音周波数設定"));
        // 24 x 1.75 = 42, 12 x 1.5 = 18, 30 x 1.75 = 52.5 rounded up to 53, and 14 x 1.5 = 21.
        EXPECT_EQ(ValueEdit(dialog)->geometry(), QRect(42, 18, 53, 21));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, "440");
    EXPECT_EQ(size, QSize(158, 113));
    EXPECT_EQ(focusText, "OK");
    EXPECT_TRUE(alignment & Qt::AlignRight);
    EXPECT_EQ(value, 440);
}

TEST_F(DialogTest, TypingTakesDigitsOnlyAndEnterConfirms) {
    int value = 440;
    CValueDlg dlg(&value);
    WhenShown([](QWidget* dialog) {
        QLineEdit* edit = ValueEdit(dialog);
        edit->setFocus();
        edit->selectAll();
        // The first digit replaces the selected "440"; the letter, the minus sign and the space
        // are dropped, leaving "432".
        QTest::keyClicks(edit, "4x3-2 ");
        EXPECT_EQ(edit->text(), "432");
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->text(), "43");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.valueText, "43");
    EXPECT_EQ(value, 43);
    EXPECT_GT(dlg.changes, 0);
}

TEST_F(DialogTest, PastedTextIsNotFiltered) {
    int value = 440;
    CValueDlg dlg(&value);
    WhenShown([](QWidget* dialog) {
        QLineEdit* edit = ValueEdit(dialog);
        // The digit filter of ES_NUMBER concerns typed characters, so a paste can bring in
        // letters. OnOK then takes the leading 441.
        QApplication::clipboard()->setText("441abc");
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), "441abc");
        QTest::keyClick(dialog, Qt::Key_Enter);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.valueText, "441abc");
    EXPECT_EQ(value, 441);
}

TEST_F(DialogTest, CloseBoxAndCancelButtonCancel) {
    int value = 12;
    CValueDlg first(&value);
    WhenShown([](QWidget* dialog) { dialog->close(); });
    EXPECT_EQ(first.DoModal(), IDCANCEL);
    CValueDlg second(&value);
    WhenShown([](QWidget* dialog) {
        // The button is found by its caption, as the user sees it. Both ways of closing have to
        // skip OnOK, which would write to the number.
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->text() == QString::fromUtf8("キャンセル")) b->click();
        }
    });
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_EQ(value, 12);
}

TEST_F(DialogTest, ComboBoxListsItemsWithDataAndSelection) {
    int device = 1;
    CListDlg dlg(&device);
    // -2 is no index a combo box reports (-1 means no selection), so a step that never ran would
    // show up in the check.
    int shownSelection = -2;
    QStringList items;
    WhenShown([&](QWidget* dialog) {
        auto* combo = dialog->findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr);
        shownSelection = combo->currentIndex();
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        combo->setCurrentIndex(1);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.selectionAfterAdd, CB_ERR);  // adding selects nothing
    EXPECT_EQ(dlg.outOfRange, CB_ERR);
    EXPECT_EQ(dlg.missingData, static_cast<DWORD_PTR>(CB_ERR));
    EXPECT_EQ(shownSelection, 2);  // device 1 is the third item
    EXPECT_EQ(items, QStringList({"WAVE MAPPER", "device 0", "device 1"}));
    EXPECT_EQ(device, 0);  // the second item is device 0
}

TEST_F(DialogTest, NoSelectionLeavesTheNumberAndTheDialogCanRunAgain) {
    int device = 7;  // not in the list
    CListDlg dlg(&device);
    WhenShown([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(device, 7);
    // The same object runs a second time, so its `list` member has to bind to a new window. This
    // time -1 matches the data of "WAVE MAPPER", and OK writes the same number back.
    device = -1;
    WhenShown([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(device, -1);
}

TEST_F(DialogTest, IconAndPrefixStylesShowAsTheSystemShowsThem) {
    int device = -1;
    CListDlg dlg(&device);
    QSize iconSize;
    QRgb iconPixel = 0;
    QString prefixed, plain;
    CString raw;
    WhenShown([&](QWidget* dialog) {
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull()) {
                iconSize = label->size();
                iconPixel = label->pixmap().toImage().pixel(5, 5);
            }
        }
        prefixed = qobject_cast<QLabel*>(platform::WidgetOf(*dlg.GetDlgItem(IDC_PREFIXED)))->text();
        plain = qobject_cast<QLabel*>(platform::WidgetOf(*dlg.GetDlgItem(IDC_PLAIN)))->text();
        // The dialog gives back the text as the template holds it, while the labels show it with
        // prefixes handled or, under SS_NOPREFIX, untouched.
        dlg.GetDlgItemText(IDC_PREFIXED, raw);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(iconSize, QSize(32, 32));  // an icon control takes the icon's size
    EXPECT_EQ(iconPixel, qRgb(255, 0, 0));
    EXPECT_EQ(prefixed, "Save & go");
    EXPECT_EQ(plain, "&Save && go");
    EXPECT_STREQ(raw, "&Save && go");
}

TEST_F(DialogTest, PostingToABoundControlWhoseDialogHasEndedFails) {
    // The dialog's member outlives the dialog's window.
    int device = -1;
    CListDlg dlg(&device);
    HWND hwnd = nullptr;
    bool postedWhileOpen = false;
    WhenShown([&](QWidget* dialog) {
        // The handle has to be taken while the dialog is open, because the member loses it when
        // the window ends. Later it serves just as a stale value to post to.
        hwnd = dlg.list.GetSafeHwnd();
        postedWhileOpen = platform::PostToWindow(hwnd, WM_APP + 1, 0, 1);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(postedWhileOpen);
    EXPECT_EQ(dlg.list.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(platform::PostToWindow(hwnd, WM_APP + 1, 0, 2));
    platform::ProcessEvents();  // the message queued before is dropped quietly
}

TEST_F(DialogTest, MissingTemplateGivesMinusOne) {
    int value = 0;
    CValueDlg dlg(&value);
    // Emptied after the dialog object exists, which shows that the template is looked up by
    // DoModal and not by the constructor. No steps are queued, as no dialog opens.
    platform::ResourceRegistry::Clear();
    EXPECT_EQ(dlg.DoModal(), -1);
}

}  // namespace
