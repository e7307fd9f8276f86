#include "analysis/ByteScale.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "analysis/RoundedMath.h"

namespace {

constexpr int kByteLevels = 256;

// The bits of one type read as another. std::bit_cast would do, but the
// WebAssembly toolchain's standard library (emscripten 3.1.6) lacks it.
template <class To, class From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// The fast mapping splits magnitudes from 2^-6 (below e^(1/40) - 1, still
// byte 0) to 2^10 (far into saturation) into intervals of 2^-9 of their
// value: the top 9 mantissa bits and the exponent select one. Across such an
// interval 40 * ln(1 + m) grows by less than 0.08, so the byte takes at most
// two neighbouring values there, and one threshold decides which.
constexpr int kMantissaBits = 52;
constexpr int kIntervalBits = 9;
constexpr double kFirstInterval = 0.015625;          // 2^-6
constexpr int kIntervalCount = 16 << kIntervalBits;  // 16 binades up to 2^10

struct Tables {
    // values[b]: smallest magnitude of byte b or more; values[256] = infinity.
    double values[kByteLevels + 1];
    // Byte at the lower end of each interval; the last entry, 255, serves
    // every magnitude from 2^10 upwards.
    BYTE intervalBytes[kIntervalCount + 1];

    Tables() : values{}, intervalBytes{} {
        // Bisect over the bit patterns of non-negative doubles, which are
        // ordered like the values themselves. The step of byte b lies near
        // e^(b/40) - 1: a bracket of a few thousand doubles around it, once
        // confirmed, leaves a dozen halvings instead of sixty.
        const auto top = BitCast<std::uint64_t>(1.0e6);  // far into saturation
        constexpr std::uint64_t kBracket = 4096;
        for (int b = 1; b < kByteLevels; ++b) {
            std::uint64_t below = 0;  // LogByte(0.0) = 0 < b
            std::uint64_t atOrAbove = top;
            const auto guess =
                BitCast<std::uint64_t>(std::expm1(static_cast<double>(b) / kLogByteScale));
            if (LogByte(BitCast<double>(guess - kBracket), kLogByteScale) < b &&
                LogByte(BitCast<double>(guess + kBracket), kLogByteScale) >= b) {
                below = guess - kBracket;
                atOrAbove = guess + kBracket;
            }
            while (atOrAbove - below > 1) {
                const std::uint64_t mid = below + (atOrAbove - below) / 2;
                if (LogByte(BitCast<double>(mid), kLogByteScale) >= b) {
                    atOrAbove = mid;
                } else {
                    below = mid;
                }
            }
            values[b] = BitCast<double>(atOrAbove);
        }
        values[kByteLevels] = std::numeric_limits<double>::infinity();

        // The byte of each interval's start, from the steps just found: the
        // expression rises with the magnitude, so it is the number of steps
        // at or below the start.
        const auto first = BitCast<std::int64_t>(kFirstInterval);
        for (int key = 0; key < kIntervalCount; ++key) {
            const double start = BitCast<double>(
                first + (static_cast<std::int64_t>(key) << (kMantissaBits - kIntervalBits)));
            const double* step = std::upper_bound(values + 1, values + kByteLevels, start);
            intervalBytes[key] = static_cast<BYTE>(step - (values + 1));
        }
        intervalBytes[kIntervalCount] = 255;
    }
};

const Tables& TheTables() {
    static const Tables tables;
    return tables;
}

// The byte of magnitude m: the interval's lower byte, one more when m
// reaches the next threshold. Magnitudes below 2^-6 fall in interval 0.
inline BYTE ByteByIntervals(const Tables& t, double m) {
    const std::int64_t offset = BitCast<std::int64_t>(m) - BitCast<std::int64_t>(kFirstInterval);
    const std::int64_t key =
        std::clamp<std::int64_t>(offset >> (kMantissaBits - kIntervalBits), 0, kIntervalCount);
    const BYTE low = t.intervalBytes[key];
    return static_cast<BYTE>(low + (m >= t.values[low + 1] ? 1 : 0));
}

}  // namespace

BYTE LogByte(double magnitude, double scale) {
    // The logarithm is the same bits on every system, and with it the
    // thresholds found from it (see RoundedMath.h).
    double v = RoundedLog(magnitude + 1.0) * scale;
    if (v > 255.0) v = 255.0;
    return static_cast<BYTE>(static_cast<int>(v));
}

const double* LogByteThresholds() {
    return TheTables().values;
}

void MapLogBytes(const double* magnitudes, std::uint32_t count, double scale, BYTE* out) {
    if (scale != kLogByteScale) {
        for (std::uint32_t i = 0; i < count; ++i) out[i] = LogByte(magnitudes[i], scale);
        return;
    }
    const Tables& tables = TheTables();
    for (std::uint32_t i = 0; i < count; ++i) out[i] = ByteByIntervals(tables, magnitudes[i]);
}
