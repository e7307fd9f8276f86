// corvane-analyze: the tuner's pitch detection on recorded files.
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "FileBatch.h"
#include "NoteNames.h"
#include "Options.h"
#include "TextEscape.h"

int main(int argc, char** argv) {
    ToolOptions options;
    const ParseOutcome parsed = ParseCommandLine(argc, argv, options);
    switch (parsed.status) {
        case ParseStatus::Help:
            std::fputs(kUsageText, stdout);
            return 0;
        case ParseStatus::Version:
            std::printf("corvane-analyze %s\n", CORVANE_VERSION);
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

    BatchSettings batch;
    batch.analyzer = settings;
    batch.format = options.format;
    batch.notation = options.notation;
    batch.jobs = options.jobs > 0 ? static_cast<std::size_t>(options.jobs) : AvailableCores();
    batch.showProgress = isatty(STDERR_FILENO) == 1;
    return AnalyzeFiles(options.files, batch, names, stdout, stderr);
}
