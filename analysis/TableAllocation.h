// Allocation of the transform's tables, with a seam through which tests make
// the next allocations fail as if memory had run out.
#pragma once

#include <cstddef>
#include <new>

// Makes the next `count` table allocations fail (0 ends an earlier request).
void FailNextTableAllocations(int count);

// Array of `count` elements of T, or null when memory is short (or a failure
// was requested); never throws.
template <typename T>
T* AllocateTable(std::size_t count);

// Used by AllocateTable: consumes one requested failure, if any.
bool TableAllocationRefused();

template <typename T>
T* AllocateTable(std::size_t count) {
    if (TableAllocationRefused()) return nullptr;
    return new (std::nothrow) T[count];
}
