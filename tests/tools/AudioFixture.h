// Helpers for the corvane-analyze tests: a scratch directory, generated
// recordings written with libsndfile, the tool run as a subprocess, the
// analyzer fed directly for comparison, and a reader for its JSON Lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "analysis/PitchAnalyzer.h"
#include "tests/support/ChildProcess.h"

// A directory that exists for the life of the object.
class ScratchDir {
public:
    ScratchDir();
    virtual ~ScratchDir();
    std::string Path(const std::string& name) const { return dir + "/" + name; }

private:
    std::string dir;
};

// Karplus-Strong plucked string, full scale 1.0, reproducible for a seed.
std::vector<double> Pluck(double frequency, double seconds, int sampleRate, std::uint32_t seed,
                          double amplitude = 0.5);

// Full-scale values to 16-bit samples the way the tool must convert them.
std::vector<std::int16_t> ToShorts(const std::vector<double>& values);

void WriteShorts(const std::string& path, int format, int sampleRate, int channels,
                 const std::vector<std::int16_t>& interleaved);
void WriteDoubles(const std::string& path, int format, int sampleRate, int channels,
                  const std::vector<double>& interleaved);
void WriteInts(const std::string& path, int format, int sampleRate, int channels,
               const std::vector<std::int32_t>& interleaved);
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

// The tool's exit status and what it wrote.
using testsupport::Finished;

enum class StdinMode { None, Redirect, Pipe };

// Runs the built corvane-analyze with `args`; stdin from `stdinFile` as a
// redirected regular file or through a pipe.
Finished RunTool(const std::vector<std::string>& args, StdinMode mode = StdinMode::None,
                 const std::string& stdinFile = "");

// A command line and what its error message must say.
struct UsageCase {
    std::vector<std::string> args;
    const char* says;
};
// Each command line is a usage error: exit status 2, the message on stderr,
// nothing on stdout.
void ExpectUsageErrors(const std::vector<UsageCase>& cases);

// Everything written to a stdio stream, read from its start.
std::string ReadAll(std::FILE* f);

struct DirectSettings {
    std::int32_t a4 = 440;
    std::int32_t noise = 12;
    std::int32_t range = 1;
};

// What the analyzer itself says for these samples when fed directly, in
// pieces of 4,096 samples, a frame taken whenever one is ready.
std::vector<PitchResult> AnalyzeDirectly(const std::vector<std::int16_t>& samples,
                                         const DirectSettings& settings = {});
// The analyzer's note table for an A4 setting.
double ReferenceFor(std::int32_t a4, std::int32_t noteIndex);

// One JSON Lines record: every value kept as its JSON text, strings decoded;
// arrays of strings joined with '|'.
using JsonRecord = std::map<std::string, std::string>;
// Parses flat objects with string, number, true/false, null and string-array
// values; fails the current test on anything else.
std::vector<JsonRecord> ParseJsonLines(const std::string& text);

std::vector<std::string> SplitLines(const std::string& text);
