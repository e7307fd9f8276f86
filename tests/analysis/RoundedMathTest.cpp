// The engine's cosine, sine and logarithm against quadruple precision rounded
// once: on every argument the analyzer uses they must be the correctly
// rounded doubles, which no C library promises, so that the results are the
// same on every system.
#include <gtest/gtest.h>
#include <quadmath.h>

#include <algorithm>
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

namespace {

// Four units in the last place of `want` (of 1 below 1, where the absolute
// error counts).
double FourUlps(double want) {
    const double a = std::max(1.0, std::fabs(want));
    return 4.0 * (std::nextafter(a, 4.0 * a) - a);
}

double QuadAtan2(double y, double x) {
    return static_cast<double>(atan2q(static_cast<__float128>(y), static_cast<__float128>(x)));
}

struct Atan2Case {
    const char* name;
    double y;
    double x;
};

}  // namespace

// The plain arctangent is not correctly rounded; the phase advances it
// measures need it within a few units in the last place, on every quadrant
// and at the edges where the argument reduction changes.
TEST(RoundedMath, PlainArctangentOnQuadrantsAndEdges) {
    const double inf = std::numeric_limits<double>::infinity();
    const Atan2Case cases[] = {
        {"PositiveXAxis", 0.0, 1.0},
        {"NegativeXAxis", 0.0, -1.0},
        {"NegativeZeroY", -0.0, -1.0},
        {"PositiveYAxis", 1.0, 0.0},
        {"NegativeYAxis", -1.0, 0.0},
        {"Diagonal", 1.0, 1.0},
        {"ThirdQuadrant", -1.0, -1.0},
        {"JustUnderDiagonal", 1.0, std::nextafter(1.0, 2.0)},
        {"JustOverDiagonal", std::nextafter(1.0, 2.0), 1.0},
        {"TinyAngle", 1e-300, 1.0},
        {"NearPi", 1e-12, -1.0},
        {"NearMinusPi", -1e-12, -1.0},
        {"InfiniteX", 1.0, inf},
        {"InfiniteNegativeX", 1.0, -inf},
        {"BothInfinite", inf, -inf},
        {"Huge", 1e300, 3e299},
    };
    for (const Atan2Case& c : cases) {
        const double want = QuadAtan2(c.y, c.x);
        const double got = PlainAtan2(c.y, c.x);
        EXPECT_NEAR(got, want, FourUlps(want)) << c.name;
        EXPECT_EQ(std::signbit(got), std::signbit(want)) << c.name;
    }
    EXPECT_TRUE(std::isnan(PlainAtan2(std::nan(""), 1.0)));
    EXPECT_TRUE(std::isnan(PlainAtan2(1.0, std::nan(""))));
}

TEST(RoundedMath, PlainArctangentOfSpreadArguments) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> angle(-3.14159, 3.14159);
    std::uniform_real_distribution<double> radius(1e-6, 1e6);
    for (int i = 0; i < 100000; ++i) {
        const double a = angle(random), r = radius(random);
        const double y = r * std::sin(a), x = r * std::cos(a);
        const double want = QuadAtan2(y, x);
        ASSERT_NEAR(PlainAtan2(y, x), want, FourUlps(want)) << y << ", " << x;
    }
}
