// The cents meter and the string marks as the view shows them: every state
// and value drawn through a device context of the view, read back from the
// rendered pixels at the rectangles of the display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/UiHarness.h"

namespace {

using uitest::ExpectMarks;
using uitest::ExpectMeter;
using uitest::kAllMarks;
using uitest::MarkSet;
using uitest::Picture;
using uitest::View;

// The picture left by a call through a device context of the view.
template <typename Draw>
Picture DrawnPicture(Draw draw) {
    // Returns a picture whether or not a device context was to be had, so callers can compare
    // results without checking first.
    CBelmiraView& view = View();
    uitest::Settle();
    CDC* dc = view.GetDC();
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // must return a Picture. The test below skips the drawing instead.
    EXPECT_NE(dc, nullptr);
    if (dc != nullptr) {
        draw(view.analyzer, dc);
        view.ReleaseDC(dc);
    }
    return uitest::Grab(view);
}

// The index grows upwards: entry 6 is at y 6 and entry 0 at y 144. String marks are indexed from
// zero, so string n is entry n - 1.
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
    ExpectMarks(img, view.analyzer, kAllMarks);
}

class MeterState : public testing::TestWithParam<int> {};

TEST_P(MeterState, LightsItsSegmentOnly) {
    const int state = GetParam();
    const Picture img =
        DrawnPicture([state](CPitchAnalyzer& a, CDC* dc) { a.DrawMeter(dc, state); });
    ExpectMeter(img, View().analyzer, state);
}

// Range leaves out its end, so states 0 to 8 run here; 9 is the first value past the table in the
// next test.
INSTANTIATE_TEST_SUITE_P(States, MeterState, testing::Range(0, 9));

TEST(Display, MeterStateOutsideTheTableDrawsNothing) {
    // High10 is drawn anew for each value, so the meter has a lit state that a wrong clear would
    // spoil, and one failure does not carry over to the next value.
    for (int state : {-1, 9, 1000}) {
        const Picture before =
            DrawnPicture([](CPitchAnalyzer& a, CDC* dc) { a.DrawMeter(dc, High10); });
        const Picture after =
            DrawnPicture([state](CPitchAnalyzer& a, CDC* dc) { a.DrawMeter(dc, state); });
        EXPECT_EQ(before, after) << "state " << state;
    }
}

// The first set of `lit` holds guitar strings, the second bass strings, both numbered from 1.
// Value 20 is {{6}, {4}}: the guitar's sixth string and the bass's fourth.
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

// Each mark lights at two values 12 apart: guitar 6 at 20 and 32, bass 4 at 8 and 20. One more
// step of 12 stays dark, as 68 shows after 44 and 56.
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
    // Objects of the test's own, so that drawing code which put back stock objects, and not the
    // ones it found, would fail.
    CPen pen(PS_SOLID, 3, RGB(1, 2, 3));
    CBrush brush(RGB(4, 5, 6));
    CPen* stockPen = dc->SelectObject(&pen);
    CBrush* stockBrush = dc->SelectObject(&brush);
    view.analyzer.DrawMeter(dc, InTune);
    view.analyzer.DrawStrings(dc, 20);
    // SelectObject returns what was selected until now, so one call both checks the pen and takes
    // it out of the context before it is destroyed.
    EXPECT_EQ(dc->SelectObject(stockPen), &pen);
    EXPECT_EQ(dc->SelectObject(stockBrush), &brush);
    view.ReleaseDC(dc);
}

}  // namespace
