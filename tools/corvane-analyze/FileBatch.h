// Analyses the files of the command line with several jobs, one file per job
// at a time. Standard output and the error lines on stderr are byte for byte
// those of one job, in the order of the arguments (see OrderedOutput.h).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "FileAnalysis.h"
#include "NoteNames.h"
#include "Options.h"

struct BatchSettings {
    AnalyzerSettings analyzer;
    OutputFormat format = OutputFormat::Text;
    RecordKind records = RecordKind::Blocks;
    std::int32_t notation = 0;
    std::size_t jobs = 1;
    bool showProgress = false;  // stderr is a terminal
};

// How many files may be handed out past the oldest one not yet printed, per
// job: this bounds the output held back, and the temporary files for it.
constexpr std::size_t kFilesAheadPerJob = 4;

// Returns the exit status: 0 when every file was analysed, 1 when a file
// could not be read or standard output could not be written.
int AnalyzeFiles(const std::vector<std::string>& files, const BatchSettings& settings,
                 const NoteNames& names, std::FILE* out, std::FILE* err);
