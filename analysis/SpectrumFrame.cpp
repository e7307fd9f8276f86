#include <algorithm>

#include "analysis/ByteScale.h"
#include "analysis/PitchAnalyzer.h"

namespace {

// Windowed samples from one contiguous stretch of the ring: little-endian
// signed 16-bit values.
void LoadRun(const BYTE* bytes, std::uint32_t count, const double* window, double* re) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto sample = static_cast<std::int16_t>(
            static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
        re[i] = static_cast<double>(sample) * window[i];
    }
}

}  // namespace

int CPitchAnalyzer::ComputeSpectrumFrame() {
    const std::uint32_t blockBytes = 2 * fftSize;
    if (BytesAvailable() < blockBytes) return 0;
    if (byteSpectrum == nullptr) return 0;
    LoadWindowedBlock();
    readPos = (readPos + blockBytes) % ringSize;

    const auto n = static_cast<std::int32_t>(fftSize);
    // Without its tables the transform leaves the block unanalysed; the block
    // is consumed all the same and the previous spectrum stays.
    if (fft.Forward(n, fftReal, fftImag) == 1) return 0;
    fft.Magnitude(n, fftReal, fftImag, magnitudes);
    MapLogBytes(magnitudes, halfFftSize, logScale, byteSpectrum);
    return 1;
}

void CPitchAnalyzer::LoadWindowedBlock() {
    // readPos only moves by whole blocks and the ring holds a whole number of
    // samples, so a sample never straddles the end of the ring: the block is
    // at most two contiguous runs.
    if (ringSize < 2) return;  // no whole sample to read
    std::uint32_t offset = readPos;
    std::uint32_t done = 0;
    while (done < fftSize) {
        const std::uint32_t run = std::min(fftSize - done, (ringSize - offset) / 2);
        LoadRun(ringBuffer + offset, run, window + done, fftReal + done);
        done += run;
        offset += 2 * run;
        if (offset + 1 >= ringSize) offset = 0;
    }
    std::fill(fftImag, fftImag + fftSize, 0.0);
}
