/*
 * Follows commands, notifications and window messages from where they arise to the handler that
 * takes them. Commands enter through RunCommand, a menu action or a toolbar button and pass along
 * the view, the frame and the application until one handles them. The state of menu items is
 * refreshed when their popup opens, that of toolbar buttons when the event loop is idle, so a test
 * has to cause that moment before it checks them.
 */
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "TestWindows.h"
#include "platform/qt/WndQt.h"

namespace {

using namespace testwin;

// Takes UTF-8 because the menu titles are Japanese. Returns null if the menu bar has no popup of
// that title.
QMenu* MenuTitled(CFrameWnd* frame, const char* utf8) {
    auto* window = qobject_cast<QMainWindow*>(platform::WidgetOf(*frame));
    for (QAction* a : window->menuBar()->actions()) {
        if (a->menu() && a->text() == QString::fromUtf8(utf8)) return a->menu();
    }
    return nullptr;
}

QAction* ItemFor(QMenu* menu, UINT id) {
    for (QAction* a : menu->actions()) {
        // Each command item carries its ID as the action's data. Entries without data are skipped
        // first, since their toUInt() would read as 0. Submenus are not searched.
        if (a->data().isValid() && a->data().toUInt() == id) return a;
    }
    return nullptr;
}

TEST_F(AppTest, CommandsGoToViewThenFrameThenApplication) {
    EXPECT_TRUE(frame->RunCommand(ID_MODE_B));
    EXPECT_EQ(view->mode, 1);
    // The frame's counter is static and keeps its value from test to test, so the increase is
    // checked and not the total.
    const int frameBefore = CTestFrame::frameCommands;
    EXPECT_TRUE(frame->RunCommand(ID_FRAME_CMD));
    EXPECT_EQ(CTestFrame::frameCommands, frameBefore + 1);
    EXPECT_TRUE(frame->RunCommand(ID_APP_CMD));
    EXPECT_EQ(app->appCommands, 1);
    // FALSE says that none of the three handled the command.
    EXPECT_FALSE(frame->RunCommand(ID_UNHANDLED));
}

TEST_F(AppTest, ButtonClickReachesTheViewsHandler) {
    auto* button = qobject_cast<QAbstractButton*>(platform::WidgetOf(*view->GetDlgItem(IDC_GO)));
    ASSERT_NE(button, nullptr);
    button->click();
    button->click();
    EXPECT_EQ(view->goClicks, 2);
}

TEST_F(AppTest, UpdateHandlersSetMenuChecksAndEnabledStatesWhenThePopupOpens) {
    QMenu* settings = MenuTitled(frame, "設定");
    ASSERT_NE(settings, nullptr);
    // Before any opening the resource's check mark stands.
    EXPECT_TRUE(ItemFor(settings, ID_MODE_A)->isChecked());

    frame->RunCommand(ID_MODE_B);
    // Changes what the update handlers will report. The menu must keep its old marks until it
    // opens.
    view->gate = false;
    EXPECT_TRUE(ItemFor(settings, ID_MODE_A)->isChecked());  // not before the popup opens
    // Emits the signal that Qt sends before a popup appears, so the handlers run without a menu
    // being shown.
    Q_EMIT settings->aboutToShow();
    EXPECT_FALSE(ItemFor(settings, ID_MODE_A)->isChecked());
    EXPECT_TRUE(ItemFor(settings, ID_MODE_B)->isChecked());
    EXPECT_FALSE(ItemFor(settings, ID_GATED)->isEnabled());
    EXPECT_FALSE(ItemFor(settings, ID_UNHANDLED)->isEnabled());  // nothing handles it
    EXPECT_TRUE(ItemFor(settings, ID_FRAME_CMD)->isEnabled());
    EXPECT_TRUE(ItemFor(settings, ID_APP_CMD)->isEnabled());

    // A second opening turns everything back, which shows that states are worked out at each
    // opening and can be set again as well as cleared.
    view->gate = true;
    frame->RunCommand(ID_MODE_A);
    Q_EMIT settings->aboutToShow();
    EXPECT_TRUE(ItemFor(settings, ID_MODE_A)->isChecked());
    EXPECT_FALSE(ItemFor(settings, ID_MODE_B)->isChecked());
    EXPECT_TRUE(ItemFor(settings, ID_GATED)->isEnabled());
}

TEST_F(AppTest, MenuItemRunsItsCommand) {
    QMenu* settings = MenuTitled(frame, "設定");
    ItemFor(settings, ID_MODE_B)->trigger();
    EXPECT_EQ(view->mode, 1);
}

TEST_F(AppTest, ToolbarButtonsFollowUpdateHandlersWhenIdle) {
    CToolBar& bar = frame->toolBar;
    ASSERT_EQ(bar.GetCount(), 4);
    // ID 0 marks the separator. It takes up an index too, which is why the gated button is number
    // 3.
    EXPECT_EQ(bar.GetItemID(2), 0u);
    // Gives the event loop time to become idle, when the update handlers run for the toolbar.
    RunEventLoopFor(30);
    auto* a = qobject_cast<QToolButton*>(platform::ToolButtonWidget(bar, 0));
    auto* b = qobject_cast<QToolButton*>(platform::ToolButtonWidget(bar, 1));
    auto* gated = qobject_cast<QToolButton*>(platform::ToolButtonWidget(bar, 3));
    ASSERT_TRUE(a && b && gated);
    EXPECT_TRUE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
    // The check is also part of the button's style: TBBS_CHECKED comes and goes with it, while
    // TBBS_CHECKGROUP stays.
    EXPECT_EQ(bar.GetButtonStyle(0), TBBS_CHECKGROUP | TBBS_CHECKED);

    frame->RunCommand(ID_MODE_B);
    view->gate = false;
    RunEventLoopFor(30);
    EXPECT_FALSE(a->isChecked());
    EXPECT_TRUE(b->isChecked());
    EXPECT_FALSE(gated->isEnabled());
    EXPECT_EQ(bar.GetButtonStyle(0), TBBS_CHECKGROUP);

    // Clicking a button runs its command; the next idle time sets the states.
    a->click();
    // The command has run by the time click() returns, so this check needs no event loop; the
    // buttons' checks do.
    EXPECT_EQ(view->mode, 0);
    RunEventLoopFor(30);
    EXPECT_TRUE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
}

TEST_F(AppTest, ToolbarButtonsAreRaisedWithTooltipsFromTheStringTable) {
    CToolBar& bar = frame->toolBar;
    auto* a = qobject_cast<QToolButton*>(platform::ToolButtonWidget(bar, 0));
    auto* b = qobject_cast<QToolButton*>(platform::ToolButtonWidget(bar, 1));
    ASSERT_TRUE(a && b);
    // A button with auto-raise would show its border just while the mouse is over it.
    EXPECT_FALSE(a->autoRaise());
    EXPECT_EQ(a->size(), QSize(23, 22));
    EXPECT_EQ(a->toolTip(), QString::fromUtf8("モードＡ"));
    EXPECT_EQ(b->toolTip(), QString::fromUtf8("モードＢ"));
    EXPECT_TRUE(platform::ToolButtonWidget(bar, 3)->toolTip().isEmpty());  // no string for it
}

TEST_F(AppTest, WindowMessagesReachTheHandlersOfTheirMap) {
    EXPECT_EQ(CTestView::current, view);  // WM_CREATE went to the view's OnCreate
    // Static, so it can be read after the view is closed. The checks below likewise use no member
    // through the view or frame pointers.
    const int before = CTestView::destroyCalls;
    platform::CloseMainWindow();
    EXPECT_EQ(CTestView::destroyCalls, before + 1);
    EXPECT_EQ(CTestView::current, nullptr);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

// Needs no window or application, hence a plain TEST. Ancestry is followed over several steps,
// from CTestView through CFormView to CWnd.
TEST(RuntimeClass, KnowsNamesBasesAndCreatesObjects) {
    const CRuntimeClass* view = RUNTIME_CLASS(CTestView);
    EXPECT_STREQ(view->m_lpszClassName, "CTestView");
    EXPECT_TRUE(view->IsDerivedFrom(RUNTIME_CLASS(CFormView)));
    EXPECT_TRUE(view->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(view->IsDerivedFrom(RUNTIME_CLASS(CDocument)));
    // CWnd is not registered as a class that can be created by its runtime class, so the result is
    // null.
    EXPECT_EQ(RUNTIME_CLASS(CWnd)->CreateObject(), nullptr);
    // The caller owns the object that CreateObject returns.
    std::unique_ptr<CObject> doc(RUNTIME_CLASS(CTestDoc)->CreateObject());
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsKindOf(RUNTIME_CLASS(CDocument)));
    // Compares addresses: a class has one runtime class object, so identity is enough to tell the
    // type.
    EXPECT_EQ(doc->GetRuntimeClass(), RUNTIME_CLASS(CTestDoc));
}

}  // namespace
