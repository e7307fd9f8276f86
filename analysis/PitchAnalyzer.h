// The pitch analysis engine: sample ring, spectrum frames, pitch detection,
// note table and note names. Needs no platform service beyond plain types.
#pragma once

#include <cstdint>
#include <mutex>

#include "analysis/Display.h"
#include "analysis/Fft.h"
#include "analysis/Settings.h"
#include "capture/WaveFormat.h"
#include "platform/wintypes.h"

class CDC;  // device context of the window layer; drawing is defined there

enum DeviationClass : std::int32_t {
    NoNote = 0,
    Low40 = 1,
    Low20 = 2,
    Low10 = 3,
    InTune = 4,
    High10 = 5,
    High20 = 6,
    High40 = 7,
};

constexpr int kBandCount = 23;
constexpr int kBandEdgeCount = 24;
constexpr int kNoteCount = 90;
constexpr int kShortNameSize = 12;
constexpr int kLongNameSize = 24;
// Large enough for every text FormatHz produces for any double.
constexpr int kHzTextSize = 330;

struct PitchResult {
    double frequency;
    std::int32_t noteIndex;
    DeviationClass deviation;
};

// The settings one detection pass works with, taken together so that a change
// from the window thread never mixes old and new values inside a pass.
struct AnalysisSettings {
    std::int32_t range;
    std::int32_t bandEdges[kBandEdgeCount];
    std::int32_t noiseLevel;
    std::int32_t notation;
};

class CPitchAnalyzer {
public:
    CPitchAnalyzer();
    virtual ~CPitchAnalyzer();
    CPitchAnalyzer(const CPitchAnalyzer&) = delete;
    CPitchAnalyzer& operator=(const CPitchAnalyzer&) = delete;

    // Configuration. Setters store what they are given; callers apply limits.
    void SetFftSize(std::uint32_t n);
    void SetSampleRate(std::uint32_t rate);
    void SetRange(std::int32_t r);
    void SetNoiseLevel(std::int32_t level);
    void SetA4Frequency(std::int32_t hz);
    void SetNotation(std::int32_t n);

    // Sample ring.
    void AllocateRing();
    void FreeRing();
    bool WriteSamples(const BYTE* data, std::uint32_t length);
    std::uint32_t BytesAvailable() const;

    // Spectrum frame: 1 when a block was turned into byteSpectrum.
    int ComputeSpectrumFrame();
    void LoadWindowedBlock();

    // Pitch detection on the latest frame, with the settings of this moment.
    PitchResult DetectPitch() const;
    // The settings as one consistent set (safe from another thread).
    AnalysisSettings CurrentSettings() const;
    // Detection with a given set of settings.
    PitchResult DetectPitch(const AnalysisSettings& settings) const;

    // Note table and names.
    void BuildNoteTable();
    void InitNoteNames();

    // "%-10lf" of value into buffer (at least kHzTextSize bytes); returns buffer.
    static char* FormatHz(double value, char* buffer);

    // Drawing and publication; defined by the window code.
    void DrawMeter(CDC* dc, int state);
    void DrawStrings(CDC* dc, int value);
    void DetectAndShow(CDC* dc);

    // Fields, in the order of the record.
    BYTE* ringBuffer;
    std::uint32_t ringSize;
    std::uint32_t readPos;
    std::uint32_t writePos;
    CWaveFormat waveFormat;
    CFft fft;
    std::uint32_t fftSize;
    std::uint32_t halfFftSize;
    std::uint32_t sampleRate;
    std::int32_t bandEdges[kBandEdgeCount];
    std::int32_t noiseLevel;
    std::int32_t a4Frequency;
    std::int32_t notation;
    std::int32_t range;
    char longNoteNames[kNotationCount][kPitchClassCount][kLongNameSize];
    char shortNoteNames[kNotationCount][kPitchClassCount][kShortNameSize];
    double binWidth;
    double noteTable[kNoteCount];
    double* fftReal;
    double* fftImag;
    double* magnitudes;
    double* window;
    BYTE* byteSpectrum;
    double logScale;
    RECT meterRects[kMeterSegmentCount];
    RECT guitarStringRects[kGuitarStringCount];
    RECT bassStringRects[kBassStringCount];

private:
    // The windowed block at readPos, in order, into out (fftSize doubles).
    void LoadWindowedInto(double* out) const;

    // Band edges for a band width in Hz at the current binWidth.
    void EdgesForWidth(double width, std::int32_t (&edges)[kBandEdgeCount]) const;

    // Guards range, bandEdges, noiseLevel and notation between the window
    // thread's setters and a detection pass on the worker. Held only for the
    // copy of a few words, never while anything waits for the window thread.
    mutable std::mutex settingsGuard;
};
