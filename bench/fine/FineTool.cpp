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
    "       corvane-fine instruments DIR\n"
    "       corvane-fine score-notes NOTES_TXT READINGS_DIR\n"
    "\n"
    "  make   writes the synthetic set (NAME.wav, 44.1 kHz 16-bit mono, and\n"
    "         truth.json) into DIR; --small makes the tests' small set\n"
    "  read   prints the fine readings of FILE.wav as JSON Lines: start and\n"
    "         end (seconds of the samples each reading was computed from),\n"
    "         frequency (Hz, null when no note is heard), cents, noteIndex\n"
    "  score  scores READINGS_DIR/NAME.jsonl (keys start, end, frequency)\n"
    "         against the set and prints one line of figures (and JSON with\n"
    "         --json)\n"
    "  instruments DIR\n"
    "         writes one General MIDI file per instrument (guitar, bass,\n"
    "         piano, violin, flute, voice: NAME.mid) and notes.txt (file,\n"
    "         onset, end in seconds, note index) for rendering by a synth\n"
    "  score-notes NOTES_TXT READINGS_DIR\n"
    "         the share of steps read and of readings naming the right\n"
    "         note, per instrument, from 0.15 s after each onset to its end\n"
    "  --help, --version\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "corvane-fine: %s\n", message.c_str());
    return 1;
}

bool HasFlag(std::vector<std::string>& args, const std::string& flag) {
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (*it == flag) {
            args.erase(it);
            return true;
        }
    }
    return false;
}

std::string Option(std::vector<std::string>& args, const std::string& name,
                   const std::string& fallback) {
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (*it == name && it + 1 != args.end()) {
            std::string value = *(it + 1);
            args.erase(it, it + 2);
            return value;
        }
    }
    return fallback;
}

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
    if (!truth) return Fail("cannot write " + dir + "/truth.json");
    return 0;
}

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
    const std::string quoted = std::string("\"") + key + "\"";
    const std::size_t at = line.find(quoted);
    if (at == std::string::npos) return NAN;
    std::size_t p = line.find(':', at + quoted.size());
    if (p == std::string::npos) return NAN;
    ++p;
    while (p < line.size() && line[p] == ' ') ++p;
    char* end = nullptr;
    const double v = std::strtod(line.c_str() + p, &end);
    return end == line.c_str() + p ? NAN : v;
}

int Score(const std::string& dir, const std::string& readingsDir, bool small,
          const std::string& label, bool json) {
    (void)dir;
    const std::vector<testsupport::FineRecording> set = testsupport::FineSet(!small);
    std::vector<testsupport::FineTake> takes;
    std::vector<std::vector<testsupport::FineScoredReading>> readings;
    for (const testsupport::FineRecording& r : set) {
        std::fprintf(stderr, "corvane-fine: scoring %s\n", r.name.c_str());
        takes.push_back(testsupport::MakeFineTake(r));
        takes.back().samples.clear();
        std::ifstream in(readingsDir + "/" + r.name + ".jsonl");
        if (!in) return Fail("cannot read " + readingsDir + "/" + r.name + ".jsonl");
        std::vector<testsupport::FineScoredReading> recs;
        std::string line;
        while (std::getline(in, line)) {
            const double start = Field(line, "start"), end = Field(line, "end");
            if (std::isnan(start) || std::isnan(end)) continue;
            const double f = Field(line, "frequency");
            recs.push_back({start, end, std::isnan(f) ? 0.0 : f});
        }
        readings.push_back(std::move(recs));
    }
    const testsupport::FineScore s = testsupport::ScoreFine(takes, readings);
    if (json) {
        // The latency of a note never read is infinite: written as -1.
        const auto bounded = [](double v) { return std::isfinite(v) ? v : -1.0; };
        std::printf(
            "{\"label\":\"%s\",\"median_cents\":%.4f,\"p95_cents\":%.4f,\"gross_pct\":%.3f,"
            "\"rate_per_s\":%.2f,\"latency_median_s\":%.4f,\"latency_max_s\":%.4f,\"never_read\":%"
            "d,"
            "\"notes\":%d,\"quiet_pct\":%.3f}\n",
            label.c_str(), s.medianCents, s.p95Cents, 100.0 * s.grossShare, s.readingsPerSecond,
            bounded(s.latencyMedian), bounded(s.latencyWorst), s.notesNeverRead, s.notes,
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

struct Instrument {
    const char* name;
    int program;            // General MIDI, from 0
    std::vector<int> keys;  // MIDI note numbers
};

const Instrument kInstruments[] = {
    {"guitar", 25, {40, 45, 50, 55, 59, 64}},  // steel-string, the six open strings
    {"bass", 33, {23, 28, 33, 38, 43}},        // finger bass, B0 to G2
    {"piano", 0, {21, 36, 48, 60, 69, 84, 88}}, {"violin", 40, {55, 62, 69, 76}},
    {"flute", 73, {60, 67, 74, 81, 88}},        {"voice", 52, {48, 55, 60, 67}},  // choir aahs
};
constexpr double kHeld = 1.5;         // s each note sounds
constexpr double kGap = 0.5;          // s between notes
constexpr int kTicksPerSecond = 960;  // 480 per quarter at 120 a minute

void PutVariable(std::string& out, std::uint32_t value) {
    char bytes[5];
    int count = 0;
    do {
        bytes[count++] = static_cast<char>(value & 0x7F);
        value >>= 7;
    } while (value > 0);
    while (count > 1) out += static_cast<char>(bytes[--count] | 0x80);
    out += bytes[0];
}

void PutBig(std::string& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

int Instruments(const std::string& dir) {
    std::ofstream notes(dir + "/notes.txt");
    for (const Instrument& instrument : kInstruments) {
        std::string track;
        PutVariable(track, 0);
        track += static_cast<char>(0xC0);
        track += static_cast<char>(instrument.program);
        double t = kGap;
        double last = 0;
        for (const int key : instrument.keys) {
            for (const bool on : {true, false}) {
                const double at = on ? t : t + kHeld;
                PutVariable(track, static_cast<std::uint32_t>((at - last) * kTicksPerSecond + 0.5));
                track += static_cast<char>(on ? 0x90 : 0x80);
                track += static_cast<char>(key);
                track += static_cast<char>(on ? 100 : 0);
                last = at;
            }
            notes << instrument.name << ".wav " << t << " " << t + kHeld << " " << key - 20 << "\n";
            t += kHeld + kGap;
        }
        PutVariable(track, kTicksPerSecond / 2);  // the last release rings on
        track += "\xFF\x2F";
        track += '\0';
        std::string file = "MThd";
        PutBig(file, 6, 4);
        PutBig(file, 0, 2);  // one track
        PutBig(file, 1, 2);
        PutBig(file, kTicksPerSecond / 2, 2);
        file += "MTrk";
        PutBig(file, static_cast<std::uint32_t>(track.size()), 4);
        file += track;
        std::ofstream out(dir + "/" + instrument.name + ".mid", std::ios::binary);
        out << file;
        if (!out) return Fail("cannot write " + dir + "/" + instrument.name + ".mid");
    }
    if (!notes) return Fail("cannot write " + dir + "/notes.txt");
    return 0;
}

int ScoreNotes(const std::string& notesPath, const std::string& readingsDir) {
    std::ifstream notes(notesPath);
    if (!notes) return Fail("cannot read " + notesPath);
    struct Tally {
        std::string file;
        int steps = 0, heard = 0, right = 0;
    };
    std::vector<Tally> tallies;
    std::string file;
    double onset = 0, end = 0;
    int note = 0;
    while (notes >> file >> onset >> end >> note) {
        if (tallies.empty() || tallies.back().file != file) tallies.push_back({file});
        Tally& tally = tallies.back();
        const std::string path = readingsDir + "/" + file.substr(0, file.size() - 4) + ".jsonl";
        std::ifstream in(path);
        if (!in) return Fail("cannot read " + path);
        std::string line;
        while (std::getline(in, line)) {
            const double c = (Field(line, "start") + Field(line, "end")) / 2;
            if (!(c >= onset + 0.15 && c <= end)) continue;
            ++tally.steps;
            double index = Field(line, "noteIndex");
            const double frequency = Field(line, "frequency");
            // A reader that gives only a frequency (aubio): its nearest
            // equal-tempered note at A4 = 440 Hz.
            if (std::isnan(index) && frequency > 0)
                index = std::round(12.0 * std::log2(frequency / 440.0)) + 49.0;
            if (std::isnan(index)) continue;
            ++tally.heard;
            if (static_cast<int>(index) == note) ++tally.right;
        }
    }
    int steps = 0, heard = 0, right = 0;
    for (const Tally& t : tallies) {
        std::printf("| %s | %.1f %% | %.1f %% |\n", t.file.substr(0, t.file.size() - 4).c_str(),
                    t.steps ? 100.0 * t.heard / t.steps : 0.0,
                    t.heard ? 100.0 * t.right / t.heard : 0.0);
        steps += t.steps, heard += t.heard, right += t.right;
    }
    std::printf("| all | %.1f %% | %.1f %% |\n", steps ? 100.0 * heard / steps : 0.0,
                heard ? 100.0 * right / heard : 0.0);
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
    const bool small = HasFlag(args, "--small");
    const bool json = HasFlag(args, "--json");
    const std::string label = Option(args, "--label", "corvane");
    if (args.size() == 2 && args[0] == "make") return Make(args[1], small);
    if (args.size() == 2 && args[0] == "read") return Read(args[1]);
    if (args.size() == 2 && args[0] == "instruments") return Instruments(args[1]);
    if (args.size() == 3 && args[0] == "score-notes") return ScoreNotes(args[1], args[2]);
    if (args.size() == 3 && args[0] == "score") return Score(args[1], args[2], small, label, json);
    std::fputs(kUsage, stderr);
    return 2;
}
