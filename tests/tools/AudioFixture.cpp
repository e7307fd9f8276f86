/*
 * Makes test recordings, runs the analyzer tool on them and reads back what it prints. Synthesised
 * plucks are rounded to 16 bits and written through libsndfile into a scratch directory; the tool
 * then runs as a subprocess, and its JSON lines become records of plain text. The same samples can
 * also be fed to the analyzer inside the test process, which gives the results the tool's output
 * is compared with. Failures to set up a directory, a file or the process throw, while short
 * writes and malformed output are reported as test failures.
 */
#include "AudioFixture.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "tests/support/PluckedString.h"

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-tool-XXXXXX").string();
    // mkdtemp replaces the six X in place and creates the directory in the same step, so tests
    // running side by side get different ones. The X must stay at the end of the pattern.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The overload with an error code does not throw for file system errors; an exception leaving
    // a destructor would end the whole test program.
    std::filesystem::remove_all(dir, ignored);
}

// The length is cut to whole samples: 3 s at 44,100 Hz give 132,300. The same arguments give the
// same pluck, because the generator starts from the seed on each call.
std::vector<double> Pluck(double frequency, double seconds, int sampleRate, std::uint32_t seed,
                          double amplitude) {
    std::mt19937 random(seed);
    return testsupport::PluckedString(frequency, static_cast<std::size_t>(seconds * sampleRate),
                                      random,
                                      {.rate = static_cast<double>(sampleRate),
                                       .amplitude = amplitude,
                                       .noise = testsupport::PluckNoise::Top24Bits,
                                       .removeDc = true,
                                       .damping = 0.998});
}

std::vector<std::int16_t> ToShorts(const std::vector<double>& values) {
    std::vector<std::int16_t> out(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // std::round takes halves away from zero. Full scale is not symmetric: 1.0 becomes 32768
        // and is clamped to 32767, while -1.0 fits as -32768. The values must not be NaN, which
        // has no integer form.
        const double v = std::round(values[i] * 32768.0);
        out[i] = static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
    }
    return out;
}

namespace {

// Closing completes the file, header included, so a file must be closed before the tool reads it.
// The writers below do this by letting the pointer go out of scope.
struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

std::unique_ptr<SNDFILE, SndfileCloser> OpenForWriting(const std::string& path, int format,
                                                       int sampleRate, int channels) {
    // For writing, libsndfile takes the rate, the channel count and the format from this
    // structure; the other fields start at zero.
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    // With a null handle sf_strerror describes the last failed open, the one case where there is
    // no handle to ask.
    if (f == nullptr)
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    return std::unique_ptr<SNDFILE, SndfileCloser>(f);
}

}  // namespace

// The count is in single samples, not in frames, so for stereo the vector must hold an even number
// of them. A short write fails the test but returns to it, as a fatal assertion leaves this
// function alone.
void WriteShorts(const std::string& path, int format, int sampleRate, int channels,
                 const std::vector<std::int16_t>& interleaved) {
    auto f = OpenForWriting(path, format, sampleRate, channels);
    ASSERT_EQ(
        sf_write_short(f.get(), interleaved.data(), static_cast<sf_count_t>(interleaved.size())),
        static_cast<sf_count_t>(interleaved.size()));
}

// Values from -1 to 1 span full scale when the format holds integers; float formats keep larger
// values, which the clipping test relies on.
void WriteDoubles(const std::string& path, int format, int sampleRate, int channels,
                  const std::vector<double>& interleaved) {
    auto f = OpenForWriting(path, format, sampleRate, channels);
    ASSERT_EQ(
        sf_write_double(f.get(), interleaved.data(), static_cast<sf_count_t>(interleaved.size())),
        static_cast<sf_count_t>(interleaved.size()));
}

// The samples use the full 32-bit scale, so a format with fewer bits keeps the upper ones.
void WriteInts(const std::string& path, int format, int sampleRate, int channels,
               const std::vector<std::int32_t>& interleaved) {
    auto f = OpenForWriting(path, format, sampleRate, channels);
    ASSERT_EQ(
        sf_write_int(f.get(), interleaved.data(), static_cast<sf_count_t>(interleaved.size())),
        static_cast<sf_count_t>(interleaved.size()));
}

// Binary mode and a raw write keep zero bytes and line ends as they are, and an existing file is
// replaced.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string, without an error.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Finished RunTool(const std::vector<std::string>& args, StdinMode mode,
                 const std::string& stdinFile) {
    std::vector<std::string> argv = {CORVANE_ANALYZE_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    testsupport::Command command(argv);
    std::string input;
    // Redirect gives the tool the file itself as standard input; Pipe reads the file here and
    // sends its bytes. For the other modes input stays empty.
    switch (mode) {
        case StdinMode::None:
            break;
        case StdinMode::Redirect:
            command.In(testsupport::File(stdinFile));
            break;
        case StdinMode::Pipe:
            command.In(testsupport::Pipe());
            input = ReadBytes(stdinFile);
            break;
    }
    Finished run = testsupport::Run(command, input);
    // A negative exit code is taken as a failed start and throws, so that it is not mistaken for
    // the tool's own result.
    if (run.exitCode < 0) throw std::runtime_error("cannot start " + argv[0]);
    return run;
}

// Results come in block order, and samples at the end that do not fill a block give none.
std::vector<PitchResult> AnalyzeDirectly(const std::vector<std::int16_t>& samples,
                                         const DirectSettings& settings) {
    auto analyzer = std::make_unique<CPitchAnalyzer>();
    analyzer->SetA4Frequency(settings.a4);
    analyzer->SetNoiseLevel(settings.noise);
    analyzer->SetRange(settings.range);
    std::vector<PitchResult> results;
    constexpr std::size_t kPiece = 4096;
    std::vector<BYTE> bytes(kPiece * 2);
    for (std::size_t start = 0; start < samples.size(); start += kPiece) {
        const std::size_t n = std::min(kPiece, samples.size() - start);
        for (std::size_t i = 0; i < n; ++i) {
            // Going through the unsigned type keeps the bit pattern of negative samples: -2 is
            // FFFE and is stored low byte first as FE, FF.
            const auto u = static_cast<std::uint16_t>(samples[start + i]);
            bytes[2 * i] = static_cast<BYTE>(u & 0xFF);
            bytes[2 * i + 1] = static_cast<BYTE>(u >> 8);
        }
        // The length is in bytes, two per sample, and the last piece may be shorter: 132,300
        // samples end with one of 1,228. The frames that are ready are taken out before the next
        // piece is written.
        analyzer->WriteSamples(bytes.data(), static_cast<std::uint32_t>(2 * n));
        while (analyzer->ComputeSpectrumFrame() == 1) results.push_back(analyzer->DetectPitch());
    }
    return results;
}

// The index is not checked here; ExpectSameAsDirect calls this for notes 1 to 88.
double ReferenceFor(std::int32_t a4, std::int32_t noteIndex) {
    auto analyzer = std::make_unique<CPitchAnalyzer>();
    analyzer->SetA4Frequency(a4);
    return analyzer->noteTable[noteIndex];
}

namespace {

// Reads one flat JSON object and is strict about it, so that malformed output fails a test. Values
// may be strings, numbers, true, false, null or arrays of strings; a nested object is refused.
class JsonLineParser {
public:
    explicit JsonLineParser(const std::string& line) : text(line) {}

    // On failure the record keeps the pairs read so far. After a comma another key must follow, so
    // {"a":1,} is refused, as is text behind the closing brace.
    bool Parse(JsonRecord& record) {
        Skip();
        if (!Take('{')) return false;
        Skip();
        if (Take('}')) return AtEnd();
        for (;;) {
            std::string key;
            std::string value;
            Skip();
            if (!String(key)) return false;
            Skip();
            if (!Take(':')) return false;
            Skip();
            if (!Value(value)) return false;
            if (record.count(key) != 0) return false;  // duplicate key
            record[key] = value;
            Skip();
            if (Take('}')) return AtEnd();
            if (!Take(',')) return false;
        }
    }

private:
    bool AtEnd() {
        Skip();
        return pos == text.size();
    }
    void Skip() {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    }
    // Moves on only when the character matches, so callers can try one alternative after another
    // at the same position.
    bool Take(char c) {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    static void AppendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // Three bytes are enough, as four hex digits end at FFFF. For FFFD the parts are F, 3F
            // and 3D, which give EF BF BD.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    // Appends to out and fails when the closing quote is missing.
    bool String(std::string& out) {
        if (!Take('"')) return false;
        while (pos < text.size()) {
            const char c = text[pos++];
            if (c == '"') return true;
            // Without the cast, bytes of UTF-8 text from 80 up would be negative where char is
            // signed, and would be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return false;  // must be escaped
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos >= text.size()) return false;
            const char e = text[pos++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    if (pos + 4 > text.size()) return false;
                    const unsigned cp =
                        static_cast<unsigned>(std::stoul(text.substr(pos, 4), nullptr, 16));
                    pos += 4;
                    AppendUtf8(out, cp);
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }
    // Numbers are returned as they were printed, so tests can compare digits. Null comes back as
    // the word null, the same as a string with that content.
    bool Value(std::string& out) {
        if (pos < text.size() && text[pos] == '"') return String(out);
        for (const std::string_view word : {"true", "false"}) {
            if (text.compare(pos, word.size(), word) == 0) {
                out = word;
                pos += word.size();
                return true;
            }
        }
        // Joins the items with a bar: ["bass 4E","guitar 6E"] becomes bass 4E|guitar 6E, and an
        // empty array an empty string.
        if (Take('[')) {
            Skip();
            if (Take(']')) return true;
            for (bool first = true;; first = false) {
                std::string item;
                Skip();
                if (!String(item)) return false;
                if (!first) out += '|';
                out += item;
                Skip();
                if (Take(']')) return true;
                if (!Take(',')) return false;
            }
        }
        const std::size_t start = pos;
        while (pos < text.size() &&
               std::string_view("+-0123456789.eEnul").find(text[pos]) != std::string_view::npos) {
            ++pos;
        }
        out = text.substr(start, pos - start);
        if (out == "null") return true;
        if (out.empty()) return false;
        char* end = nullptr;
        std::strtod(out.c_str(), &end);
        // The number must use up the whole text: 1-2 has allowed characters, but strtod stops at
        // the minus.
        return end == out.c_str() + out.size();
    }

    // A reference, so the line must outlive the parser.
    const std::string& text;
    std::size_t pos = 0;
};

}  // namespace

// A newline at the end adds no empty line, but blank lines inside are kept: "a\n\nb\n" gives a, an
// empty line and b.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<JsonRecord> ParseJsonLines(const std::string& text) {
    std::vector<JsonRecord> records;
    for (const std::string& line : SplitLines(text)) {
        JsonRecord record;
        JsonLineParser parser(line);
        // The failure is recorded and the record kept even when parsing fails, so positions still
        // match the lines.
        EXPECT_TRUE(parser.Parse(record)) << "not a JSON object: " << line;
        records.push_back(record);
    }
    return records;
}

void ExpectUsageErrors(const std::vector<UsageCase>& cases) {
    for (const UsageCase& c : cases) {
        std::string joined;
        // The brackets make empty arguments and leading spaces visible in the trace, as in
        // [--noise][ 5].
        for (const auto& a : c.args) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        const Finished run = RunTool(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// Reads from the start wherever the position was, keeps zero bytes, and leaves the file open for
// its owner.
std::string ReadAll(std::FILE* f) {
    std::string text;
    std::rewind(f);
    char piece[4096];
    std::size_t n = 0;
    while ((n = std::fread(piece, 1, sizeof piece, f)) > 0) text.append(piece, n);
    return text;
}
