#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "TestAudio.h"
#include "analysis/PitchAnalyzer.h"
#include "tests/SettingNumbers.h"

namespace {

struct Setting {
    std::int32_t range;
    std::int32_t noiseLevel;
    std::int32_t notation;
};

bool SameResult(const PitchResult& a, const PitchResult& b) {
    return a.frequency == b.frequency && a.noteIndex == b.noteIndex && a.deviation == b.deviation;
}

std::int32_t StepOf(std::int32_t range) {
    return range == kLow ? 29 : range == kMiddle ? 74 : 297;
}

// While one thread switches ranges, levels and notations, every detection on
// another thread gives the result of one complete set of settings (some range
// with all its band edges, some stored level), never of a torn mixture.
TEST(SettingsGuard, EveryPassSeesOneConsistentSettingsSet) {
    auto a = std::make_unique<CPitchAnalyzer>();
    // Two plucked strings: the ranges and levels then give different results.
    auto audio = testaudio::Pluck(110.0, testaudio::kBlockSamples, 9000.0, 8);
    const auto high = testaudio::Pluck(392.0, testaudio::kBlockSamples, 3000.0, 9);
    for (std::size_t i = 0; i < audio.size(); ++i) {
        audio[i] = static_cast<std::int16_t>(audio[i] / 2 + high[i] / 2);
    }
    const auto bytes = testaudio::ToBytes(audio);
    a->WriteSamples(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    ASSERT_EQ(a->ComputeSpectrumFrame(), 1);

    const std::vector<Setting> settings = {{kLow, 0, 0},  {kMiddle, 12, 1}, {kHigh, 30, 2},
                                           {kLow, 60, 3}, {kHigh, 5, 4},    {kMiddle, 100, 0}};
    // The results of every combination of a stored range and a stored level.
    std::vector<PitchResult> allowed;
    for (const std::int32_t range : {kLow, kMiddle, kHigh}) {
        for (const Setting& s : settings) {
            a->SetRange(range);
            a->SetNoiseLevel(s.noiseLevel);
            allowed.push_back(a->DetectPitch());
        }
    }
    int distinct = 0;
    for (const PitchResult& r : allowed) distinct += SameResult(r, allowed[0]) ? 0 : 1;
    ASSERT_GT(distinct, 3) << "the settings must make a difference";

    std::atomic<bool> done{false};
    std::thread setter([&] {
        // Runs of the same setter: a setter that skipped the guard would
        // then write with no ordering at all against the passes.
        for (int round = 0; round < 400; ++round) {
            for (const Setting& s : settings) a->SetRange(s.range);
            for (const Setting& s : settings) a->SetNoiseLevel(s.noiseLevel);
            for (const Setting& s : settings) a->SetNotation(s.notation);
        }
        done = true;
    });

    int passes = 0;
    int torn = 0;
    int unknown = 0;
    while (!done.load() || passes < 200) {
        const PitchResult r = a->DetectPitch();
        bool known = false;
        for (const PitchResult& e : allowed) known = known || SameResult(e, r);
        if (!known) ++unknown;

        const AnalysisSettings snapshot = a->CurrentSettings();
        for (int i = 0; i < kBandEdgeCount; ++i) {
            if (snapshot.bandEdges[i] != StepOf(snapshot.range) * i) {
                ++torn;
                break;
            }
        }
        ++passes;
    }
    setter.join();
    EXPECT_EQ(unknown, 0);
    EXPECT_EQ(torn, 0);
}

}  // namespace
