// Test sounds made in code, with fixed seeds, as 16-bit mono 44.1 kHz.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/wintypes.h"

namespace testaudio {

constexpr double kRate = 44100.0;
constexpr int kBlockSamples = 32768;

using Samples = std::vector<std::int16_t>;

// A plucked string (Karplus-Strong): a burst of seeded noise in a delay line
// of rate / frequency samples, averaged and slightly damped every period.
Samples Pluck(double frequency, int count, double amplitude, std::uint32_t seed);
Samples Sine(double frequency, int count, double amplitude, double phase = 0.0);
Samples WhiteNoise(int count, double amplitude, std::uint32_t seed);
// Full-scale square wave: alternating -32768 and 32767.
Samples Square(double frequency, int count);
Samples Constant(int count, std::int16_t value);
// Linear sweep from f0 to f1 Hz over the whole length.
Samples Chirp(double f0, double f1, int count, double amplitude);

// Little-endian bytes as the capture side writes them into the ring.
std::vector<BYTE> ToBytes(const Samples& samples);

}  // namespace testaudio
