/*
 * Shares the files out among threads that all run the same loop: take the next index from the
 * ordered output, analyse that file into the index's own sink, then finish the index. The calling
 * thread is one of the jobs. Failures of single files are gathered in a flag and failed writes in
 * the output, and both decide the exit status once all threads have joined.
 */
#include "FileBatch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "OrderedOutput.h"
#include "Progress.h"
#include "TextEscape.h"

namespace {

// Standard input can be read only once, in the order a single job reads it:
// each "-" waits for the ones before it.
class StdinTurns {
public:
    void WaitFor(std::size_t turn) {
        std::unique_lock lock(guard);
        changed.wait(lock, [&] { return done == turn; });
    }
    void Done() {
        {
            std::lock_guard lock(guard);
            ++done;
        }
        // Jobs may be waiting for different turns, so all are woken; waking a single one could
        // pick the wrong job and leave the right one asleep.
        changed.notify_all();
    }

private:
    std::mutex guard;
    std::condition_variable changed;
    std::size_t done = 0;
};

}  // namespace

int AnalyzeFiles(const std::vector<std::string>& files, const BatchSettings& settings,
                 const NoteNames& names, std::FILE* out, std::FILE* err) {
    // 8 jobs for 3 files become 3, and 0 jobs become 1. The inner max keeps the upper bound from
    // falling below the lower one when there are no files.
    const std::size_t jobs =
        std::clamp<std::size_t>(settings.jobs, 1, std::max<std::size_t>(files.size(), 1));
    // Declared before the output, which keeps a pointer to it, so that it is destroyed after it.
    RunProgress progress(settings.showProgress, files.size(), err);
    OrderedOutput output(files.size(), jobs * kFilesAheadPerJob, out, err,
                         settings.format == OutputFormat::Csv ? CsvHeader(settings.records) : "",
                         &progress);

    // Which "-" each argument is (the n-th), for the order of reading stdin.
    std::vector<std::size_t> stdinTurn(files.size(), 0);
    for (std::size_t i = 0, n = 0; i < files.size(); ++i) {
        // For "a", "-", "b", "-" the second argument gets turn 0 and the fourth turn 1; the
        // entries of the others are not used.
        if (files[i] == "-") stdinTurn[i] = n++;
    }
    StdinTurns turns;
    std::atomic<bool> anyFailed{false};

    const auto work = [&] {
        std::size_t index = 0;
        while (output.TakeNext(index)) {
            const std::string& file = files[index];
            const bool fromStdin = file == "-";
            if (fromStdin) turns.WaitFor(stdinTurn[index]);
            std::string errorLine;
            {
                RecordWriter writer(settings.format, settings.notation, names, output.Sink(index),
                                    settings.records);
                Progress fileProgress(&progress);
                std::string error;
                if (!AnalyzeFile(file, settings.analyzer, writer, &fileProgress, error)) {
                    anyFailed = true;
                    errorLine = "corvane-analyze: " +
                                (fromStdin ? std::string("standard input") : Printable(file)) +
                                ": " + Printable(error) + "\n";
                }
                writer.Flush();
            }
            // Passed on after a failure too, or the next "-" would wait forever.
            if (fromStdin) turns.Done();
            progress.FileEnded();
            output.Finish(index, errorLine);
        }
    };

    std::vector<std::thread> helpers;
    for (std::size_t j = 1; j < jobs; ++j) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            // Fewer threads than asked only makes the run slower.
            break;
        }
    }
    work();
    for (std::thread& t : helpers) t.join();

    if (!output.Succeeded()) {
        progress.Message("corvane-analyze: cannot write the results to standard output\n");
        return 1;
    }
    return anyFailed ? 1 : 0;
}
