/*
 * Checks the data handed to the display: the text of a frequency, the string marks that light for
 * a note number, and the fixed colours. Each part is called directly, without running an analysis.
 * The expected values are written out in tables, so a change in padding, mark order or colour
 * order shows up as a difference.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/Display.h"
#include "analysis/PitchAnalyzer.h"
#include "analysis/StringMarks.h"

namespace {

// The text is padded on the right to ten characters, as in "82.407000 ", but a longer one is kept
// whole, as in "4186.009000". A null text marks the case where only the length is checked.
TEST(FormatHz, PrintsLeftAlignedSixDecimals) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {440.0, "440.000000"}, {82.407, "82.407000 "}, {4186.009, "4186.009000"},
        {0.0, "0.000000  "},   {-1.5, "-1.500000 "},   {9151.611328125, "9151.611328"},
        {1.0e300, nullptr},
    };
    for (const Case& c : cases) {
        char buffer[kHzTextSize];
        // The filler makes a missing terminator or missing padding visible, since no correct text
        // contains an x.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(CPitchAnalyzer::FormatHz(c.value, buffer), buffer);
        if (c.text != nullptr) {
            EXPECT_STREQ(buffer, c.text);
        } else {
            // The longest text of any double still fits with its terminator.
            EXPECT_EQ(std::strlen(buffer), 301u + 7u);
            // 1.0e300 has 301 digits before the point, and the point with six decimals adds 7, so
            // the buffer needs at least 309 bytes.
            EXPECT_LT(std::strlen(buffer), static_cast<std::size_t>(kHzTextSize));
        }
    }
    char buffer[kHzTextSize];
    // The negative double of largest size is the worst case: a sign, 309 digits and 7 more
    // characters make 317 before the terminator.
    CPitchAnalyzer::FormatHz(-1.7976931348623157e308, buffer);
    EXPECT_LT(std::strlen(buffer), static_cast<std::size_t>(kHzTextSize));
}

std::string Lit(std::int32_t value) {
    // Marks in display order: guitar 6..1, then bass 4..1, '1' when lit.
    const StringMarks m = LitStringMarks(value);
    std::string s;
    // Index 0 is string 1, so counting down puts the lowest string first, as on the instrument's
    // display.
    for (int i = 5; i >= 0; --i) s += m.guitar[i] ? '1' : '0';
    s += ' ';
    for (int i = 3; i >= 0; --i) s += m.bass[i] ? '1' : '0';
    return s;
}

// A mark lights for its open note and for the note 12 semitones higher. Bass 4E answers to 8 and
// 20, guitar 6E to 20 and 32, so 20 lights both. Two octaves up is too far: 68 is 44 + 24 and
// lights nothing. The value 999 lights every mark, but its neighbour 998 and its octave 1011 do
// not.
TEST(StringMarks, WhichMarksLight) {
    struct Case {
        std::int32_t value;
        const char* lit;  // guitar 6E 5A 4D 3G 2B 1E, bass 4E 3A 2D 1G
    };
    const Case cases[] = {
        {8, "000000 1000"},   {13, "000000 0100"}, {18, "000000 0010"},  {20, "100000 1000"},
        {23, "000000 0001"},  {25, "010000 0100"}, {30, "001000 0010"},  {32, "100000 0000"},
        {35, "000100 0001"},  {37, "010000 0000"}, {39, "000010 0000"},  {42, "001000 0000"},
        {44, "000001 0000"},  {47, "000100 0000"}, {51, "000010 0000"},  {56, "000001 0000"},
        {999, "111111 1111"}, {49, "000000 0000"}, {-1, "000000 0000"},  {0, "000000 0000"},
        {90, "000000 0000"},  {68, "000000 0000"}, {998, "000000 0000"}, {1011, "000000 0000"},
    };
    for (const Case& c : cases) EXPECT_EQ(Lit(c.value), c.lit) << c.value;
}

// Index 0 is the bottom segment, in blue; pure green sits in the middle at index 3 and red at the
// top. The order has to match that of the analyzer's meter rectangles.
TEST(Display, MeterColoursFromBottomToTop) {
    const std::vector<std::vector<int>> expected = {{0, 0, 255}, {128, 192, 255}, {0, 235, 205},
                                                    {0, 255, 0}, {255, 221, 47},  {255, 96, 0},
                                                    {255, 0, 0}};
    for (int i = 0; i < kMeterSegmentCount; ++i) {
        const DisplayColour c = kMeterColours[i];
        EXPECT_EQ((std::vector<int>{c.red, c.green, c.blue}), expected[i]) << i;
    }
    EXPECT_EQ((std::vector<int>{kMarkGreen.red, kMarkGreen.green, kMarkGreen.blue}),
              (std::vector<int>{0, 255, 0}));
    EXPECT_EQ((std::vector<int>{kDark.red, kDark.green, kDark.blue}), (std::vector<int>{0, 0, 0}));
}

}  // namespace
