// The logarithmic byte scale of the spectrum: a magnitude m becomes
// floor(ln(m + 1) * scale), at most 255.
#pragma once

#include <cstdint>

#include "platform/wintypes.h"

// The scale the analyzer uses, for which the fast mapping is prepared.
constexpr double kLogByteScale = 40.0;

// The byte of one magnitude, computed directly from the expression.
BYTE LogByte(double magnitude, double scale);

// LogByteThresholds()[b] for b = 1..255 is the smallest double magnitude
// whose byte at kLogByteScale is b or more; entry 0 is 0.0 and entry 256 is
// infinity. Found once by bisection over doubles with LogByte itself, so
// comparing against them gives exactly the byte the expression gives,
// without a logarithm per bin.
const double* LogByteThresholds();

// out[i] = LogByte(magnitudes[i], scale) for i < count.
void MapLogBytes(const double* magnitudes, std::uint32_t count, double scale, BYTE* out);
