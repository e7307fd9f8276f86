// The records' numbers written without floating-point std::to_chars (as the
// WebAssembly build must) are std::to_chars's text, for the numbers the
// records hold and for doubles of every magnitude.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "ShortestDouble.h"

namespace {

std::string Native(double v) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc() ? std::string(text, end) : "error";
}

std::string ByPrintf(double v) {
    std::string out;
    AppendShortestDoubleByPrintf(out, v);
    return out;
}

TEST(ShortestDouble, RecordNumbersReadAsToChars) {
    // Block times and bin frequencies as the tool writes them, the note
    // table's references, and the edges of fixed against scientific notation.
    for (int block = 0; block < 5000; ++block) {
        const double time = block * 32768.0 / 44100.0;
        ASSERT_EQ(ByPrintf(time), Native(time)) << block;
        const double frequency = block * (44100.0 / 65536.0);
        ASSERT_EQ(ByPrintf(frequency), Native(frequency)) << block;
    }
    for (const double v : {0.0,
                           -0.0,
                           1.0,
                           82.407,
                           440.0,
                           1e-5,
                           1e-4,
                           0.001,
                           123456789.0,
                           1e15,
                           1e16,
                           1e17,
                           1e21,
                           1e22,
                           1.5e300,
                           4.9e-324,
                           2.2250738585072014e-308,
                           1.7976931348623157e308,
                           0.1,
                           0.3,
                           2.0 / 3.0,
                           -1234.5678}) {
        EXPECT_EQ(ByPrintf(v), Native(v)) << v;
    }
}

TEST(ShortestDouble, PowersOfTwoAndRandomBitPatterns) {
    // Powers of two have an uneven rounding interval, the hardest case for
    // the shortest digits.
    for (int e = -1074; e <= 1023; ++e) {
        const double v = std::ldexp(1.0, e);
        ASSERT_EQ(ByPrintf(v), Native(v)) << e;
    }
    std::mt19937_64 random(20261217);
    for (int i = 0; i < 50000; ++i) {
        const std::uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        ASSERT_EQ(ByPrintf(v), Native(v)) << bits;
    }
}

}  // namespace
