// The command line's strict number parsing.
#include <gtest/gtest.h>

#include <cstdint>

#include "Options.h"

namespace {

// Runs each text through ParseInteger with the limits 420 and 445 and compares the verdict, and
// for accepted texts the number.
TEST(ParseInteger, AcceptsOnlyWholeNumbersInRange) {
    // The last text is 2^64 + 440 and would pass as 440 if the value wrapped.
    const struct {
        const char* text;
        bool ok;
        std::int32_t value;
    } cases[] = {
        {"440", true, 440},
        {"420", true, 420},
        {"445", true, 445},
        {"0445", true, 445},
        {"419", false, 0},
        {"446", false, 0},
        {"", false, 0},
        {" 440", false, 0},
        {"440 ", false, 0},
        {"+440", false, 0},
        {"440.0", false, 0},
        {"4.4e2", false, 0},
        {"0x1b8", false, 0},
        {"-0", false, 0},
        {"9223372036854775808", false, 0},
        {"18446744073709552056", false, 0},
    };
    for (const auto& c : cases) {
        // Matches no expected value, so a result never stored shows.
        std::int32_t value = -7;
        EXPECT_EQ(ParseInteger(c.text, 420, 445, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

}  // namespace
