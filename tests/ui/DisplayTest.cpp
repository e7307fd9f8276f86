// The cents meter and the string marks as the view shows them: every state
// and value drawn through a device context of the view, read back from the
// rendered pixels at the rectangles of the display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/Display.h"
#include "tests/ui/UiHarness.h"

namespace {

using uitest::Describe;
using uitest::Picture;
using uitest::Rgb;
using uitest::View;

constexpr Rgb kBlack = uitest::MakeRgb(0, 0, 0);

Rgb ToRgb(const DisplayColour& c) {
    return uitest::MakeRgb(c.red, c.green, c.blue);
}

// A drawn rectangle: black outline exactly on its edges, `fill` inside, and
// the pixels just right of and below it (right and bottom are exclusive) not
// part of the outline.
void ExpectRectangle(const Picture& img, const RECT& r, Rgb fill, const std::string& what) {
    SCOPED_TRACE(what);
    const int midX = (r.left + r.right) / 2;
    const int midY = (r.top + r.bottom) / 2;
    EXPECT_EQ(img.Pixel(r.left, r.top), kBlack) << "top-left corner";
    EXPECT_EQ(img.Pixel(r.right - 1, r.bottom - 1), kBlack) << "bottom-right corner";
    EXPECT_EQ(img.Pixel(midX, r.top), kBlack) << "top edge";
    EXPECT_EQ(img.Pixel(r.left, midY), kBlack) << "left edge";
    EXPECT_EQ(img.Pixel(midX, r.bottom - 1), kBlack) << "bottom edge";
    EXPECT_EQ(img.Pixel(r.right - 1, midY), kBlack) << "right edge";
    for (int x = r.left + 1; x < r.right - 1; ++x) {
        for (int y = r.top + 1; y < r.bottom - 1; ++y) {
            if (img.Pixel(x, y) != fill) {
                ADD_FAILURE() << "inside pixel " << x << "," << y << " is "
                              << Describe(img.Pixel(x, y)) << ", expected " << Describe(fill);
                return;
            }
        }
    }
    EXPECT_NE(img.Pixel(r.right, midY), kBlack) << "pixel right of the rectangle";
    EXPECT_NE(img.Pixel(midX, r.bottom), kBlack) << "pixel below the rectangle";
}

// The picture left by a call through a device context of the view.
template <typename Draw>
Picture DrawnPicture(Draw draw) {
    CBelmiraView& view = View();
    uitest::Settle();
    CDC* dc = view.GetDC();
    EXPECT_NE(dc, nullptr);
    if (dc != nullptr) {
        draw(view.analyzer, dc);
        view.ReleaseDC(dc);
    }
    return uitest::Grab(view);
}

void ExpectMeter(const Picture& img, const CPitchAnalyzer& analyzer, int litState) {
    for (int segment = 0; segment < kMeterSegmentCount; ++segment) {
        const bool lit = litState == MeterIdle || litState == segment + 1;
        ExpectRectangle(img, analyzer.meterRects[segment],
                        lit ? ToRgb(kMeterColours[segment]) : kBlack,
                        "meter segment " + std::to_string(segment));
    }
}

struct MarkSet {
    std::vector<int> guitar;  // string numbers, 1 to 6
    std::vector<int> bass;    // string numbers, 1 to 4
};

void ExpectMarks(const Picture& img, const CPitchAnalyzer& analyzer, const MarkSet& lit) {
    auto isLit = [](const std::vector<int>& set, int number) {
        for (int n : set) {
            if (n == number) return true;
        }
        return false;
    };
    for (int i = 0; i < kGuitarStringCount; ++i) {
        ExpectRectangle(img, analyzer.guitarStringRects[i],
                        isLit(lit.guitar, i + 1) ? ToRgb(kMarkGreen) : kBlack,
                        "guitar string " + std::to_string(i + 1));
    }
    for (int i = 0; i < kBassStringCount; ++i) {
        ExpectRectangle(img, analyzer.bassStringRects[i],
                        isLit(lit.bass, i + 1) ? ToRgb(kMarkGreen) : kBlack,
                        "bass string " + std::to_string(i + 1));
    }
}

TEST(Display, RectanglesAreThoseOfTheForm) {
    const CPitchAnalyzer& a = View().analyzer;
    const RECT top = a.meterRects[6];
    const RECT bottom = a.meterRects[0];
    EXPECT_EQ(top.left, 189);
    EXPECT_EQ(top.top, 6);
    EXPECT_EQ(top.right, 250);
    EXPECT_EQ(top.bottom, 18);
    EXPECT_EQ(bottom.top, 144);
    EXPECT_EQ(bottom.bottom, 156);
    EXPECT_EQ(a.guitarStringRects[5].left, 56);   // 6E
    EXPECT_EQ(a.guitarStringRects[0].left, 161);  // 1E
    EXPECT_EQ(a.bassStringRects[3].top, 144);     // 4E
}

TEST(Display, IdlePictureAfterRepaint) {
    CBelmiraView& view = View();
    // Dark everything first, so that only a repaint can bring the colours back.
    DrawnPicture([](CPitchAnalyzer& a, CDC* dc) {
        a.DrawMeter(dc, NoNote);
        a.DrawStrings(dc, -1);
    });
    view.InvalidateRect(nullptr, TRUE);
    const Picture img = uitest::Grab(view);
    ExpectMeter(img, view.analyzer, MeterIdle);
    ExpectMarks(img, view.analyzer, {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}});
}

class MeterState : public testing::TestWithParam<int> {};

TEST_P(MeterState, LightsItsSegmentOnly) {
    const int state = GetParam();
    const Picture img =
        DrawnPicture([state](CPitchAnalyzer& a, CDC* dc) { a.DrawMeter(dc, state); });
    ExpectMeter(img, View().analyzer, state);
}

INSTANTIATE_TEST_SUITE_P(States, MeterState, testing::Range(0, 9));

TEST(Display, MeterStateOutsideTheTableDrawsNothing) {
    for (int state : {-1, 9, 1000}) {
        const Picture before =
            DrawnPicture([](CPitchAnalyzer& a, CDC* dc) { a.DrawMeter(dc, High10); });
        const Picture after =
            DrawnPicture([state](CPitchAnalyzer& a, CDC* dc) { a.DrawMeter(dc, state); });
        EXPECT_EQ(before, after) << "state " << state;
    }
}

struct StringCase {
    int value;
    MarkSet lit;
};

class StringValue : public testing::TestWithParam<StringCase> {};

TEST_P(StringValue, LightsTheMarksOfItsStrings) {
    const StringCase& c = GetParam();
    // Start from the opposite picture, so that every mark must be drawn.
    DrawnPicture([](CPitchAnalyzer& a, CDC* dc) { a.DrawStrings(dc, StringsIdle); });
    const Picture img =
        DrawnPicture([&c](CPitchAnalyzer& a, CDC* dc) { a.DrawStrings(dc, c.value); });
    SCOPED_TRACE("value " + std::to_string(c.value));
    ExpectMarks(img, View().analyzer, c.lit);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, StringValue,
    testing::Values(StringCase{8, {{}, {4}}}, StringCase{13, {{}, {3}}}, StringCase{18, {{}, {2}}},
                    StringCase{20, {{6}, {4}}}, StringCase{23, {{}, {1}}},
                    StringCase{25, {{5}, {3}}}, StringCase{30, {{4}, {2}}},
                    StringCase{32, {{6}, {}}}, StringCase{35, {{3}, {1}}},
                    StringCase{37, {{5}, {}}}, StringCase{39, {{2}, {}}}, StringCase{42, {{4}, {}}},
                    StringCase{44, {{1}, {}}}, StringCase{47, {{3}, {}}}, StringCase{51, {{2}, {}}},
                    StringCase{56, {{1}, {}}},
                    StringCase{StringsIdle, {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}}}, StringCase{49, {}},
                    StringCase{-1, {}}, StringCase{0, {}}, StringCase{90, {}}, StringCase{68, {}}));

TEST(Display, DrawingLeavesTheSelectedObjects) {
    CBelmiraView& view = View();
    CDC* dc = view.GetDC();
    ASSERT_NE(dc, nullptr);
    CPen pen(PS_SOLID, 3, RGB(1, 2, 3));
    CBrush brush(RGB(4, 5, 6));
    CPen* stockPen = dc->SelectObject(&pen);
    CBrush* stockBrush = dc->SelectObject(&brush);
    view.analyzer.DrawMeter(dc, InTune);
    view.analyzer.DrawStrings(dc, 20);
    EXPECT_EQ(dc->SelectObject(stockPen), &pen);
    EXPECT_EQ(dc->SelectObject(stockBrush), &brush);
    view.ReleaseDC(dc);
}

}  // namespace
