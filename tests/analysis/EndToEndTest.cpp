/*
 * Runs generated audio through the whole chain: bytes go into the ring, a spectrum frame is
 * computed from them, and a detection reads that frame. The calls have to come in this order,
 * because each step works on what the one before left in the analyzer. Plucked strings check the
 * note found in a suitable range; a quiet tone followed by silence checks both sides of the
 * default noise level.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestAudio.h"
#include "analysis/PitchAnalyzer.h"
#include "tests/SettingNumbers.h"

namespace {

// noteIndex counts semitones with 49 at 440 Hz. E2 is 20, 29 semitones lower: 440 * 2^(-29/12) =
// 82.407 Hz.
struct StringCase {
    const char* name;
    double frequency;
    std::int32_t noteIndex;
    std::int32_t range;
};

class OpenString : public ::testing::TestWithParam<StringCase> {};

// A plucked open string, through the ring, a frame and a detection, gives its
// note at the default noise level. Bass strings need the low range: in the
// middle one a low E's fundamental and octave share band 0.
TEST_P(OpenString, IsRecognised) {
    const StringCase& c = GetParam();
    auto a = std::make_unique<CPitchAnalyzer>();
    // The range is chosen before the frame is computed, so that frame and detection use the same
    // band edges.
    a->SetRange(c.range);
    const auto bytes =
        testaudio::ToBytes(testaudio::Pluck(c.frequency, testaudio::kBlockSamples, 8000.0, 42));
    ASSERT_TRUE(a->WriteSamples(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    ASSERT_EQ(a->ComputeSpectrumFrame(), 1);
    const PitchResult r = a->DetectPitch();
    // The index must match exactly. The frequency below may be off by 1.5 percent, about a quarter
    // of a semitone, so it cannot pass for a neighbouring note.
    EXPECT_EQ(r.noteIndex, c.noteIndex) << r.frequency;
    // The half-bin resolution of 0.67 Hz and the string's own tuning leave a
    // few cents.
    EXPECT_NEAR(r.frequency, c.frequency, c.frequency * 0.015);
    EXPECT_NE(r.deviation, NoNote);
}

// The middle range is enough here: E2 falls at bin 61.2, inside band 0, while its octave at bin
// 122.5 is already past the first edge at 74.
INSTANTIATE_TEST_SUITE_P(Guitar, OpenString,
                         ::testing::Values(StringCase{"E2", 82.407, 20, kMiddle},
                                           StringCase{"A2", 110.0, 25, kMiddle},
                                           StringCase{"D3", 146.832, 30, kMiddle},
                                           StringCase{"G3", 195.998, 35, kMiddle},
                                           StringCase{"B3", 246.942, 39, kMiddle},
                                           StringCase{"E4", 329.628, 44, kMiddle}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// With the low range's step of 29, E1 at bin 30.6 lies in band 1 and its octave at bin 61.2 in
// band 2, so the two are kept apart.
INSTANTIATE_TEST_SUITE_P(Bass, OpenString,
                         ::testing::Values(StringCase{"E1", 41.203, 8, kLow},
                                           StringCase{"A1", 55.0, 13, kLow},
                                           StringCase{"D2", 73.416, 18, kLow},
                                           StringCase{"G2", 97.999, 23, kLow}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Both blocks are queued before the first frame, and each frame takes the next one. The amplitude
// of 1036 out of 32768 is a ratio of 0.0316, hence the -30 dB.
TEST(EndToEnd, QuietSineIsRecognisedAndSilenceIsNot) {
    auto a = std::make_unique<CPitchAnalyzer>();
    // About -30 dBFS.
    const auto tone = testaudio::ToBytes(testaudio::Sine(440.0, testaudio::kBlockSamples, 1036.0));
    const auto silence = testaudio::ToBytes(testaudio::Constant(testaudio::kBlockSamples, 0));
    a->WriteSamples(tone.data(), static_cast<std::uint32_t>(tone.size()));
    a->WriteSamples(silence.data(), static_cast<std::uint32_t>(silence.size()));
    ASSERT_EQ(a->ComputeSpectrumFrame(), 1);
    PitchResult r = a->DetectPitch();
    EXPECT_EQ(r.noteIndex, 49);
    EXPECT_EQ(r.deviation, InTune);
    // The second frame must take the silent block, and the detection must then report no note
    // instead of keeping the earlier 440 Hz result.
    ASSERT_EQ(a->ComputeSpectrumFrame(), 1);
    r = a->DetectPitch();
    EXPECT_EQ(r.noteIndex, -1);
    EXPECT_EQ(r.frequency, 0.0);
}

}  // namespace
