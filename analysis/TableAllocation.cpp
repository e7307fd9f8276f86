/*
 * Holds a shared count of requested allocation failures, which each refusal lowers by one.
 */
#include "analysis/TableAllocation.h"

#include <atomic>

namespace {
std::atomic<int> refusalsLeft{0};
}  // namespace

void FailNextTableAllocations(int count) {
    refusalsLeft.store(count > 0 ? count : 0);
}

bool TableAllocationRefused() {
    int left = refusalsLeft.load(std::memory_order_relaxed);
    while (left > 0) {
        // A failed exchange reloads left, so racing callers cannot take the count below zero.
        if (refusalsLeft.compare_exchange_weak(left, left - 1)) return true;
    }
    return false;
}
