/*
 * Generates the test sounds as 16-bit samples at kRate and converts them to the byte order the
 * ring takes. The computed waveforms pass through Clip, while the square wave and the constant
 * write their sample values directly. Random sounds start a new generator from the caller's seed
 * on each call, so they do not depend on which sounds were made before.
 */
#include "TestAudio.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "tests/support/PluckedString.h"

namespace testaudio {

namespace {

constexpr double kPi = 3.141592653589793;

// Rounds to the nearest integer and limits before narrowing, so 40000.0 becomes 32767 instead of
// wrapping to a negative sample. The L suffixes match the long that lround returns, as std::clamp
// needs a single type.
std::int16_t Clip(double v) {
    return static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

}  // namespace

Samples Pluck(double frequency, int count, double amplitude, std::uint32_t seed) {
    std::mt19937 random(seed);
    const std::vector<double> plucked =
        testsupport::PluckedString(frequency, static_cast<std::size_t>(count), random,
                                   {.rate = kRate,
                                    .amplitude = amplitude,
                                    .noise = testsupport::PluckNoise::UniformReal,
                                    .damping = 0.996});
    Samples out(plucked.size());
    std::transform(plucked.begin(), plucked.end(), out.begin(), Clip);
    return out;
}

Samples Sine(double frequency, int count, double amplitude, double phase) {
    Samples out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        out[static_cast<std::size_t>(i)] =
            Clip(amplitude * std::sin(2.0 * kPi * frequency * i / kRate + phase));
    }
    return out;
}

Samples WhiteNoise(int count, double amplitude, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    Samples out(static_cast<std::size_t>(count));
    for (auto& s : out) s = Clip(amplitude * noise(random));
    return out;
}

// The fraction of the current period picks the level. At 110 Hz, sample 200 is at 0.4989 and still
// high, and sample 201 is at 0.5014 and low.
Samples Square(double frequency, int count) {
    Samples out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double phase = std::fmod(frequency * i / kRate, 1.0);
        out[static_cast<std::size_t>(i)] = phase < 0.5 ? std::int16_t{32767} : std::int16_t{-32768};
    }
    return out;
}

Samples Constant(int count, std::int16_t value) {
    return Samples(static_cast<std::size_t>(count), value);
}

Samples Chirp(double f0, double f1, int count, double amplitude) {
    Samples out(static_cast<std::size_t>(count));
    const double seconds = count / kRate;
    for (int i = 0; i < count; ++i) {
        const double t = i / kRate;
        // The phase is the integral of the frequency f0 + (f1 - f0) * t / seconds, hence the 2 in
        // the divisor. Without it the sweep would end at 2 * f1 - f0 instead of f1.
        const double phase = 2.0 * kPi * (f0 * t + (f1 - f0) * t * t / (2.0 * seconds));
        out[static_cast<std::size_t>(i)] = Clip(amplitude * std::sin(phase));
    }
    return out;
}

std::vector<BYTE> ToBytes(const Samples& samples) {
    std::vector<BYTE> bytes(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Going through the unsigned type keeps the shift free of sign bits: -2 becomes 0xFFFE and
        // is stored as FE, FF whatever the host's byte order.
        const auto u = static_cast<std::uint16_t>(samples[i]);
        bytes[2 * i] = static_cast<BYTE>(u & 0xFF);
        bytes[2 * i + 1] = static_cast<BYTE>(u >> 8);
    }
    return bytes;
}

}  // namespace testaudio
