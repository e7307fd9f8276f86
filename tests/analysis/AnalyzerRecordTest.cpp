/*
 * Pins the public state of CPitchAnalyzer: the values after construction, and what each tested
 * setter changes or leaves alone. The tests read the fields directly, since later steps depend on
 * exact sizes, band edges and table contents. Band edges recur throughout: they are whole
 * multiples of one truncated step, which depends on the range and on the bin width, and so on
 * sample rate and transform length. Analyzers are created on the heap, one per test or per case,
 * so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "analysis/PitchAnalyzer.h"
#include "tests/SettingNumbers.h"

namespace {

// Copies the array into a vector so that one comparison covers every edge and a failure prints
// them all.
std::vector<std::int32_t> Edges(const CPitchAnalyzer& a) {
    return {std::begin(a.bandEdges), std::end(a.bandEdges)};
}

// Edge i lies at step * i, starting at bin 0. A step of 74 gives 0, 74, 148 and so on up to 74 *
// 23 = 1702.
std::vector<std::int32_t> EdgesOfStep(std::int32_t step) {
    std::vector<std::int32_t> edges;
    for (std::int32_t i = 0; i < kBandEdgeCount; ++i) edges.push_back(step * i);
    return edges;
}

// The defaults hang together: 44100 / 32768 gives the bin width, and 100 Hz divided by it is 74.3,
// cut to the step of 74. The ring of 352800 bytes holds four seconds at 88200 bytes per second.
TEST(AnalyzerRecord, ConstructionDefaults) {
    auto a = std::make_unique<CPitchAnalyzer>();
    EXPECT_EQ(a->fftSize, 32768u);
    EXPECT_EQ(a->halfFftSize, 16384u);
    EXPECT_EQ(a->sampleRate, 44100u);
    // Exact comparison is sound here because dividing by a power of two loses no bits.
    EXPECT_EQ(a->binWidth, 1.3458251953125);
    EXPECT_EQ(a->range, kMiddle);
    EXPECT_EQ(Edges(*a), EdgesOfStep(74));
    EXPECT_EQ(a->bandEdges[23], 1702);
    EXPECT_EQ(a->noiseLevel, 12);
    EXPECT_EQ(a->a4Frequency, 440);
    EXPECT_EQ(a->notation, kEnglish);
    EXPECT_EQ(a->logScale, 40.0);
    EXPECT_EQ(a->ringSize, 352800u);
    EXPECT_EQ(a->readPos, 0u);
    EXPECT_EQ(a->writePos, 0u);
    EXPECT_TRUE(
        std::all_of(a->ringBuffer, a->ringBuffer + a->ringSize, [](BYTE b) { return b == 0; }));
    EXPECT_TRUE(
        std::all_of(a->byteSpectrum, a->byteSpectrum + a->fftSize, [](BYTE b) { return b == 0; }));
    EXPECT_EQ(a->waveFormat.nAvgBytesPerSec, 88200u);
    EXPECT_EQ(a->fft.tableSize, -1);  // the first transform builds the tables
    // The window is symmetric, so its first and last weights must be the same double.
    EXPECT_EQ(a->window[0], a->window[32767]);
}

TEST(AnalyzerRecord, RangesGiveTheirBandEdges) {
    struct Case {
        std::int32_t range;
        std::int32_t step;
    };
    // The ranges 7 and -1 have no band width of their own: they get the step of the high range,
    // yet the number is stored and reported unchanged.
    const Case cases[] = {{0, 29}, {1, 74}, {2, 297}, {7, 297}, {-1, 297}};
    auto a = std::make_unique<CPitchAnalyzer>();
    for (const Case& c : cases) {
        a->SetRange(c.range);
        EXPECT_EQ(a->range, c.range);
        EXPECT_EQ(Edges(*a), EdgesOfStep(c.step)) << "range " << c.range;
        const AnalysisSettings s = a->CurrentSettings();
        EXPECT_EQ(s.range, c.range);
        EXPECT_TRUE(std::equal(std::begin(s.bandEdges), std::end(s.bandEdges), a->bandEdges));
    }
    // The last case leaves a step of 297, and 297 * 23 = 6831.
    EXPECT_EQ(a->bandEdges[23], 6831);
}

// The step is the band width over the bin width of the moment, truncated
// once: every band spans the same whole number of bins, never the exact
// step times the band's index, rounded.
TEST(AnalyzerRecord, SetRangeTruncatesTheStepOnceAtTheCurrentBinWidth) {
    struct Case {
        std::uint32_t sampleRate;
        std::int32_t range;
        std::int32_t step;
        std::int32_t lastEdge;
    };
    const Case cases[] = {
        {44100, kLow, 29, 667},      // 29.72 bins; 29.72 * 23 would be 683.6
        {48000, kLow, 27, 621},      // 27.31 bins; 27.31 * 23 would be 628.1
        {48000, kMiddle, 68, 1564},  // 68.27 bins
        {22050, kHigh, 594, 13662},  // 594.44 bins
    };
    for (const Case& c : cases) {
        auto a = std::make_unique<CPitchAnalyzer>();
        // The rate has to be set before the range, because SetRange divides by the bin width in
        // force when it is called. At 48000 Hz a bin is 1.46484375 Hz wide, so 40 Hz spans 27.31
        // bins and the step is 27.
        a->SetSampleRate(c.sampleRate);
        a->SetRange(c.range);
        EXPECT_EQ(Edges(*a), EdgesOfStep(c.step)) << c.sampleRate << " Hz, range " << c.range;
        EXPECT_EQ(a->bandEdges[kBandEdgeCount - 1], c.lastEdge);
        EXPECT_EQ(a->range, c.range);
    }
}

// Setters that only store a value leave the tables, arrays and ring alone.
TEST(AnalyzerRecord, SettersTouchNothingElse) {
    auto a = std::make_unique<CPitchAnalyzer>();
    const std::vector<double> notes(std::begin(a->noteTable), std::end(a->noteTable));
    const BYTE pattern[] = {1, 2, 3, 4};
    // Four nonzero bytes make a cleared or rewritten ring visible and move writePos to 4.
    a->WriteSamples(pattern, sizeof pattern);
    const std::vector<BYTE> ring(a->ringBuffer, a->ringBuffer + a->ringSize);
    a->byteSpectrum[5] = 77;
    const double* windowBefore = a->window;

    a->SetNoiseLevel(250);
    // The number 9 is no known notation; the setter stores it without a range check.
    a->SetNotation(9);
    a->SetRange(0);
    EXPECT_EQ(a->noiseLevel, 250);
    EXPECT_EQ(a->notation, 9);
    EXPECT_EQ(std::vector<double>(std::begin(a->noteTable), std::end(a->noteTable)), notes);
    EXPECT_EQ(std::vector<BYTE>(a->ringBuffer, a->ringBuffer + a->ringSize), ring);
    EXPECT_EQ(a->byteSpectrum[5], 77);
    // Comparing the pointer shows that the window was not allocated again, which equal contents
    // would not reveal.
    EXPECT_EQ(a->window, windowBefore);
    EXPECT_EQ(a->writePos, 4u);
}

// Index 49 of the note table is A4 itself. Index 1 lies 48 semitones, or four octaves, lower: 442
// / 16 = 27.625. The range and noise level are moved off their defaults first, so that a reset to
// defaults would be noticed.
TEST(AnalyzerRecord, A4RebuildsOnlyTheNoteTable) {
    auto a = std::make_unique<CPitchAnalyzer>();
    a->SetRange(2);
    a->SetNoiseLevel(40);
    const auto edges = Edges(*a);
    a->SetA4Frequency(442);
    EXPECT_EQ(a->a4Frequency, 442);
    EXPECT_NEAR(a->noteTable[49], 442.0, 1e-12);
    EXPECT_NEAR(a->noteTable[1], 27.625, 1e-12);
    EXPECT_EQ(Edges(*a), edges);
    EXPECT_EQ(a->range, 2);
    EXPECT_EQ(a->noiseLevel, 40);
}

// Changing the length also puts the range back to middle, which is why the low range is chosen
// beforehand. A bin is then 44100 / 4096 = 10.77 Hz wide and the first edge falls at 9.28, cut to
// 9.
TEST(AnalyzerRecord, SetFftSizeReallocatesAndClearsTheSpectrum) {
    auto a = std::make_unique<CPitchAnalyzer>();
    std::fill(a->byteSpectrum, a->byteSpectrum + a->fftSize, BYTE{9});
    a->SetRange(0);
    a->SetFftSize(4096);
    EXPECT_EQ(a->fftSize, 4096u);
    EXPECT_EQ(a->halfFftSize, 2048u);
    EXPECT_EQ(a->binWidth, 44100.0 / 4096.0);
    EXPECT_EQ(a->range, kMiddle);
    EXPECT_EQ(a->bandEdges[1], static_cast<std::int32_t>(100.0 / (44100.0 / 4096.0)));
    // Every element of the new arrays is addressable (ASan checks the size).
    EXPECT_TRUE(
        std::all_of(a->byteSpectrum, a->byteSpectrum + 4096, [](BYTE b) { return b == 0; }));
    a->fftReal[4095] = a->fftImag[4095] = a->magnitudes[4095] = 0.0;
    // The new window must span the new length: both ends carry the Hamming end weight, 0.54 - 0.46
    // = 0.08.
    EXPECT_NEAR(a->window[0], 0.08, 1e-15);
    EXPECT_NEAR(a->window[4095], 0.08, 1e-15);
}

// RECT has no equality operator, so its corners are compared as a list in the order left, top,
// right, bottom.
std::vector<LONG> Corners(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

TEST(AnalyzerRecord, RectanglesAreStored) {
    auto a = std::make_unique<CPitchAnalyzer>();
    // Index 0 is the lowest meter segment and index 6 the highest; the two end segments are 12
    // units high and the others 18.
    const std::vector<std::vector<LONG>> meter = {
        {189, 144, 250, 156}, {189, 120, 250, 138}, {189, 96, 250, 114}, {189, 72, 250, 90},
        {189, 48, 250, 66},   {189, 24, 250, 42},   {189, 6, 250, 18}};
    // Index 0 is the rightmost mark and each following one lies 21 units further left. The bass
    // marks below keep the same spacing.
    const std::vector<std::vector<LONG>> guitar = {{161, 114, 174, 126}, {140, 114, 153, 126},
                                                   {119, 114, 132, 126}, {98, 114, 111, 126},
                                                   {77, 114, 90, 126},   {56, 114, 69, 126}};
    const std::vector<std::vector<LONG>> bass = {
        {119, 144, 132, 156}, {98, 144, 111, 156}, {77, 144, 90, 156}, {56, 144, 69, 156}};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Corners(a->meterRects[i]), meter[i]) << "meter " << i;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Corners(a->guitarStringRects[i]), guitar[i]) << "guitar " << i;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Corners(a->bassStringRects[i]), bass[i]) << "bass " << i;
}

}  // namespace
