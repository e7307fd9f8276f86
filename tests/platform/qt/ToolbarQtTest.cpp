// The Qt layer's toolbar: raised buttons of the framework's size, with
// tooltips from the string table.
#include <gtest/gtest.h>

#include <QToolButton>

#include "platform/qt/WndQt.h"
#include "tests/platform/window/TestApp.h"

namespace {

using namespace testwin;

TEST_F(AppTest, ToolbarButtonsAreRaisedWithTooltipsFromTheStringTable) {
    CToolBar& bar = frame->toolBar;
    auto* a = qobject_cast<QToolButton*>(platform::ToolButtonWidget(bar, 0));
    auto* b = qobject_cast<QToolButton*>(platform::ToolButtonWidget(bar, 1));
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->autoRaise());
    EXPECT_EQ(a->size(), QSize(23, 22));
    EXPECT_EQ(a->toolTip(), QString::fromUtf8("モードＡ"));
    EXPECT_EQ(b->toolTip(), QString::fromUtf8("モードＢ"));
    EXPECT_TRUE(platform::ToolButtonWidget(bar, kButtonGated)->toolTip().isEmpty());  // no string
}

}  // namespace
