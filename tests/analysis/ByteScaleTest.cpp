/*
 * Checks that the table-driven mapping of magnitudes to bytes gives the same result as the direct
 * expression LogByte. The thresholds are tested first, at the exact double where each byte begins,
 * then a few fixed values, then a large set of magnitudes crowded around the places where a lookup
 * could be off by one. Comparisons are exact, as a neighbouring byte already counts as a failure.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "analysis/ByteScale.h"

namespace {

// Gives the next smaller double for a positive value; zero stays zero.
double Below(double v) {
    return std::nextafter(v, 0.0);
}

// Every threshold is exactly where the expression steps up: the double below
// it still gives one byte less.
TEST(ByteScale, ThresholdsSitExactlyOnTheSteps) {
    // The table has 257 entries. Entry b is the smallest magnitude that gives byte b, and the
    // infinity at the end closes the top step, so every finite magnitude lies below some entry.
    const double* t = LogByteThresholds();
    EXPECT_EQ(t[0], 0.0);
    EXPECT_EQ(t[256], std::numeric_limits<double>::infinity());
    for (int b = 1; b < 256; ++b) {
        ASSERT_EQ(LogByte(t[b], kLogByteScale), b) << b;
        ASSERT_EQ(LogByte(Below(t[b]), kLogByteScale), b - 1) << b;
        ASSERT_LT(t[b - 1], t[b]) << b;
    }
}

TEST(ByteScale, KnownValues) {
    struct Case {
        double magnitude;
        int byte;
    };
    // The bytes agree with 40 * ln(1 + magnitude), cut to a whole number and capped at 255: 1.0
    // gives 27.7 and so 27, and 10.0 gives 95.9 and so 95.
    const Case cases[] = {{0.0, 0},     {0.0253, 0},  {0.0254, 1},  {1.0, 27},   {10.0, 95},
                          {100.0, 184}, {585.0, 254}, {586.0, 255}, {1.0e9, 255}};
    for (const Case& c : cases) {
        EXPECT_EQ(LogByte(c.magnitude, 40.0), c.byte) << c.magnitude;
        BYTE mapped = 0;
        MapLogBytes(&c.magnitude, 1, 40.0, &mapped);
        EXPECT_EQ(mapped, c.byte) << c.magnitude;
    }
}

TEST(ByteScale, MappingEqualsTheExpression) {
    // The fixed seed makes a failing magnitude come up again on the next run.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> exponent(-8.0, 4.0);
    std::vector<double> magnitudes;
    for (int i = 0; i < 200000; ++i) magnitudes.push_back(std::pow(10.0, exponent(random)));
    for (const double t : std::vector<double>(LogByteThresholds() + 1, LogByteThresholds() + 256)) {
        magnitudes.push_back(t);
        magnitudes.push_back(Below(t));
        magnitudes.push_back(std::nextafter(t, 1e9));
    }
    // Every double whose top mantissa bits change, from tiny to saturated,
    // with its neighbours.
    for (std::uint64_t bits = std::bit_cast<std::uint64_t>(1.0e-3);
         bits < std::bit_cast<std::uint64_t>(4096.0); bits += std::uint64_t{1} << 43) {
        // Positive doubles sort in the order of their bit patterns, so the loop climbs steadily. A
        // step of 2^43 changes only the top 9 of the 52 mantissa bits, giving 512 values per power
        // of two.
        const double v = std::bit_cast<double>(bits);
        magnitudes.push_back(v);
        magnitudes.push_back(Below(v));
    }
    magnitudes.push_back(std::numeric_limits<double>::max());
    magnitudes.push_back(std::numeric_limits<double>::denorm_min());
    magnitudes.push_back(0.0);
    // The second scale makes sure that the mapping follows its argument and does not apply the
    // thresholds of kLogByteScale to every scale.
    for (const double scale : {40.0, 33.0}) {
        std::vector<BYTE> mapped(magnitudes.size());
        MapLogBytes(magnitudes.data(), static_cast<std::uint32_t>(magnitudes.size()), scale,
                    mapped.data());
        for (std::size_t i = 0; i < magnitudes.size(); ++i) {
            ASSERT_EQ(mapped[i], LogByte(magnitudes[i], scale)) << magnitudes[i] << " at " << scale;
        }
    }
}

}  // namespace
