/*
 * Feeds hand-made byte spectra to the analyzer's pitch detection and checks the frequency, note
 * index and deviation class that come back. DetectOn writes the spectrum, sets range and noise
 * level, and runs the detection; the parameterized cases cover the choice of peak and harmonic,
 * the later tests the deviation classes and the noise level limits. Tests that need round numbers
 * overwrite binWidth or noteTable on the analyzer first, and DetectOn leaves those two as they
 * are.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/PitchAnalyzer.h"
#include "reference/ReferenceEngine.h"
#include "tests/SettingNumbers.h"

namespace {

// The bin width in Hz of an analyzer left at its defaults. It is 11025 / 8192, exact in binary, so
// whole and half multiples of it can be compared with EXPECT_EQ.
constexpr double kBin = 1.3458251953125;

using Bins = std::vector<std::pair<int, BYTE>>;

struct DetectCase {
    const char* name;
    std::int32_t range;
    std::int32_t noiseLevel;
    Bins bins;
    double frequency;
    // -1 when no pitch is found, 0 for a frequency below the table and 90 for one above it; the
    // deviation is NoNote in all three cases.
    std::int32_t noteIndex;
    DeviationClass deviation;
};

class Detection : public ::testing::TestWithParam<DetectCase> {};

// Bins not listed are zero. Each call replaces the whole spectrum, the range and the level, so one
// analyzer can serve many calls in a row without an earlier spectrum showing through.
PitchResult DetectOn(CPitchAnalyzer& a, std::int32_t range, std::int32_t level, const Bins& bins) {
    std::fill(a.byteSpectrum, a.byteSpectrum + a.fftSize, BYTE{0});
    for (const auto& [bin, value] : bins) a.byteSpectrum[bin] = value;
    a.SetRange(range);
    a.SetNoiseLevel(level);
    return a.DetectPitch();
}

TEST_P(Detection, GivesTheExpectedResult) {
    const DetectCase& c = GetParam();
    auto a = std::make_unique<CPitchAnalyzer>();
    const PitchResult r = DetectOn(*a, c.range, c.noiseLevel, c.bins);
    EXPECT_EQ(r.frequency, c.frequency);
    EXPECT_EQ(r.noteIndex, c.noteIndex);
    EXPECT_EQ(r.deviation, c.deviation);
}

// A lone active band gives its peak bin directly: 61 * kBin. With several, a candidate at bin b
// needs a peak within one bin of 2b, and half that peak's bin gives the frequency: 82 with 163
// gives 81.5 * kBin = 109.68. In the two low range cases bin 122 replaces the stronger 123 only if
// it exceeds the candidate's 120: 130 does, 100 does not. For 407, peaks 813 and 815 both lie next
// to 814; the lower band is tried first, so 813 wins though 815 is stronger.
INSTANTIATE_TEST_SUITE_P(
    Cases, Detection,
    ::testing::Values(
        DetectCase{"Silence", kMiddle, 12, {}, 0.0, -1, NoNote},
        DetectCase{"PeakAtThresholdIsInactive", kMiddle, 12, {{61, 30}}, 0.0, -1, NoNote},
        DetectCase{"PeakAboveThresholdIsActive", kMiddle, 12, {{61, 31}}, 61 * kBin, 20, InTune},
        DetectCase{"Level13ThresholdIs32", kMiddle, 13, {{61, 32}}, 0.0, -1, NoNote},
        DetectCase{"Level13Above32", kMiddle, 13, {{61, 33}}, 61 * kBin, 20, InTune},
        DetectCase{
            "TieGoesToTheLowerBin", kMiddle, 12, {{70, 100}, {61, 100}}, 61 * kBin, 20, InTune},
        DetectCase{"SingleBandE2", kMiddle, 12, {{61, 100}}, 82.0953369140625, 20, InTune},
        DetectCase{"SingleBandE2Sharp", kMiddle, 12, {{62, 100}}, 83.441162109375, 20, High20},
        DetectCase{"HarmonicNeighbourBelowTheReference",
                   kMiddle,
                   12,
                   {{82, 200}, {163, 180}, {162, 60}, {164, 170}},
                   109.68475341796875,
                   25,
                   InTune},
        DetectCase{"LowRangeNeighbourAboveTheReference",
                   kLow,
                   12,
                   {{61, 120}, {123, 150}, {122, 130}, {124, 90}},
                   82.0953369140625,
                   20,
                   InTune},
        DetectCase{"LowRangeNeighbourNotAboveTheReference",
                   kLow,
                   12,
                   {{61, 120}, {123, 150}, {122, 100}, {124, 90}},
                   82.76824951171875,
                   20,
                   InTune},
        // Candidate band 0: band 1's own peak (90) is the reference.
        DetectCase{"BandZeroUsesBandOnesPeak",
                   kMiddle,
                   12,
                   {{41, 200}, {82, 90}, {81, 95}},
                   81 / 2.0 * kBin,
                   13,
                   Low10},
        DetectCase{"BandZeroNeighbourBelowBandOnesPeak",
                   kMiddle,
                   12,
                   {{41, 200}, {82, 90}, {81, 85}},
                   82 / 2.0 * kBin,
                   13,
                   InTune},
        // Band 0 never serves as its own harmonic.
        DetectCase{
            "BandZeroIsNotItsOwnHarmonic", kMiddle, 12, {{1, 100}, {600, 100}}, 0.0, -1, NoNote},
        DetectCase{"BandElevenTriesBandTwentyTwo",
                   kMiddle,
                   12,
                   {{814, 100}, {1628, 100}},
                   814 * kBin,
                   65,
                   Low20},
        DetectCase{"BandElevenHasNoBandTwentyThree",
                   kMiddle,
                   12,
                   {{887, 100}, {1774, 100}, {5, 100}},
                   0.0,
                   -1,
                   NoNote},
        // Bins 813 (band 10) and 815 (band 11) both lie within one bin of 814.
        DetectCase{"BandTwoPBeforeTwoPPlusOne",
                   kMiddle,
                   12,
                   {{407, 200}, {813, 100}, {815, 120}, {814, 50}},
                   813 / 2.0 * kBin,
                   53,
                   Low20},
        DetectCase{"LowestCandidateWins",
                   kMiddle,
                   12,
                   {{100, 100}, {200, 100}, {400, 100}},
                   100 * kBin,
                   28,
                   High40},
        DetectCase{
            "SeveralBandsWithoutHarmonic", kMiddle, 12, {{100, 100}, {300, 100}}, 0.0, -1, NoNote},
        DetectCase{"BelowTheTable", kMiddle, 12, {{19, 100}}, 25.5706787109375, 0, NoNote},
        DetectCase{"AboveTheTable", kHigh, 12, {{6800, 100}}, 9151.611328125, 90, NoNote}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Frequencies placed exactly with a bin width of 1 Hz.
struct DeviationCase {
    // Must be a whole number: it is cast to int and used as the bin.
    double frequency;
    std::int32_t noteIndex;
    DeviationClass deviation;
};

TEST(DetectionDeviation, AgainstA440) {
    // The deviation is a share of the gap to the neighbouring entry on that side. 437 is 3 Hz into
    // the 24.7 Hz gap below A4, 12 hundredths, so Low10; 451 is 11 Hz into the 26.2 Hz gap above,
    // 42 hundredths, so High40.
    const DeviationCase cases[] = {
        {437.0, 49, Low10}, {441.0, 49, InTune}, {451.0, 49, High40}, {440.0, 49, InTune}};
    auto a = std::make_unique<CPitchAnalyzer>();
    a->binWidth = 1.0;
    for (const auto& c : cases) {
        const PitchResult r = DetectOn(*a, kMiddle, 12, {{static_cast<int>(c.frequency), 100}});
        EXPECT_EQ(r.frequency, c.frequency);
        EXPECT_EQ(r.noteIndex, c.noteIndex) << c.frequency;
        EXPECT_EQ(r.deviation, c.deviation) << c.frequency;
    }
}

TEST(DetectionDeviation, ClassBoundariesAreInclusive) {
    // Gaps of 100 Hz on both sides: one hundredth is 1 Hz.
    auto a = std::make_unique<CPitchAnalyzer>();
    a->binWidth = 1.0;
    a->noteTable[48] = 400.0;
    a->noteTable[49] = 500.0;
    a->noteTable[50] = 600.0;
    a->noteTable[51] = 700.0;
    const DeviationCase cases[] = {
        {460, 49, Low40},  {461, 49, Low20},  {480, 49, Low20},
        {481, 49, Low10},  {490, 49, Low10},  {491, 49, InTune},
        {500, 49, InTune}, {509, 49, InTune}, {510, 49, High10},
        {519, 49, High10}, {520, 49, High20}, {539, 49, High20},
        {540, 49, High40}, {549, 49, High40}, {550, 50, High40 /* halfway: upper entry */}};
    for (const auto& c : cases) {
        const PitchResult r = DetectOn(*a, kMiddle, 12, {{static_cast<int>(c.frequency), 100}});
        EXPECT_EQ(r.noteIndex, c.noteIndex) << c.frequency;
        // The row for 550 matches entry 50, so only its index is checked and its listed class is
        // not compared.
        if (r.noteIndex == 49) {
            EXPECT_EQ(r.deviation, c.deviation) << c.frequency;
        }
    }
}

TEST(DetectionDeviation, HalfwayBetweenEntriesMatchesTheUpperOne) {
    auto a = std::make_unique<CPitchAnalyzer>();
    a->noteTable[20] = 61 * kBin - 1.0;
    a->noteTable[21] = 61 * kBin + 1.0;
    const PitchResult r = DetectOn(*a, kMiddle, 12, {{61, 100}});
    EXPECT_EQ(r.noteIndex, 21);
    // 1 Hz below entry 21 in a gap of 2 Hz is 50 hundredths, beyond the 40 where Low40 begins.
    EXPECT_EQ(r.deviation, Low40);
}

TEST(DetectionDeviation, TableEndsServeAsNeighbours) {
    auto a = std::make_unique<CPitchAnalyzer>();
    // Index 1 measures its lower gap against entry 0: 0.625 Hz below A0 is
    // 40 hundredths of the 1.543 Hz gap below, only 38 of the gap above.
    a->binWidth = 0.0625;
    PitchResult r = DetectOn(*a, kMiddle, 12, {{430, 100}});
    EXPECT_EQ(r.frequency, 26.875);
    EXPECT_EQ(r.noteIndex, 1);
    EXPECT_EQ(r.deviation, Low40);
    // Index 88 measures its upper gap against entry 89: 24 Hz above C8 is
    // under 10 hundredths of the 248.9 Hz gap above (10 of the gap below).
    a->binWidth = 1.0;
    r = DetectOn(*a, kHigh, 12, {{4210, 100}});
    EXPECT_EQ(r.noteIndex, 88);
    EXPECT_EQ(r.deviation, InTune);
}

// Levels outside 0..100 behave like the nearest end of that range; in
// particular no pass reads before the start of byteSpectrum (ASan).
TEST(DetectionNoiseLevel, OutOfRangeLevelsAreClamped) {
    // The third spectrum puts its peaks at the very start of the array, where a look at a lower
    // neighbour comes closest to leaving it.
    const Bins spectra[] = {
        {},
        {{61, 31}},
        {{0, 255}, {1, 200}, {2, 90}},
        {{82, 200}, {163, 180}, {162, 60}, {164, 170}},
        {{41, 251}, {82, 252}, {81, 253}, {600, 254}},
    };
    // Each pair is a level and the in-range level it must act like. The smallest int is written as
    // a subtraction because 2147483648 does not fit an int literal.
    const std::pair<std::int32_t, std::int32_t> levels[] = {
        {-1, 0},    {-5, 0},    {-300, 0},   {-2147483647 - 1, 0}, {101, 100},
        {150, 100}, {268, 100}, {1000, 100}, {2147483647, 100}};
    auto a = std::make_unique<CPitchAnalyzer>();
    for (const Bins& bins : spectra) {
        for (const std::int32_t range : {kLow, kMiddle, kHigh}) {
            for (const auto& [level, clamped] : levels) {
                // The expectation is a second detection, not a fixed value, so this holds whatever
                // result a spectrum gives.
                const PitchResult expected = DetectOn(*a, range, clamped, bins);
                const PitchResult r = DetectOn(*a, range, level, bins);
                EXPECT_EQ(r.frequency, expected.frequency) << level;
                EXPECT_EQ(r.noteIndex, expected.noteIndex) << level;
                EXPECT_EQ(r.deviation, expected.deviation) << level;
            }
        }
    }
}

TEST(DetectionNoiseLevel, ZeroLevelMakesEveryNonZeroBinCount) {
    auto a = std::make_unique<CPitchAnalyzer>();
    // -20 acts as level 0, whose threshold is 0. A peak must exceed the threshold, so a value of 1
    // is enough and an empty bin still does not count.
    const PitchResult r = DetectOn(*a, kMiddle, -20, {{61, 1}});
    EXPECT_EQ(r.frequency, 61 * kBin);
    EXPECT_EQ(r.noteIndex, 20);
}

TEST(Detection, ExplicitSettingsOverrideTheCurrentOnes) {
    auto a = std::make_unique<CPitchAnalyzer>();
    std::fill(a->byteSpectrum, a->byteSpectrum + a->fftSize, BYTE{0});
    a->byteSpectrum[61] = 50;
    AnalysisSettings s = a->CurrentSettings();
    s.noiseLevel = 40;  // threshold 100
    // 50 is under the threshold of 100 passed in, but over the one the analyzer starts with. The
    // second call finding the note shows that the passed settings did not replace the stored ones.
    EXPECT_EQ(a->DetectPitch(s).noteIndex, -1);
    EXPECT_EQ(a->DetectPitch().noteIndex, 20);
}

}  // namespace
