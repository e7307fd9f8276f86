// corvane-analyze: the tuner's pitch detection on recorded files and on a
// live input.
#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>

#include "Console.h"
#include "CorvaneVersion.h"
#include "FileBatch.h"
#include "InputList.h"
#include "LiveInput.h"
#include "NoteNames.h"
#include "Options.h"
#include "SystemFiles.h"
#include "TextEscape.h"
#include "platform/core/WaveInDriver.h"
#include "platform/system/SystemWaveIn.h"

namespace {

std::atomic<bool> stopRequested{false};

// The tool records through the same driver as the window program: on Linux
// the sound server's own when one answers, PortAudio otherwise; on Windows
// the system's wave input.
void InstallCaptureDriver() {
    platform::SetWaveInDriver(platform::CreateSystemWaveInDriver());
}

// `message` is made printable here; `details` (lines of their own) must be
// printable already.
int UsageError(const std::string& message, const std::string& details = "") {
    std::fprintf(stderr,
                 "corvane-analyze: %s%s\nTry 'corvane-analyze --help' for more information.\n",
                 Printable(message).c_str(), details.c_str());
    return 2;
}

// A list that could not be read whole is not shown in part: it may lack the
// very device asked for.
bool ListWasRead() {
    if (platform::WaveInListRead()) return true;
    std::fputs(
        "corvane-analyze: cannot read the list of input devices: the sound server failed or did "
        "not answer\n",
        stderr);
    return false;
}

int ListInputDevices(OutputFormat format) {
    InstallCaptureDriver();
    const std::vector<InputDevice> inputs = ListInputs();
    if (!ListWasRead()) return 1;
    if (inputs.empty()) {
        std::fputs("corvane-analyze: no input device found\n", stderr);
        if (format == OutputFormat::Csv)
            std::fputs(FormatInputList(inputs, format).c_str(), stdout);
    } else {
        std::fputs(FormatInputList(inputs, format).c_str(), stdout);
    }
    if (std::fflush(stdout) != 0) {
        std::fputs("corvane-analyze: cannot write the list to standard output\n", stderr);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    PrepareStandardStreams();
    const std::vector<std::string> arguments = CommandLineArguments(argc, argv);
    std::vector<const char*> argumentPointers;
    for (const std::string& argument : arguments) argumentPointers.push_back(argument.c_str());
    ToolOptions options;
    const ParseOutcome parsed = ParseCommandLine(static_cast<int>(argumentPointers.size()),
                                                 argumentPointers.data(), options);
    switch (parsed.status) {
        case ParseStatus::Help:
            std::fputs(kUsageText, stdout);
            return 0;
        case ParseStatus::Version:
            std::printf("corvane-analyze %s\n", kCorvaneVersion);
            return 0;
        case ParseStatus::Usage:
            return UsageError(parsed.error);
        case ParseStatus::Run:
            break;
    }

    if (options.listInputs) return ListInputDevices(options.format);

    AnalyzerSettings settings;
    settings.a4Frequency = options.a4Frequency;
    settings.noiseLevel = options.noiseLevel;
    settings.range = options.range;
    settings.notation = options.notation;

    // The name tables are the same in every analyzer: convert them once.
    auto probe = std::make_unique<CPitchAnalyzer>();
    const NoteNames names(*probe);
    probe.reset();

    if (options.live) {
        InstallCaptureDriver();
        const std::vector<InputDevice> inputs = ListInputs();
        if (!ListWasRead()) return 1;
        std::string error;
        const std::optional<InputDevice> input = ResolveInput(inputs, options.input, error);
        if (!input) {
            // The list's names are printable already; its line breaks stay.
            std::string list;
            if (!inputs.empty()) {
                list = "; the input devices are:\n" + FormatInputList(inputs, OutputFormat::Text);
                list.pop_back();
            }
            return UsageError(error, list);
        }
        LiveSettings live;
        live.analyzer = settings;
        live.format = options.format;
        live.records = options.fine ? RecordKind::Fine : RecordKind::Blocks;
        live.notation = options.notation;
        live.duration = options.duration;
        live.savePath = options.savePath;
        CatchStopRequests(stopRequested);
        return AnalyzeLiveInput(*input, live, names, stdout, stderr, stopRequested);
    }

    BatchSettings batch;
    batch.analyzer = settings;
    batch.format = options.format;
    batch.records = options.fine ? RecordKind::Fine : RecordKind::Blocks;
    batch.notation = options.notation;
    batch.jobs = options.jobs > 0 ? static_cast<std::size_t>(options.jobs) : AvailableCores();
    batch.showProgress = IsTerminal(stderr);
    return AnalyzeFiles(options.files, batch, names, stdout, stderr);
}
