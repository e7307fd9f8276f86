// corvane-fine: makes the fine reading's synthetic truth set, reads WAV files
// with the fine reader, and scores readings against the truth, so that the
// benchmark report compares the reader with other estimators on the same
// files and by the same rules.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/FineReading.h"
#include "tests/support/FineSet.h"

namespace {

const char* const kUsage =
    "usage: corvane-fine make DIR [--small]\n"
    "       corvane-fine read FILE.wav\n"
    "       corvane-fine score DIR READINGS_DIR [--small] [--label NAME]\n"
    "\n"
    "  make   writes the synthetic set (NAME.wav, 44.1 kHz 16-bit mono, and\n"
    "         truth.json) into DIR; --small makes the tests' small set\n"
    "  read   prints the fine readings of FILE.wav as JSON Lines: start and\n"
    "         end (seconds of the samples each reading was computed from),\n"
    "         frequency (Hz, null when no note is heard), cents, noteIndex\n"
    "  score  scores READINGS_DIR/NAME.jsonl (keys start, end, frequency)\n"
    "         against the set and prints one line of figures (and JSON with\n"
    "         --json)\n"
    "  --help, --version\n";

// Returns 1 so that a command can pass the failure on as its exit status; the text goes to stderr
// and leaves stdout to the results.
int Fail(const std::string& message) {
    std::fprintf(stderr, "corvane-fine: %s\n", message.c_str());
    return 1;
}

// Takes the first match out of args, so that main can recognise a command by the number of words
// left. A flag given twice leaves its second copy behind, and the count no longer fits.
bool HasFlag(std::vector<std::string>& args, const std::string& flag) {
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (*it == flag) {
            args.erase(it);
            return true;
        }
    }
    return false;
}

// Takes out the name together with the word after it. A name that comes last has no value: it
// stays in args and the fallback is returned, so "score A B --label" still has four words and ends
// in the usage text.
std::string Option(std::vector<std::string>& args, const std::string& name,
                   const std::string& fallback) {
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (*it == name && it + 1 != args.end()) {
            // Copied before the erase, which destroys the string the iterator points to.
            std::string value = *(it + 1);
            args.erase(it, it + 2);
            return value;
        }
    }
    return fallback;
}

// Keeps set and takes in the same order, one take for each recording, because the truth file is
// written from both lists at the end. The first file that can't be written ends the run before
// truth.json is begun.
int Make(const std::string& dir, bool small) {
    const std::vector<testsupport::FineRecording> set = testsupport::FineSet(!small);
    std::vector<testsupport::FineTake> takes;
    for (const testsupport::FineRecording& r : set) {
        std::fprintf(stderr, "corvane-fine: making %s.wav\n", r.name.c_str());
        takes.push_back(testsupport::MakeFineTake(r));
        if (!testsupport::WriteFineWave(dir + "/" + r.name + ".wav", takes.back().samples)) {
            return Fail("cannot write " + dir + "/" + r.name + ".wav");
        }
    }
    std::ofstream truth(dir + "/truth.json");
    truth << testsupport::FineTruthJson(set, takes);
    // A file that did not open leaves the stream in a failed state and the output above has no
    // effect, so this one test after writing notices that too.
    if (!truth) return Fail("cannot write " + dir + "/truth.json");
    return 0;
}

// Pushes the whole file in one call to a reader built for the file's own rate. The readings carry
// sample positions, which are divided by that rate for printing: 22,050 at 44,100 Hz is 0.5 s.
int Read(const std::string& path) {
    std::vector<std::int16_t> samples;
    std::uint32_t rate = 0;
    if (!testsupport::ReadFineWave(path, samples, rate))
        return Fail("cannot read " + path + " (16-bit mono WAV)");
    CFineReader reader(rate);
    std::vector<FineReading> readings;
    reader.Push(samples.data(), samples.size(), readings);
    const double seconds = static_cast<double>(rate);
    for (const FineReading& r : readings) {
        if (r.heard) {
            // Seventeen significant digits let a double be read back from the text without change.
            std::printf(
                "{\"start\":%.17g,\"end\":%.17g,\"frequency\":%.17g,\"cents\":%.17g,\"noteIndex\":%"
                "d}\n",
                static_cast<double>(r.start) / seconds, static_cast<double>(r.end) / seconds,
                r.frequency, r.cents, r.noteIndex);
        } else {
            std::printf(
                "{\"start\":%.17g,\"end\":%.17g,\"frequency\":null,\"cents\":null,\"noteIndex\":"
                "null}\n",
                static_cast<double>(r.start) / seconds, static_cast<double>(r.end) / seconds);
        }
    }
    return 0;
}

// The number after "key": in a JSON object's line; NaN when absent or null.
double Field(const std::string& line, const char* key) {
    // The quotes belong to the search, so that a longer key which merely contains this one does
    // not match.
    const std::string quoted = std::string("\"") + key + "\"";
    const std::size_t at = line.find(quoted);
    if (at == std::string::npos) return NAN;
    std::size_t p = line.find(':', at + quoted.size());
    if (p == std::string::npos) return NAN;
    ++p;
    while (p < line.size() && line[p] == ' ') ++p;
    char* end = nullptr;
    const double v = std::strtod(line.c_str() + p, &end);
    // strtod leaves end where it started when it finds no number, as with null, and that is told
    // apart from a real 0.
    return end == line.c_str() + p ? NAN : v;
}

// Makes the truth again from the set's definition instead of reading truth.json, so --small must
// be given here exactly when it was given to make. Readings are matched to recordings by file
// name, and a missing file ends the run without a score.
int Score(const std::string& dir, const std::string& readingsDir, bool small,
          const std::string& label, bool json) {
    (void)dir;
    const std::vector<testsupport::FineRecording> set = testsupport::FineSet(!small);
    std::vector<testsupport::FineTake> takes;
    std::vector<std::vector<testsupport::FineScoredReading>> readings;
    for (const testsupport::FineRecording& r : set) {
        std::fprintf(stderr, "corvane-fine: scoring %s\n", r.name.c_str());
        takes.push_back(testsupport::MakeFineTake(r));
        // The scoring gets takes without samples; only their other fields can enter the figures.
        takes.back().samples.clear();
        std::ifstream in(readingsDir + "/" + r.name + ".jsonl");
        if (!in) return Fail("cannot read " + readingsDir + "/" + r.name + ".jsonl");
        std::vector<testsupport::FineScoredReading> recs;
        std::string line;
        while (std::getline(in, line)) {
            const double start = Field(line, "start"), end = Field(line, "end");
            // A line lacking either time, an empty one included, is dropped. A line lacking only
            // the frequency is kept, with 0.0 for no note heard.
            if (std::isnan(start) || std::isnan(end)) continue;
            const double f = Field(line, "frequency");
            recs.push_back({start, end, std::isnan(f) ? 0.0 : f});
        }
        // Added once per recording, so readings[i] belongs to takes[i]; ScoreFine receives the two
        // lists side by side.
        readings.push_back(std::move(recs));
    }
    const testsupport::FineScore s = testsupport::ScoreFine(takes, readings);
    if (json) {
        // Shares are printed as percentages: 3 quiet readings in 200 quiet steps give 1.500.
        // Without quiet steps the figure is 0, which avoids a division by zero.
        std::printf(
            "{\"label\":\"%s\",\"median_cents\":%.4f,\"p95_cents\":%.4f,\"gross_pct\":%.3f,"
            "\"rate_per_s\":%.2f,\"latency_median_s\":%.4f,\"latency_max_s\":%.4f,\"never_read\":%"
            "d,"
            "\"notes\":%d,\"quiet_pct\":%.3f}\n",
            label.c_str(), s.medianCents, s.p95Cents, 100.0 * s.grossShare, s.readingsPerSecond,
            s.latencyMedian, s.latencyWorst, s.notesNeverRead, s.notes,
            s.quietSteps
                ? 100.0 * static_cast<double>(s.quietReadings) / static_cast<double>(s.quietSteps)
                : 0.0);
    } else {
        std::printf(
            "%s: median %.3f c, p95 %.3f c, gross %.2f %%, %.1f readings/s, latency median %.3f s "
            "worst %.3f s, "
            "never read %d/%d, noise/silence read %zu/%zu steps\n",
            label.c_str(), s.medianCents, s.p95Cents, 100.0 * s.grossShare, s.readingsPerSecond,
            s.latencyMedian, s.latencyWorst, s.notesNeverRead, s.notes, s.quietReadings,
            s.quietSteps);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (HasFlag(args, "--help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (HasFlag(args, "--version")) {
        std::printf("corvane-fine %s\n", CORVANE_VERSION);
        return 0;
    }
    // Flags and the label must come out before the sizes are compared: "score A B --small --json"
    // is then down to three words. A flag the chosen command has no use for, such as --small with
    // read, is ignored.
    const bool small = HasFlag(args, "--small");
    const bool json = HasFlag(args, "--json");
    const std::string label = Option(args, "--label", "corvane");
    if (args.size() == 2 && args[0] == "make") return Make(args[1], small);
    if (args.size() == 2 && args[0] == "read") return Read(args[1]);
    if (args.size() == 3 && args[0] == "score") return Score(args[1], args[2], small, label, json);
    // A wrong command line ends with status 2, distinct from the 1 of a command that failed.
    std::fputs(kUsage, stderr);
    return 2;
}
