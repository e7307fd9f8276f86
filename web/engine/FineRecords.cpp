/*
 * Appends one fine reading to the caller's string as a CSV row or a JSON object on its own line.
 * AppendFineRecord decides once whether there is a note to report, and both formats follow that
 * decision, so the nine fields keep their places either way. The helpers keep no state.
 */
#include "FineRecords.h"

#include <charconv>
#include <cmath>

#include "ShortestDouble.h"
#include "TextEscape.h"
#include "analysis/Settings.h"

namespace {

void AppendDouble(std::string& out, double value) {
    // JSON has no NaN or infinity; in CSV, too, such a value appears as the word null.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    AppendShortestDouble(out, value);
}

void AppendInt(std::string& out, std::int64_t value) {
    // The longest 64-bit value takes 20 characters with its sign, so it fits.
    char text[24];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    out.append(text, ec == std::errc() ? end : text);
}

double Seconds(std::int64_t sample, std::uint32_t sampleRate) {
    // Dividing as doubles keeps the fraction: sample 22050 at 44100 gives 0.5.
    return static_cast<double>(sample) / static_cast<double>(sampleRate);
}

}  // namespace

// The column order must match the CSV branch below, which does not write this header itself.
const char* const kFineCsvHeader =
    "file,start,end,frequency,cents,noteIndex,note,noteLong,reference\n";

void AppendFineRecord(std::string& out, bool csv, std::string_view file, const FineReading& r,
                      std::uint32_t sampleRate, const NoteNames& names, std::int32_t notation) {
    // A heard reading whose index names no note counts as unheard, so the name lookups get only
    // named indices.
    const bool named = r.heard && IsNamedNote(r.noteIndex);
    if (csv) {
        AppendCsvField(out, file);
        out += ',';
        AppendDouble(out, Seconds(r.start, sampleRate));
        out += ',';
        AppendDouble(out, Seconds(r.end, sampleRate));
        out += ',';
        if (named) {
            AppendDouble(out, r.frequency);
            out += ',';
            AppendDouble(out, r.cents);
            out += ',';
            AppendInt(out, r.noteIndex);
            out += ',';
            AppendCsvField(out, names.Short(notation, r.noteIndex));
            out += ',';
            AppendCsvField(out, names.Long(notation, r.noteIndex));
            out += ',';
            AppendDouble(out, r.reference);
        } else {
            // Five commas part six empty fields, which with file, start and end make nine columns.
            out += ",,,,,";
        }
        out += '\n';
        return;
    }
    out += "{\"file\":\"";
    AppendJsonString(out, file);
    out += "\",\"start\":";
    AppendDouble(out, Seconds(r.start, sampleRate));
    out += ",\"end\":";
    AppendDouble(out, Seconds(r.end, sampleRate));
    if (named) {
        out += ",\"frequency\":";
        AppendDouble(out, r.frequency);
        out += ",\"cents\":";
        AppendDouble(out, r.cents);
        out += ",\"noteIndex\":";
        AppendInt(out, r.noteIndex);
        out += ",\"note\":\"";
        AppendJsonString(out, names.Short(notation, r.noteIndex));
        out += "\",\"noteLong\":\"";
        AppendJsonString(out, names.Long(notation, r.noteIndex));
        out += "\",\"reference\":";
        AppendDouble(out, r.reference);
    } else {
        out +=
            ",\"frequency\":null,\"cents\":null,\"noteIndex\":null,\"note\":null,"
            "\"noteLong\":null,\"reference\":null";
    }
    out += "}\n";
}
