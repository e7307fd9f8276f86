#include <mutex>
#include <set>

#include "platform/core/Heap.h"

namespace {

struct HeapRegistry {
    std::mutex guard;
    std::set<HANDLE> heaps;
    bool failNextCreate = false;
    unsigned allocsSinceArmed = 0;
    std::set<unsigned> failingAllocs;

    // Counts one allocation and tells whether it was chosen to fail.
    bool TakeAllocFailure() {
        if (failingAllocs.empty()) return false;
        const unsigned index = allocsSinceArmed++;
        return failingAllocs.erase(index) > 0;
    }
};

HeapRegistry& Registry() {
    static HeapRegistry registry;
    return registry;
}

}  // namespace

namespace platform {

HANDLE CheckedHeapCreate(DWORD flOptions, SIZE_T dwInitialSize, SIZE_T dwMaximumSize) {
    auto& registry = Registry();
    std::lock_guard lock(registry.guard);
    if (registry.failNextCreate) {
        registry.failNextCreate = false;
        return nullptr;
    }
    HANDLE heap = (HeapCreate)(flOptions, dwInitialSize, dwMaximumSize);
    if (heap) registry.heaps.insert(heap);
    return heap;
}

LPVOID CheckedHeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes) {
    {
        auto& registry = Registry();
        std::lock_guard lock(registry.guard);
        if (!registry.heaps.count(hHeap) || registry.TakeAllocFailure()) return nullptr;
    }
    return (HeapAlloc)(hHeap, dwFlags, dwBytes);
}

BOOL CheckedHeapDestroy(HANDLE hHeap) {
    {
        auto& registry = Registry();
        std::lock_guard lock(registry.guard);
        if (!registry.heaps.erase(hHeap)) return FALSE;
    }
    return (HeapDestroy)(hHeap);
}

void FailNextHeapCreate() {
    std::lock_guard lock(Registry().guard);
    Registry().failNextCreate = true;
}

void FailHeapAlloc(unsigned nth) {
    auto& registry = Registry();
    std::lock_guard lock(registry.guard);
    if (registry.failingAllocs.empty()) registry.allocsSinceArmed = 0;
    registry.failingAllocs.insert(registry.allocsSinceArmed + nth);
}

void ClearHeapFailures() {
    auto& registry = Registry();
    std::lock_guard lock(registry.guard);
    registry.failNextCreate = false;
    registry.failingAllocs.clear();
    registry.allocsSinceArmed = 0;
}

}  // namespace platform
