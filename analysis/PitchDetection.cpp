#include <algorithm>

#include "analysis/PitchAnalyzer.h"

namespace {

constexpr int kCandidateBands = 12;

struct BandPeaks {
    BYTE peak[kBandCount];
    std::int32_t bin[kBandCount];
    int active;
};

// Strongest bin of every band above the noise level; bands whose peak does
// not exceed the threshold are marked inactive with a peak of 0.
// Bins outside the written half of the spectrum are never scanned, whatever
// the edges say.
BandPeaks FindBandPeaks(const BYTE* spectrum, std::int32_t bins, const std::int32_t* edges,
                        std::int32_t level) {
    BandPeaks bands{};
    const auto start = static_cast<BYTE>(level);
    const auto threshold = static_cast<BYTE>(static_cast<std::int32_t>(level * 2.5));
    for (int b = 0; b < kBandCount; ++b) {
        BYTE peak = start;
        std::int32_t peakBin = 0;
        const std::int32_t end = std::min(edges[b + 1], bins);
        for (std::int32_t k = std::max(edges[b], 0); k < end; ++k) {
            if (spectrum[k] > peak) {
                peak = spectrum[k];
                peakBin = k;
            }
        }
        bands.bin[b] = peakBin;
        if (peak > threshold) {
            bands.peak[b] = peak;
            ++bands.active;
        } else {
            bands.peak[b] = 0;
        }
    }
    return bands;
}

bool HarmonicMatches(const BandPeaks& bands, int h, std::int32_t twice) {
    if (h >= kBandCount || bands.peak[h] == 0) return false;
    return bands.bin[h] - 1 <= twice && twice <= bands.bin[h] + 1;
}

// The peak bin of harmonic band h refined to half-bin resolution: a
// neighbour stronger than the other neighbour and than the reference byte
// pulls the estimate half a bin towards it. Returns the bin index doubled.
std::int32_t RefinedHarmonicBin(const BYTE* spectrum, const BandPeaks& bands, int h, BYTE ref) {
    const std::int32_t centre = bands.bin[h];
    const std::int32_t lo = centre - 1;
    const std::int32_t hi = centre + 1;
    if (spectrum[lo] > spectrum[hi]) return spectrum[lo] > ref ? lo : centre;
    if (spectrum[lo] < spectrum[hi]) return spectrum[hi] > ref ? hi : centre;
    return centre;
}

// Lowest candidate band whose second harmonic peaks in band 2p or 2p + 1
// (band 1 alone for p = 0); false when no candidate is confirmed.
bool ConfirmedFrequency(const BYTE* spectrum, const BandPeaks& bands, double binWidth,
                        double& frequency) {
    for (int p = 0; p < kCandidateBands; ++p) {
        if (bands.peak[p] == 0) continue;
        const std::int32_t twice = 2 * bands.bin[p];
        const int first = p == 0 ? 1 : 2 * p;
        const int last = p == 0 ? 1 : 2 * p + 1;
        for (int h = first; h <= last; ++h) {
            if (!HarmonicMatches(bands, h, twice)) continue;
            const BYTE ref = p == 0 ? bands.peak[1] : bands.peak[p];
            const std::int32_t bin = RefinedHarmonicBin(spectrum, bands, h, ref);
            frequency = (bin / 2.0) * binWidth;
            return true;
        }
    }
    return false;
}

std::int32_t NearestNote(const double* table, double frequency) {
    int i = 0;
    while (i < kNoteCount && frequency > table[i]) ++i;
    if (i == kNoteCount) return kNoteCount;
    // Strictly closer to the lower entry; a tie goes to the upper one.
    if (i > 0 && (frequency - table[i - 1]) < (table[i] - frequency)) return i - 1;
    return i;
}

DeviationClass ClassifyDeviation(const double* table, std::int32_t n, double frequency) {
    const double d = table[n] - frequency;
    if (d > 0) {
        const double sLow = (table[n] - table[n - 1]) / 100;
        if (d >= 40 * sLow) return Low40;
        if (d >= 20 * sLow) return Low20;
        if (d >= 10 * sLow) return Low10;
        return InTune;
    }
    if (d < 0) {
        const double sHigh = (table[n + 1] - table[n]) / 100;
        if (-d >= 40 * sHigh) return High40;
        if (-d >= 20 * sHigh) return High20;
        if (-d >= 10 * sHigh) return High10;
        return InTune;
    }
    return InTune;
}

}  // namespace

PitchResult CPitchAnalyzer::DetectPitch() const {
    return DetectPitch(CurrentSettings());
}

PitchResult CPitchAnalyzer::DetectPitch(const AnalysisSettings& settings) const {
    PitchResult result{0.0, -1, NoNote};
    if (byteSpectrum == nullptr) return result;

    // Within 0..100 an active band's peak always comes from a bin of the
    // band; outside it the byte conversions would wrap and let a band count
    // as active at bin 0, whose lower neighbour lies before the spectrum.
    const std::int32_t level =
        std::clamp(settings.noiseLevel, kLowestNoiseLevel, kHighestNoiseLevel);
    const BandPeaks bands = FindBandPeaks(byteSpectrum, static_cast<std::int32_t>(halfFftSize),
                                          settings.bandEdges, level);

    if (bands.active >= 2) {
        if (!ConfirmedFrequency(byteSpectrum, bands, binWidth, result.frequency)) return result;
    } else if (bands.active == 1) {
        const int b = static_cast<int>(
            std::find_if(bands.peak, bands.peak + kBandCount, [](BYTE peak) { return peak != 0; }) -
            bands.peak);
        result.frequency = bands.bin[b] * binWidth;
    } else {
        return result;
    }

    result.noteIndex = NearestNote(noteTable, result.frequency);
    if (IsNamedNote(result.noteIndex)) {
        result.deviation = ClassifyDeviation(noteTable, result.noteIndex, result.frequency);
    }
    return result;
}
