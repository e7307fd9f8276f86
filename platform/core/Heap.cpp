#include "platform/core/Heap.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace {

struct Heap {
    std::mutex guard;
    std::vector<void*> blocks;
};

struct HeapRegistry {
    std::mutex guard;
    std::set<Heap*> heaps;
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

// Looks the handle up so that a stale or foreign handle fails instead of
// being dereferenced.
Heap* Known(HANDLE handle) {
    auto* heap = static_cast<Heap*>(handle);
    return Registry().heaps.count(heap) ? heap : nullptr;
}

}  // namespace

HANDLE HeapCreate(DWORD /*flOptions*/, SIZE_T /*dwInitialSize*/, SIZE_T /*dwMaximumSize*/) {
    auto& registry = Registry();
    std::lock_guard lock(registry.guard);
    if (registry.failNextCreate) {
        registry.failNextCreate = false;
        return nullptr;
    }
    auto heap = std::make_unique<Heap>();
    registry.heaps.insert(heap.get());
    return heap.release();
}

LPVOID HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes) {
    Heap* heap = nullptr;
    {
        auto& registry = Registry();
        std::lock_guard lock(registry.guard);
        heap = Known(hHeap);
        if (!heap || registry.TakeAllocFailure()) return nullptr;
    }
    // A zero-byte request still yields a distinct block, as a heap does.
    const SIZE_T size = dwBytes ? dwBytes : 1;
    void* block = (dwFlags & HEAP_ZERO_MEMORY) ? std::calloc(1, size) : std::malloc(size);
    if (!block) return nullptr;
    std::lock_guard lock(heap->guard);
    try {
        heap->blocks.push_back(block);
    } catch (...) {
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
        registry.heaps.erase(known);
        heap.reset(known);
    }
    for (void* block : heap->blocks) std::free(block);
    return TRUE;
}

namespace platform {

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
