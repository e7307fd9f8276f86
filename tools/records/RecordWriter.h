// Formats the analysis records as text for people, JSON Lines or CSV, into a
// buffer that is written out in large pieces: one record per block of the
// block analysis, or one per step of the fine reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "NoteNames.h"
#include "OutputFormat.h"
#include "analysis/FineReading.h"
#include "analysis/PitchAnalyzer.h"

// One analysed block.
struct BlockRecord {
    std::int64_t block;  // 0-based within the file
    double time;         // start of the block in seconds
    PitchResult pitch;
    double reference;  // the note's table frequency; only for a valid note
};

// Which records a writer writes; each has its own fields, CSV header and
// text table.
enum class RecordKind {
    Blocks,  // one per analysis block (BlockRecord)
    Fine,    // one per fine step (FineReading)
};

// What a finished (or failed) file amounted to.
struct FileSummary {
    std::int64_t samples = 0;   // converted samples read
    std::int64_t blocks = 0;    // blocks analysed
    std::int64_t leftover = 0;  // samples at the end that did not fill a block
    std::int64_t blockSamples = 0;
    std::int64_t readings = 0;  // fine readings written
};

// Where a writer's formatted bytes go when they do not go to a stdio stream.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    // A file was opened and its output begins (even if it yields no record).
    virtual void FileBegun() = 0;
    // false when the output failed; the writer then writes nothing more.
    virtual bool Write(const char* data, std::size_t size) = 0;
};

// The CSV header line, written once before the first file's records.
extern const char* const kCsvHeader;
extern const char* const kFineCsvHeader;
const char* CsvHeader(RecordKind kind);

class RecordWriter {
public:
    // `out` may be null: the records are formatted and dropped.
    RecordWriter(OutputFormat format, std::int32_t notation, const NoteNames& names, std::FILE* out,
                 RecordKind kind = RecordKind::Blocks);
    // Into `sink`, which writes the CSV header itself where it belongs.
    RecordWriter(OutputFormat format, std::int32_t notation, const NoteNames& names,
                 RecordSink& sink, RecordKind kind = RecordKind::Blocks);
    virtual ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    void BeginFile(const std::string& name, const std::string& description);
    void Block(const BlockRecord& record);
    // A reading of a stream at kFineSampleRate: its sample positions are
    // written as seconds.
    void Fine(const FineReading& reading);
    void EndFile(const FileSummary& summary);
    // Writes out what is buffered; false when the output failed.
    bool Flush();

    RecordKind Kind() const { return kind; }

private:
    void AppendStrings(std::int32_t noteIndex, const char* separator, bool quoted);
    void WriteIfFull();

    OutputFormat format;
    RecordKind kind;
    std::int32_t notation;
    const NoteNames& names;
    std::FILE* out = nullptr;
    RecordSink* sink = nullptr;
    bool failed = false;
    bool headerWritten = false;
    std::string fileJson;  // the current file name, escaped once per file
    std::string fileCsv;
    std::string fileText;
    std::string buffer;
};

// Name of a deviation class as the engine spells it ("NoNote" ... "High40").
const char* DeviationName(std::int32_t deviation);
