// Reading the number at the start of a settings dialog's text.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "ui/LeadingInt.h"

namespace {

// Checks how ReadLeadingInt turns the start of a text into an int and how ClampInt limits one. A
// table of cases covers signs, blanks, trailing text and overflow, a second test compares results
// with sscanf, and a third passes null. The output variable starts at a nonzero value, so a failed
// read that overwrites it with zero is noticed.
struct Case {
    const char* text;
    bool found;
    int value;  // when found; otherwise the untouched start value 7
};

class ReadLeadingIntTest : public testing::TestWithParam<Case> {};

TEST_P(ReadLeadingIntTest, ReadsLikeScanfAndSaturates) {
    const Case& c = GetParam();
    int value = 7;
    EXPECT_EQ(ReadLeadingInt(c.text, value), c.found) << '"' << c.text << '"';
    // The value column of a row with found false is ignored; such a row expects the 7 back.
    EXPECT_EQ(value, c.found ? c.value : 7) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadLeadingIntTest,
    testing::Values(Case{"432", true, 432}, Case{"441abc", true, 441}, Case{"  \t-12x", true, -12},
                    Case{"+5", true, 5}, Case{"0", true, 0}, Case{"-0", true, 0},
                    Case{"007", true, 7}, Case{"", false, 0}, Case{"abc", false, 0},
                    Case{"-", false, 0}, Case{"+-3", false, 0}, Case{"- 3", false, 0},
                    Case{"2147483647", true, INT_MAX}, Case{"2147483648", true, INT_MAX},
                    Case{"-2147483648", true, INT_MIN}, Case{"-2147483649", true, INT_MIN},
                    Case{"99999999999", true, INT_MAX},
                    Case{"-99999999999999999999999999999", true, INT_MIN}));

// Whatever sscanf gives where it is defined, ReadLeadingInt gives too.
TEST(ReadLeadingInt, AgreesWithScanfInsideTheIntRange) {
    // Numbers beyond int are left out because sscanf's %d is undefined for them.
    const char* texts[] = {"12", " 440Hz", "\n-3", "+0010", "x1", "", "445.9", "1e3"};
    for (const char* t : texts) {
        int expected = 7;
        int actual = 7;
        // sscanf returns 0 for "x1" but EOF for "", so comparing with 1 makes both a failed read.
        const bool scanned = std::sscanf(t, "%d", &expected) == 1;
        EXPECT_EQ(ReadLeadingInt(t, actual), scanned) << t;
        EXPECT_EQ(actual, expected) << t;
    }
}

TEST(ReadLeadingInt, NullTextHoldsNoNumber) {
    int value = 3;
    EXPECT_FALSE(ReadLeadingInt(nullptr, value));
    EXPECT_EQ(value, 3);
}

TEST(ClampInt, HoldsValuesToTheLimits) {
    // Arguments are value, lower and upper limit, both limits included.
    EXPECT_EQ(ClampInt(400, 420, 445), 420);
    EXPECT_EQ(ClampInt(450, 420, 445), 445);
    EXPECT_EQ(ClampInt(420, 420, 445), 420);
    EXPECT_EQ(ClampInt(445, 420, 445), 445);
    EXPECT_EQ(ClampInt(INT_MIN, 0, 100), 0);
    EXPECT_EQ(ClampInt(INT_MAX, 0, 100), 100);
}

}  // namespace
