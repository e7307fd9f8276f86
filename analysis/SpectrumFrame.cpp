#include <algorithm>

#include "analysis/ByteScale.h"
#include "analysis/PitchAnalyzer.h"

namespace {

// Offset one byte or sample further on in the ring; offset < ringSize.
std::uint32_t Wrap(std::uint32_t offset, std::uint32_t ringSize) {
    return offset >= ringSize ? offset - ringSize : offset;
}

std::uint32_t NextSample(std::uint32_t offset, std::uint32_t ringSize) {
    return Wrap(offset + 2, ringSize);
}

// The little-endian signed 16-bit sample at offset. Blocks start at even
// offsets of an even-sized ring, so the high byte is the next byte in
// memory; it wraps to the ring's start all the same should it ever not.
std::int16_t SampleAt(const BYTE* ring, std::uint32_t ringSize, std::uint32_t offset) {
    const BYTE low = ring[offset];
    const BYTE high = ring[Wrap(offset + 1, ringSize)];
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

// The windowed block in bit-reversed order: element j is windowed sample
// permutation[j] (a permutation is its own inverse here), read from the ring
// at readPos with wrap-around. Writing in order and reading scattered keeps
// the stores sequential.
void LoadPermuted(const BYTE* ring, std::uint32_t ringSize, std::uint32_t readPos,
                  std::uint32_t count, const double* window, const std::int32_t* permutation,
                  double* re) {
    for (std::uint32_t j = 0; j < count; ++j) {
        const auto i = static_cast<std::uint32_t>(permutation[j]);
        const std::uint32_t offset = Wrap(readPos + 2 * i, ringSize);
        re[j] = static_cast<double>(SampleAt(ring, ringSize, offset)) * window[i];
    }
}

}  // namespace

int CPitchAnalyzer::ComputeSpectrumFrame() {
    const std::uint32_t blockBytes = 2 * fftSize;
    if (BytesAvailable() < blockBytes) return 0;
    if (byteSpectrum == nullptr) return 0;

    // The block goes straight into bit-reversed order, so the transform needs
    // no permutation pass of its own; the doubles are the same.
    const auto n = static_cast<std::int32_t>(fftSize);
    const std::int32_t* permutation = fft.BitReversalFor(n);
    if (permutation == nullptr) {
        // Without its tables the transform leaves the block unanalysed; the
        // block is consumed all the same and the previous spectrum stays.
        LoadWindowedBlock();
        readPos = (readPos + blockBytes) % ringSize;
        return 0;
    }
    LoadPermuted(ringBuffer, ringSize, readPos, fftSize, window, permutation, fftReal);
    std::fill(fftImag, fftImag + fftSize, 0.0);
    readPos = (readPos + blockBytes) % ringSize;

    fft.TransformPermuted(0, n, fftReal, fftImag);
    fft.Magnitude(n, fftReal, fftImag, magnitudes);
    MapLogBytes(magnitudes, halfFftSize, logScale, byteSpectrum);
    return 1;
}

void CPitchAnalyzer::LoadWindowedBlock() {
    std::uint32_t offset = readPos;
    for (std::uint32_t i = 0; i < fftSize; ++i) {
        fftReal[i] = static_cast<double>(SampleAt(ringBuffer, ringSize, offset)) * window[i];
        fftImag[i] = 0.0;
        offset = NextSample(offset, ringSize);
    }
}
