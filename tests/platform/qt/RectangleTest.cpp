/*
 * Checks that rectangles drawn through a view's device context cover exactly the pixels GDI would
 * cover, and that the drawing then reaches the widget. The first tests draw and read back through
 * the same context with GetPixel. The later ones release the context, let pending events run and
 * look at the widget itself, counting its paint events or the view's OnDraw calls. Each test
 * starts from the running application that the AppTest fixture provides.
 */
#include <gtest/gtest.h>

#include <QPaintEvent>
#include <algorithm>

#include "TestWindows.h"
#include "platform/qt/WndQt.h"

namespace {

using testwin::AppTest;

constexpr COLORREF kPen = RGB(10, 20, 30);
constexpr COLORREF kFill = RGB(255, 221, 47);
constexpr COLORREF kPaper = RGB(255, 255, 255);

struct RectCase {
    const char* name;
    RECT rect;
};

// What GDI paints: the outline on the rectangle's own border pixels, the
// fill inside, nothing at or beyond right and bottom.
COLORREF Expected(const RECT& r, int x, int y) {
    // A rectangle given backwards covers the same pixels as its ordered form: {90, 40, 80, 30}
    // becomes 80 to 90 across and 30 to 40 down.
    const int l = std::min(r.left, r.right), rr = std::max(r.left, r.right);
    const int t = std::min(r.top, r.bottom), b = std::max(r.top, r.bottom);
    // An empty rectangle needs no case of its own: with left and right both 100, every x is either
    // below l or at least rr.
    if (x < l || x >= rr || y < t || y >= b) return kPaper;
    // Testing the border before the fill settles the tiny cases: a 2 by 2 rectangle is all
    // outline, and a 3 by 3 one at (40, 30) has fill only at (41, 31).
    if (x == l || x == rr - 1 || y == t || y == b - 1) return kPen;
    return kFill;
}

TEST_F(AppTest, RectanglePaintsExactlyItsPixels) {
    const RectCase cases[] = {
        {"segment", {189, 6, 250, 18}},     {"mark", {56, 114, 69, 126}},
        {"one pixel", {20, 30, 21, 31}},    {"two pixels", {30, 30, 32, 32}},
        {"three pixels", {40, 30, 43, 33}}, {"reversed", {90, 40, 80, 30}},
        {"empty", {100, 30, 100, 40}},
    };
    CDC* dc = view->GetDC();
    ASSERT_NE(dc, nullptr);
    CPen pen(PS_SOLID, 1, kPen);
    CBrush brush(kFill);
    dc->SelectObject(&pen);
    dc->SelectObject(&brush);
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The area encloses all cases, and filling it anew each time keeps one case's pixels out
        // of the next one's count.
        const RECT area = {0, 0, 300, 200};
        dc->FillSolidRect(&area, kPaper);
        dc->Rectangle(&c.rect);
        // The scan goes two pixels past every side, so paint outside the rectangle counts as wrong
        // too.
        const int l = std::min(c.rect.left, c.rect.right) - 2;
        const int t = std::min(c.rect.top, c.rect.bottom) - 2;
        const int r = std::max(c.rect.left, c.rect.right) + 2;
        const int b = std::max(c.rect.top, c.rect.bottom) + 2;
        // One sum per case keeps a failure readable: "segment" alone compares 65 by 16, or 1040,
        // pixels.
        int wrong = 0;
        for (int y = t; y < b; ++y) {
            for (int x = l; x < r; ++x) wrong += dc->GetPixel(x, y) != Expected(c.rect, x, y);
        }
        EXPECT_EQ(wrong, 0);
    }
    view->ReleaseDC(dc);
}

// With a null pen the last column and row stay unpainted: 10, 10, 14, 13 fills x 10 to 12 and y 10
// to 11, three by two pixels.
TEST_F(AppTest, RectangleWithoutOutlineStopsOnePixelShort) {
    CDC* dc = view->GetDC();
    const RECT area = {0, 0, 100, 100};
    dc->FillSolidRect(&area, kPaper);
    CPen none(PS_NULL, 1, kPen);
    CBrush brush(kFill);
    dc->SelectObject(&none);
    dc->SelectObject(&brush);
    dc->Rectangle(10, 10, 14, 13);
    for (int y = 9; y < 15; ++y) {
        for (int x = 9; x < 16; ++x) {
            const bool inside = x >= 10 && x < 13 && y >= 10 && y < 12;
            EXPECT_EQ(dc->GetPixel(x, y), inside ? kFill : kPaper) << x << "," << y;
        }
    }
    view->ReleaseDC(dc);
}

TEST_F(AppTest, SelectObjectGivesBackWhatWasSelected) {
    CDC* dc = view->GetDC();
    CPen pen(PS_SOLID, 1, kPen);
    CBrush brush(kFill);
    CPen* stockPen = dc->SelectObject(&pen);
    CBrush* stockBrush = dc->SelectObject(&brush);
    ASSERT_NE(stockPen, nullptr);
    ASSERT_NE(stockBrush, nullptr);
    // Each SelectObject returns the object it replaces, so putting the stock pen back must yield
    // the test's own pen.
    EXPECT_EQ(dc->SelectObject(stockPen), &pen);
    EXPECT_EQ(dc->SelectObject(stockBrush), &brush);
    // The stock objects draw a black outline around white.
    dc->Rectangle(5, 5, 8, 8);
    EXPECT_EQ(dc->GetPixel(5, 5), RGB(0, 0, 0));
    EXPECT_EQ(dc->GetPixel(6, 6), RGB(255, 255, 255));
    EXPECT_EQ(dc->GetWindow(), view);
    view->ReleaseDC(dc);
}

TEST_F(AppTest, ReleasedDrawingShowsOnTheScreen) {
    CDC* dc = view->GetDC();
    CBrush brush(RGB(0, 0, 255));
    dc->SelectObject(&brush);
    dc->Rectangle(150, 150, 160, 160);
    EXPECT_EQ(view->ReleaseDC(dc), 1);
    // The pixels are read from the widget only after the events that the release may have queued
    // have run.
    platform::ProcessEvents();
    EXPECT_EQ(testwin::ScreenPixel(platform::WidgetOf(*view), 155, 155), RGB(0, 0, 255));
    EXPECT_EQ(testwin::ScreenPixel(platform::WidgetOf(*view), 150, 150), RGB(0, 0, 0));
}

// Counts the paint events of a widget and keeps the last one's region.
class PaintWatch : public QObject {
public:
    // The filter sees events before the widget does; Qt drops it when this object is destroyed.
    explicit PaintWatch(QWidget* w) { w->installEventFilter(this); }
    int count = 0;
    QRegion last;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++count;
            last = static_cast<QPaintEvent*>(e)->region();
        }
        // False passes the event on, so the widget still paints itself.
        return false;
    }
};

TEST_F(AppTest, OnlyPixelsThatChangedArePaintedAgain) {
    // Paints left over from start-up are handled before counting begins.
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
    // One paint for the white pixel, one for the rectangle that covers it again.
    EXPECT_EQ(paints.count, afterFirst + 2);
    // The expected region is the whole 40 by 20 rectangle, not just the lost pixel; had the
    // unchanged second rectangle been included, it would start at x 10.
    EXPECT_EQ(paints.last.boundingRect(), QRect(120, 110, 40, 20));
    // This stays last because grabbing the widget makes it paint, which would change both the
    // count and the last region.
    EXPECT_EQ(testwin::ScreenPixel(platform::WidgetOf(*view), 120, 110), kPen);
}

TEST_F(AppTest, RepaintForAControlsTextKeepsWhatWasDrawn) {
    platform::ProcessEvents();
    const int draws = view->drawCount.load();
    EXPECT_GE(draws, 1);  // the first showing ran OnDraw
    CDC* dc = view->GetDC();
    CBrush red(RGB(255, 0, 0));
    dc->SelectObject(&red);
    dc->Rectangle(189, 72, 250, 90);
    view->ReleaseDC(dc);
    platform::ProcessEvents();

    view->SetDlgItemText(testwin::IDC_RESULT, "82.095337 ");
    view->SetDlgItemText(testwin::IDC_GO, "E");
    platform::WidgetOf(*view)->repaint();
    platform::ProcessEvents();
    EXPECT_EQ(testwin::ScreenPixel(platform::WidgetOf(*view), 200, 80), RGB(255, 0, 0));
    // Neither the repaint nor the grab inside ScreenPixel may run OnDraw again.
    EXPECT_EQ(view->drawCount.load(), draws);

    // Invalidating with erase brings back only what OnDraw paints.
    view->InvalidateRect(nullptr, TRUE);
    platform::ProcessEvents();
    platform::WidgetOf(*view)->repaint();
    EXPECT_EQ(view->drawCount.load(), draws + 1);
    EXPECT_NE(testwin::ScreenPixel(platform::WidgetOf(*view), 200, 80), RGB(255, 0, 0));
    const RECT& mark = testwin::CTestView::kIdleMark;
    EXPECT_EQ(testwin::ScreenPixel(platform::WidgetOf(*view), mark.left + 3, mark.top + 3),
              RGB(0, 255, 0));
    EXPECT_EQ(testwin::ScreenPixel(platform::WidgetOf(*view), mark.left, mark.top), RGB(0, 0, 0));
}

}  // namespace
