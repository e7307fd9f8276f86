/*
 * Reads PCM samples piece by piece, hands them to an analyzer or a fine reader, and writes what
 * comes back as records between BeginFile and EndFile. AnalyzeFile and AnalyzeMemory open a source
 * and pass it to AnalyzeSource, which turns to ReadFine when the writer takes fine records. A read
 * that gives 0 samples ends either loop, so the source is asked about a failure only afterwards.
 */
#include "FileAnalysis.h"

#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "analysis/FineReading.h"

namespace {

// The fine reader takes a file in pieces as large as an analysis block; its
// readings do not depend on how the samples are cut.
constexpr std::size_t kFinePieceSamples = 32768;

// The ring takes little-endian bytes, as the capture device delivers them.
void ToLittleEndian(const std::int16_t* samples, std::size_t count, BYTE* bytes) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes, samples, count * sizeof(std::int16_t));
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            // Unsigned, so that the shift brings in no sign bits: -2 becomes 0xFFFE and is stored
            // as FE, then FF.
            const auto u = static_cast<std::uint16_t>(samples[i]);
            bytes[2 * i] = static_cast<BYTE>(u & 0xFF);
            bytes[2 * i + 1] = static_cast<BYTE>(u >> 8);
        }
    }
}

// The samples have no use for the block analysis here: the fine reader takes
// them as they come, in the same pieces.
bool ReadFine(PcmSource& source, const std::string& name, const AnalyzerSettings& settings,
              RecordWriter& writer, Progress* progress, FileSummary& summary, std::string& error) {
    CFineReader reader;
    reader.SetA4Frequency(settings.a4Frequency);
    const std::size_t pieceSamples = kFinePieceSamples;
    std::vector<std::int16_t> samples(pieceSamples);
    std::vector<FineReading> readings;

    summary = FileSummary{};
    writer.BeginFile(name, source.Describe());
    if (progress != nullptr) progress->Begin(name, source.ExpectedSamples());
    for (;;) {
        // A short read goes to the reader as it is, and only 0 ends the loop; AnalyzeSource fills
        // its pieces first.
        const std::size_t got = source.Read(samples.data(), pieceSamples);
        if (got == 0) break;
        summary.samples += static_cast<std::int64_t>(got);
        // Emptied for each piece, so that the writer and the count below take in no reading twice.
        readings.clear();
        reader.Push(samples.data(), got, readings);
        for (const FineReading& reading : readings) writer.Fine(reading);
        summary.readings += static_cast<std::int64_t>(readings.size());
        if (progress != nullptr) progress->Update(summary.samples);
    }
    // Comes before the failure check, so that the file's records are closed after a read error
    // too.
    writer.EndFile(summary);
    if (source.Failed()) {
        error = "read error after " + std::to_string(summary.samples) +
                " samples: " + source.ReadError();
        return false;
    }
    return true;
}

}  // namespace

bool AnalyzeSource(PcmSource& source, const std::string& name, const AnalyzerSettings& settings,
                   RecordWriter& writer, Progress* progress, FileSummary& summary,
                   std::string& error) {
    if (writer.Kind() == RecordKind::Fine)
        return ReadFine(source, name, settings, writer, progress, summary, error);
    const std::unique_ptr<CPitchAnalyzer> analyzer = MakeAnalyzer(settings);

    // One piece is one analysis block: at most the 65,536 bytes of a capture
    // block, and every full piece yields exactly one frame.
    const std::size_t pieceSamples = analyzer->fftSize;
    std::vector<std::int16_t> samples(pieceSamples);
    std::vector<BYTE> bytes(pieceSamples * sizeof(std::int16_t));

    summary = FileSummary{};
    summary.blockSamples = static_cast<std::int64_t>(pieceSamples);
    writer.BeginFile(name, source.Describe());
    if (progress != nullptr) progress->Begin(name, source.ExpectedSamples());

    for (;;) {
        std::size_t got = 0;
        // A read may give less than asked without being the last. With pieces of 32768 samples,
        // reads of 20000 and 12768 still make one full piece.
        while (got < pieceSamples) {
            const std::size_t n = source.Read(samples.data() + got, pieceSamples - got);
            if (n == 0) break;
            got += n;
        }
        // Reached with nothing when the input is empty or ended exactly on a piece boundary.
        if (got == 0) break;
        ToLittleEndian(samples.data(), got, bytes.data());
        analyzer->WriteSamples(bytes.data(),
                               static_cast<std::uint32_t>(got * sizeof(std::int16_t)));
        summary.samples += static_cast<std::int64_t>(got);
        while (analyzer->ComputeSpectrumFrame() == 1) {
            // The record is made from the analyzer's present state, so it is written before the
            // next frame is asked for. Blocks are numbered from 0.
            writer.Block(MakeBlockRecord(*analyzer, summary.blocks));
            ++summary.blocks;
        }
        if (progress != nullptr) progress->Update(summary.samples);
        // A piece stays short only after a read gave 0, so it is the last one and the source is
        // not read again.
        if (got < pieceSamples) break;
    }

    // The samples at the end that filled no block: 100000 samples in blocks of 32768 give 3 blocks
    // and 1696 left over.
    summary.leftover = summary.samples - summary.blocks * summary.blockSamples;
    writer.EndFile(summary);
    if (source.Failed()) {
        error = "read error after " + std::to_string(summary.samples) +
                " samples: " + source.ReadError();
        return false;
    }
    return true;
}

bool AnalyzeFile(const std::string& argument, const AnalyzerSettings& settings,
                 RecordWriter& writer, Progress* progress, std::string& error) {
    PcmSource source;
    const bool opened =
        argument == "-" ? source.OpenStdin(error) : source.OpenPath(argument, error);
    // Nothing has reached the writer at this point, so an input that does not open leaves no
    // records.
    if (!opened) return false;
    FileSummary summary;
    return AnalyzeSource(source, argument, settings, writer, progress, summary, error);
}

bool AnalyzeMemory(const void* data, std::size_t size, const std::string& name,
                   const AnalyzerSettings& settings, RecordWriter& writer, std::string& error) {
    PcmSource source;
    if (!source.OpenMemory(data, size, error)) return false;
    FileSummary summary;
    return AnalyzeSource(source, name, settings, writer, nullptr, summary, error);
}
