/*
 * Provides private heaps on top of malloc and calloc. Each heap lists the blocks it handed out, so
 * destroying it frees them together, and a registry of live heaps lets a handle be checked first.
 * The registry's guard covers the set of heaps, while each heap's own guard covers its block list.
 */
#include "platform/core/Heap.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/core/HeapFailures.h"

namespace {

struct Heap {
    std::mutex guard;
    std::vector<void*> blocks;
};

struct HeapRegistry {
    std::mutex guard;
    std::set<Heap*> heaps;
};

HeapRegistry& Registry() {
    static HeapRegistry registry;
    return registry;
}

// Looks the handle up so that a stale or foreign handle fails instead of
// being dereferenced.
Heap* Known(HANDLE handle) {
    // The caller must hold the registry's guard, since another thread may be changing the set.
    auto* heap = static_cast<Heap*>(handle);
    return Registry().heaps.count(heap) ? heap : nullptr;
}

}  // namespace

HANDLE HeapCreate(DWORD /*flOptions*/, SIZE_T /*dwInitialSize*/, SIZE_T /*dwMaximumSize*/) {
    if (platform::heapfailures::TakeCreateFailure()) return nullptr;
    auto& registry = Registry();
    std::lock_guard lock(registry.guard);
    auto heap = std::make_unique<Heap>();
    // The unique_ptr still owns the heap here, so an insert that throws does not leak it.
    registry.heaps.insert(heap.get());
    return heap.release();
}

LPVOID HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes) {
    Heap* heap = nullptr;
    {
        auto& registry = Registry();
        std::lock_guard lock(registry.guard);
        heap = Known(hHeap);
        if (!heap || platform::heapfailures::TakeAllocFailure()) return nullptr;
    }
    // A zero-byte request still yields a distinct block, as a heap does.
    const SIZE_T size = dwBytes ? dwBytes : 1;
    void* block = (dwFlags & HEAP_ZERO_MEMORY) ? std::calloc(1, size) : std::malloc(size);
    if (!block) return nullptr;
    std::lock_guard lock(heap->guard);
    try {
        heap->blocks.push_back(block);
    } catch (...) {
        // A block missing from the list would never be freed by HeapDestroy, so the request fails
        // instead.
        std::free(block);
        return nullptr;
    }
    return block;
}

BOOL HeapDestroy(HANDLE hHeap) {
    std::unique_ptr<Heap> heap;
    {
        auto& registry = Registry();
        std::lock_guard lock(registry.guard);
        Heap* known = Known(hHeap);
        if (!known) return FALSE;
        // Unregistered under the guard before its memory goes, so lookups no longer find the
        // handle.
        registry.heaps.erase(known);
        heap.reset(known);
    }
    for (void* block : heap->blocks) std::free(block);
    return TRUE;
}
