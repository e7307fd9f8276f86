// Drawing through device contexts: GDI's pixels, the pens and brushes
// selected, and the view's picture on the screen, over every window layer.
#include <gtest/gtest.h>

#include "tests/platform/window/RectanglePixels.h"
#include "tests/platform/window/TestApp.h"
#include "tests/platform/window/WindowHarness.h"

namespace {

using namespace testwin;

// Rectangles as the program draws them (the meter's segments, the string
// marks) and the small and odd ones. A rectangle one pixel wide and high is
// the system's own matter: Wine's GDI draws nothing for it, and the Qt
// layer's test holds Qt to its outline (DrawingQtTest.cpp).
TEST_F(AppTest, RectanglePaintsExactlyItsPixels) {
    ExpectRectanglesPaintExactlyTheirPixels(*view, {{"segment", {189, 6, 250, 18}},
                                                    {"mark", {56, 114, 69, 126}},
                                                    {"two pixels", {30, 30, 32, 32}},
                                                    {"three pixels", {40, 30, 43, 33}},
                                                    {"reversed", {90, 40, 80, 30}},
                                                    {"empty", {100, 30, 100, 40}}});
}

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
    platform::ProcessEvents();
    EXPECT_EQ(windowtest::ShownPixel(*view, 155, 155), RGB(0, 0, 255));
    EXPECT_EQ(windowtest::ShownPixel(*view, 150, 150), RGB(0, 0, 0));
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
    windowtest::RepaintNow(*view);
    platform::ProcessEvents();
    EXPECT_EQ(windowtest::ShownPixel(*view, 200, 80), RGB(255, 0, 0));
    EXPECT_EQ(view->drawCount.load(), draws);

    // Invalidating with erase brings back only what OnDraw paints.
    view->InvalidateRect(nullptr, TRUE);
    platform::ProcessEvents();
    windowtest::RepaintNow(*view);
    EXPECT_EQ(view->drawCount.load(), draws + 1);
    EXPECT_NE(windowtest::ShownPixel(*view, 200, 80), RGB(255, 0, 0));
    const RECT& mark = testwin::CTestView::kIdleMark;
    EXPECT_EQ(windowtest::ShownPixel(*view, mark.left + 3, mark.top + 3), RGB(0, 255, 0));
    EXPECT_EQ(windowtest::ShownPixel(*view, mark.left, mark.top), RGB(0, 0, 0));
}

// The height of the view's picture in the program's pixels: the first row
// that a device context finds outside it.
int PictureHeight(CWnd& wnd) {
    CDC* dc = wnd.GetDC();
    int low = 0;
    int high = 4096;  // taller than any test window
    while (low < high) {
        const int mid = (low + high) / 2;
        if (dc->GetPixel(0, mid) == CLR_INVALID) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    wnd.ReleaseDC(dc);
    return low;
}

// Room below the form: the frame grows by exactly the pixels asked for, the
// view with it, what is drawn there shows, and 0 (or less) gives back the
// frame as it was made.
TEST_F(AppTest, ExtraHeightGrowsTheFrameAndItsViewByExactlyThatMuch) {
    platform::ProcessEvents();
    const int made = PictureHeight(*view);
    ASSERT_GT(made, 0);
    RECT madeFrame{};
    frame->GetWindowRect(&madeFrame);
    const struct {
        int asked;
        int grows;
    } cases[] = {{40, 40}, {13, 13}, {0, 0}, {57, 57}, {-5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        frame->SetExtraHeight(c.asked);
        platform::ProcessEvents();
        EXPECT_EQ(frame->GetExtraHeight(), c.grows);
        EXPECT_EQ(PictureHeight(*view), made + c.grows);
        RECT now{};
        frame->GetWindowRect(&now);
        EXPECT_EQ(now.right - now.left, madeFrame.right - madeFrame.left);
        if (c.grows == 0) {
            EXPECT_EQ(now.bottom - now.top, madeFrame.bottom - madeFrame.top);
        } else {
            EXPECT_GT(now.bottom - now.top, madeFrame.bottom - madeFrame.top);
            // The lowest rows of the new room take drawing and show it.
            CDC* dc = view->GetDC();
            CBrush blue(RGB(0, 0, 255));
            dc->SelectObject(&blue);
            const int bottom = made + c.grows;
            dc->Rectangle(20, bottom - 6, 30, bottom);
            view->ReleaseDC(dc);
            platform::ProcessEvents();
            EXPECT_EQ(windowtest::ShownPixel(*view, 25, bottom - 3), RGB(0, 0, 255));
        }
    }
}

}  // namespace
