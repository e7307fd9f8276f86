// Command line of corvane-analyze: settings for the analyzer, the output
// format and the files to analyse.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "OutputFormat.h"
#include "analysis/Settings.h"

struct ToolOptions {
    std::int32_t a4Frequency = kDefaultA4Frequency;
    std::int32_t noiseLevel = kDefaultNoiseLevel;
    std::int32_t range = ToInt(kDefaultRange);
    std::int32_t notation = ToInt(kDefaultNotation);
    OutputFormat format = OutputFormat::Text;
    bool fine = false;               // one record per fine step instead of per block
    std::vector<std::string> files;  // "-" is standard input
    std::int32_t jobs = 0;           // files analysed at once; 0: one per core
    bool listInputs = false;
    bool live = false;      // --input was given
    std::string input;      // "default", a device id or a device name
    double duration = 0.0;  // seconds of audio to analyse; 0: until stopped
    std::string savePath;   // where the live audio is also written; empty: nowhere
};

// Longest --duration, in seconds (a year; keeps sample counts far from overflow).
constexpr double kMaxDurationSeconds = 365.0 * 24 * 3600;
constexpr std::int32_t kMaxJobs = 1024;

enum class ParseStatus {
    Run,   // options holds what to do
    Help,  // --help was given
    Version,
    Usage,  // the command line is wrong; error says why
};

struct ParseOutcome {
    ParseStatus status = ParseStatus::Run;
    std::string error;
};

ParseOutcome ParseCommandLine(int argc, const char* const* argv, ToolOptions& options);

// Strict decimal integer in [min, max]: digits only (one leading '-'
// allowed), nothing after them, no overflow.
bool ParseInteger(const std::string& text, long long min, long long max, std::int32_t& value);
// Strict positive decimal number of seconds ("3", "2.5"), at most `max`.
bool ParseSeconds(const std::string& text, double max, double& value);

extern const char* const kUsageText;
