// Conversion of a full-scale sample (1.0 is the top of the 16-bit range) to
// the tuner's signed 16-bit sample: rounded to nearest (halves away from
// zero) and clipped; NaN becomes silence.
#pragma once

#include <cmath>
#include <cstdint>

inline std::int16_t ToPcm16(double fullScale) {
    const double v = fullScale * 32768.0;
    if (std::isnan(v)) return 0;
    if (v >= 32767.0) return 32767;
    if (v <= -32768.0) return -32768;
    return static_cast<std::int16_t>(std::round(v));
}
