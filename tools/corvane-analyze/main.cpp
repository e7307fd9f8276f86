// corvane-analyze: the tuner's pitch detection on recorded files.
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "CorvaneVersion.h"
#include "FileAnalysis.h"
#include "NoteNames.h"
#include "Options.h"
#include "Progress.h"
#include "RecordWriter.h"
#include "TextEscape.h"

int main(int argc, char** argv) {
    ToolOptions options;
    const ParseOutcome parsed = ParseCommandLine(argc, argv, options);
    switch (parsed.status) {
        case ParseStatus::Help:
            std::fputs(kUsageText, stdout);
            return 0;
        case ParseStatus::Version:
            std::printf("corvane-analyze %s\n", kCorvaneVersion);
            return 0;
        case ParseStatus::Usage:
            std::fprintf(
                stderr, "corvane-analyze: %s\nTry 'corvane-analyze --help' for more information.\n",
                Printable(parsed.error).c_str());
            return 2;
        case ParseStatus::Run:
            break;
    }

    AnalyzerSettings settings;
    settings.a4Frequency = options.a4Frequency;
    settings.noiseLevel = options.noiseLevel;
    settings.range = options.range;
    settings.notation = options.notation;

    // The name tables are the same in every analyzer: convert them once.
    auto probe = std::make_unique<CPitchAnalyzer>();
    const CNoteNames names(*probe);
    probe.reset();

    CRecordWriter writer(options.format, options.notation, names, stdout);
    CProgress progress(isatty(STDERR_FILENO) == 1);
    int status = 0;
    for (const std::string& file : options.files) {
        std::string error;
        if (!AnalyzeFile(file, settings, writer, &progress, error)) {
            // Results already printed come first, then the reason.
            writer.Flush();
            std::fprintf(stderr, "corvane-analyze: %s: %s\n",
                         file == "-" ? "standard input" : Printable(file).c_str(),
                         Printable(error).c_str());
            status = 1;
        }
    }
    if (!writer.Flush()) {
        std::fputs("corvane-analyze: cannot write the results to standard output\n", stderr);
        return 1;
    }
    return status;
}
