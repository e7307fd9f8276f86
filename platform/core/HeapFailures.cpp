/*
 * Keeps one process-wide, mutex-guarded record of the heap failures a test has armed, which the
 * heap calls use up one by one as they arrive.
 */
#include "platform/core/HeapFailures.h"

#include <mutex>
#include <set>

#include "platform/core/Heap.h"

namespace platform {

namespace {

struct Failures {
    std::mutex guard;
    bool failNextCreate = false;
    unsigned allocsSinceArmed = 0;
    std::set<unsigned> failingAllocs;
};

Failures& Armed() {
    static Failures failures;
    return failures;
}

}  // namespace

bool heapfailures::TakeCreateFailure() {
    Failures& f = Armed();
    std::lock_guard lock(f.guard);
    const bool fail = f.failNextCreate;
    f.failNextCreate = false;
    return fail;
}

bool heapfailures::TakeAllocFailure() {
    Failures& f = Armed();
    std::lock_guard lock(f.guard);
    if (f.failingAllocs.empty()) return false;
    // After FailHeapAlloc(0) and FailHeapAlloc(2) the set is {0, 2}: the first and third
    // allocations fail and the second passes.
    const unsigned index = f.allocsSinceArmed++;
    return f.failingAllocs.erase(index) > 0;
}

void FailNextHeapCreate() {
    Failures& f = Armed();
    std::lock_guard lock(f.guard);
    f.failNextCreate = true;
}

void FailHeapAlloc(unsigned nth) {
    Failures& f = Armed();
    std::lock_guard lock(f.guard);
    // The count restarts only when nothing is pending; a restart at any other time would shift the
    // indices already in the set.
    if (f.failingAllocs.empty()) f.allocsSinceArmed = 0;
    f.failingAllocs.insert(f.allocsSinceArmed + nth);
}

void ClearHeapFailures() {
    Failures& f = Armed();
    std::lock_guard lock(f.guard);
    f.failNextCreate = false;
    f.failingAllocs.clear();
    f.allocsSinceArmed = 0;
}

}  // namespace platform
