/*
 * Keeps one status line on a terminal, redrawn in place by a carriage return and a clear to the
 * end of the line. Each file's Progress turns its running total into differences, which the shared
 * RunProgress adds up under one mutex, so parallel files may report in any order. The methods
 * ending in Locked expect the caller to hold guard.
 */
#include "Progress.h"

#include "PcmSource.h"
#include "TextEscape.h"

namespace {
// A run that is done sooner than this shows no progress at all.
constexpr auto kQuietStart = std::chrono::milliseconds(300);
constexpr auto kRedrawEvery = std::chrono::milliseconds(200);
}  // namespace

RunProgress::RunProgress(bool enabled_, std::size_t fileCount_, std::FILE* err_)
    : enabled(enabled_), fileCount(fileCount_), err(err_) {
    started = Clock::now();
    lastDrawn = started;
}

RunProgress::~RunProgress() {
    Erase();
}

void RunProgress::FileBegun(const std::string& name_, std::int64_t expectedSamples) {
    if (!enabled) return;
    std::lock_guard lock(guard);
    // With several files the line shows only totals, so no single name or length is kept.
    if (fileCount == 1) {
        name = Printable(name_);
        expected = expectedSamples;
    }
}

void RunProgress::Advance(std::int64_t samples) {
    if (!enabled) return;
    std::lock_guard lock(guard);
    samplesDone += samples;
    const auto now = Clock::now();
    // lastDrawn starts equal to started: with updates at 100, 350 and 450 ms, only the one at 350
    // draws. Skipped samples are already counted and show up in the next drawing.
    if (now - started < kQuietStart || now - lastDrawn < kRedrawEvery) return;
    DrawLocked(now);
}

void RunProgress::FileEnded() {
    if (!enabled) return;
    std::lock_guard lock(guard);
    ++filesEnded;
    // The whole run is done: take the line away now rather than at exit.
    if (filesEnded == fileCount) EraseLocked();
}

void RunProgress::Erase() {
    if (!enabled) return;
    std::lock_guard lock(guard);
    EraseLocked();
}

// Prints even when progress is disabled; the lock keeps a redraw from landing between the erasing
// and the text.
void RunProgress::Message(const std::string& line) {
    std::lock_guard lock(guard);
    if (enabled) EraseLocked();
    std::fputs(line.c_str(), err);
    std::fflush(err);
}

void RunProgress::DrawLocked(Clock::time_point now) {
    lastDrawn = now;
    const double seconds = static_cast<double>(samplesDone) / kTunerSampleRate;
    if (fileCount == 1 && expected > 0) {
        // Capped at 100 when printed, since the expected length is only an estimate.
        const double percent =
            100.0 * static_cast<double>(samplesDone) / static_cast<double>(expected);
        std::fprintf(err, "\r%s: %3.0f%% (%.1f of %.1f s)\x1b[K", name.c_str(),
                     percent > 100.0 ? 100.0 : percent, seconds,
                     static_cast<double>(expected) / kTunerSampleRate);
    } else if (fileCount == 1) {
        std::fprintf(err, "\r%s: %.1f s\x1b[K", name.c_str(), seconds);
    } else {
        std::fprintf(err, "\r%zu of %zu files done, %.1f s of audio analysed\x1b[K", filesEnded,
                     fileCount, seconds);
    }
    std::fflush(err);
    shown = true;
}

void RunProgress::EraseLocked() {
    // Writes nothing unless a line is showing, so repeated calls add no control codes to the
    // output.
    if (shown) {
        std::fputs("\r\x1b[K", err);
        std::fflush(err);
    }
    shown = false;
}

Progress::Progress(RunProgress* run_) : run(run_) {}

Progress::~Progress() = default;

void Progress::Begin(const std::string& name, std::int64_t expectedSamples) {
    reported = 0;
    if (run != nullptr) run->FileBegun(name, expectedSamples);
}

void Progress::Update(std::int64_t samplesDone) {
    if (run == nullptr) return;
    // Totals of 1000 and then 1500 are passed on as 1000 and 500.
    run->Advance(samplesDone - reported);
    reported = samplesDone;
}
