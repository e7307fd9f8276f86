/*
 * Builds an analyzer from the settings and turns its current frame into a record. MakeBlockRecord
 * reads what the analyzer holds at that moment, so it has to run after each frame and before the
 * next.
 */
#include "AnalyzerSetup.h"

std::unique_ptr<CPitchAnalyzer> MakeAnalyzer(const AnalyzerSettings& settings) {
    auto analyzer = std::make_unique<CPitchAnalyzer>();
    analyzer->SetA4Frequency(settings.a4Frequency);
    analyzer->SetNoiseLevel(settings.noiseLevel);
    analyzer->SetRange(settings.range);
    analyzer->SetNotation(settings.notation);
    return analyzer;
}

BlockRecord MakeBlockRecord(const CPitchAnalyzer& analyzer, std::int64_t block) {
    BlockRecord record{};
    record.block = block;
    // The block's start in seconds: with an fftSize of 4096 and a sampleRate of 44,100, block 10
    // starts at 40,960 / 44,100, about 0.929.
    record.time = static_cast<double>(block) * static_cast<double>(analyzer.fftSize) /
                  static_cast<double>(analyzer.sampleRate);
    record.pitch = analyzer.DetectPitch();
    // The index is tested before it is used on noteTable; a frame without a named note gets 0.0.
    record.reference =
        IsNamedNote(record.pitch.noteIndex) ? analyzer.noteTable[record.pitch.noteIndex] : 0.0;
    return record;
}
