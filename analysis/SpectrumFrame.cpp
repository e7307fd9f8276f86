#include <algorithm>

#include "analysis/ByteScale.h"
#include "analysis/PitchAnalyzer.h"

namespace {

// Offset one byte or sample further on in the ring; offset < ringSize.
std::uint32_t Wrap(std::uint32_t offset, std::uint32_t ringSize) {
    return offset >= ringSize ? offset - ringSize : offset;
}

// The little-endian signed 16-bit sample at offset. Blocks start at even
// offsets of an even-sized ring, so the high byte is the next byte in
// memory; it wraps to the ring's start all the same should it ever not.
std::int16_t SampleAt(const BYTE* ring, std::uint32_t ringSize, std::uint32_t offset) {
    const BYTE low = ring[offset];
    const BYTE high = ring[Wrap(offset + 1, ringSize)];
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

// Windowed samples of one contiguous stretch of the ring.
void LoadRun(const BYTE* bytes, std::uint32_t count, const double* window, double* out) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto sample = static_cast<std::int16_t>(
            static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
        out[i] = static_cast<double>(sample) * window[i];
    }
}

// out[j] = in[permutation[j]] for the bit-reversal permutation of n
// elements. Visited in tiles of 8 x 8: for fixed middle bits of j, the eight
// values of its top three bits and of its low three bits, so the 64 reads
// come from eight whole cache lines (the top bits of j are the low bits of
// its reversal) and the 64 writes go to eight.
void GatherBitReversed(const double* in, const std::int32_t* permutation, std::uint32_t n,
                       double* out) {
    constexpr std::uint32_t kTile = 8;
    if (n < kTile * kTile) {
        for (std::uint32_t j = 0; j < n; ++j) out[j] = in[permutation[j]];
        return;
    }
    const std::uint32_t eighth = n / kTile;
    for (std::uint32_t middle = 0; middle < eighth; middle += kTile) {
        for (std::uint32_t top = 0; top < n; top += eighth) {
            for (std::uint32_t low = 0; low < kTile; ++low) {
                const std::uint32_t j = top + middle + low;
                out[j] = in[permutation[j]];
            }
        }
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
    // Windowed in order into fftImag (free until the transform), then moved
    // to fftReal in bit-reversed order: element j is sample permutation[j],
    // the bit reversal being its own inverse.
    LoadWindowedInto(fftImag);
    GatherBitReversed(fftImag, permutation, fftSize, fftReal);
    std::fill(fftImag, fftImag + fftSize, 0.0);
    readPos = (readPos + blockBytes) % ringSize;

    fft.TransformPermuted(0, n, fftReal, fftImag);
    fft.Magnitude(n, fftReal, fftImag, magnitudes);
    MapLogBytes(magnitudes, halfFftSize, logScale, byteSpectrum);
    return 1;
}

void CPitchAnalyzer::LoadWindowedBlock() {
    LoadWindowedInto(fftReal);
    std::fill(fftImag, fftImag + fftSize, 0.0);
}

void CPitchAnalyzer::LoadWindowedInto(double* out) const {
    if (ringSize < 2) {  // no whole sample to read
        std::fill(out, out + fftSize, 0.0);
        return;
    }
    // Blocks start at even offsets of an even-sized ring, so the block is at
    // most two contiguous runs; a sample that began on the ring's last byte
    // would take its high byte from the ring's start.
    std::uint32_t offset = readPos;
    std::uint32_t done = 0;
    while (done < fftSize) {
        if (offset + 1 >= ringSize) {
            out[done] = static_cast<double>(SampleAt(ringBuffer, ringSize, offset)) * window[done];
            ++done;
            offset = Wrap(offset + 2, ringSize);
            continue;
        }
        const std::uint32_t run = std::min(fftSize - done, (ringSize - offset) / 2);
        LoadRun(ringBuffer + offset, run, window + done, out + done);
        done += run;
        offset = Wrap(offset + 2 * run, ringSize);
    }
}
