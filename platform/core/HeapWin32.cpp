/*
 * Puts a registry of live handles in front of the system's heap calls, so that an unknown handle
 * is refused before the system sees it.
 */
#include <mutex>
#include <set>

#include "platform/core/Heap.h"
#include "platform/core/HeapFailures.h"

namespace {

struct HeapRegistry {
    std::mutex guard;
    std::set<HANDLE> heaps;
};

HeapRegistry& Registry() {
    static HeapRegistry registry;
    return registry;
}

}  // namespace

namespace platform {

HANDLE CheckedHeapCreate(DWORD flOptions, SIZE_T dwInitialSize, SIZE_T dwMaximumSize) {
    if (heapfailures::TakeCreateFailure()) return nullptr;
    auto& registry = Registry();
    std::lock_guard lock(registry.guard);
    HANDLE heap = (HeapCreate)(flOptions, dwInitialSize, dwMaximumSize);
    if (heap) registry.heaps.insert(heap);
    return heap;
}

LPVOID CheckedHeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes) {
    {
        auto& registry = Registry();
        std::lock_guard lock(registry.guard);
        // The registry is asked first, so an allocation from an unknown handle does not count
        // towards the armed failures.
        if (!registry.heaps.count(hHeap) || heapfailures::TakeAllocFailure()) return nullptr;
    }
    return (HeapAlloc)(hHeap, dwFlags, dwBytes);
}

BOOL CheckedHeapDestroy(HANDLE hHeap) {
    {
        auto& registry = Registry();
        std::lock_guard lock(registry.guard);
        // Erased before the system frees the heap: a new heap could get the same handle value, and
        // its entry must not be the one erased.
        if (!registry.heaps.erase(hHeap)) return FALSE;
    }
    return (HeapDestroy)(hHeap);
}

}  // namespace platform
