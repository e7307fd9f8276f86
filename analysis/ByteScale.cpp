#include "analysis/ByteScale.h"

#include <bit>
#include <cmath>

namespace {

constexpr int kByteLevels = 256;

struct Thresholds {
    double values[kByteLevels];

    Thresholds() : values{} {
        // Bisect over the bit patterns of non-negative doubles, which are
        // ordered like the values themselves.
        const auto top = std::bit_cast<std::uint64_t>(1.0e6);  // far into saturation
        for (int b = 1; b < kByteLevels; ++b) {
            std::uint64_t below = 0;  // LogByte(0.0) = 0 < b
            std::uint64_t atOrAbove = top;
            while (atOrAbove - below > 1) {
                const std::uint64_t mid = below + (atOrAbove - below) / 2;
                if (LogByte(std::bit_cast<double>(mid), kLogByteScale) >= b) {
                    atOrAbove = mid;
                } else {
                    below = mid;
                }
            }
            values[b] = std::bit_cast<double>(atOrAbove);
        }
    }
};

// Branch-free search of the largest b with thresholds[b] <= m.
inline BYTE ByteByThresholds(const double* thresholds, double m) {
    unsigned index = 0;
    for (unsigned step = kByteLevels / 2; step != 0; step /= 2) {
        index += (thresholds[index + step] <= m) ? step : 0u;
    }
    return static_cast<BYTE>(index);
}

}  // namespace

BYTE LogByte(double magnitude, double scale) {
    double v = std::log(magnitude + 1.0) * scale;
    if (v > 255.0) v = 255.0;
    return static_cast<BYTE>(static_cast<int>(v));
}

const double* LogByteThresholds() {
    static const Thresholds thresholds;
    return thresholds.values;
}

void MapLogBytes(const double* magnitudes, std::uint32_t count, double scale, BYTE* out) {
    if (scale != kLogByteScale) {
        for (std::uint32_t i = 0; i < count; ++i) out[i] = LogByte(magnitudes[i], scale);
        return;
    }
    const double* thresholds = LogByteThresholds();
    for (std::uint32_t i = 0; i < count; ++i) out[i] = ByteByThresholds(thresholds, magnitudes[i]);
}
