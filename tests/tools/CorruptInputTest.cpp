// Damaged copies of the fuzzing seeds (every format the tool is fuzzed with)
// go through the same in-memory file analysis: each either analyses or fails
// with a reason, and never crashes (the sanitizer builds check the memory).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "AudioFixture.h"
#include "FileAnalysis.h"
#include "NoteNames.h"
#include "RecordWriter.h"

namespace {

bool Analyze(const std::string& bytes, std::string& error) {
    static const NoteNames names(*std::make_unique<CPitchAnalyzer>());
    RecordWriter writer(OutputFormat::Json, 0, names, nullptr);
    return AnalyzeMemory(bytes.data(), bytes.size(), "seed", AnalyzerSettings{}, writer, error);
}

TEST(CorruptInput, DamagedSeedsFailCleanlyOrAnalyse) {
    std::size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CORVANE_FUZZ_SEEDS)) {
        const std::string original = ReadBytes(entry.path().string());
        SCOPED_TRACE(entry.path().filename().string());
        ++seeds;
        std::string error;
        EXPECT_TRUE(Analyze(original, error)) << error;

        // Cut anywhere in the header and at a few places in the data.
        for (std::size_t length = 1; length < original.size(); length = length * 3 / 2 + 1) {
            error.clear();
            EXPECT_TRUE(Analyze(original.substr(0, length), error) || !error.empty()) << length;
        }
        // Header fields turned into extremes: all ones, all zeros.
        for (std::size_t pos = 0; pos + 4 <= std::min<std::size_t>(original.size(), 96); pos += 2) {
            for (char fill : {'\xFF', '\0'}) {
                std::string damaged = original;
                damaged.replace(pos, 4, 4, fill);
                error.clear();
                EXPECT_TRUE(Analyze(damaged, error) || !error.empty()) << pos;
            }
        }
    }
    EXPECT_GE(seeds, 8u);
}

}  // namespace
