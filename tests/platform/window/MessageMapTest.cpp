// Message maps and command routing, menus and toolbars with their update
// handlers, over every window layer.
#include <gtest/gtest.h>

#include "tests/platform/window/TestApp.h"
#include "tests/platform/window/WindowHarness.h"

namespace {

using namespace testwin;
using windowtest::MenuItem;
using windowtest::ToolButton;

TEST_F(AppTest, CommandsGoToViewThenFrameThenApplication) {
    const int messages = frame->commandMessages;
    EXPECT_TRUE(frame->RunCommand(ID_MODE_B));
    // As a menu item's command: WM_COMMAND to the frame's window.
    EXPECT_EQ(frame->commandMessages, messages + 1);
    EXPECT_EQ(view->mode, 1);
    const int frameBefore = CTestFrame::frameCommands;
    EXPECT_TRUE(frame->RunCommand(ID_FRAME_CMD));
    EXPECT_EQ(CTestFrame::frameCommands, frameBefore + 1);
    EXPECT_TRUE(frame->RunCommand(ID_APP_CMD));
    EXPECT_EQ(app->appCommands, 1);
    EXPECT_FALSE(frame->RunCommand(ID_UNHANDLED));
    EXPECT_EQ(frame->commandMessages, messages + 4);
}

TEST_F(AppTest, ButtonClickReachesTheViewsHandler) {
    windowtest::ClickButton(*view, IDC_GO);
    windowtest::ClickButton(*view, IDC_GO);
    EXPECT_EQ(view->goClicks, 2);
}

TEST_F(AppTest, UpdateHandlersSetMenuChecksAndEnabledStatesWhenThePopupOpens) {
    using windowtest::Popup;
    // Before any opening the resource's check mark stands.
    EXPECT_TRUE(MenuItem(*frame, ID_MODE_A, Popup::StaysClosed).checked);

    frame->RunCommand(ID_MODE_B);
    view->gate = false;
    // Not before the popup opens.
    EXPECT_TRUE(MenuItem(*frame, ID_MODE_A, Popup::StaysClosed).checked);
    EXPECT_FALSE(MenuItem(*frame, ID_MODE_A).checked);
    EXPECT_TRUE(MenuItem(*frame, ID_MODE_B).checked);
    EXPECT_FALSE(MenuItem(*frame, ID_GATED).enabled);
    EXPECT_FALSE(MenuItem(*frame, ID_UNHANDLED).enabled);  // nothing handles it
    EXPECT_TRUE(MenuItem(*frame, ID_FRAME_CMD).enabled);
    EXPECT_TRUE(MenuItem(*frame, ID_APP_CMD).enabled);

    view->gate = true;
    frame->RunCommand(ID_MODE_A);
    EXPECT_TRUE(MenuItem(*frame, ID_MODE_A).checked);
    EXPECT_FALSE(MenuItem(*frame, ID_MODE_B).checked);
    EXPECT_TRUE(MenuItem(*frame, ID_GATED).enabled);
}

// The update rule (platform::QueryCommandState) for menu items: an update
// handler that sets only the check leaves the enabled state as it is, here
// greyed by the resource, with nothing that would handle the command.
TEST_F(AppTest, AMenuItemKeepsWhatItsUpdateHandlerLeavesUnset) {
    const windowtest::MenuItemLook before = MenuItem(*frame, ID_CHECK_ONLY);
    ASSERT_TRUE(before.found);
    EXPECT_FALSE(before.enabled);
    EXPECT_FALSE(before.checked);
    view->checkOnly = true;
    const windowtest::MenuItemLook after = MenuItem(*frame, ID_CHECK_ONLY);
    EXPECT_FALSE(after.enabled);
    EXPECT_TRUE(after.checked);
}

TEST_F(AppTest, MenuItemRunsItsCommand) {
    windowtest::ChooseMenuItem(*frame, ID_MODE_B);
    EXPECT_EQ(view->mode, 1);
    windowtest::ChooseMenuItem(*frame, ID_APP_CMD);
    EXPECT_EQ(app->appCommands, 1);
}

TEST_F(AppTest, ToolbarButtonsFollowUpdateHandlersWhenIdle) {
    CToolBar& bar = frame->toolBar;
    ASSERT_EQ(bar.GetCount(), kToolbarItems);
    EXPECT_EQ(bar.GetItemID(kSeparator), 0u);
    EXPECT_EQ(bar.GetItemID(kButtonGated), ID_GATED);
    windowtest::RunLoopFor(30);
    EXPECT_TRUE(ToolButton(bar, kButtonModeA).pressed);
    EXPECT_FALSE(ToolButton(bar, kButtonModeB).pressed);
    EXPECT_EQ(bar.GetButtonStyle(kButtonModeA), TBBS_CHECKGROUP | TBBS_CHECKED);

    frame->RunCommand(ID_MODE_B);
    view->gate = false;
    windowtest::RunLoopFor(30);
    EXPECT_FALSE(ToolButton(bar, kButtonModeA).pressed);
    EXPECT_TRUE(ToolButton(bar, kButtonModeB).pressed);
    EXPECT_FALSE(ToolButton(bar, kButtonGated).enabled);
    EXPECT_EQ(bar.GetButtonStyle(kButtonModeA), TBBS_CHECKGROUP);
    EXPECT_EQ(bar.GetButtonStyle(kButtonGated), TBBS_BUTTON | TBBS_DISABLED);

    // Clicking a button runs its command; the next idle time sets the states.
    windowtest::ClickToolButton(bar, kButtonModeA);
    EXPECT_EQ(view->mode, 0);
    windowtest::RunLoopFor(30);
    EXPECT_TRUE(ToolButton(bar, kButtonModeA).pressed);
    EXPECT_FALSE(ToolButton(bar, kButtonModeB).pressed);
}

// The update rule (platform::QueryCommandState) for toolbar buttons, whose
// states the idle time sets: one case per kind of handling.
TEST_F(AppTest, ToolbarButtonsTakeTheUpdateRule) {
    CToolBar& bar = frame->toolBar;
    // Each button starts disabled, so that only the rule can enable it.
    for (int index : {kButtonModeB, kButtonGated, kButtonFrame, kButtonUnhandled}) {
        bar.SetButtonStyle(index, TBBS_BUTTON | TBBS_DISABLED);
        ASSERT_FALSE(ToolButton(bar, index).enabled) << index;
    }
    windowtest::RunLoopFor(30);
    struct Case {
        const char* name;
        int button;
        bool enabled;
    };
    const Case cases[] = {
        // An update handler that sets only the check keeps the state.
        {"CheckOnlyHandlerKeepsDisabled", kButtonModeB, false},
        // What an update handler enables is enabled.
        {"HandlerEnables", kButtonGated, true},
        // Without an update handler: enabled when something handles it.
        {"HandledWithoutUpdateHandler", kButtonFrame, true},
        {"NeitherHandledNorUpdated", kButtonUnhandled, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToolButton(bar, c.button).enabled, c.enabled);
        EXPECT_EQ((bar.GetButtonStyle(c.button) & TBBS_DISABLED) == 0, c.enabled);
    }
    // The check-only handler still sets the check of the button it keeps
    // disabled.
    frame->RunCommand(ID_MODE_B);
    windowtest::RunLoopFor(30);
    EXPECT_TRUE(ToolButton(bar, kButtonModeB).pressed);
    EXPECT_FALSE(ToolButton(bar, kButtonModeB).enabled);
}

TEST_F(AppTest, WindowMessagesReachTheHandlersOfTheirMap) {
    EXPECT_EQ(CTestView::current, view);  // WM_CREATE went to the view's OnCreate
    const int before = CTestView::destroyCalls;
    platform::CloseMainWindow();
    EXPECT_EQ(CTestView::destroyCalls, before + 1);
    EXPECT_EQ(CTestView::current, nullptr);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST(RuntimeClass, KnowsNamesBasesAndCreatesObjects) {
    const CRuntimeClass* view = RUNTIME_CLASS(CTestView);
    EXPECT_STREQ(view->m_lpszClassName, "CTestView");
    EXPECT_TRUE(view->IsDerivedFrom(RUNTIME_CLASS(CFormView)));
    EXPECT_TRUE(view->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(view->IsDerivedFrom(RUNTIME_CLASS(CDocument)));
    EXPECT_EQ(RUNTIME_CLASS(CWnd)->CreateObject(), nullptr);
    std::unique_ptr<CObject> doc(RUNTIME_CLASS(CTestDoc)->CreateObject());
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsKindOf(RUNTIME_CLASS(CDocument)));
    EXPECT_EQ(doc->GetRuntimeClass(), RUNTIME_CLASS(CTestDoc));
}

}  // namespace
