// corvane-analyze run as a subprocess on generated recordings.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "AudioFixture.h"
#include "analysis/PitchAnalyzer.h"

namespace {

// A file of n samples gives n / 32768 whole blocks and the remainder is reported as left over. At
// 44,100 Hz a block lasts about 0.743 s, which is what decides how many records the plucks below
// produce.
constexpr std::size_t kBlock = 32768;
constexpr int kRate = 44100;
constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

// strtod gives the double nearest to the printed text, so an exact comparison with the analyzer's
// value is possible. The text null would read as 0, which is why fields that can be null are
// compared as text instead.
double Number(const JsonRecord& r, const std::string& key) {
    return std::strtod(r.at(key).c_str(), nullptr);
}

// The tool's records must be the analyzer's own results, bit for bit.
void ExpectSameAsDirect(const std::vector<JsonRecord>& records,
                        const std::vector<PitchResult>& direct, std::int32_t a4 = 440) {
    // A fatal failure here leaves this helper but not the calling test. It keeps the loop below
    // from reading past the end of direct when the tool printed more records than expected.
    ASSERT_EQ(records.size(), direct.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("block " + std::to_string(i));
        const JsonRecord& r = records[i];
        EXPECT_EQ(r.at("block"), std::to_string(i));
        // The time is the start of the block, computed from whole samples: block 3 starts at 98304
        // / 44100, about 2.229 s. The product is formed in integers and divided once, so the
        // comparison can be exact.
        EXPECT_EQ(Number(r, "time"), static_cast<double>(i * kBlock) / kRate);
        // Exact comparison: the printed frequency must read back as the same double.
        EXPECT_EQ(Number(r, "frequency"), direct[i].frequency);
        EXPECT_EQ(r.at("noteIndex"), std::to_string(direct[i].noteIndex));
        EXPECT_EQ(r.at("deviation"), std::to_string(static_cast<int>(direct[i].deviation)));
        // Notes are numbered 1 to 88. A result outside that range, such as the -1 of a silent
        // block, has no reference and no name, so the tool must print null for them.
        const bool valid = direct[i].noteIndex >= 1 && direct[i].noteIndex <= 88;
        if (valid) {
            // The reference depends on the A4 setting, so a4 must be the one the tool was run
            // with. With the default of 440 a run at 445 would fail here.
            EXPECT_EQ(Number(r, "reference"), ReferenceFor(a4, direct[i].noteIndex));
        } else {
            EXPECT_EQ(r.at("reference"), "null");
            EXPECT_EQ(r.at("note"), "null");
            EXPECT_EQ(r.at("noteLong"), "null");
            EXPECT_EQ(r.at("deviationName"), "NoNote");
        }
    }
}

// A pluck with a little noise under it, so that the spectrum is not trivial
// and every sample value matters.
std::vector<std::int16_t> NoisyPluck(double hz, double seconds) {
    // The fixed seeds here and below give the same samples on every run, so a failure can be
    // repeated.
    std::vector<double> v = Pluck(hz, seconds, kRate, 7);
    std::uint32_t state = 12345;
    for (double& x : v) {
        // The unsigned arithmetic wraps modulo 2^32, which is part of the generator. The next line
        // uses the upper 16 bits because the low bits of such a generator repeat after short
        // periods.
        state = state * 1664525u + 1013904223u;
        // The upper bits give 0 to 65535, so the bracket lies in -0.5 up to just under 0.5 and the
        // noise within 0.001 of full scale, about 33 steps of a 16-bit sample.
        x += (static_cast<double>(state >> 16) / 65536.0 - 0.5) * 0.002;
    }
    return ToShorts(v);
}

// GoogleTest builds a new fixture object for each test, so files written by one test are not seen
// by another, and the directory goes when the test ends.
class AnalyzeTool : public ::testing::Test {
protected:
    ScratchDir dir;
};

// ---------------------------------------------------------------- notes

struct OpenString {
    // Serves as the file name and as the suffix of the test's name, so it must be unique within a
    // suite and made of characters that GoogleTest accepts there.
    const char* name;
    double hz;
    const char* range;  // bass strings sit below the middle range's first band
    // Counts in semitones: A2 at 25 is five above E2 at 20, and E4 at 44 is two octaves above it.
    int noteIndex;
    // The strings array of the record as JsonLineParser joins it, with a bar between the items.
    const char* marks;
};

// GoogleTest finds this overload through the argument's namespace and uses it in failure messages;
// without it the parameter would be shown as raw bytes.
void PrintTo(const OpenString& s, std::ostream* os) {
    *os << s.name << " with --range " << s.range;
}

// Derives from TestWithParam and not from AnalyzeTool, so the test below has to create its own
// ScratchDir.
class OpenStrings : public ::testing::TestWithParam<OpenString> {};

TEST_P(OpenStrings, PluckedOpenStringGivesItsNoteAndMarks) {
    const OpenString& s = GetParam();
    ScratchDir dir;
    const std::string path = dir.Path(std::string(s.name) + ".wav");
    WriteShorts(path, kWav16, kRate, 1, ToShorts(Pluck(s.hz, 3.0, kRate, 42)));

    const Finished run = RunTool({"--format", "json", "--range", s.range, path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto records = ParseJsonLines(run.out);
    // 3 s are 132,300 samples: four blocks of 32768 make 131,072, and the last 1,228 give no
    // record. The assertion also guards the indexing that follows.
    ASSERT_EQ(records.size(), 4u);
    // The first block holds the attack; the ringing string follows.
    for (std::size_t b = 1; b < records.size(); ++b) {
        SCOPED_TRACE("block " + std::to_string(b));
        EXPECT_EQ(records[b].at("noteIndex"), std::to_string(s.noteIndex));
        EXPECT_EQ(records[b].at("strings"), s.marks);
        EXPECT_NE(records[b].at("deviationName"), "NoNote");
    }
}

// The open strings of a guitar from low to high. Four of them carry a bass mark as well, while B3
// and E4 belong to the guitar alone.
INSTANTIATE_TEST_SUITE_P(
    Guitar, OpenStrings,
    ::testing::Values(OpenString{"E2", 82.407, "middle", 20, "bass 4E|guitar 6E"},
                      OpenString{"A2", 110.0, "middle", 25, "bass 3A|guitar 5A"},
                      OpenString{"D3", 146.832, "middle", 30, "bass 2D|guitar 4D"},
                      OpenString{"G3", 195.998, "middle", 35, "bass 1G|guitar 3G"},
                      OpenString{"B3", 246.942, "middle", 39, "guitar 2B"},
                      OpenString{"E4", 329.628, "middle", 44, "guitar 1E"}),
    [](const auto& param) { return std::string(param.param.name); });

// These notes lie an octave below the first four of the guitar set and expect the same bass marks:
// index 8 here and index 20 there both give bass 4E. They need the low range.
INSTANTIATE_TEST_SUITE_P(Bass, OpenStrings,
                         ::testing::Values(OpenString{"E1", 41.203, "low", 8, "bass 4E"},
                                           OpenString{"A1", 55.0, "low", 13, "bass 3A"},
                                           OpenString{"D2", 73.416, "low", 18, "bass 2D"},
                                           OpenString{"G2", 97.999, "low", 23, "bass 1G"}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------- exactness

TEST_F(AnalyzeTool, LosslessSixteenBitMonoFilesGiveTheAnalyzersOwnResults) {
    // Two plucks in turn, 5 s: blocks of attack, ringing and the change.
    std::vector<std::int16_t> samples = NoisyPluck(82.407, 2.5);
    // Each pluck has 110,250 samples, so the change falls inside block 3, which covers samples
    // 98304 to 131071. The 220,500 samples together make six blocks with 23,892 left over.
    const std::vector<std::int16_t> second = NoisyPluck(110.0, 2.5);
    samples.insert(samples.end(), second.begin(), second.end());
    // One direct analysis serves the three formats, because WAV, FLAC and AIFF at 16 bits hand
    // back exactly the samples that were written.
    const std::vector<PitchResult> direct = AnalyzeDirectly(samples);

    const struct {
        const char* name;
        int format;
    } formats[] = {{"a.wav", kWav16},
                   {"a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                   {"a.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        const std::string path = dir.Path(f.name);
        WriteShorts(path, f.format, kRate, 1, samples);
        const Finished run = RunTool({"--format=json", path});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // A successful run must leave the error stream empty, so that a script can treat output
        // there as a problem.
        EXPECT_EQ(run.err, "");
        const auto records = ParseJsonLines(run.out);
        ExpectSameAsDirect(records, direct);
        // The record names the file as it was given on the command line, directory included.
        for (const auto& r : records) EXPECT_EQ(r.at("file"), path);
    }
}

// Runs the tool with options and the analyzer with the matching settings on the same samples. An
// option that was parsed but not passed on would give the default's results and show up as a
// difference.
TEST_F(AnalyzeTool, SettingsReachTheAnalyzer) {
    const std::vector<std::int16_t> samples = NoisyPluck(146.832, 3.0);
    const std::string path = dir.Path("d3.wav");
    WriteShorts(path, kWav16, kRate, 1, samples);
    const struct {
        std::vector<std::string> args;
        // The values are A4, noise level and range, in that order. The ranges low, middle and high
        // are 0, 1 and 2; where a case gives no option for a setting, the tool's default is
        // expected: 440, 12 and 1.
        DirectSettings settings;
    } cases[] = {
        {{"--a4", "445"}, {445, 12, 1}},
        {{"--a4", "420", "--range", "high"}, {420, 12, 2}},
        {{"--noise", "0", "--range", "low"}, {440, 0, 0}},
        // Threshold 250: a moderate pluck no longer counts.
        {{"--noise", "100"}, {440, 100, 1}},
    };
    for (const auto& c : cases) {
        // The cases are constant, so the arguments common to them are added to a copy. The trace
        // line reads the first two elements, so a new case needs at least an option and its value.
        std::vector<std::string> args = c.args;
        SCOPED_TRACE(args[0] + " " + args[1]);
        args.insert(args.end(), {"--format", "json", path});
        const Finished run = RunTool(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // A4 goes in twice: through the settings for the analysis, and as the last argument for
        // the reference frequencies.
        ExpectSameAsDirect(ParseJsonLines(run.out), AnalyzeDirectly(samples, c.settings),
                           c.settings.a4);
    }
}

TEST_F(AnalyzeTool, NoteNamesFollowTheNotation) {
    const std::string path = dir.Path("e2.wav");
    // 1.5 s are 66,150 samples, two blocks and 614 over. The checks below use the second record,
    // since the first holds the attack.
    WriteShorts(path, kWav16, kRate, 1, ToShorts(Pluck(82.407, 1.5, kRate, 3)));
    const struct {
        const char* notation;
        const char* note;
        const char* noteLong;
    } cases[] = {
        {"english", "Ｅ", "E"},      {"german", "Ｅ", "E(ｴｰ)"}, {"italian", "Ｍｉ", "Mi(ﾐ)"},
        {"old-japanese", "ホ", "ﾎ"}, {"japanese", "ミ", "ﾐ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notation);
        const Finished run = RunTool({"--notation", c.notation, "--format", "json", path});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto records = ParseJsonLines(run.out);
        ASSERT_EQ(records.size(), 2u);
        // The notation changes the names and nothing else: the index of E2 stays 20 in the five
        // cases.
        EXPECT_EQ(records[1].at("noteIndex"), "20");
        EXPECT_EQ(records[1].at("note"), c.note);
        EXPECT_EQ(records[1].at("noteLong"), c.noteLong);
    }
}

// ---------------------------------------------------------------- conversion

TEST_F(AnalyzeTool, StereoIsMixedToMono) {
    const std::vector<double> mono = Pluck(110.0, 3.0, kRate, 9);
    const std::vector<std::int16_t> monoShorts = ToShorts(mono);
    std::vector<std::int16_t> same;
    std::vector<std::int16_t> opposite;
    std::vector<std::int16_t> leftOnly;
    for (std::int16_t s : monoShorts) {
        // Samples of the two channels alternate, left then right, as libsndfile expects them, so
        // these vectors are twice as long as the mono one.
        same.insert(same.end(), {s, s});
        // -32768 has no opposite; the pluck never reaches it.
        opposite.insert(opposite.end(), {s, static_cast<std::int16_t>(-s)});
        leftOnly.insert(leftOnly.end(), {s, 0});
    }
    WriteShorts(dir.Path("same.wav"), kWav16, kRate, 2, same);
    WriteShorts(dir.Path("opposite.wav"), kWav16, kRate, 2, opposite);
    WriteShorts(dir.Path("left.wav"), kWav16, kRate, 2, leftOnly);

    // Both channels equal: exactly the mono signal.
    Finished run = RunTool({"--format", "json", dir.Path("same.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The mean of s and s is s, so mixing must give back the mono samples without a rounding
    // error.
    ExpectSameAsDirect(ParseJsonLines(run.out), AnalyzeDirectly(monoShorts));

    // Channels cancel: silence, so no channel was taken alone.
    run = RunTool({"--format", "json", dir.Path("opposite.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const auto& r : ParseJsonLines(run.out)) {
        // Silence is printed as a plain 0 and not as null or a tiny remainder; the missing note
        // shows in the index of -1.
        EXPECT_EQ(r.at("frequency"), "0");
        EXPECT_EQ(r.at("noteIndex"), "-1");
    }

    // One silent channel: the average is half the signal, rounded.
    std::vector<double> half(mono.size());
    // ToShorts multiplies by 32768, so dividing by 65536 leaves half the sample, with halves
    // rounded away from zero: 5 becomes 2.5 and then 3, and -5 becomes -3. The tool must round its
    // average the same way.
    for (std::size_t i = 0; i < mono.size(); ++i) half[i] = monoShorts[i] / 65536.0;
    run = RunTool({"--format", "json", dir.Path("left.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto records = ParseJsonLines(run.out);
    ExpectSameAsDirect(records, AnalyzeDirectly(ToShorts(half)));
    // At half the level the pluck must still be recognised as A2, which guards against both sides
    // agreeing on no note.
    EXPECT_EQ(records.back().at("noteIndex"), "25");
}

TEST_F(AnalyzeTool, OtherSampleRatesAreConverted) {
    // None of these rates is 44,100 Hz, so each case goes through the converter; the last one is
    // mixed down from two channels as well.
    const struct {
        int rate;
        int channels;
    } cases[] = {{48000, 1}, {22050, 1}, {96000, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        // The pluck is made at the file's own rate, so it sounds at 110 Hz there. If the tool
        // ignored the rate, the 48,000 Hz file would appear as 110 * 44100 / 48000, about 101 Hz,
        // and miss A2.
        const std::vector<double> pluck = Pluck(110.0, 3.0, c.rate, 5);
        std::vector<double> interleaved;
        // Repeats the value once per channel, so that the channels are equal and mixing them
        // leaves the pluck unchanged.
        for (double v : pluck) interleaved.insert(interleaved.end(), c.channels, v);
        const std::string path = dir.Path(std::to_string(c.rate) + ".flac");
        WriteDoubles(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, c.rate, c.channels, interleaved);

        const Finished run = RunTool({path});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // 3 s at 44,100 Hz are 132,300 samples: four blocks and 1,228 over,
        // give or take what the converter's filter delay takes at the ends.
        const auto lines = SplitLines(run.out);
        ASSERT_EQ(lines.size(), 8u) << run.out;
        for (std::size_t i = 3; i < 6; ++i) {
            EXPECT_NE(lines[i].find("110.000000"), std::string::npos)
                << lines[i];  // the A2 reference
        }
        EXPECT_NE(lines[6].find(": 4 blocks of 32768 samples analysed; "), std::string::npos);
        // stoul stops at the first character that is not a digit, so it takes the count from the
        // text after the semicolon and ignores the words behind it.
        const std::size_t leftover = std::stoul(lines[6].substr(lines[6].find("; ") + 2));
        EXPECT_NEAR(static_cast<double>(leftover), 1228.0, 4.0);
    }
}

TEST_F(AnalyzeTool, FloatSourcesAreRoundedAndClipped) {
    // Four times too loud: a good part of every period is beyond full scale.
    std::vector<double> loud = Pluck(82.407, 3.0, kRate, 11, 2.0);
    loud[100] = 0.4 / 32768.0;  // rounds down to 0
    loud[101] = 0.5 / 32768.0;  // a half rounds away from zero
    const std::string floatPath = dir.Path("loud-float.wav");
    const std::string shortPath = dir.Path("loud-16.wav");
    WriteDoubles(floatPath, SF_FORMAT_WAV | SF_FORMAT_FLOAT, kRate, 1, loud);
    // Narrowing to float before rounding repeats what the file does to the values. Rounding the
    // original doubles could differ by one step where a value lies very close to a half.
    std::vector<float> stored(loud.begin(), loud.end());  // the file holds floats
    std::vector<double> asStored(stored.begin(), stored.end());
    // ToShorts sets the rule the tool is held to: values beyond full scale stop at -32768 or
    // 32767. Wrapping round instead would turn the loudest peaks into opposite ones.
    const std::vector<std::int16_t> expected = ToShorts(asStored);
    WriteShorts(shortPath, kWav16, kRate, 1, expected);

    const Finished fromFloat = RunTool({"--format", "json", floatPath});
    ASSERT_EQ(fromFloat.exitCode, 0) << fromFloat.err;
    const auto records = ParseJsonLines(fromFloat.out);
    ExpectSameAsDirect(records, AnalyzeDirectly(expected));
    // Clipping flattens the peaks but keeps the period, so the note must still be E2.
    EXPECT_EQ(records.back().at("noteIndex"), "20");
}

// Checks that the tool finishes and prints its rows. The frequencies are not compared, because no
// correct value is defined for such input.
TEST_F(AnalyzeTool, NonFiniteSamplesDoNotBreakTheAnalysis) {
    std::vector<double> v = Pluck(110.0, 2.0, kRate, 13);
    const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), 1e300, -1e300};
    // Puts a special value at samples 0, 997, 1994 and so on, taking the five in turn, so that
    // both blocks contain each of them.
    for (std::size_t i = 0; i < v.size(); i += 997) v[i] = specials[(i / 997) % 5];
    for (int format : {SF_FORMAT_WAV | SF_FORMAT_FLOAT, SF_FORMAT_WAV | SF_FORMAT_DOUBLE}) {
        // The first rate needs no conversion. The second passes through the converter, whose
        // filter would spread a NaN over neighbouring samples.
        for (int rate : {kRate, 48000}) {
            const std::string path = dir.Path("special.wav");
            WriteDoubles(path, format, rate, 1, v);
            const Finished run = RunTool({"--format", "csv", path});
            EXPECT_EQ(run.exitCode, 0) << run.err;
            // The header and two rows. The 88,200 samples hold two blocks at 44,100 Hz, and after
            // conversion from 48,000 Hz about 81,034 samples remain, which are still two blocks.
            EXPECT_GE(SplitLines(run.out).size(), 3u) << run.out;
        }
    }
}

// ---------------------------------------------------------------- formats

TEST_F(AnalyzeTool, TextShowsFormattedFrequenciesAndTheSamplesLeftOver) {
    std::vector<std::int16_t> samples = ToShorts(Pluck(82.407, 2.0, kRate, 42));
    // The pluck has 88,200 samples, so this cuts it to 66,536 and adds no silence: two blocks and
    // exactly 1,000 left over.
    samples.resize(2 * kBlock + 1000);
    const std::string path = dir.Path("short.wav");
    WriteShorts(path, kWav16, kRate, 1, samples);
    const std::vector<PitchResult> direct = AnalyzeDirectly(samples);
    ASSERT_EQ(direct.size(), 2u);

    const Finished run = RunTool({path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = SplitLines(run.out);
    ASSERT_EQ(lines.size(), 6u) << run.out;
    // rfind with position 0 can match at the start of the text and nowhere else, so this is a test
    // for a prefix.
    EXPECT_EQ(lines[0].rfind("== " + path + ": ", 0), 0u);
    for (std::size_t b = 0; b < 2; ++b) {
        char hz[kHzTextSize];
        CPitchAnalyzer::FormatHz(direct[b].frequency, hz);
        EXPECT_NE(lines[2 + b].find(hz), std::string::npos) << lines[2 + b] << " lacks " << hz;
    }
    EXPECT_NE(lines[3].find("82.407000"), std::string::npos);
    // The text format separates the strings with a comma and a space, unlike the bar that the JSON
    // helper puts between them.
    EXPECT_NE(lines[3].find("bass 4E, guitar 6E"), std::string::npos);
    EXPECT_EQ(lines[4], "== " + path +
                            ": 2 blocks of 32768 samples analysed; 1000 samples at the end not "
                            "analysed (less than a block)");

    // Shorter than one block: nothing analysed, all of it left over.
    samples.resize(kBlock - 1);
    WriteShorts(path, kWav16, kRate, 1, samples);
    const Finished tiny = RunTool({path});
    ASSERT_EQ(tiny.exitCode, 0) << tiny.err;
    EXPECT_NE(tiny.out.find(": 0 blocks of 32768 samples analysed; 32767 samples at the end"),
              std::string::npos)
        << tiny.out;
}

TEST_F(AnalyzeTool, CsvHasTheJsonColumnsWithQuotingWhereNeeded) {
    const std::vector<std::int16_t> samples = ToShorts(Pluck(82.407, 1.6, kRate, 42));
    // The quotes and the comma in the name force the CSV field to be quoted.
    const std::string path = dir.Path("take \"one\", E2.wav");
    WriteShorts(path, kWav16, kRate, 1, samples);
    const Finished csv = RunTool({"--format", "csv", path});
    const Finished json = RunTool({"--format", "json", path});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    ASSERT_EQ(json.exitCode, 0) << json.err;

    const auto lines = SplitLines(csv.out);
    // 1.6 s are 70,560 samples, which give two blocks, so the CSV has a header and two rows.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "file,block,time,frequency,noteIndex,deviation,deviationName,note,noteLong,"
              "reference,strings");
    // Inside a quoted CSV field a quote is written twice, and the whole field stands between
    // quotes.
    std::string quoted = "\"" + dir.Path("take \"\"one\"\", E2.wav") + "\"";
    const auto records = ParseJsonLines(json.out);
    for (std::size_t i = 0; i < 2; ++i) {
        const JsonRecord& r = records[i];
        std::string strings = r.at("strings");
        // The parser joins the strings with a bar, while the CSV column uses a semicolon, which
        // does not clash with the field separator.
        std::replace(strings.begin(), strings.end(), '|', ';');
        // CSV has no null, so a missing name or reference must appear as an empty field.
        const auto field = [&](const char* key) {
            return r.at(key) == "null" ? std::string() : r.at(key);
        };
        // Compares the text of the fields, so both formats must print their numbers with the same
        // digits.
        EXPECT_EQ(lines[1 + i], quoted + "," + r.at("block") + "," + r.at("time") + "," +
                                    r.at("frequency") + "," + r.at("noteIndex") + "," +
                                    r.at("deviation") + "," + r.at("deviationName") + "," +
                                    field("note") + "," + field("noteLong") + "," +
                                    field("reference") + "," + strings);
    }
}

TEST_F(AnalyzeTool, FileNamesAreEscapedSafely) {
    // One block of silence and 10 samples over: one record without a note, so the name of the file
    // is what varies in the output.
    const std::vector<std::int16_t> samples(kBlock + 10, 0);
    // Quote, backslash, newline, a control character and a byte that is not UTF-8.
    const std::string name =
        "a\"b\\c\nd\x01"
        "e\xff.wav";
    const std::string path = dir.Path(name);
    WriteShorts(path, kWav16, kRate, 1, samples);

    const Finished json = RunTool({"--format", "json", path});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find(R"(/a\"b\\c\nd\u0001e)"
                            "\xEF\xBF\xBD"
                            R"(.wav")"),
              std::string::npos)
        << json.out;
    const auto records = ParseJsonLines(json.out);
    ASSERT_EQ(records.size(), 1u);
    // Parsing undoes the escapes, so the newline and the control character are back. The invalid
    // byte is not recovered, since the replacement has no memory of it.
    EXPECT_EQ(records[0].at("file"), dir.Path("a\"b\\c\nd\x01"
                                              "e\xEF\xBF\xBD.wav"));
    EXPECT_EQ(records[0].at("note"), "null");
    EXPECT_EQ(records[0].at("strings"), "");

    const Finished csv = RunTool({"--format", "csv", path});
    // In CSV the newline and the control character stay as they are inside the quotes, and just
    // the quote is doubled. The 0 behind the name is the block number.
    EXPECT_NE(csv.out.find("\"" +
                           dir.Path("a\"\"b\\c\nd\x01"
                                    "e\xEF\xBF\xBD.wav") +
                           "\",0,"),
              std::string::npos);

    // For people: no raw control character reaches the terminal.
    const Finished text = RunTool({path});
    // The text format shows control characters as \x and two hex digits, so the newline in the
    // name cannot break the line.
    EXPECT_NE(text.out.find("a\"b\\c\\x0ad\\x01e\xEF\xBF\xBD.wav"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find('\x01'), std::string::npos);
}

// ---------------------------------------------------------------- input

TEST_F(AnalyzeTool, StandardInputGivesTheSameRecords) {
    const std::vector<std::int16_t> samples = NoisyPluck(110.0, 3.0);
    const std::vector<PitchResult> direct = AnalyzeDirectly(samples);
    for (const char* name : {"in.wav", "in.flac"}) {
        const std::string path = dir.Path(name);
        WriteShorts(path, std::strstr(name, "flac") ? SF_FORMAT_FLAC | SF_FORMAT_PCM_16 : kWav16,
                    kRate, 1, samples);
        // A redirected file can be sought in, a pipe cannot. The records must not depend on that,
        // in particular for formats whose reader likes to jump about.
        for (StdinMode mode : {StdinMode::Redirect, StdinMode::Pipe}) {
            SCOPED_TRACE(std::string(name) + (mode == StdinMode::Pipe ? " through a pipe" : ""));
            const Finished run = RunTool({"--format", "json", "-"}, mode, path);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            const auto records = ParseJsonLines(run.out);
            ExpectSameAsDirect(records, direct);
            // Standard input has no name, so the records carry the dash from the command line.
            for (const auto& r : records) EXPECT_EQ(r.at("file"), "-");
        }
    }
}

TEST_F(AnalyzeTool, BadFilesAreReportedAndTheOthersStillAnalysed) {
    const std::string good = dir.Path("good.wav");
    WriteShorts(good, kWav16, kRate, 1, ToShorts(Pluck(110.0, 1.6, kRate, 1)));
    const std::string empty = dir.Path("empty.wav");
    WriteBytes(empty, "");
    const std::string garbage = dir.Path("garbage.wav");
    std::string bytes(5000, '\0');
    // A fixed formula, so the garbage is the same on each run and cannot turn into a valid header
    // by chance.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) >> 3);
    WriteBytes(garbage, bytes);
    // A WAV header that promises more than the file holds.
    std::string truncated = ReadBytes(good).substr(0, 30000);
    const std::string cut = dir.Path("cut.wav");
    WriteBytes(cut, truncated);
    const std::string missing = dir.Path("missing.wav");
    const std::string directory = dir.Path("");

    // Reading this device would go on without end, so the tool has to refuse it by its kind before
    // it reads.
    const std::string device = "/dev/zero";

    const Finished run =
        RunTool({"--format", "json", missing, good, empty, garbage, directory, cut, device, good});
    // One failed file is enough for exit code 1, even though others were analysed; 2 is kept for
    // wrong command lines.
    EXPECT_EQ(run.exitCode, 1);
    const auto errors = SplitLines(run.err);
    // Eight arguments but five errors: the good file is named twice, and the truncated one is
    // accepted for what it still holds.
    ASSERT_EQ(errors.size(), 5u) << run.err;
    // The order must be that of the command line, because the messages are compared by position.
    const struct {
        const std::string& file;
        const char* reason;
    } expected[] = {{missing, "No such file or directory"},
                    {empty, "empty file"},
                    {garbage, "not an audio file"},
                    {directory, "is a directory"},
                    {device, "is a device"}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(errors[i].rfind("corvane-analyze: " + expected[i].file + ": ", 0), 0u)
            << errors[i];
        EXPECT_NE(errors[i].find(expected[i].reason), std::string::npos) << errors[i];
    }
    // The good file twice and the readable part of the truncated one.
    std::size_t goodRecords = 0;
    std::size_t cutRecords = 0;
    for (const auto& r : ParseJsonLines(run.out)) {
        // The comparison adds 0 or 1, which counts the records per file.
        goodRecords += r.at("file") == good;
        cutRecords += r.at("file") == cut;
    }
    // The good file has 70,560 samples and so two blocks, and it is listed twice.
    EXPECT_EQ(goodRecords, 4u);
    EXPECT_EQ(cutRecords, 0u);  // what is left is less than one block
}

TEST_F(AnalyzeTool, WrongCommandLinesAreUsageErrors) {
    const std::string good = dir.Path("good.wav");
    // A valid file goes with nearly every case, so that the option is the one thing wrong.
    WriteShorts(good, kWav16, kRate, 1, std::vector<std::int16_t>(100, 0));
    // The numbers must match as a whole: 440x, 440.0 and a leading space are refused although
    // strtol would read a number from them. Values one step outside the limits, an empty value and
    // one too large for an integer must give the same message as other bad values.
    ExpectUsageErrors({
        {{"--a4", "419", good}, "420 to 445"},
        {{"--a4", "446", good}, "420 to 445"},
        {{"--a4", "440x", good}, "420 to 445"},
        {{"--a4", "440.0", good}, "420 to 445"},
        {{"--a4", "", good}, "420 to 445"},
        {{"--a4", "99999999999999999999999", good}, "420 to 445"},
        {{"--a4", "-440", good}, "420 to 445"},
        {{"--noise", "101", good}, "0 to 100"},
        {{"--noise=-1", good}, "0 to 100"},
        {{"--noise", " 5", good}, "0 to 100"},
        {{"--range", "MIDDLE", good}, "low, middle or high"},
        {{"--notation", "french", good}, "english, german, italian, old-japanese or japanese"},
        {{"--format", "xml", good}, "text, json or csv"},
        {{"--frobnicate", good}, "unknown option"},
        {{"-x", good}, "unknown option"},
        {{good, "--a4"}, "needs a value"},
        {{}, "no file"},
    });
}

TEST_F(AnalyzeTool, HelpAndVersion) {
    const Finished help = RunTool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: corvane-analyze [options] FILE..."), std::string::npos);
    const Finished version = RunTool({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("corvane-analyze ", 0), 0u);
    // A file literally named like an option, after "--".
    const std::string odd = dir.Path("--a4");
    WriteShorts(odd, kWav16, kRate, 1, std::vector<std::int16_t>(kBlock, 0));
    const Finished run = RunTool({"--format", "csv", "--", odd});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The header and one row for the single block of silence.
    EXPECT_EQ(SplitLines(run.out).size(), 2u);
}

}  // namespace
