// The tuner's engine for the browser: one analysis session (a live input or
// a recording) behind a few C functions that the page's analysis worker
// calls. Everything the page shows of a block, and every record it saves,
// is decided here by the same code as on the desktop: the page only shows
// the texts and flags this file hands it as JSON.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AnalyzerSetup.h"
#include "NoteNames.h"
#include "Pcm16.h"
#include "RecordWriter.h"
#include "TextEscape.h"
#include "analysis/Display.h"
#include "analysis/FineReading.h"
#include "analysis/StringMarks.h"

namespace {

// Collects a writer's bytes in memory: the page saves them as a file.
class TextSink : public RecordSink {
public:
    void FileBegun() override {}
    bool Write(const char* data, std::size_t size) override {
        text.append(data, size);
        return true;
    }
    std::string text;
};

void AppendNumber(std::string& out, double value) {
    // JSON has no NaN or infinity; the engine gives neither for a frame,
    // but the page must never receive text it cannot parse.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%.17g", value);
    out.append(text, static_cast<std::size_t>(n));
}

void AppendText(std::string& out, const char* key, std::string_view value) {
    out += '"';
    out += key;
    out += "\":\"";
    AppendJsonString(out, value);
    out += '"';
}

void AppendFlags(std::string& out, const char* key, const bool* flags, int count) {
    out += '"';
    out += key;
    out += "\":[";
    for (int i = 0; i < count; ++i) {
        if (i > 0) out += ',';
        out += flags[i] ? "true" : "false";
    }
    out += ']';
}

// The meter and the string marks as the window draws them for `meterState`
// and `stringsValue`.
void AppendPicture(std::string& out, int meterState, std::int32_t stringsValue) {
    bool segments[kMeterSegmentCount];
    for (int i = 0; i < kMeterSegmentCount; ++i) segments[i] = MeterSegmentLit(meterState, i);
    const StringMarks marks = LitStringMarks(stringsValue);
    AppendFlags(out, "segments", segments, kMeterSegmentCount);
    out += ',';
    AppendFlags(out, "guitar", marks.guitar, kGuitarStringCount);
    out += ',';
    AppendFlags(out, "bass", marks.bass, kBassStringCount);
}

void AppendColour(std::string& out, const DisplayColour& c) {
    char text[16];
    std::snprintf(text, sizeof text, "\"#%02x%02x%02x\"", c.red, c.green, c.blue);
    out += text;
}

// The note's name in every notation, by notation number; empty names for
// no note.
template <typename NameOf>
void AppendNames(std::string& out, const char* key, bool named, NameOf nameOf) {
    out += '"';
    out += key;
    out += "\":[";
    for (int n = 0; n < kNotationCount; ++n) {
        if (n > 0) out += ',';
        out += '"';
        if (named) AppendJsonString(out, nameOf(n));
        out += '"';
    }
    out += ']';
}

std::string HzText(double value) {
    char text[kHzTextSize];
    return CPitchAnalyzer::FormatHz(value, text);
}

// The needle's and the strobe's span: a reading further off than this pins
// the needle at its end.
constexpr double kFineSpanCents = 50.0;

class Session {
public:
    Session(const AnalyzerSettings& settings, std::string name_)
        : analyzer(MakeAnalyzer(settings)),
          names(*analyzer),
          notation(settings.notation),
          name(std::move(name_)),
          input(analyzer->fftSize) {
        StartWriters();
        fine.SetA4Frequency(settings.a4Frequency);
        fine.Reset();
    }

    std::int16_t* Input() { return input.data(); }
    std::uint32_t InputSize() const { return static_cast<std::uint32_t>(input.size()); }

    // Analyses `frames` frames of `channels` interleaved samples from the
    // input buffer; returns the JSON array of what each completed block
    // publishes. Channels are mixed as corvane-analyze mixes them.
    const char* Write(std::uint32_t frames, std::uint32_t channels) {
        published = "[";
        if (channels == 0) channels = 1;
        frames = std::min<std::uint32_t>(frames, InputSize() / channels);
        if (channels > 1) {
            for (std::uint32_t i = 0; i < frames; ++i) {
                double sum = 0.0;
                for (std::uint32_t c = 0; c < channels; ++c)
                    sum += input[i * channels + c] / 32768.0;
                input[i] = ToPcm16(sum / static_cast<double>(channels));
            }
        }
        // The ring takes little-endian bytes, which WebAssembly's memory is.
        analyzer->WriteSamples(reinterpret_cast<const BYTE*>(input.data()),
                               frames * static_cast<std::uint32_t>(sizeof(std::int16_t)));
        WriteFine(frames);
        while (analyzer->ComputeSpectrumFrame() == 1) {
            const BlockRecord record = MakeBlockRecord(*analyzer, blocks);
            ++blocks;
            json->Block(record);
            csv->Block(record);
            if (published.size() > 1) published += ',';
            AppendPublication(record);
        }
        published += ']';
        return published.c_str();
    }

    void SetNoiseLevel(std::int32_t level) { analyzer->SetNoiseLevel(level); }
    void SetRange(std::int32_t range) { analyzer->SetRange(range); }
    void SetNotation(std::int32_t n) {
        analyzer->SetNotation(n);
        if (n == notation) return;
        // The records name the notes as the window shows them from here on.
        notation = n;
        json->Flush();
        csv->Flush();
        fineJsonWriter->Flush();
        fineCsvWriter->Flush();
        StartWriters();
    }

    // The records so far, as corvane-analyze writes them for one input.
    const char* Records(bool asCsv) {
        json->Flush();
        csv->Flush();
        records = asCsv ? std::string(kCsvHeader) + csvSink.text : jsonSink.text;
        return records.c_str();
    }

    std::int64_t Blocks() const { return blocks; }

    // What the fine reader made of the last write: one publication per
    // reading, in order.
    const char* FinePublished() const { return finePublished.c_str(); }

    // The fine records so far, as `corvane-analyze --fine` writes them.
    const char* FineRecords(bool asCsv) {
        fineJsonWriter->Flush();
        fineCsvWriter->Flush();
        records = asCsv ? std::string(kFineCsvHeader) + fineCsvSink.text : fineJsonSink.text;
        return records.c_str();
    }

    std::int64_t FineReadings() const { return fineReadings; }

private:
    // The same (mixed) samples through the fine reader: its readings become
    // records and the publications of this write.
    void WriteFine(std::uint32_t frames) {
        readings.clear();
        fine.Push(input.data(), frames, readings);
        finePublished = "[";
        for (const FineReading& r : readings) {
            fineJsonWriter->Fine(r);
            fineCsvWriter->Fine(r);
            if (finePublished.size() > 1) finePublished += ',';
            AppendFinePublication(r);
            ++fineReadings;
        }
        finePublished += ']';
    }

    // A reading as the page shows it: the cents figure, the needle's and the
    // strobe's position in [-1, 1] of their span, the frequency and the note.
    void AppendFinePublication(const FineReading& r) {
        const bool heard = r.heard && IsNamedNote(r.noteIndex);
        std::string& out = finePublished;
        out += "{\"start\":";
        out += std::to_string(r.start);
        out += ",\"end\":";
        out += std::to_string(r.end);
        out += ",\"heard\":";
        out += heard ? "true" : "false";
        out += ",\"frequency\":";
        AppendNumber(out, heard ? r.frequency : 0.0);
        out += ",\"cents\":";
        AppendNumber(out, heard ? r.cents : 0.0);
        out += ",\"needle\":";
        AppendNumber(out, heard ? std::clamp(r.cents / kFineSpanCents, -1.0, 1.0) : 0.0);
        out += ',';
        char text[kFineCentsTextSize];
        AppendText(out, "centsText", heard ? FormatFineCents(r.cents, text) : "");
        out += ',';
        AppendText(out, "frequencyText", heard ? HzText(r.frequency) : "");
        out += ",\"noteIndex\":";
        out += std::to_string(heard ? r.noteIndex : -1);
        out += ',';
        AppendText(out, "note", heard ? names.Short(notation, r.noteIndex) : "");
        out += ',';
        AppendText(out, "noteLong", heard ? names.Long(notation, r.noteIndex) : "");
        out += ",\"level\":";
        AppendNumber(out, heard ? r.level : 0.0);
        out += '}';
    }

    void StartWriters() {
        json = std::make_unique<RecordWriter>(OutputFormat::Json, notation, names, jsonSink);
        csv = std::make_unique<RecordWriter>(OutputFormat::Csv, notation, names, csvSink);
        json->BeginFile(name, "");
        csv->BeginFile(name, "");
        fineJsonWriter = std::make_unique<RecordWriter>(OutputFormat::Json, notation, names,
                                                        fineJsonSink, RecordKind::Fine);
        fineCsvWriter = std::make_unique<RecordWriter>(OutputFormat::Csv, notation, names,
                                                       fineCsvSink, RecordKind::Fine);
        fineJsonWriter->BeginFile(name, "");
        fineCsvWriter->BeginFile(name, "");
    }

    // What the window shows after this block (its publication), and the note's
    // names in every notation.
    void AppendPublication(const BlockRecord& record) {
        const std::int32_t note = record.pitch.noteIndex;
        const bool named = IsNamedNote(note);
        std::string& out = published;
        out += "{\"block\":";
        out += std::to_string(record.block);
        out += ",\"time\":";
        AppendNumber(out, record.time);
        out += ",\"frequency\":";
        AppendNumber(out, record.pitch.frequency);
        out += ',';
        AppendText(out, "frequencyText", HzText(record.pitch.frequency));
        out += ",\"noteIndex\":";
        out += std::to_string(note);
        out += ",\"deviation\":";
        out += std::to_string(static_cast<int>(record.pitch.deviation));
        out += ',';
        AppendText(out, "deviationName", DeviationName(record.pitch.deviation));
        out += ",\"named\":";
        out += named ? "true" : "false";
        out += ",\"reference\":";
        AppendNumber(out, named ? record.reference : 0.0);
        out += ',';
        AppendText(out, "referenceText", named ? HzText(record.reference) : "");
        out += ',';
        AppendText(out, "bigNote", named ? names.Short(notation, note) : "");
        out += ',';
        AppendText(out, "detail", named ? names.Long(notation, note) : "");
        out += ',';
        AppendNames(out, "short", named, [&](int n) { return names.Short(n, note); });
        out += ',';
        AppendNames(out, "long", named, [&](int n) { return names.Long(n, note); });
        out += ',';
        AppendPicture(out, named ? static_cast<int>(record.pitch.deviation) : NoNote, note);
        out += '}';
    }

    std::unique_ptr<CPitchAnalyzer> analyzer;
    NoteNames names;
    std::int32_t notation;
    std::string name;
    std::vector<std::int16_t> input;
    TextSink jsonSink;
    TextSink csvSink;
    std::unique_ptr<RecordWriter> json;
    std::unique_ptr<RecordWriter> csv;
    std::int64_t blocks = 0;
    std::string published;
    std::string records;
    CFineReader fine{kFineSampleRate};
    std::vector<FineReading> readings;
    TextSink fineJsonSink;
    TextSink fineCsvSink;
    std::unique_ptr<RecordWriter> fineJsonWriter;
    std::unique_ptr<RecordWriter> fineCsvWriter;
    std::string finePublished = "[]";
    std::int64_t fineReadings = 0;
};

// Texts handed to the page stay valid until the next call that returns one.
std::string answer;

}  // namespace

extern "C" {

// The idle picture (every segment in its colour, every mark green), the
// colours of the meter and the marks, the settings' limits and defaults, and
// the size of a block.
EMSCRIPTEN_KEEPALIVE const char* corvane_describe() {
    answer = "{";
    AppendPicture(answer, MeterIdle, StringsIdle);
    answer += ",\"a4\":{\"min\":" + std::to_string(kLowestA4Frequency) +
              ",\"max\":" + std::to_string(kHighestA4Frequency) +
              ",\"default\":" + std::to_string(kDefaultA4Frequency) + "}";
    answer += ",\"noise\":{\"min\":" + std::to_string(kLowestNoiseLevel) +
              ",\"max\":" + std::to_string(kHighestNoiseLevel) +
              ",\"default\":" + std::to_string(kDefaultNoiseLevel) + "}";
    answer += ",\"range\":{\"count\":3,\"default\":" + std::to_string(ToInt(kDefaultRange)) + "}";
    answer += ",\"notation\":{\"count\":" + std::to_string(kNotationCount) +
              ",\"default\":" + std::to_string(ToInt(kDefaultNotation)) + "}";
    answer += ",\"colours\":{\"segments\":[";
    for (int i = 0; i < kMeterSegmentCount; ++i) {
        if (i > 0) answer += ',';
        AppendColour(answer, kMeterColours[i]);
    }
    answer += "],\"mark\":";
    AppendColour(answer, kMarkGreen);
    answer += ",\"dark\":";
    AppendColour(answer, kDark);
    answer += '}';
    answer += ",\"blockSamples\":";
    const auto probe = MakeAnalyzer(AnalyzerSettings{});
    answer += std::to_string(probe->fftSize);
    answer += ",\"sampleRate\":" + std::to_string(probe->sampleRate);
    answer += '}';
    return answer.c_str();
}

// A new session with these settings, out of range values held to the
// settings' limits as the desktop's dialogs hold them. `name` (UTF-8) is
// the records' file name.
EMSCRIPTEN_KEEPALIVE Session* corvane_open(std::int32_t a4, std::int32_t noise, std::int32_t range,
                                           std::int32_t notation, const char* name) {
    AnalyzerSettings settings;
    settings.a4Frequency = std::clamp(a4, kLowestA4Frequency, kHighestA4Frequency);
    settings.noiseLevel = std::clamp(noise, kLowestNoiseLevel, kHighestNoiseLevel);
    settings.range = std::clamp(range, ToInt(EmphasisRange::Low), ToInt(EmphasisRange::High));
    settings.notation = std::clamp(notation, 0, kNotationCount - 1);
    return new Session(settings, name != nullptr ? name : "");
}

EMSCRIPTEN_KEEPALIVE void corvane_close(Session* s) {
    delete s;
}

// Where the page puts the samples of the next write, and how many fit.
EMSCRIPTEN_KEEPALIVE std::int16_t* corvane_input(Session* s) {
    return s->Input();
}
EMSCRIPTEN_KEEPALIVE std::uint32_t corvane_input_size(Session* s) {
    return s->InputSize();
}

EMSCRIPTEN_KEEPALIVE const char* corvane_write(Session* s, std::uint32_t frames,
                                               std::uint32_t channels) {
    return s->Write(frames, channels);
}

EMSCRIPTEN_KEEPALIVE void corvane_set_noise(Session* s, std::int32_t level) {
    s->SetNoiseLevel(std::clamp(level, kLowestNoiseLevel, kHighestNoiseLevel));
}
EMSCRIPTEN_KEEPALIVE void corvane_set_range(Session* s, std::int32_t range) {
    s->SetRange(std::clamp(range, ToInt(EmphasisRange::Low), ToInt(EmphasisRange::High)));
}
EMSCRIPTEN_KEEPALIVE void corvane_set_notation(Session* s, std::int32_t notation) {
    s->SetNotation(std::clamp(notation, 0, kNotationCount - 1));
}

// format 0: JSON Lines, 1: CSV with its header line.
EMSCRIPTEN_KEEPALIVE const char* corvane_records(Session* s, std::int32_t format) {
    return s->Records(format == 1);
}

EMSCRIPTEN_KEEPALIVE double corvane_blocks(Session* s) {
    return static_cast<double>(s->Blocks());
}

// The fine readings of the last corvane_write, as a JSON array.
EMSCRIPTEN_KEEPALIVE const char* corvane_fine(Session* s) {
    return s->FinePublished();
}

// The fine records so far; format 0: JSON Lines, 1: CSV with its header line.
EMSCRIPTEN_KEEPALIVE const char* corvane_fine_records(Session* s, std::int32_t format) {
    return s->FineRecords(format == 1);
}

EMSCRIPTEN_KEEPALIVE double corvane_fine_readings(Session* s) {
    return static_cast<double>(s->FineReadings());
}

}  // extern "C"
