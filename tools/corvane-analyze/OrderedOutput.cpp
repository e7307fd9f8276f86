/*
 * Lets several threads produce the output of different files at once while it is printed in the
 * order of the files. Each file has a slot: the one at `head` writes straight through, later ones
 * hold their text in memory and then in a temporary file. A thread takes an index with TakeNext,
 * writes through Sink and ends with Finish, which moves `head` on and releases the next slot. One
 * mutex, `guard`, covers all this state.
 */
#include "OrderedOutput.h"

#include <algorithm>

#include "Progress.h"
#include "SystemFiles.h"

class OrderedOutput::Slot : public RecordSink {
public:
    explicit Slot(OrderedOutput& owner_) : owner(owner_) {}
    ~Slot() override {
        if (spill != nullptr) std::fclose(spill);
    }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    // A slot not yet at the head gets its header check from PrintDue instead.
    void FileBegun() override {
        std::lock_guard lock(owner.guard);
        began = true;
        if (direct) owner.BeginOutputOf(*this);
    }

    bool Write(const char* data, std::size_t size) override {
        std::lock_guard lock(owner.guard);
        if (owner.failed) return false;
        if (direct) {
            owner.WriteOut(data, size);
            return !owner.failed;
        }
        held.append(data, size);
        if (held.size() > kHeldInMemory) MoveHeldToSpill();
        return true;
    }

    // Writes what was held, oldest first, and from now on writes straight
    // through. Caller holds the owner's guard.
    void Release() {
        direct = true;
        // The spilled bytes are older than those in `held`, so they go out first.
        if (spill != nullptr) {
            std::rewind(spill);
            std::vector<char> piece(kHeldInMemory);
            std::size_t left = spilled;
            while (left > 0 && !owner.failed) {
                const std::size_t n =
                    std::fread(piece.data(), 1, std::min(left, piece.size()), spill);
                if (n == 0) {
                    // The held output cannot be read back: it is lost, which
                    // must not look like success.
                    owner.failed = true;
                    break;
                }
                owner.WriteOut(piece.data(), n);
                left -= n;
            }
            std::fclose(spill);
            spill = nullptr;
        }
        if (!held.empty()) owner.WriteOut(held.data(), held.size());
        // Swapping with an empty string gives the memory back, which clear() need not do.
        std::string().swap(held);
    }

    bool direct = false;
    bool began = false;
    bool finished = false;
    bool headerChecked = false;
    std::string errorLine;

private:
    void MoveHeldToSpill() {
        // Once spilling has failed, everything newer stays in `held`, so the order of the bytes is
        // kept.
        if (spillBroken) return;
        if (spill == nullptr) {
            spill = CreateTemporaryStream();
            if (spill == nullptr) {
                // No temporary file: keep the output in memory rather than
                // lose it.
                spillBroken = true;
                return;
            }
            // Unbuffered, so that a failed write leaves exactly the bytes it
            // reports in the file.
            std::setvbuf(spill, nullptr, _IONBF, 0);
        }
        const std::size_t n = std::fwrite(held.data(), 1, held.size(), spill);
        spilled += n;
        // Keeps what was not written: if 60 of 100 bytes reached the file, the last 40 stay in
        // memory.
        held.erase(0, n);
        if (!held.empty()) spillBroken = true;
    }

    OrderedOutput& owner;
    std::string held;
    std::FILE* spill = nullptr;
    std::size_t spilled = 0;
    bool spillBroken = false;
};

OrderedOutput::OrderedOutput(std::size_t fileCount, std::size_t window_, std::FILE* out_,
                             std::FILE* err_, std::string csvHeader_, RunProgress* progress_)
    : window(std::max<std::size_t>(window_, 1)),
      out(out_),
      err(err_),
      csvHeader(std::move(csvHeader_)),
      progress(progress_) {
    slots.reserve(fileCount);
    for (std::size_t i = 0; i < fileCount; ++i) slots.push_back(std::make_unique<Slot>(*this));
    std::lock_guard lock(guard);
    // Makes the first slot write straight through from the start.
    PrintDue();
}

OrderedOutput::~OrderedOutput() = default;

bool OrderedOutput::TakeNext(std::size_t& index) {
    std::unique_lock lock(guard);
    // Another thread may take the last file while this one waits.
    advanced.wait(lock, [&] { return next >= slots.size() || next < head + window; });
    // With `head` 2 and a window of 3, files 2 to 4 can be taken; 5 waits until 2 is finished.
    if (next >= slots.size()) return false;
    index = next++;
    return true;
}

RecordSink& OrderedOutput::Sink(std::size_t index) {
    return *slots.at(index);
}

// Needed for every index taken, failed files included; otherwise `head` stays there and later
// output is held back. The sink must not be used afterwards, since its slot may be destroyed here.
void OrderedOutput::Finish(std::size_t index, const std::string& errorLine) {
    std::lock_guard lock(guard);
    Slot& slot = *slots.at(index);
    slot.finished = true;
    slot.errorLine = errorLine;
    PrintDue();
}

bool OrderedOutput::Succeeded() {
    std::lock_guard lock(guard);
    return !failed;
}

void OrderedOutput::WriteOut(const char* data, std::size_t size) {
    if (failed || out == nullptr) return;
    if (std::fwrite(data, 1, size, out) != size || std::fflush(out) != 0) failed = true;
}

void OrderedOutput::BeginOutputOf(Slot& slot) {
    // The header waits for the first file that really begins, so a run in which none does prints
    // no header.
    if (!slot.began || slot.headerChecked) return;
    slot.headerChecked = true;
    if (headerDone || csvHeader.empty()) return;
    headerDone = true;
    WriteOut(csvHeader.data(), csvHeader.size());
}

// Caller holds `guard`. An error line follows its own file's output and precedes that of the next
// file.
void OrderedOutput::PrintDue() {
    bool moved = false;
    while (head < slots.size()) {
        Slot& slot = *slots[head];
        if (!slot.direct) {
            BeginOutputOf(slot);
            slot.Release();
        }
        if (!slot.finished) break;
        if (!slot.errorLine.empty()) {
            if (progress != nullptr) {
                progress->Message(slot.errorLine);
            } else {
                std::fputs(slot.errorLine.c_str(), err);
                std::fflush(err);
            }
        }
        slots[head].reset();
        ++head;
        moved = true;
    }
    // Wakes all waiting threads, as several files may have come into the window at once.
    if (moved) advanced.notify_all();
}
