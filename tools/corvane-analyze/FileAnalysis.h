// Runs one input through the tuner's own path: 16-bit little-endian mono PCM
// written into a fresh analyzer in pieces of one block (65,536 bytes), spectrum
// frames taken until the analyzer declines, a detection after every frame.
// A writer of fine records gets instead the readings of a fresh fine reader
// fed the same pieces.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "AnalyzerSetup.h"
#include "Options.h"
#include "PcmSource.h"
#include "Progress.h"
#include "RecordWriter.h"

// Analyses an opened source; records go to `writer`, blocks or fine readings
// as it writes them. Returns false (reason in
// `error`) when reading failed part-way; the blocks before stay reported.
bool AnalyzeSource(PcmSource& source, const std::string& name, const AnalyzerSettings& settings,
                   RecordWriter& writer, Progress* progress, FileSummary& summary,
                   std::string& error);

// Opens `argument` ("-" is standard input) and analyses it.
bool AnalyzeFile(const std::string& argument, const AnalyzerSettings& settings,
                 RecordWriter& writer, Progress* progress, std::string& error);

// The same for a file held in memory (the fuzzing harness uses this).
bool AnalyzeMemory(const void* data, std::size_t size, const std::string& name,
                   const AnalyzerSettings& settings, RecordWriter& writer, std::string& error);
