// The fine strip under the form, as the window shows it on either layer: the
// command and its check mark, the frame that grows to hold the strip and
// gives back exactly the old picture, the idle look, and the needle, figure
// and strobe for readings made up here (so that nothing depends on the
// estimator's numbers).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "res/resource.h"
#include "tests/ui/UiHarness.h"
#include "ui/FineStrip.h"

namespace {

using uitest::Picture;
using uitest::Rgb;
using uitest::ToRgb;
using uitest::View;

constexpr Rgb kBlackRgb = uitest::kBlack;

void SetStrip(bool shown) {
    if (View().fineShown.load() != shown) {
        ASSERT_TRUE(uitest::Frame().RunCommand(ID_FINE_STRIP));
    }
    uitest::Settle();
    ASSERT_EQ(View().fineShown.load(), shown);
}

// Every test leaves the strip hidden, as the program starts.
class FineStrip : public testing::Test {
protected:
    void TearDown() override { SetStrip(false); }
};

FineReading Heard(double cents) {
    FineReading r;
    r.heard = true;
    r.cents = cents;
    r.noteIndex = 48;
    r.reference = 440.0;
    r.frequency = 440.0 * std::exp2(cents / 1200.0);
    r.level = 1.0;
    return r;
}

// The picture after one frame of `look` drawn through a device context.
Picture AfterFrame(const FineStripLook& look) {
    CBelmiraView& view = View();
    uitest::Settle();
    CDC* dc = view.GetDC();
    EXPECT_NE(dc, nullptr);
    if (dc != nullptr) {
        DrawFineStripFrame(dc, look);
        view.ReleaseDC(dc);
    }
    return uitest::Grab(view);
}

// The standard seven segments a..g of a digit, as a display shows them.
std::string SegmentsOf(char c) {
    switch (c) {
        case '0':
            return "abcdef";
        case '1':
            return "bc";
        case '2':
            return "abdeg";
        case '3':
            return "abcdg";
        case '4':
            return "bcfg";
        case '5':
            return "acdfg";
        case '6':
            return "acdefg";
        case '7':
            return "abc";
        case '8':
            return "abcdefg";
        case '9':
            return "abcdfg";
        case '-':
            return "g";
        default:
            return "";
    }
}

// The centre pixel of each segment of a digit slot, a..g, in the order of
// the display's own letters.
struct Point {
    int x;
    int y;
};
Point SegmentCentre(int slotLeft, char segment) {
    const int l = slotLeft;
    const int t = kFineFigureTop;
    switch (segment) {
        case 'a':
            return {l + 6, t + 1};
        case 'b':
            return {l + 10, t + 6};
        case 'c':
            return {l + 10, t + 18};
        case 'd':
            return {l + 6, t + 23};
        case 'e':
            return {l + 1, t + 18};
        case 'f':
            return {l + 1, t + 6};
        default:
            return {l + 6, t + 12};  // g
    }
}

// The figure shows `expected` ("+12.3", " -4.0", "--.-"): sign, tens,
// units, point, tenths, each segment lit in `lit` or off.
void ExpectFigure(const Picture& img, const std::string& expected, Rgb lit) {
    ASSERT_EQ(expected.size(), 5u);
    const Rgb off = ToRgb(kFineUnlit);
    // The sign: a bar, and for '+' an upright through it.
    const int s = kFineSlotLeft[0];
    const char sign = expected[0];
    EXPECT_EQ(img.Pixel(s + 1, kFineFigureTop + 12), sign == ' ' ? off : lit) << "sign bar";
    EXPECT_EQ(img.Pixel(s + 5, kFineFigureTop + 7), sign == '+' ? lit : off) << "plus, top";
    EXPECT_EQ(img.Pixel(s + 5, kFineFigureTop + 17), sign == '+' ? lit : off) << "plus, bottom";
    for (int slot : {1, 2, 4}) {
        const std::string on = SegmentsOf(expected[static_cast<std::size_t>(slot)]);
        for (char segment : std::string("abcdefg")) {
            const Point p = SegmentCentre(kFineSlotLeft[slot], segment);
            const bool isOn = on.find(segment) != std::string::npos;
            EXPECT_EQ(img.Pixel(p.x, p.y), isOn ? lit : off)
                << "slot " << slot << " segment " << segment << " of '" << expected << "'";
        }
    }
    const int point = kFineSlotLeft[3];
    EXPECT_EQ(img.Pixel(point + 1, kFineFigureTop + kFineGlyphHeight - 2), lit) << "point";
}

// The needle: 3 columns of `colour` centred on `x`, dark beside it, over the
// whole needle row.
void ExpectNeedle(const Picture& img, int x, Rgb colour) {
    for (int y = kFineNeedleRow.top; y < kFineNeedleRow.bottom; ++y) {
        for (int column = kFineNeedleRow.left; column < kFineNeedleRow.right; ++column) {
            const bool needle = column >= x - 1 && column <= x + 1;
            ASSERT_EQ(img.Pixel(column, y), needle ? colour : kBlackRgb)
                << "(" << column << "," << y << ") needle at " << x;
        }
    }
}

// Which columns of the strobe's band are lit (not black), read along its
// middle row; every row of the band must agree.
std::string StrobeColumns(const Picture& img) {
    std::string lit;
    for (int x = kFineStrobe.left; x < kFineStrobe.right; ++x) {
        const Rgb top = img.Pixel(x, kFineStrobe.top);
        for (int y = kFineStrobe.top + 1; y < kFineStrobe.bottom; ++y) {
            EXPECT_EQ(img.Pixel(x, y), top) << "column " << x << " is not one band";
        }
        lit += top == kBlackRgb ? '.' : '#';
    }
    return lit;
}

TEST_F(FineStrip, CommandIsOffAtStartAndChecksWhileShown) {
    EXPECT_FALSE(View().fineShown.load());
    const uitest::MenuItemLook off = uitest::MenuItem(ID_FINE_STRIP);
    EXPECT_TRUE(off.found);
    EXPECT_TRUE(off.enabled);
    EXPECT_FALSE(off.checked);
    SetStrip(true);
    const uitest::MenuItemLook on = uitest::MenuItem(ID_FINE_STRIP);
    EXPECT_TRUE(on.enabled);
    EXPECT_TRUE(on.checked);
    SetStrip(false);
    EXPECT_FALSE(uitest::MenuItem(ID_FINE_STRIP).checked);
}

// Shown, the view is the strip's height taller, and its upper part is the
// old picture; hidden again, the window is the old one pixel for pixel.
TEST_F(FineStrip, FrameGrowsToHoldTheStripAndGivesBackTheOldPicture) {
    CBelmiraView& view = View();
    uitest::Settle();
    view.InvalidateRect(nullptr, TRUE);
    const Picture before = uitest::Grab(view);
    RECT frameBefore{};
    uitest::Frame().GetWindowRect(&frameBefore);
    ASSERT_GE(before.height, kFineStripTop);

    SetStrip(true);
    const Picture shown = uitest::Grab(view);
    EXPECT_EQ(shown.width, before.width);
    EXPECT_EQ(shown.height, before.height + kFineStripHeight);
    ASSERT_GE(shown.height, kFineStripTop + kFineStripHeight);
    for (int y = 0; y < kFineStripTop; y += 3) {
        for (int x = 0; x < before.width; x += 3) {
            ASSERT_EQ(shown.Pixel(x, y), before.Pixel(x, y)) << "(" << x << "," << y << ")";
        }
    }
    RECT frameShown{};
    uitest::Frame().GetWindowRect(&frameShown);
    EXPECT_GT(frameShown.bottom - frameShown.top, frameBefore.bottom - frameBefore.top);
    EXPECT_EQ(frameShown.right - frameShown.left, frameBefore.right - frameBefore.left);

    SetStrip(false);
    view.InvalidateRect(nullptr, TRUE);
    EXPECT_EQ(uitest::Grab(view), before);
    RECT frameAfter{};
    uitest::Frame().GetWindowRect(&frameAfter);
    EXPECT_EQ(frameAfter.bottom - frameAfter.top, frameBefore.bottom - frameBefore.top);
}

TEST_F(FineStrip, IdleLookIsTheScaleWithoutNeedleAndDashes) {
    SetStrip(true);
    const Picture img = uitest::Grab(View());
    // The panel's corners and the needle row are dark: no needle.
    EXPECT_EQ(img.Pixel(kFinePanel.left, kFinePanel.top), kBlackRgb);
    EXPECT_EQ(img.Pixel(kFinePanel.right - 1, kFinePanel.bottom - 1), kBlackRgb);
    for (int x = kFineNeedleRow.left; x < kFineNeedleRow.right; ++x) {
        ASSERT_EQ(img.Pixel(x, (kFineNeedleRow.top + kFineNeedleRow.bottom) / 2), kBlackRgb) << x;
    }
    // A tick every 10 cents, the centre one green and longer.
    for (int cents = -50; cents <= 50; cents += 10) {
        const int x = kFineScaleCentre + cents * kFinePixelsPerCent;
        const Rgb tick = cents == 0 ? ToRgb(kMeterColours[3]) : ToRgb(kFineTick);
        EXPECT_EQ(img.Pixel(x, kFineTickRow.bottom - 1), tick) << cents;
        EXPECT_EQ(img.Pixel(x + 1, kFineTickRow.bottom - 1), kBlackRgb) << cents;
        EXPECT_EQ(img.Pixel(x, kFineTickRow.top), cents % 50 == 0 ? tick : kBlackRgb) << cents;
    }
    ExpectFigure(img, " --.-", ToRgb(kFineIdle));
    // Still bands, the first lit one at the band's left edge.
    std::string bands;
    for (int x = 0; x < kFineStrobe.right - kFineStrobe.left; ++x) bands += (x / 8) % 2 ? '.' : '#';
    EXPECT_EQ(StrobeColumns(img), bands);
    EXPECT_EQ(img.Pixel(kFineStrobe.left, kFineStrobe.top), ToRgb(kFineStrobeIdle));
}

struct ReadingCase {
    const char* name;
    double cents;
    int needleX;           // 2 pixels a cent from the centre at 116, held to the scale
    const char* figure;    // sign, tens, units, point, tenths
    DisplayColour colour;  // sharp orange, flat light blue, within 2 cents green
};

class FineStripReading : public FineStrip, public testing::WithParamInterface<ReadingCase> {};

TEST_P(FineStripReading, NeedleAndFigureShowTheReading) {
    const ReadingCase& c = GetParam();
    SetStrip(true);
    const FineReading reading = Heard(c.cents);
    const Picture img = AfterFrame(MakeFineStripLook(&reading, 0));
    ExpectNeedle(img, c.needleX, ToRgb(c.colour));
    ExpectFigure(img, c.figure, ToRgb(c.colour));
    EXPECT_EQ(img.Pixel(kFineStrobe.left, kFineStrobe.top), ToRgb(c.colour));
}

INSTANTIATE_TEST_SUITE_P(
    Readings, FineStripReading,
    testing::Values(ReadingCase{"TwelveSharp", 12.3, 141, "+12.3", kMeterColours[5]},
                    ReadingCase{"FourFlat", -4.04, 108, "- 4.0", kMeterColours[1]},
                    ReadingCase{"InTuneSharp", 0.44, 117, "+ 0.4", kMeterColours[3]},
                    ReadingCase{"InTuneFlat", -1.96, 112, "- 2.0", kMeterColours[3]},
                    ReadingCase{"Exact", 0.0, 116, "  0.0", kMeterColours[3]},
                    ReadingCase{"EdgeOfTheScale", -50.0, 16, "-50.0", kMeterColours[1]},
                    ReadingCase{"PastTheScale", 57.5, 216, "+57.5", kMeterColours[5]}),
    [](const testing::TestParamInfo<ReadingCase>& param) { return param.param.name; });

// A reading drawn over another leaves nothing of the first: the frame's
// parts define every pixel they cover.
TEST_F(FineStrip, AFrameLeavesNothingOfThePreviousOne) {
    SetStrip(true);
    const FineReading sharp = Heard(38.8);
    const FineReading flat = Heard(-7.1);
    AfterFrame(MakeFineStripLook(&sharp, 5));
    const Picture over = AfterFrame(MakeFineStripLook(&flat, 11));
    View().InvalidateRect(nullptr, TRUE);
    const Picture fresh = AfterFrame(MakeFineStripLook(&flat, 11));
    EXPECT_EQ(over, fresh);
}

// The strobe's bands at a later phase are the same bands moved right by the
// phase's growth, and a sharp reading makes the phase grow.
TEST_F(FineStrip, StrobeBandsMoveRightAsThePhaseGrows) {
    SetStrip(true);
    const FineReading reading = Heard(20.0);
    const std::string first = StrobeColumns(AfterFrame(MakeFineStripLook(&reading, 2)));
    const std::string later = StrobeColumns(AfterFrame(MakeFineStripLook(&reading, 5)));
    ASSERT_EQ(first.size(), later.size());
    EXPECT_NE(first, later);
    for (std::size_t x = 3; x < first.size(); ++x) {
        EXPECT_EQ(later[x], first[x - 3]) << "column " << x;
    }
    EXPECT_GT(FineStrobeSpeed(reading.cents), 0.0);
}

// Hidden, the strip takes no frame: a frame drawn then changes nothing.
TEST_F(FineStrip, HiddenStripTakesNoFrame) {
    CBelmiraView& view = View();
    uitest::Settle();
    const Picture before = uitest::Grab(view);
    const FineReading reading = Heard(9.0);
    view.DrawFineFrame(MakeFineStripLook(&reading, 3));
    uitest::Settle();
    EXPECT_EQ(uitest::Grab(view), before);
}

}  // namespace
