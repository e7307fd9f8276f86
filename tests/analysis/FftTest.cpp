/*
 * Tests the transform of CFft in three ways: against results known from theory, bit for bit
 * against the plain reference engine, and for the handling of its tables. The sine and
 * bit-reversal tables are built inside a transform call and kept for one length, with tableSize
 * telling which; -1 means there are none. Transforms work in place on separate real and imaginary
 * arrays and return 0 on success and 1 on refusal or failed allocation. The magnitude and window
 * helpers are covered at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "analysis/Fft.h"
#include "analysis/TableAllocation.h"
#include "reference/ReferenceEngine.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The table exists only after a transform of that length, so one is run on zeros. The entries are
// copied out because a later call with another length replaces them.
std::vector<std::int32_t> BitReverseOf(CFft& fft, std::int32_t n) {
    std::vector<double> re(static_cast<std::size_t>(n)), im(static_cast<std::size_t>(n));
    EXPECT_EQ(fft.Forward(n, re.data(), im.data()), 0);
    return {fft.bitReverse, fft.bitReverse + n};
}

TEST(Fft, BitReversal) {
    CFft fft;
    // With 8 points an index has three bits: 1 is 001 and becomes 100, which is 4. With 32768
    // points it has fifteen, so 1 goes to 16384, and 32767, all ones, stays where it is.
    EXPECT_EQ(BitReverseOf(fft, 8), (std::vector<std::int32_t>{0, 4, 2, 6, 1, 5, 3, 7}));
    const auto big = BitReverseOf(fft, 32768);
    EXPECT_EQ(std::vector<std::int32_t>(big.begin(), big.begin() + 4),
              (std::vector<std::int32_t>{0, 16384, 8192, 24576}));
    EXPECT_EQ(big[32767], 32767);
}

TEST(Fft, SinTableOfFourPoints) {
    CFft fft;
    std::vector<double> re(4), im(4);
    ASSERT_EQ(fft.Forward(4, re.data(), im.data()), 0);
    // The table runs a quarter turn past the full circle, 4 + 4 / 4 = 5 entries.
    const double expected[] = {0.0, 1.0, 0.0, -1.0, 0.0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fft.sinTable[i], expected[i]) << i;  // -0.0 == 0.0
}

TEST(Fft, SinTableFollowsTheRecurrenceAndIsCloseToTheSine) {
    CFft fft;
    const int n = 32768;
    std::vector<double> re(n), im(n);
    ASSERT_EQ(fft.Forward(n, re.data(), im.data()), 0);
    const std::vector<double> expected = reference::SinTable(n);
    // Comparing bytes is stricter than comparing values: it also tells -0.0 from 0.0. The
    // recurrence must therefore keep its order of operations, since another order could round
    // differently.
    ASSERT_EQ(std::memcmp(fft.sinTable, expected.data(), expected.size() * sizeof(double)), 0);
    for (int k = 0; k < n + n / 4; ++k) {
        ASSERT_NEAR(fft.sinTable[k], std::sin(2.0 * kPi * k / n), 1e-14) << k;
    }
}

TEST(Fft, ConstantBlockGoesToBinZero) {
    CFft fft;
    const int n = 1024;
    std::vector<double> re(n, 3.25), im(n, 0.0);
    ASSERT_EQ(fft.Forward(n, re.data(), im.data()), 0);
    // The forward transform divides by n, so bin 0 holds the mean, 3.25, and not the sum of 3328.
    EXPECT_NEAR(re[0], 3.25, 1e-15);
    EXPECT_NEAR(im[0], 0.0, 1e-15);
    for (int i = 1; i < n; ++i) {
        ASSERT_NEAR(re[i], 0.0, 1e-14) << i;
        ASSERT_NEAR(im[i], 0.0, 1e-14) << i;
    }
}

TEST(Fft, CosineGivesHalfAmplitudeAtItsTwoBins) {
    const int n = 4096;
    // The cases run from the first bin to the last one below n / 2. At n / 2 itself the two bins k
    // and n - k would coincide and the expected values would not hold.
    for (const int k : {1, 37, 1000, n / 2 - 1}) {
        CFft fft;
        std::vector<double> re(n), im(n, 0.0), magnitude(n);
        // An amplitude of 2 is split evenly over bins k and n - k, which leaves a magnitude of 1
        // in each.
        for (int m = 0; m < n; ++m) re[m] = 2.0 * std::cos(2.0 * kPi * k * m / n);
        ASSERT_EQ(fft.Forward(n, re.data(), im.data()), 0);
        fft.Magnitude(n, re.data(), im.data(), magnitude.data());
        for (int i = 0; i < n; ++i) {
            const double expected = (i == k || i == n - k) ? 1.0 : 0.0;
            ASSERT_NEAR(magnitude[i], expected, 1e-12) << "k " << k << " bin " << i;
        }
    }
}

// Runs both directions at several lengths, with a new CFft each time so that the tables are built
// afresh. Equal bytes mean that even a regrouped sum in the transform can fail this test.
TEST(Fft, ForwardMatchesThePlainTransformBitForBit) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-30000.0, 30000.0);
    for (const int n : {4, 8, 16, 64, 1024, 32768}) {
        std::vector<double> re(n), im(n);
        for (int i = 0; i < n; ++i) {
            re[i] = value(random);
            im[i] = value(random) / 7.0;
        }
        for (const int inverse : {0, 1}) {
            std::vector<double> x = re, y = im, rx = re, ry = im;
            CFft fft;
            ASSERT_EQ(fft.Transform(inverse, n, x.data(), y.data()), 0);
            reference::Transform(inverse, n, rx.data(), ry.data());
            ASSERT_EQ(std::memcmp(x.data(), rx.data(), n * sizeof(double)), 0)
                << n << " " << inverse;
            ASSERT_EQ(std::memcmp(y.data(), ry.data(), n * sizeof(double)), 0)
                << n << " " << inverse;
        }
    }
}

TEST(Fft, InverseOfForwardReproducesTheInput) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    const int n = 2048;
    std::vector<double> re(n), im(n);
    for (int i = 0; i < n; ++i) {
        re[i] = value(random);
        im[i] = value(random);
    }
    std::vector<double> x = re, y = im;
    CFft fft;
    ASSERT_EQ(fft.Forward(n, x.data(), y.data()), 0);
    // The inverse must not scale again: the forward call has already divided by n, and the round
    // trip has to give back the input itself.
    ASSERT_EQ(fft.Transform(1, n, x.data(), y.data()), 0);
    for (int i = 0; i < n; ++i) {
        ASSERT_NEAR(x[i], re[i], 1e-13);
        ASSERT_NEAR(y[i], im[i], 1e-13);
    }
}

TEST(Fft, TablesAreBuiltOncePerLength) {
    CFft fft;
    std::vector<double> re(64), im(64);
    ASSERT_EQ(fft.Forward(64, re.data(), im.data()), 0);
    const double* table = fft.sinTable;
    EXPECT_EQ(fft.tableSize, 64);
    ASSERT_EQ(fft.Forward(64, re.data(), im.data()), 0);
    EXPECT_EQ(fft.sinTable, table);  // reused, not rebuilt
    ASSERT_EQ(fft.Forward(32, re.data(), im.data()), 0);
    EXPECT_EQ(fft.tableSize, 32);
    // Entry 8 is a quarter turn in a table for 32 points, so its sine is 1. In the old table for
    // 64 points it would be an eighth of a turn, about 0.707.
    EXPECT_EQ(fft.sinTable[32 / 4], 1.0);
}

// After a failed build tableSize must be -1, so that the next call builds the tables again instead
// of using a partial set. The data must also be unchanged, which lets the caller repeat the call
// with the same arrays.
TEST(Fft, FailedTableAllocationLeavesDataUntouchedAndIsRetried) {
    for (const int failures : {1, 2, 3, 4}) {
        CFft fft;
        std::vector<double> re(256, 1.5), im(256, -2.0);
        FailNextTableAllocations(failures);
        EXPECT_EQ(fft.Forward(256, re.data(), im.data()), 1) << failures;
        EXPECT_EQ(fft.tableSize, -1);
        EXPECT_EQ(re, std::vector<double>(256, 1.5));
        EXPECT_EQ(im, std::vector<double>(256, -2.0));
        EXPECT_EQ(fft.Forward(256, re.data(), im.data()), 0);
        EXPECT_EQ(fft.tableSize, 256);
        EXPECT_NEAR(re[0], 1.5, 1e-15);
    }
    // Clears the failure counter so that nothing is left over for later tests.
    FailNextTableAllocations(0);
}

// Usable lengths are powers of two from 4 upwards. Others must be refused before any data is
// touched: the arrays here hold only 16 values, while one case asks for 1000.
TEST(Fft, LengthsTheTablesCannotDescribeAreRefused) {
    for (const int n : {0, 1, 2, 3, 6, 12, 1000, -8}) {
        CFft fft;
        std::vector<double> re(16, 1.0), im(16, 0.0);
        EXPECT_EQ(fft.Transform(0, n, re.data(), im.data()), 1) << n;
        EXPECT_EQ(re, std::vector<double>(16, 1.0));
        EXPECT_EQ(fft.tableSize, -1);
    }
}

// Magnitude fills the output and returns the largest value, or 0.0 for a count of zero. The inputs
// are chosen for exact roots: 3 and 4 give 5, and -6 and 8 give 10.
TEST(Fft, MagnitudeOfZerosAndItsMaximum) {
    CFft fft;
    std::vector<double> zeros(8, 0.0), out(8, 5.0);
    EXPECT_EQ(fft.Magnitude(8, zeros.data(), zeros.data(), out.data()), 0.0);
    EXPECT_EQ(out, std::vector<double>(8, 0.0));
    const std::vector<double> re = {3.0, 0.0, -6.0}, im = {4.0, -1.0, 8.0};
    EXPECT_EQ(fft.Magnitude(3, re.data(), im.data(), out.data()), 10.0);
    EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + 3),
              (std::vector<double>{5.0, 1.0, 10.0}));
    EXPECT_EQ(fft.Magnitude(0, re.data(), im.data(), out.data()), 0.0);
}

TEST(Fft, HammingWindow) {
    CFft fft;
    std::vector<double> w(32768);
    EXPECT_EQ(fft.HammingWindow(32768, 32768, w.data()), 32768);
    EXPECT_NEAR(w[0], 0.08, 1e-16);
    EXPECT_NEAR(w[32767], 0.08, 1e-16);
    EXPECT_NEAR(w[16383], 0.99999999789, 1e-11);
    // With an even length the peak falls between the two middle samples, so they are equal and
    // both stay just under 1.
    EXPECT_EQ(w[16383], w[16384]);
    EXPECT_EQ(w, reference::HammingWindow(32768));
    // The result is the second argument, the number of weights that form the window, and not the
    // size of the array.
    EXPECT_EQ(fft.HammingWindow(4, 0, w.data()), 0);
    // count larger than n: the rest is cleared.
    std::vector<double> longer(8, 9.0);
    EXPECT_EQ(fft.HammingWindow(8, 4, longer.data()), 4);
    EXPECT_EQ(std::vector<double>(longer.begin() + 4, longer.end()), std::vector<double>(4, 0.0));
}

}  // namespace
