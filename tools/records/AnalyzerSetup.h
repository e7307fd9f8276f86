// The analyzer as the tool sets it up, and the record of each frame it makes:
// shared by file analysis, live input and the browser edition's engine, so
// that all of them give the same records for the same samples.
#pragma once

#include <cstdint>
#include <memory>

#include "RecordWriter.h"
#include "analysis/PitchAnalyzer.h"
#include "analysis/Settings.h"

struct AnalyzerSettings {
    std::int32_t a4Frequency = kDefaultA4Frequency;
    std::int32_t noiseLevel = kDefaultNoiseLevel;
    std::int32_t range = ToInt(kDefaultRange);
    std::int32_t notation = ToInt(kDefaultNotation);
};

// A fresh analyzer (its arrays are large: on the heap) with `settings`
// applied, for a file and for a live input alike.
std::unique_ptr<CPitchAnalyzer> MakeAnalyzer(const AnalyzerSettings& settings);

// The record of the frame the analyzer has just made: block `block` of the
// input, starting at block × fftSize samples.
BlockRecord MakeBlockRecord(const CPitchAnalyzer& analyzer, std::int64_t block);
