// A progress line on stderr for the whole run, only when stderr is a
// terminal: redrawn a few times per second, erased when done and before any
// other line goes to stderr. Files analysed in parallel report to one line.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

class RunProgress {
public:
    // enabled: whether to draw at all (the caller checks isatty).
    RunProgress(bool enabled, std::size_t fileCount, std::FILE* err = stderr);
    virtual ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    // Thread-safe. A file began with `expectedSamples` (-1: not known).
    void FileBegun(const std::string& name, std::int64_t expectedSamples);
    // `samples` more converted samples were analysed.
    void Advance(std::int64_t samples);
    // A file is done (analysed, or failed to open or read).
    void FileEnded();
    // Takes the line off the terminal; the next update draws it again.
    void Erase();
    // Prints `line` (with its newline) on stderr, the progress line out of
    // its way.
    void Message(const std::string& line);

private:
    using Clock = std::chrono::steady_clock;

    void DrawLocked(Clock::time_point now);
    void EraseLocked();

    std::mutex guard;
    const bool enabled;
    const std::size_t fileCount;
    std::FILE* err;
    bool shown = false;
    std::size_t filesEnded = 0;
    std::int64_t samplesDone = 0;
    // Only used while the run is a single file: its name and length.
    std::string name;
    std::int64_t expected = -1;
    Clock::time_point started;
    Clock::time_point lastDrawn;
};

// One file's share of the run's progress (one per file, not shared).
class Progress {
public:
    // run may be null: nothing is reported.
    explicit Progress(RunProgress* run);
    virtual ~Progress();

    void Begin(const std::string& name, std::int64_t expectedSamples);
    void Update(std::int64_t samplesDone);

private:
    RunProgress* run;
    std::int64_t reported = 0;
};
