// corvane-analyze --fine run as a subprocess: one record per fine reading,
// the fine reader's own readings fed the same samples, in JSON Lines, CSV
// and the text table alike.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AudioFixture.h"
#include "NoteNames.h"
#include "analysis/FineReading.h"

namespace {

// Compares what the tool prints under --fine with the readings CFineReader gives in this process
// for the same samples. The JSON records are checked against those readings value by value, and
// the CSV and text outputs are checked against the JSON records, so they rest on it. Recordings go
// into a scratch directory that each test gets anew. Counts of heard, silent or named readings
// back up the loops, whose checks on notes would otherwise pass without having run. The rate here
// also turns sample positions into seconds in the expected times, even for the 48 kHz file.
constexpr int kRate = 44100;
constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

// The order matters: it is the expected key order in JSON, the expected CSV header, and the index
// that matches a CSV column to its JSON value. The keys from frequency onwards are null in a
// reading without a note.
const char* const kFineKeys[] = {"file",      "start", "end",      "frequency", "cents",
                                 "noteIndex", "note",  "noteLong", "reference"};

// Silence, then a low E and an A in turn: readings with and without a note,
// and a change of note.
std::vector<std::int16_t> SilenceThenTwoPlucks() {
    // 0.4 s is 17,640 zeros, which hold eight whole steps of 2048 samples, enough for the five
    // silent readings the JSON test demands.
    std::vector<double> v(static_cast<std::size_t>(0.4 * kRate), 0.0);
    const std::vector<double> e2 = Pluck(82.407, 1.5, kRate, 11);
    const std::vector<double> a2 = Pluck(110.0, 1.5, kRate, 12);
    v.insert(v.end(), e2.begin(), e2.end());
    v.insert(v.end(), a2.begin(), a2.end());
    return ToShorts(v);
}

// The reader's readings of `samples`, fed in pieces unlike the tool's.
std::vector<FineReading> ReadDirectly(const std::vector<std::int16_t>& samples, std::int32_t a4) {
    CFineReader reader;
    reader.SetA4Frequency(a4);
    std::vector<FineReading> readings;
    // One reader takes all the pieces, so its state carries over from piece to piece and the
    // readings must not depend on where the cuts fall. The last piece is shorter: 149,940 samples
    // give 149 pieces of 1000 and one of 940, and the minimum keeps it from reading past the end.
    for (std::size_t at = 0; at < samples.size(); at += 1000) {
        reader.Push(samples.data() + at, std::min<std::size_t>(1000, samples.size() - at),
                    readings);
    }
    return readings;
}

// Text that is no number, "null" included, comes back as 0.0 without an error, so callers look for
// null first where it may occur.
double Number(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// The keys of one JSON Lines record in the order written.
std::vector<std::string> KeysInOrder(const std::string& line) {
    // JsonRecord is a std::map, which sorts its keys and so loses the order in which they were
    // written. That is why the raw line is scanned here.
    std::vector<std::string> keys;
    int depth = 0;
    bool inString = false;
    std::string current;
    // True while a key may come next: at the start, after '{' and after ','. A colon clears it, so
    // in {"note":"E","end":1} the value E is passed over and end is taken.
    bool afterColonOrStart = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inString) {
            // Skips the escaped character as well, so that an escaped quote in a file name does
            // not end the string. Escapes are dropped from the collected text, which does no harm
            // as the expected keys have none.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
                // The colon must follow the closing quote directly. This also keeps out strings
                // inside an array, where a comma sets the flag but no colon follows. Depth 1
                // limits the result to the keys of the outer object.
                if (afterColonOrStart && depth == 1 && i + 1 < line.size() && line[i + 1] == ':')
                    keys.push_back(current);
            } else {
                current += c;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            current.clear();
        } else if (c == '{') {
            ++depth;
            afterColonOrStart = true;
        } else if (c == '}') {
            --depth;
        } else if (c == ',') {
            afterColonOrStart = true;
        } else if (c == ':') {
            afterColonOrStart = false;
        }
    }
    return keys;
}

class FineTool : public ::testing::Test {
protected:
    ScratchDir dir;
};

// One command line and what it should lead to. The notation number is what NoteNames takes for the
// notation that notationName selects on the command line, so the two must be changed together.
struct SettingsCase {
    const char* name;
    std::int32_t a4;
    const char* notationName;
    int notation;
};

TEST_F(FineTool, JsonRecordsAreTheReadersOwnReadingsInKeyOrderWithNulls) {
    const std::vector<std::int16_t> samples = SilenceThenTwoPlucks();
    const std::string path = dir.Path("e2-a2.wav");
    WriteShorts(path, kWav16, kRate, 1, samples);
    const auto analyzer = std::make_unique<CPitchAnalyzer>();
    const NoteNames names(*analyzer);

    const SettingsCase cases[] = {
        {"Defaults", 440, nullptr, 0},
        {"A4At442German", 442, "german", 1},
        {"A4At430Japanese", 430, "japanese", 4},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--fine", "--format", "json", "--a4",
                                         std::to_string(c.a4)};
        // A null name leaves --notation out, so the first case tests the tool's own default
        // against notation 0. The A4 setting is passed in each case, even at 440.
        if (c.notationName != nullptr) {
            args.push_back("--notation");
            args.push_back(c.notationName);
        }
        args.push_back(path);
        const Finished run = RunTool(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const std::vector<FineReading> direct = ReadDirectly(samples, c.a4);
        const std::vector<std::string> lines = SplitLines(run.out);
        const std::vector<JsonRecord> records = ParseJsonLines(run.out);
        // Both sizes are asserted before the loop, because it indexes records, lines and direct
        // with the same i.
        ASSERT_EQ(records.size(), direct.size());
        ASSERT_EQ(lines.size(), direct.size());
        // 3.4 s in steps of 2048 samples.
        EXPECT_EQ(direct.size(), samples.size() / kFineStep);

        int heard = 0;
        int silent = 0;
        for (std::size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE("reading " + std::to_string(i));
            const JsonRecord& r = records[i];
            const FineReading& d = direct[i];
            EXPECT_EQ(KeysInOrder(lines[i]),
                      std::vector<std::string>(std::begin(kFineKeys), std::end(kFineKeys)));
            EXPECT_EQ(r.at("file"), path);
            // Positions are sample counts and the records hold seconds. Exact equality works
            // because both sides are the same division in double and the printed text reads back
            // unchanged.
            EXPECT_EQ(Number(r.at("start")), static_cast<double>(d.start) / kRate);
            EXPECT_EQ(Number(r.at("end")), static_cast<double>(d.end) / kRate);
            EXPECT_LT(d.start, d.end);
            if (d.heard) {
                ++heard;
                // Exact: the shortest text reads back as the same double.
                EXPECT_EQ(Number(r.at("frequency")), d.frequency);
                EXPECT_EQ(Number(r.at("cents")), d.cents);
                EXPECT_EQ(r.at("noteIndex"), std::to_string(d.noteIndex));
                EXPECT_EQ(r.at("note"), names.Short(c.notation, d.noteIndex));
                EXPECT_EQ(r.at("noteLong"), names.Long(c.notation, d.noteIndex));
                EXPECT_EQ(Number(r.at("reference")), d.reference);
                // The block analysis's note table at the same A4.
                EXPECT_EQ(d.reference, ReferenceFor(c.a4, d.noteIndex));
            } else {
                ++silent;
                // A reading without a note keeps all its keys and has null as their value. A key
                // left out would make at() throw and fail the test.
                for (const char* key :
                     {"frequency", "cents", "noteIndex", "note", "noteLong", "reference"})
                    EXPECT_EQ(r.at(key), "null") << key;
            }
        }
        // The fixture must hold both kinds, or half of the checks never ran.
        EXPECT_GE(heard, 40);
        EXPECT_GE(silent, 5);
    }
}

TEST_F(FineTool, A4MovesTheCentsAndTheReference) {
    // The same E2 read at two A4 settings: the reference moves by the ratio
    // of the settings and the cents by its size in cents.
    const std::string path = dir.Path("e2.wav");
    WriteShorts(path, kWav16, kRate, 1, ToShorts(Pluck(82.407, 2.0, kRate, 21)));
    const Finished at440 = RunTool({"--fine", "--format", "json", path});
    const Finished at445 = RunTool({"--fine", "--format", "json", "--a4", "445", path});
    ASSERT_EQ(at440.exitCode, 0) << at440.err;
    ASSERT_EQ(at445.exitCode, 0) << at445.err;
    const auto low = ParseJsonLines(at440.out);
    const auto high = ParseJsonLines(at445.out);
    ASSERT_EQ(low.size(), high.size());
    // A higher A4 raises the reference, so the same string reads lower: the cents at 440 minus
    // those at 445 give plus 19.6. That is well under half a semitone, so the note stays E at both
    // settings.
    const double shift = 1200.0 * std::log2(445.0 / 440.0);  // 19.6 cents
    int compared = 0;
    for (std::size_t i = 0; i < low.size(); ++i) {
        // Cents can be compared only where both runs heard a note. The count after the loop makes
        // sure that enough of the 43 readings of these 2 s were left.
        if (low[i].at("cents") == "null" || high[i].at("cents") == "null") continue;
        SCOPED_TRACE(i);
        EXPECT_EQ(low[i].at("noteLong"), "E");
        EXPECT_EQ(high[i].at("noteLong"), "E");
        EXPECT_NEAR(Number(high[i].at("reference")) / Number(low[i].at("reference")), 445.0 / 440.0,
                    1e-4);
        EXPECT_NEAR(Number(low[i].at("cents")) - Number(high[i].at("cents")), shift, 0.05);
        ++compared;
    }
    EXPECT_GE(compared, 20);
}

// One CSV field each; the fixture's fields hold no quotes or commas.
std::vector<std::string> CsvFields(const std::string& line) {
    // Starts with one empty field and adds one at each comma, so empty fields count, also at the
    // end of the line: "a,," gives three. Rows without a note need this to keep their nine fields.
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

TEST_F(FineTool, CsvAndTextCarryTheFieldsOfTheJsonRecords) {
    const std::string path = dir.Path("take.wav");
    WriteShorts(path, kWav16, kRate, 1, SilenceThenTwoPlucks());
    const Finished json = RunTool({"--fine", "--format", "json", "--notation", "italian", path});
    const Finished csv = RunTool({"--fine", "--format", "csv", "--notation", "italian", path});
    const Finished text = RunTool({"--fine", "--notation", "italian", path});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    ASSERT_EQ(text.exitCode, 0) << text.err;
    const auto records = ParseJsonLines(json.out);
    ASSERT_FALSE(records.empty());

    // CSV: a header of its own, then the JSON values with null as empty.
    const auto csvLines = SplitLines(csv.out);
    ASSERT_EQ(csvLines.size(), records.size() + 1);
    std::string header;
    for (const char* key : kFineKeys) header += (header.empty() ? "" : ",") + std::string(key);
    EXPECT_EQ(csvLines[0], header);
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("reading " + std::to_string(i));
        const auto fields = CsvFields(csvLines[i + 1]);
        ASSERT_EQ(fields.size(), std::size(kFineKeys));
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const std::string& value = records[i].at(kFineKeys[k]);
            EXPECT_EQ(fields[k], value == "null" ? "" : value) << kFineKeys[k];
        }
    }

    // Text: the file line, the column heads, a row per reading, the count.
    const auto textLines = SplitLines(text.out);
    // The four extra lines are the file line at 0, the column heads at 1, the count after the rows
    // and an empty line at the end. The rows therefore start at index 2.
    ASSERT_EQ(textLines.size(), records.size() + 4);
    // Searching backwards from position 0 can match only there, so this tests how the line begins.
    EXPECT_EQ(textLines[0].rfind("== " + path + ": ", 0), 0u) << textLines[0];
    EXPECT_EQ(textLines[records.size() + 2], "== " + path + ": " + std::to_string(records.size()) +
                                                 " readings, one every " +
                                                 std::to_string(kFineStep) + " samples");
    EXPECT_EQ(textLines[records.size() + 3], "");
    int heard = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("reading " + std::to_string(i));
        const std::string& row = textLines[i + 2];
        const JsonRecord& r = records[i];
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", Number(r.at("start")));
        // The start time must be the first thing in the row after the padding. A start of 2048 /
        // 44100 s, for instance, is looked for as 0.046.
        EXPECT_EQ(row.find(seconds), row.find_first_not_of(' ')) << row;
        std::snprintf(seconds, sizeof seconds, "%.3f", Number(r.at("end")));
        EXPECT_NE(row.find(seconds), std::string::npos) << row;
        if (r.at("cents") == "null") {
            EXPECT_EQ(row.back(), '-') << row;
            continue;
        }
        ++heard;
        char hz[kHzTextSize];
        char cents[kFineCentsTextSize];
        CPitchAnalyzer::FormatHz(Number(r.at("frequency")), hz);
        // Cuts the formatted text at its first space, so that only the number is looked for in the
        // row.
        EXPECT_NE(row.find(std::string(hz).substr(0, std::string(hz).find(' '))), std::string::npos)
            << row;
        // The spaces on both sides make the match a whole column, so that a value is not found as
        // the tail of a longer number.
        EXPECT_NE(row.find(std::string(" ") + FormatFineCents(Number(r.at("cents")), cents) + " "),
                  std::string::npos)
            << row;
        // The long name ends the row.
        const std::string& longName = r.at("noteLong");
        // Without this check a row shorter than the name would wrap the unsigned difference below,
        // and substr would throw.
        ASSERT_GE(row.size(), longName.size());
        EXPECT_EQ(row.substr(row.size() - longName.size()), longName) << row;
        EXPECT_NE(row.find(r.at("note") + " "), std::string::npos) << row;
    }
    EXPECT_GE(heard, 40);
}

TEST_F(FineTool, OtherRatesAreConvertedAsForBlocks) {
    // The same A2 at 48 kHz: the readings come in 44.1 kHz steps and name it.
    const std::string path = dir.Path("a2-48k.flac");
    WriteDoubles(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 48000, 1, Pluck(110.0, 2.0, 48000, 5));
    const Finished run = RunTool({"--fine", "--format", "json", path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto records = ParseJsonLines(run.out);
    // 2 s converted to 88,200 samples, give or take the converter's delay.
    EXPECT_NEAR(static_cast<double>(records.size()), 88200.0 / kFineStep, 1.0);
    int named = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Times count converted samples: reading 0 ends at 2048 / 44100 s, about 0.046 s, although
        // the file runs at 48 kHz.
        EXPECT_EQ(Number(records[i].at("end")), static_cast<double>((i + 1) * kFineStep) / kRate);
        if (records[i].at("noteLong") == "A") ++named;
    }
    EXPECT_GE(named, static_cast<int>(records.size()) / 2);
}

TEST_F(FineTool, BlockOptionsAndTheDeviceListAreUsageErrors) {
    // A file that exists and is valid audio, so that the errors below can come only from the
    // options.
    WriteShorts(dir.Path("a.wav"), kWav16, kRate, 1, std::vector<std::int16_t>(100, 0));
    const std::string good = dir.Path("a.wav");
    ExpectUsageErrors({
        {{"--fine", "--range", "low", good}, "--range and --noise apply to the blocks"},
        {{"--noise=20", "--fine", good}, "--range and --noise apply to the blocks"},
        {{"--fine", "--range", "middle", "--input", "default"}, "not to --fine"},
        {{"--fine", "--list-inputs"}, "not to --list-inputs"},
        {{"--fine=1", good}, "unknown option '--fine'"},
    });
}

TEST_F(FineTool, AFileTooShortForAReadingHasNoRecords) {
    const std::string path = dir.Path("short.wav");
    // One sample less than a step, and not silent, so only the length can be the reason that no
    // reading comes. This counts as success: JSON prints nothing, while the text output still
    // reports its count of 0.
    WriteShorts(path, kWav16, kRate, 1, std::vector<std::int16_t>(kFineStep - 1, 1000));
    const Finished json = RunTool({"--fine", "--format", "json", path});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out, "");
    const Finished text = RunTool({"--fine", path});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find(": 0 readings, one every"), std::string::npos) << text.out;
}

}  // namespace
