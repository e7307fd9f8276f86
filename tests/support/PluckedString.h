// A plucked string made in code (Karplus-Strong): a burst of seeded noise in
// a delay line of rate / frequency samples, each value replaced by the damped
// average of itself and the next one as it passes. The test programs differ
// in the noise of the burst, in its damping and in whether it keeps its DC;
// each one names what it uses, so that its recordings stay what they are.
#pragma once

#include <cstddef>
#include <random>
#include <vector>

namespace testsupport {

// How each value of the burst is drawn from the seeded generator.
enum class PluckNoise {
    // std::uniform_real_distribution<double> over [-1, 1).
    UniformReal,
    // The top 24 bits of one 32-bit draw, scaled to [-1, 1).
    Top24Bits,
};

struct PluckOptions {
    // Samples per second [default 44100].
    double rate = 44100.0;
    // The burst's peak, in the units of the output [default 1].
    double amplitude = 1.0;
    PluckNoise noise = PluckNoise::UniformReal;
    // Take the burst's mean away: a real string has no DC [default false].
    bool removeDc = false;
    // Gain of one pass through the line, applied to the average of two
    // neighbours [default 0.998].
    double damping = 0.998;
};

// `count` samples of a string plucked at `frequency` Hz, the burst drawn
// from `random`; a recording of several strings in turn passes the same
// generator on from one to the next.
std::vector<double> PluckedString(double frequency, std::size_t count, std::mt19937& random,
                                  const PluckOptions& options = {});

}  // namespace testsupport
