// The fine strip's look without a window: where the needle stands, what the
// figure's slots show, how the strobe drifts, and a layout in which no two
// parts share a pixel (a frame that repaints a part must not touch another).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ui/FineStrip.h"

namespace {

// Only the cents vary. The frequency stays at 330.0 against 329.6, about 2 cents, whatever is
// passed, so a look worked out from the frequency would fail these tests.
FineReading Heard(double cents) {
    FineReading r;
    r.heard = true;
    r.cents = cents;
    r.noteIndex = 40;
    r.reference = 329.6;
    r.frequency = 330.0;
    r.level = 0.8;
    return r;
}

// Right and bottom are exclusive, as in GDI: a rectangle that ends at 10 and one that starts at 10
// share no pixel.
bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// The string is built from a length, so the array needs no room for a terminator.
std::string Slots(const FineStripLook& look) {
    char out[kFineSlotCount];
    FineSlotCharacters(look, out);
    return std::string(out, kFineSlotCount);
}

TEST(FineStripLook, NeedleStandsTwoPixelsACentFromTheCentreWithinTheScale) {
    // The position is 116 + 2 * cents, rounded and held to 16..216. So 0.24 gives 0.48 and stays
    // at 116, while 0.26 gives 0.52 and moves to 117.
    const struct {
        double cents;
        int x;
    } cases[] = {{0, 116},    {10, 136}, {-10, 96}, {0.24, 116}, {0.26, 117}, {-0.26, 115},
                 {49.9, 216}, {50, 216}, {-50, 16}, {73, 216},   {-1e9, 16},  {1e9, 216}};
    for (const auto& c : cases) EXPECT_EQ(FineNeedleX(c.cents), c.x) << c.cents;
}

TEST(FineStripLook, SlotsHoldSignTensUnitsPointTenths) {
    // Missing tens leave a blank slot, so "+2.3" becomes "+ 2.3". Text that does not fit the five
    // slots, such as three digits before the point or none on one side of it, shows the idle
    // dashes.
    const struct {
        const char* text;
        const char* slots;
    } cases[] = {{"+2.3", "+ 2.3"},  {"-12.5", "-12.5"}, {"0.0", "  0.0"},    {"+50.0", "+50.0"},
                 {"-10.0", "-10.0"}, {"-0.4", "- 0.4"},  {"+123.4", " --.-"}, {"5", " --.-"},
                 {"+.5", " --.-"},   {"+5.", " --.-"},   {"", " --.-"}};
    for (const auto& c : cases) {
        FineStripLook look;
        look.heard = true;
        std::snprintf(look.text, sizeof look.text, "%s", c.text);
        EXPECT_EQ(Slots(look), c.slots) << c.text;
    }
    // No reading at all and a reading in which nothing was heard must look the same.
    EXPECT_EQ(Slots(MakeFineStripLook(nullptr, 0)), " --.-");
    FineReading none;
    EXPECT_EQ(Slots(MakeFineStripLook(&none, 0)), " --.-");
    EXPECT_FALSE(MakeFineStripLook(&none, 0).heard);
    // A heard reading's figure is the tuner's cents text.
    for (double cents : {-37.25, -0.4, 0.0, 3.05, 49.96}) {
        const FineReading r = Heard(cents);
        char expected[kFineCentsTextSize];
        EXPECT_STREQ(MakeFineStripLook(&r, 0).text, FormatFineCents(cents, expected)) << cents;
    }
}

TEST(FineStripLook, StrobeDriftsRightWhenSharpLeftWhenFlatAndStandsInTune) {
    EXPECT_EQ(FineStrobeSpeed(0), 0.0);
    // Speeds must grow strictly up to 20 cents, so the cap may not be reached at 5 cents or below.
    // The mirrored value must match exactly, not nearly.
    double previous = 0;
    for (double cents : {0.1, 0.5, 1.0, 5.0, 20.0}) {
        const double speed = FineStrobeSpeed(cents);
        EXPECT_GT(speed, previous) << cents;
        EXPECT_EQ(FineStrobeSpeed(-cents), -speed) << cents;
        previous = speed;
    }
    EXPECT_EQ(FineStrobeSpeed(50), kFineStrobeMaxSpeed);
    EXPECT_EQ(FineStrobeSpeed(-1000), -kFineStrobeMaxSpeed);
    // Never more than a quarter period per frame at 30 frames a second.
    EXPECT_LE(kFineStrobeMaxSpeed / 30, kFineStrobePeriod / 4.0);
}

TEST(FineStripLook, PhaseWrapsIntoOnePeriod) {
    // The phase is phase + speed * seconds, folded into 0..16 with 16 left out: 4 - 40 = -36
    // becomes 12. For -1e-17, adding 16 rounds to exactly 16.0 in a double, so a plain fold would
    // leave the range; the result must be 0.
    const struct {
        double phase, speed, seconds, expected;
    } cases[] = {{0, 10, 0.1, 1},   {15, 20, 0.1, 1}, {1, -20, 0.1, 15},
                 {0, -1e-17, 1, 0}, {3, 0, 5, 3},     {0, 120, 10, 0},
                 {4, -40, 1, 12},   {-3, 0, 0, 13},   {35, 0, 0, 3}};
    for (const auto& c : cases) {
        const double next = AdvanceFineStrobe(c.phase, c.speed, c.seconds);
        EXPECT_NEAR(next, c.expected, 1e-9) << c.phase << " " << c.speed << " " << c.seconds;
        EXPECT_GE(next, 0.0);
        EXPECT_LT(next, double{kFineStrobePeriod});
    }
    for (double phase : {0.0, 0.99, 7.5, 15.99}) {
        // The offset is cut, not rounded: 15.99 gives 15, because 16 would lie outside the period.
        EXPECT_EQ(MakeFineStripLook(nullptr, phase).strobeOffset, static_cast<int>(phase));
    }
}

TEST(FineStripLook, ColourSaysSharpFlatOrInTune) {
    // The limit of 2 cents belongs to the green on both sides; 2.01 is already sharp and -2.01
    // flat.
    const struct {
        double cents;
        DisplayColour colour;
    } cases[] = {{0, kMeterColours[3]},    {2.0, kMeterColours[3]},   {-2.0, kMeterColours[3]},
                 {2.01, kMeterColours[5]}, {-2.01, kMeterColours[1]}, {45, kMeterColours[5]},
                 {-45, kMeterColours[1]}};
    for (const auto& c : cases) {
        const FineReading r = Heard(c.cents);
        const DisplayColour got = MakeFineStripLook(&r, 0).colour;
        EXPECT_EQ(got.red, c.colour.red) << c.cents;
        EXPECT_EQ(got.green, c.colour.green) << c.cents;
        EXPECT_EQ(got.blue, c.colour.blue) << c.cents;
    }
}

// Every part a frame draws lies inside the panel, inside the strip's rows
// and the view's width, and shares no pixel with any other part.
TEST(FineStripLook, PartsShareNoPixel) {
    std::vector<std::pair<std::string, RECT>> parts = {
        {"ticks", kFineTickRow}, {"needle", kFineNeedleRow}, {"strobe", kFineStrobe}};
    for (int slot = 0; slot < kFineSlotCount; ++slot) {
        // FineSlotSegments gets no size, so this array must hold the largest slot. A digit takes
        // seven segments; a glyph with more than eight parts needs a larger array here.
        RECT segments[8];
        const int count = FineSlotSegments(slot, segments);
        // A slot without segments would drop out of the pixel checks unnoticed.
        EXPECT_GT(count, 0);
        for (int i = 0; i < count; ++i) {
            parts.push_back(
                {"slot " + std::to_string(slot) + " segment " + std::to_string(i), segments[i]});
        }
    }
    const RECT strip{0, kFineStripTop, 310, kFineStripTop + kFineStripHeight};
    EXPECT_TRUE(Inside(kFinePanel, strip));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(Inside(parts[i].second, kFinePanel)) << parts[i].first;
        // Starting at i + 1 takes each pair once and keeps a part from being compared with itself.
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            EXPECT_FALSE(Overlap(parts[i].second, parts[j].second))
                << parts[i].first << " / " << parts[j].first;
        }
    }
    // The scale's ends lie inside the needle's row with the needle's width.
    EXPECT_GE(FineNeedleX(-kFineCentsShown) - 1, kFineNeedleRow.left);
    // The needle covers x - 1 to x + 1, so its exclusive right edge is x + 2: at 216 the row must
    // reach at least 218.
    EXPECT_LE(FineNeedleX(kFineCentsShown) + 2, kFineNeedleRow.right);
}

}  // namespace
