// The engine's cosine, sine and logarithm against quadruple precision rounded
// once: on every argument the analyzer uses they must be the correctly
// rounded doubles, which no C library promises, so that the results are the
// same on every system.
#include <gtest/gtest.h>
#include <quadmath.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "analysis/ByteScale.h"
#include "analysis/RoundedMath.h"

namespace {

constexpr double kPi = 3.141592653589793;

double QuadCos(double x) {
    return static_cast<double>(cosq(static_cast<__float128>(x)));
}
double QuadSin(double x) {
    return static_cast<double>(sinq(static_cast<__float128>(x)));
}
double QuadLog(double x) {
    return static_cast<double>(logq(static_cast<__float128>(x)));
}

// The Hamming window's arguments j * 2 pi / (n - 1), j < n, for the analyzer's
// length and a few others.
TEST(RoundedMath, CosineOfEveryWindowArgument) {
    for (const int n : {4, 5, 1024, 4096, 32768}) {
        const double step = (2.0 * kPi) / static_cast<double>(n - 1);
        for (int j = 0; j < n; ++j) {
            const double x = j * step;
            ASSERT_EQ(RoundedCos(x), QuadCos(x)) << "n " << n << ", j " << j;
        }
    }
}

// The transform's table starts from sin(pi / n).
TEST(RoundedMath, SineOfEveryTableStep) {
    for (int n = 4; n <= (1 << 24); n *= 2) {
        EXPECT_EQ(RoundedSin(kPi / n), QuadSin(kPi / n)) << n;
    }
}

struct AngleCase {
    const char* name;
    double x;
};

// Each quadrant, both signs, and arguments next to multiples of pi/2, where
// the reduction cancels most bits.
TEST(RoundedMath, QuadrantsAndNearMultiplesOfHalfPi) {
    const AngleCase cases[] = {
        {"Zero", 0.0},       {"SmallestNormal", std::numeric_limits<double>::min()},
        {"Tiny", 1e-200},    {"QuarterPi", kPi / 4},
        {"HalfPi", kPi / 2}, {"JustBelowHalfPi", std::nextafter(kPi / 2, 0.0)},
        {"Pi", kPi},         {"ThreeHalvesPi", 3 * kPi / 2},
        {"TwoPi", 2 * kPi},  {"JustAboveTwoPi", std::nextafter(2 * kPi, 10.0)},
        {"MinusOne", -1.0},  {"MinusThreePi", -3 * kPi},
        {"Large", 1000.0},
    };
    for (const AngleCase& c : cases) {
        EXPECT_EQ(RoundedCos(c.x), QuadCos(c.x)) << c.name;
        EXPECT_EQ(RoundedSin(c.x), QuadSin(c.x)) << c.name;
    }
    EXPECT_TRUE(std::signbit(RoundedSin(-0.0)));
}

TEST(RoundedMath, CosineAndSineOfSpreadArguments) {
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> angle(-1024.0, 1024.0);
    for (int i = 0; i < 20000; ++i) {
        const double x = angle(random);
        ASSERT_EQ(RoundedCos(x), QuadCos(x)) << std::hexfloat << x;
        ASSERT_EQ(RoundedSin(x), QuadSin(x)) << std::hexfloat << x;
    }
}

// The byte scale takes ln(m + 1) where m is a magnitude: around every step
// of the scale (the thresholds and their neighbours) and over the whole range.
TEST(RoundedMath, LogarithmAroundEveryByteStep) {
    const double* thresholds = LogByteThresholds();
    for (int b = 1; b < 256; ++b) {
        const auto bits = std::bit_cast<std::uint64_t>(thresholds[b]);
        for (std::uint64_t d = 0; d < 5; ++d) {
            const double x = std::bit_cast<double>(bits - 2 + d) + 1.0;
            ASSERT_EQ(RoundedLog(x), QuadLog(x)) << "byte " << b << std::hexfloat << ", x " << x;
        }
    }
    std::mt19937_64 random(40);
    std::uniform_real_distribution<double> exponent(0.0, 30.0);
    for (int i = 0; i < 20000; ++i) {
        const double x = std::exp(exponent(random));
        ASSERT_EQ(RoundedLog(x), QuadLog(x)) << std::hexfloat << x;
    }
}

TEST(RoundedMath, LogarithmEdges) {
    const double one = 1.0;
    const double cases[] = {one,
                            std::nextafter(one, 2.0),
                            std::nextafter(one, 0.0),
                            0.5,
                            2.0,
                            std::sqrt(0.5),
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::max()};
    for (const double x : cases) EXPECT_EQ(RoundedLog(x), QuadLog(x)) << std::hexfloat << x;
    EXPECT_EQ(RoundedLog(0.0), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(RoundedLog(-1.0)));
    EXPECT_EQ(RoundedLog(std::numeric_limits<double>::infinity()),
              std::numeric_limits<double>::infinity());
}

}  // namespace
