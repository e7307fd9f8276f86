// Feeds arbitrary bytes to corvane-analyze's file analysis as if they were a
// file: decoding, conversion, the analyzer and every output format.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FileAnalysis.h"
#include "NoteNames.h"
#include "RecordWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const NoteNames names(*std::make_unique<CPitchAnalyzer>());

    // The last byte picks the output format and the settings, so that the
    // header bytes that choose the file format stay free.
    const unsigned pick = size > 0 ? data[size - 1] : 0;
    AnalyzerSettings settings;
    settings.range = static_cast<std::int32_t>(pick % 3);
    settings.notation = static_cast<std::int32_t>((pick / 3) % 5);
    settings.noiseLevel = (pick & 0x80) != 0 ? 0 : 12;
    const auto format = static_cast<OutputFormat>((pick / 15) % 3);

    RecordWriter writer(format, settings.notation, names, nullptr);
    std::string error;
    AnalyzeMemory(data, size, "fuzz\"input\n", settings, writer, error);
    return 0;
}
