// A plain, line-by-line transcription of the analysis algorithms (transform
// with its table recurrence, window, magnitude, log bytes, detection), kept
// deliberately slow and simple. The engine's faster code must give the very
// same doubles and bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/PitchAnalyzer.h"

namespace reference {

std::vector<double> SinTable(int n);
std::vector<int> BitReverse(int n);
// In place; forward (inverse = 0) scales by 1/n.
void Transform(int inverse, int n, double* x, double* y);
std::vector<double> HammingWindow(int n);

// The byte spectrum (n / 2 entries) of one block of n 16-bit samples.
std::vector<BYTE> ByteSpectrum(const std::int16_t* samples, int n);

// Detection on a byte spectrum with the given edges, noise level (already
// within 0..100), bin width and note table.
PitchResult Detect(const BYTE* spectrum, const std::int32_t* edges, std::int32_t noiseLevel,
                   double binWidth, const double* noteTable);

}  // namespace reference
