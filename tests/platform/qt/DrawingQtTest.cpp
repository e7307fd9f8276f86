// What the Qt layer paints: GDI's rectangle drawn by Qt, and only the pixels
// a drawing changed painted again.
#include <gtest/gtest.h>

#include <QPaintEvent>

#include "platform/qt/WndQt.h"
#include "tests/platform/window/RectanglePixels.h"
#include "tests/platform/window/TestApp.h"
#include "tests/platform/window/WindowHarness.h"

namespace {

using namespace testwin;

// Qt paints GDI's rectangle itself: one pixel is its own outline.
TEST_F(AppTest, OnePixelRectangleIsItsOutline) {
    ExpectRectanglesPaintExactlyTheirPixels(*view, {{"one pixel", {20, 30, 21, 31}}});
}

// Counts the paint events of a widget and keeps the last one's region.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* w) { w->installEventFilter(this); }
    int count = 0;
    QRegion last;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++count;
            last = static_cast<QPaintEvent*>(e)->region();
        }
        return false;
    }
};

TEST_F(AppTest, OnlyPixelsThatChangedArePaintedAgain) {
    platform::ProcessEvents();
    PaintWatch paints(platform::WidgetOf(*view));
    CPen pen(PS_SOLID, 1, kPen);
    auto draw = [&](COLORREF colour) {
        CBrush brush(colour);
        CDC* dc = view->GetDC();
        dc->SelectObject(&pen);
        dc->SelectObject(&brush);
        dc->Rectangle(120, 110, 160, 130);
        dc->Rectangle(10, 150, 30, 160);  // far away, and drawn the same each time
        view->ReleaseDC(dc);
        platform::ProcessEvents();
    };
    draw(kFill);
    const int afterFirst = paints.count;
    EXPECT_GE(afterFirst, 1);

    draw(kFill);  // the same picture again
    EXPECT_EQ(paints.count, afterFirst);

    const RECT corner = {120, 110, 121, 111};
    CDC* dc = view->GetDC();
    dc->FillSolidRect(&corner, kPaper);  // one pixel of the first rectangle
    view->ReleaseDC(dc);
    platform::ProcessEvents();
    draw(kFill);  // brings that pixel back: the first rectangle only
    EXPECT_EQ(paints.count, afterFirst + 2);
    EXPECT_EQ(paints.last.boundingRect(), QRect(120, 110, 40, 20));
    EXPECT_EQ(windowtest::ShownPixel(*view, 120, 110), kPen);
}

}  // namespace
