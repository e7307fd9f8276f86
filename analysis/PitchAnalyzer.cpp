/*
 * Sets up and tears down the analyzer's buffers and holds its adjustable settings. The transform
 * size and sample rate together give the bin width, from which the band edges are counted in bins,
 * so a change to either rebuilds the note table and puts the range back to its default. Range,
 * band edges, noise level and notation are handed out as one copied snapshot under settingsGuard,
 * so an analysis can work from a consistent set without holding the lock.
 */
#include "analysis/PitchAnalyzer.h"

#include <algorithm>
#include <cstring>

#include "analysis/ByteScale.h"

namespace {

// Band width in Hz of each analysis range; any value but Low and Middle
// analyses with the widest bands.
double BandWidthOf(std::int32_t range) {
    if (range == ToInt(EmphasisRange::Low)) return 40.0;
    if (range == ToInt(EmphasisRange::Middle)) return 100.0;
    return 400.0;
}

}  // namespace

CPitchAnalyzer::CPitchAnalyzer()
    : ringBuffer(nullptr),
      ringSize(0),
      readPos(0),
      writePos(0),
      fftSize(0),
      halfFftSize(0),
      sampleRate(0),
      bandEdges{},
      noiseLevel(0),
      a4Frequency(0),
      notation(0),
      range(ToInt(kDefaultRange)),
      longNoteNames{},
      shortNoteNames{},
      binWidth(0.0),
      noteTable{},
      fftReal(nullptr),
      fftImag(nullptr),
      magnitudes(nullptr),
      window(nullptr),
      byteSpectrum(nullptr),
      logScale(0.0) {
    std::copy(std::begin(kMeterRects), std::end(kMeterRects), meterRects);
    std::copy(std::begin(kGuitarStringRects), std::end(kGuitarStringRects), guitarStringRects);
    std::copy(std::begin(kBassStringRects), std::end(kBassStringRects), bassStringRects);

    logScale = 40.0;
    noiseLevel = kDefaultNoiseLevel;
    a4Frequency = kDefaultA4Frequency;
    notation = ToInt(kDefaultNotation);
    // Must be set before SetFftSize, which divides it by the size to get the bin width;
    // a4Frequency likewise, since the note table is scaled by it there. SetSampleRate in turn
    // divides by fftSize, so it has to follow SetFftSize.
    sampleRate = 44100;
    InitNoteNames();
    SetFftSize(32768);
    SetSampleRate(44100);
    AllocateRing();
    // The byte mapping's tables are found once per process; doing it here
    // keeps that work off the first frame.
    LogByteThresholds();
}

CPitchAnalyzer::~CPitchAnalyzer() {
    delete[] fftReal;
    delete[] fftImag;
    delete[] magnitudes;
    delete[] window;
    FreeRing();
    delete[] byteSpectrum;
}

void CPitchAnalyzer::SetFftSize(std::uint32_t n) {
    delete[] fftReal;
    delete[] fftImag;
    delete[] magnitudes;
    delete[] window;
    // Cleared so that a throwing allocation below leaves null pointers, not freed ones, for the
    // destructor to delete.
    fftReal = fftImag = magnitudes = window = nullptr;

    fftSize = n;
    halfFftSize = n >> 1;
    binWidth = static_cast<double>(sampleRate) / static_cast<double>(fftSize);
    BuildNoteTable();
    range = ToInt(kDefaultRange);
    // Needs the new binWidth, because the edges are bin numbers and the old ones would mark other
    // frequencies.
    SetRange(ToInt(kDefaultRange));

    fftReal = new double[n];
    fftImag = new double[n];
    magnitudes = new double[n];
    window = new double[n];

    delete[] byteSpectrum;
    byteSpectrum = nullptr;
    byteSpectrum = new BYTE[n]();

    const auto count = static_cast<std::int32_t>(n);
    fft.HammingWindow(count, count, window);
}

void CPitchAnalyzer::SetSampleRate(std::uint32_t rate) {
    sampleRate = rate;
    binWidth = static_cast<double>(rate) / static_cast<double>(fftSize);
    BuildNoteTable();
    range = ToInt(kDefaultRange);
    SetRange(ToInt(kDefaultRange));
}

void CPitchAnalyzer::EdgesForWidth(double width, std::int32_t (&edges)[kBandEdgeCount]) const {
    // Truncated once, so every band spans the same whole number of bins.
    const auto step = static_cast<std::int32_t>(width / binWidth);
    // At 44100 Hz and 32768 points a bin is about 1.346 Hz, so a 40 Hz width gives 29.7, cut to
    // 29, and edges 0, 29, 58 and so on.
    for (std::int32_t i = 0; i < kBandEdgeCount; ++i) edges[i] = step * i;
}

void CPitchAnalyzer::SetRange(std::int32_t r) {
    std::int32_t edges[kBandEdgeCount];
    // Worked out before locking, so the lock covers only the copy.
    EdgesForWidth(BandWidthOf(r), edges);
    const std::lock_guard<std::mutex> lock(settingsGuard);
    range = r;
    std::memcpy(bandEdges, edges, sizeof bandEdges);
}

void CPitchAnalyzer::SetNoiseLevel(std::int32_t level) {
    const std::lock_guard<std::mutex> lock(settingsGuard);
    noiseLevel = level;
}

void CPitchAnalyzer::SetA4Frequency(std::int32_t hz) {
    a4Frequency = hz;
    // Scales the fixed base table, not the current one, so repeated changes do not compound.
    BuildNoteTable();
}

void CPitchAnalyzer::SetNotation(std::int32_t n) {
    const std::lock_guard<std::mutex> lock(settingsGuard);
    notation = n;
}

AnalysisSettings CPitchAnalyzer::CurrentSettings() const {
    AnalysisSettings settings;
    const std::lock_guard<std::mutex> lock(settingsGuard);
    settings.range = range;
    std::memcpy(settings.bandEdges, bandEdges, sizeof settings.bandEdges);
    settings.noiseLevel = noiseLevel;
    settings.notation = notation;
    return settings;
}
