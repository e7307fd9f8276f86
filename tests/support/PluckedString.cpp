/*
 * Fills a ring buffer with seeded noise and reads it round and round, smoothing each slot as it is
 * read, so that the noise turns into a decaying pitched tone.
 */
#include "tests/support/PluckedString.h"

#include <cmath>

namespace testsupport {

namespace {

void FillBurst(std::vector<double>& line, PluckNoise noise, std::mt19937& random) {
    switch (noise) {
        case PluckNoise::UniformReal: {
            std::uniform_real_distribution<double> uniform(-1.0, 1.0);
            for (double& v : line) v = uniform(random);
            return;
        }
        case PluckNoise::Top24Bits:
            for (double& v : line) {
                // A draw of 2^31 becomes 2^23 after the shift, then 0.5, then 0.0; the largest
                // draw lands just under 1.
                v = static_cast<double>(random() >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
            }
            return;
    }
}

}  // namespace

// At 110 Hz and a rate of 44,100 the length is 400.9 - 0.5, rounded to 400 slots.
std::vector<double> PluckedString(double frequency, std::size_t count, std::mt19937& random,
                                  const PluckOptions& options) {
    // The averaging adds half a sample of delay to the line.
    const auto length = static_cast<std::size_t>(std::lround(options.rate / frequency - 0.5));
    std::vector<double> line(length);
    FillBurst(line, options.noise, random);
    if (options.removeDc) {
        double mean = 0.0;
        for (const double v : line) mean += v;
        mean /= static_cast<double>(length);
        for (double& v : line) v -= mean;
    }

    std::vector<double> out(count);
    std::size_t pos = 0;
    for (double& sample : out) {
        sample = options.amplitude * line[pos];
        const std::size_t next = (pos + 1) % length;
        // At the last slot `next` is 0, already rewritten in this pass: that is the value that
        // follows in time.
        line[pos] = options.damping * 0.5 * (line[pos] + line[next]);
        pos = next;
    }
    return out;
}

}  // namespace testsupport
