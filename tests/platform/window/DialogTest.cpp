// Dialogs on templates with data exchange, worked as the user works them,
// over every window layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/PostToWindow.h"
#include "tests/platform/window/TestDialogs.h"
#include "tests/platform/window/WindowHarness.h"

namespace {

using namespace testwin;
using windowtest::Dialog;
using windowtest::WithModalDialog;

// Runs modal dialogs through the harness and checks what they show, what they return and what they
// write back. DoModal blocks inside the first lambda of WithModalDialog while the second one works
// the open dialog, so the second stores what it sees in locals and the expectations follow once
// the dialog has closed. The dialogs get a pointer to the caller's number, which shows whether the
// exchange wrote a result.
class DialogTest : public ::testing::Test {
protected:
    // Runs before each test, so the templates are there again even after a test that clears the
    // registry.
    void SetUp() override { RegisterDialogs(); }
};

TEST_F(DialogTest, OpensWithTheValueAndTheFocusOnTheFirstTabStop) {
    int value = 440;
    CValueDlg dlg(&value);
    // Zero is neither IDOK nor IDCANCEL, so a result that was never assigned cannot pass for
    // either.
    INT_PTR result = 0;
    std::string title, shown, focus;
    WithModalDialog([&] { result = dlg.DoModal(); },
                    [&](Dialog& dialog) {
                        // The texts and the focus must be read here, while the dialog's controls
                        // still exist.
                        title = dialog.Title();
                        shown = dialog.EditText();
                        focus = dialog.FocusedButton();
                        dialog.PressEscape();
                    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(title, "A49音周波数設定");
    EXPECT_EQ(shown, "440");
    EXPECT_EQ(focus, "OK");
    EXPECT_EQ(value, 440);
}

TEST_F(DialogTest, TypingTakesDigitsOnlyAndEnterConfirms) {
    int value = 440;
    CValueDlg dlg(&value);
    INT_PTR result = 0;
    std::string typed, erased;
    WithModalDialog([&] { result = dlg.DoModal(); },
                    [&](Dialog& dialog) {
                        // Type first selects the old text, so the keys replace "440" instead of
                        // adding to it. The x, the minus and the space are refused, which leaves
                        // "432", and the Backspace below takes off the 2 to give 43.
                        dialog.Type("4x3-2 ");
                        typed = dialog.EditText();
                        dialog.Backspace();
                        erased = dialog.EditText();
                        dialog.PressEnter();
                    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(typed, "432");
    EXPECT_EQ(erased, "43");
    EXPECT_STREQ(dlg.valueText, "43");
    EXPECT_EQ(value, 43);
    EXPECT_GT(dlg.changes, 0);
}

TEST_F(DialogTest, PastedTextIsNotFiltered) {
    int value = 440;
    CValueDlg dlg(&value);
    INT_PTR result = 0;
    std::string pasted;
    WithModalDialog([&] { result = dlg.DoModal(); },
                    [&](Dialog& dialog) {
                        // The text goes in as one paste and not key by key, so the letters stay in
                        // the box. The number taken from "441abc" is its leading digits, 441.
                        dialog.Paste("441abc");
                        pasted = dialog.EditText();
                        dialog.PressEnter();
                    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(pasted, "441abc");
    EXPECT_STREQ(dlg.valueText, "441abc");
    EXPECT_EQ(value, 441);
}

TEST_F(DialogTest, CloseBoxAndCancelButtonCancel) {
    int value = 12;
    CValueDlg first(&value);
    INT_PTR result = 0;
    WithModalDialog([&] { result = first.DoModal(); }, [](Dialog& dialog) { dialog.Close(); });
    EXPECT_EQ(result, IDCANCEL);
    CValueDlg second(&value);
    WithModalDialog([&] { result = second.DoModal(); },
                    [](Dialog& dialog) { dialog.ClickButton("キャンセル"); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(value, 12);
}

TEST_F(DialogTest, ComboBoxListsItemsWithDataAndSelection) {
    int device = 1;
    CListDlg dlg(&device);
    INT_PTR result = 0;
    // No real answer is -2, since a combo box without a selection gives CB_ERR, which is -1. The
    // value shows if the lambda never ran.
    int shownSelection = -2;
    std::vector<std::string> items;
    WithModalDialog([&] { result = dlg.DoModal(); },
                    [&](Dialog& dialog) {
                        shownSelection = dialog.Selection();
                        items = dialog.Items();
                        // The index counts from zero, so 1 picks "device 0", and the number
                        // changes from 1 to 0 when Enter confirms.
                        dialog.Select(1);
                        dialog.PressEnter();
                    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.selectionAfterAdd, CB_ERR);  // adding selects nothing
    EXPECT_EQ(dlg.outOfRange, CB_ERR);
    EXPECT_EQ(dlg.missingData, static_cast<DWORD_PTR>(CB_ERR));
    EXPECT_EQ(shownSelection, 2);  // device 1 is the third item
    EXPECT_EQ(items, (std::vector<std::string>{"WAVE MAPPER", "device 0", "device 1"}));
    EXPECT_EQ(device, 0);  // the second item is device 0
}

TEST_F(DialogTest, NoSelectionLeavesTheNumberAndTheDialogCanRunAgain) {
    // With no item matching 7 nothing is selected, and confirming must keep the 7 and not write an
    // error value over it.
    int device = 7;  // not in the list
    CListDlg dlg(&device);
    INT_PTR result = 0;
    WithModalDialog([&] { result = dlg.DoModal(); }, [](Dialog& dialog) { dialog.PressEnter(); });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(device, 7);
    // The same dialog object runs a second time and sees the new number through the pointer it was
    // given.
    device = -1;
    WithModalDialog([&] { result = dlg.DoModal(); }, [](Dialog& dialog) { dialog.PressEnter(); });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(device, -1);
}

TEST_F(DialogTest, PostingToABoundControlWhoseDialogHasEndedFails) {
    // The dialog's member outlives the dialog's window.
    int device = -1;
    CListDlg dlg(&device);
    HWND hwnd = nullptr;
    bool postedWhileOpen = false;
    INT_PTR result = 0;
    WithModalDialog([&] { result = dlg.DoModal(); },
                    [&](Dialog& dialog) {
                        // The handle is copied while the dialog is open, because the bound member
                        // gives null once the dialog has ended.
                        hwnd = dlg.list.GetSafeHwnd();
                        postedWhileOpen = platform::PostToWindow(hwnd, WM_APP + 1, 0, 1);
                        dialog.PressEscape();
                    });
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(postedWhileOpen);
    EXPECT_EQ(dlg.list.GetSafeHwnd(), nullptr);
    // The copied handle now names a window that is gone, so the post must report failure.
    EXPECT_FALSE(platform::PostToWindow(hwnd, WM_APP + 1, 0, 2));
    platform::ProcessEvents();  // the message queued before is dropped quietly
}

TEST_F(DialogTest, MissingTemplateGivesMinusOne) {
    int value = 0;
    CValueDlg dlg(&value);
    // The dialog object already exists at this point. The template is missed only when DoModal
    // needs it, and -1 keeps that failure apart from IDOK and IDCANCEL.
    platform::ResourceRegistry::Clear();
    EXPECT_EQ(dlg.DoModal(), -1);
}

}  // namespace
