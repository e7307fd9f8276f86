// Standard output of files analysed in parallel, in the order of the
// arguments: the oldest file not yet printed writes straight through as it
// goes; every later file is held (in memory up to kHeldInMemory bytes, beyond
// that in an unlinked temporary file) until all files before it are printed.
// Error lines go to stderr at the point where a one-at-a-time run would print
// them, so both streams read exactly as with one job.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "RecordWriter.h"

class RunProgress;

class OrderedOutput {
public:
    // Output held in memory per waiting file before it moves to a file.
    static constexpr std::size_t kHeldInMemory = 64 * 1024;

    // `csvHeader`: written once, before the output of the first file that
    // began (empty for none). `progress` may be null.
    OrderedOutput(std::size_t fileCount, std::size_t window, std::FILE* out, std::FILE* err,
                  std::string csvHeader, RunProgress* progress);
    virtual ~OrderedOutput();
    OrderedOutput(const OrderedOutput&) = delete;
    OrderedOutput& operator=(const OrderedOutput&) = delete;

    // Hands out the next file index, waiting while it lies `window` or more
    // files past the oldest one not yet printed (that bounds what is held).
    // false when every file has been handed out.
    bool TakeNext(std::size_t& index);
    // The sink for file `index`'s records.
    RecordSink& Sink(std::size_t index);
    // File `index` is complete; `errorLine` (may be empty) goes to stderr
    // after its output. Prints every file that is now due.
    void Finish(std::size_t index, const std::string& errorLine);
    // false once a write to standard output failed.
    bool Succeeded();

private:
    class Slot;

    // Caller holds guard.
    void WriteOut(const char* data, std::size_t size);
    void BeginOutputOf(Slot& slot);
    void PrintDue();

    std::mutex guard;
    std::condition_variable advanced;
    std::vector<std::unique_ptr<Slot>> slots;
    const std::size_t window;
    std::FILE* out;
    std::FILE* err;
    const std::string csvHeader;
    RunProgress* progress;
    std::size_t next = 0;  // next index to hand out
    std::size_t head = 0;  // oldest file not completely printed
    bool headerDone = false;
    bool failed = false;
};
