// The fine records: one per step of the fine reading.
#include <cstdio>

#include "RecordFields.h"
#include "RecordWriter.h"
#include "TextEscape.h"

using records::AppendDouble;
using records::AppendInt;
using records::AppendPadded;
using records::AppendRightAligned;

// Appends one reading to `buffer` in the chosen format. BeginFile must have run before, because
// the file name comes from the escaped copies it stores. "Heard" and "named" are tested apart: a
// heard reading whose index names no note keeps its frequency, cents and index, while its note
// fields become null or empty.
void RecordWriter::Fine(const FineReading& r) {
    // Positions count samples at kFineSampleRate. The cast comes before the division, so the
    // fraction of a second is kept.
    const double start = static_cast<double>(r.start) / kFineSampleRate;
    const double end = static_cast<double>(r.end) / kFineSampleRate;
    const bool named = r.heard && IsNamedNote(r.noteIndex);
    switch (format) {
        case OutputFormat::Json:
            buffer += "{\"file\":\"";
            buffer += fileJson;
            buffer += "\",\"start\":";
            AppendDouble(buffer, start);
            buffer += ",\"end\":";
            AppendDouble(buffer, end);
            if (r.heard) {
                buffer += ",\"frequency\":";
                AppendDouble(buffer, r.frequency);
                buffer += ",\"cents\":";
                AppendDouble(buffer, r.cents);
                buffer += ",\"noteIndex\":";
                AppendInt(buffer, r.noteIndex);
            } else {
                // The keys stay, with null as their value, so each JSON record has the same nine
                // keys whatever was heard.
                buffer += ",\"frequency\":null,\"cents\":null,\"noteIndex\":null";
            }
            if (named) {
                buffer += ",\"note\":\"";
                AppendJsonString(buffer, names.Short(notation, r.noteIndex));
                buffer += "\",\"noteLong\":\"";
                AppendJsonString(buffer, names.Long(notation, r.noteIndex));
                buffer += "\",\"reference\":";
                AppendDouble(buffer, r.reference);
            } else {
                buffer += ",\"note\":null,\"noteLong\":null,\"reference\":null";
            }
            buffer += "}\n";
            break;
        case OutputFormat::Csv:
            buffer += fileCsv;
            buffer += ',';
            AppendDouble(buffer, start);
            buffer += ',';
            AppendDouble(buffer, end);
            buffer += ',';
            if (r.heard) {
                AppendDouble(buffer, r.frequency);
                buffer += ',';
                AppendDouble(buffer, r.cents);
                buffer += ',';
                AppendInt(buffer, r.noteIndex);
            } else {
                // Two commas separate three empty fields. A reading that was not heard thus has
                // six commas after `end` (two here, two in the note part and one before each),
                // which keeps the nine columns of kFineCsvHeader.
                buffer += ",,";
            }
            buffer += ',';
            if (named) {
                AppendCsvField(buffer, names.Short(notation, r.noteIndex));
                buffer += ',';
                AppendCsvField(buffer, names.Long(notation, r.noteIndex));
                buffer += ',';
                AppendDouble(buffer, r.reference);
            } else {
                buffer += ",,";
            }
            buffer += '\n';
            break;
        // The column widths here must match the heading that BeginFile writes: the reference
        // starts after 9 + 2 + 8 + 2 + 11 + 2 + 5 + 3 = 42 columns.
        case OutputFormat::Text: {
            char number[kHzTextSize];
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.3f", start);
            AppendRightAligned(buffer, seconds, 9);
            buffer += "  ";
            std::snprintf(seconds, sizeof seconds, "%.3f", end);
            AppendRightAligned(buffer, seconds, 8);
            buffer += "  ";
            if (r.heard) {
                char cents[kFineCentsTextSize];
                AppendPadded(buffer, CPitchAnalyzer::FormatHz(r.frequency, number), 11);
                buffer += "  ";
                AppendRightAligned(buffer, FormatFineCents(r.cents, cents), 5);
                buffer += "   ";
            } else {
                buffer += "-";
                // The dash and these 20 blanks fill the 21 columns that a heard reading takes for
                // its frequency, its cents and the gaps.
                buffer.append(10 + 2 + 5 + 3, ' ');
            }
            // Without a named note the line ends here, and the loop below takes off the blanks
            // left by the padding.
            if (named) {
                AppendPadded(buffer, CPitchAnalyzer::FormatHz(r.reference, number), 11);
                buffer += "  ";
                // Padded by display width and not by bytes, since a UTF-8 name can have more bytes
                // than columns.
                AppendPadded(buffer, names.Short(notation, r.noteIndex), 4);
                buffer += "  ";
                buffer += names.Long(notation, r.noteIndex);
            }
            while (!buffer.empty() && buffer.back() == ' ') buffer.pop_back();
            buffer += '\n';
            break;
        }
    }
    // Checked only after a whole record, so a write started here ends at the end of a line.
    WriteIfFull();
}
