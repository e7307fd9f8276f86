/*
 * Turns records into table lines, JSON Lines or CSV rows, gathers them in `buffer` and passes them
 * on in large pieces to a stream or a sink. BeginFile comes before a file's records, because it
 * stores the file name escaped for each format; EndFile comes after them, adds the text summary
 * and flushes. The first failed write sets `failed`; from then on output is dropped and Flush
 * returns false.
 */
#include "RecordWriter.h"

#include <cstring>

#include "RecordFields.h"
#include "TextEscape.h"
#include "analysis/StringMarks.h"

namespace {

using records::AppendDouble;
using records::AppendInt;
using records::AppendPadded;
using records::AppendRightAligned;

// 65,536 bytes. The constructors reserve 4096 more, room for the record that crosses the mark.
constexpr std::size_t kFlushAt = 1 << 16;

constexpr const char* kDeviationNames[] = {"NoNote", "Low40",  "Low20",  "Low10",
                                           "InTune", "High10", "High20", "High40"};
// Beside each lit meter segment in the window; nothing when no note.
constexpr const char* kMeterLabels[] = {"", "-40", "-20", "-10", "OK", "+10", "+20", "+40"};

// Labels in the order the window draws the marks: bass 4E..1G, guitar 6E..1E.
constexpr const char* kBassLabels[kBassStringCount] = {"1G", "2D", "3A", "4E"};
constexpr const char* kGuitarLabels[kGuitarStringCount] = {"1E", "2B", "3G", "4D", "5A", "6E"};

}  // namespace

// The range test guards the eight-entry array; a value outside 0 to 7 reads as no note.
const char* DeviationName(std::int32_t deviation) {
    if (deviation < 0 || deviation > 7) return "NoNote";
    return kDeviationNames[deviation];
}

// Eleven columns in the order in which Block writes them; a column added or moved here has to
// change there too.
const char* const kCsvHeader =
    "file,block,time,frequency,noteIndex,deviation,deviationName,note,noteLong,reference,"
    "strings\n";

// Nine columns, in the order of the CSV branch of Fine.
const char* const kFineCsvHeader =
    "file,start,end,frequency,cents,noteIndex,note,noteLong,reference\n";

const char* CsvHeader(RecordKind kind) {
    return kind == RecordKind::Fine ? kFineCsvHeader : kCsvHeader;
}

// `out_` may be null: records are then formatted and dropped, and Flush still returns true.
RecordWriter::RecordWriter(OutputFormat format_, std::int32_t notation_, const NoteNames& names_,
                           std::FILE* out_, RecordKind kind_)
    : format(format_), kind(kind_), notation(notation_), names(names_), out(out_) {
    buffer.reserve(kFlushAt + 4096);
}

// With headerWritten already true, BeginFile never puts the CSV header line into what the sink
// receives.
RecordWriter::RecordWriter(OutputFormat format_, std::int32_t notation_, const NoteNames& names_,
                           RecordSink& sink_, RecordKind kind_)
    : format(format_),
      kind(kind_),
      notation(notation_),
      names(names_),
      sink(&sink_),
      headerWritten(true) {
    buffer.reserve(kFlushAt + 4096);
}

// Writes what is left, so the stream or sink must still be usable at this point. The result is
// lost here; a caller that needs it calls Flush first.
RecordWriter::~RecordWriter() {
    Flush();
}

void RecordWriter::WriteIfFull() {
    if (buffer.size() >= kFlushAt) Flush();
}

// Empties the buffer even after a failure, so that it does not grow once the output is gone. The
// result covers every write so far, not just this one.
bool RecordWriter::Flush() {
    if (sink != nullptr) {
        if (!buffer.empty() && !failed && !sink->Write(buffer.data(), buffer.size())) failed = true;
        buffer.clear();
        return !failed;
    }
    if (out != nullptr && !buffer.empty() && !failed) {
        if (std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size()) failed = true;
    }
    buffer.clear();
    // Runs with an empty buffer too. stdio may still hold bytes that fwrite accepted, and a full
    // disk may show only now.
    if (out != nullptr && !failed && std::fflush(out) != 0) failed = true;
    return !failed;
}

// Appends the lit strings, or nothing when none is lit. Were bass 4E and guitar 6E lit, the JSON
// call would add "bass 4E","guitar 6E" and the CSV call bass 4E;guitar 6E. The labels hold no
// character that needs escaping.
void RecordWriter::AppendStrings(std::int32_t noteIndex, const char* separator, bool quoted) {
    const StringMarks marks = LitStringMarks(noteIndex);
    bool first = true;
    const auto add = [&](const char* instrument, const char* label) {
        if (!first) buffer += separator;
        first = false;
        if (quoted) buffer += '"';
        buffer += instrument;
        buffer += label;
        if (quoted) buffer += '"';
    };
    // Counting down reverses the label arrays, so that 4E comes before 1G and, below, 6E before
    // 1E. Entry i of the marks belongs to entry i of the labels.
    for (int i = kBassStringCount - 1; i >= 0; --i) {
        if (marks.bass[i]) add("bass ", kBassLabels[i]);
    }
    for (int i = kGuitarStringCount - 1; i >= 0; --i) {
        if (marks.guitar[i]) add("guitar ", kGuitarLabels[i]);
    }
}

void RecordWriter::BeginFile(const std::string& name, const std::string& description) {
    fileJson.clear();
    AppendJsonString(fileJson, name);
    fileCsv.clear();
    AppendCsvField(fileCsv, name);
    fileText = Printable(name);
    // EndFile has flushed the previous file, so the sink already has all of its bytes when it
    // hears of the next one.
    if (sink != nullptr) sink->FileBegun();

    switch (format) {
        case OutputFormat::Text:
            buffer += "== " + fileText + ": " + Printable(description) + "\n";
            // The headings stand over the columns that Fine and Block pad, so a width changed
            // there must change here. For blocks, "note" starts after 5 + 2 + 10 + 2 + 11 + 2 + 11
            // + 2 + 5 + 2 + 19 + 2 = 73 columns.
            buffer += kind == RecordKind::Fine
                          ? "start (s)   end (s)  frequency    cents   reference    note  name\n"
                          : "block    time (s)  frequency    reference    meter  strings        "
                            "      note  name\n";
            break;
        case OutputFormat::Csv:
            // One writer can take several files; the header line comes only before the first.
            if (!headerWritten) {
                buffer += CsvHeader(kind);
                headerWritten = true;
            }
            break;
        case OutputFormat::Json:
            break;
    }
    WriteIfFull();
}

// A block without a named note still gets its record, with its time, frequency, index and
// deviation; only what depends on the name becomes null, empty or a dash.
void RecordWriter::Block(const BlockRecord& r) {
    const bool valid = IsNamedNote(r.pitch.noteIndex);
    const std::int32_t deviation = r.pitch.deviation;
    switch (format) {
        case OutputFormat::Json:
            buffer += "{\"file\":\"";
            buffer += fileJson;
            buffer += "\",\"block\":";
            AppendInt(buffer, r.block);
            buffer += ",\"time\":";
            AppendDouble(buffer, r.time);
            buffer += ",\"frequency\":";
            AppendDouble(buffer, r.pitch.frequency);
            buffer += ",\"noteIndex\":";
            AppendInt(buffer, r.pitch.noteIndex);
            buffer += ",\"deviation\":";
            AppendInt(buffer, deviation);
            buffer += ",\"deviationName\":\"";
            buffer += DeviationName(deviation);
            // Both branches begin with the quote that closes deviationName.
            if (valid) {
                buffer += "\",\"note\":\"";
                AppendJsonString(buffer, names.Short(notation, r.pitch.noteIndex));
                buffer += "\",\"noteLong\":\"";
                AppendJsonString(buffer, names.Long(notation, r.pitch.noteIndex));
                buffer += "\",\"reference\":";
                AppendDouble(buffer, r.reference);
            } else {
                buffer += "\",\"note\":null,\"noteLong\":null,\"reference\":null";
            }
            buffer += ",\"strings\":[";
            AppendStrings(r.pitch.noteIndex, ",", true);
            buffer += "]}\n";
            break;
        case OutputFormat::Csv:
            buffer += fileCsv;
            buffer += ',';
            AppendInt(buffer, r.block);
            buffer += ',';
            AppendDouble(buffer, r.time);
            buffer += ',';
            AppendDouble(buffer, r.pitch.frequency);
            buffer += ',';
            AppendInt(buffer, r.pitch.noteIndex);
            buffer += ',';
            AppendInt(buffer, deviation);
            buffer += ',';
            buffer += DeviationName(deviation);
            buffer += ',';
            if (valid) {
                AppendCsvField(buffer, names.Short(notation, r.pitch.noteIndex));
                buffer += ',';
                AppendCsvField(buffer, names.Long(notation, r.pitch.noteIndex));
                buffer += ',';
                AppendDouble(buffer, r.reference);
            } else {
                // Two commas for three empty fields, so the row keeps its eleven columns.
                buffer += ",,";
            }
            buffer += ',';
            // Semicolons keep several strings inside one CSV field without quoting it.
            AppendStrings(r.pitch.noteIndex, ";", false);
            buffer += '\n';
            break;
        case OutputFormat::Text: {
            char number[kHzTextSize];
            char timeText[32];
            std::snprintf(timeText, sizeof timeText, "%.3f", r.time);
            std::string blockText;
            AppendInt(blockText, r.block);
            AppendRightAligned(buffer, blockText, 5);
            buffer += "  ";
            AppendRightAligned(buffer, timeText, 10);
            buffer += "  ";
            AppendPadded(buffer, CPitchAnalyzer::FormatHz(r.pitch.frequency, number), 11);
            buffer += "  ";
            AppendPadded(buffer, valid ? CPitchAnalyzer::FormatHz(r.reference, number) : "", 11);
            buffer += "  ";
            // As in DeviationName, a deviation outside 0 to 7 counts as 0, whose label is empty.
            AppendPadded(buffer,
                         valid ? kMeterLabels[deviation < 0 || deviation > 7 ? 0 : deviation] : "",
                         5);
            buffer += "  ";
            // AppendStrings writes straight into `buffer`, so the width is measured as the growth.
            // The labels are ASCII, one byte per column: "bass 4E, guitar 6E" is 18 wide and gets
            // one blank. Longer text is not cut and pushes the rest of the line to the right.
            const std::size_t stringsStart = buffer.size();
            AppendStrings(r.pitch.noteIndex, ", ", false);
            const auto stringsWidth = static_cast<int>(buffer.size() - stringsStart);
            for (int w = stringsWidth; w < 19; ++w) buffer += ' ';
            buffer += "  ";
            if (valid) {
                AppendPadded(buffer, names.Short(notation, r.pitch.noteIndex), 4);
                buffer += "  ";
                buffer += names.Long(notation, r.pitch.noteIndex);
            } else {
                buffer += "-";
            }
            // No trailing blanks at the end of a line.
            while (!buffer.empty() && buffer.back() == ' ') buffer.pop_back();
            buffer += '\n';
            break;
        }
    }
    WriteIfFull();
}

// Only the text format gets a closing line, counting readings for fine records and blocks
// otherwise; JSON and CSV hold nothing but records and the CSV header.
void RecordWriter::EndFile(const FileSummary& s) {
    if (format == OutputFormat::Text && kind == RecordKind::Fine) {
        std::string line = "== " + fileText + ": ";
        AppendInt(line, s.readings);
        line += s.readings == 1 ? " reading, one every " : " readings, one every ";
        AppendInt(line, kFineStep);
        line += " samples\n\n";
        buffer += line;
    } else if (format == OutputFormat::Text) {
        std::string line = "== " + fileText + ": ";
        AppendInt(line, s.blocks);
        line += s.blocks == 1 ? " block of " : " blocks of ";
        AppendInt(line, s.blockSamples);
        line += " samples analysed; ";
        AppendInt(line, s.leftover);
        line += s.leftover == 1 ? " sample" : " samples";
        line += " at the end not analysed (less than a block)\n\n";
        buffer += line;
    }
    // Flushed in every format, so a finished file's records do not wait for the next file. A
    // failure stays in `failed`, and the next Flush reports it.
    Flush();
}
