#pragma once

#include "engine/core/MemoryPool.h"

#include <cstddef>
#include <memory>

// A block of the application's memory pool, freed with PoolFree by its owner.
struct PoolDeleter {
    void operator()(void* block) const { PoolFree(block); }
};

template <class T>
using PoolBuffer = std::unique_ptr<T[], PoolDeleter>;

// count elements of T from the application's pool, not cleared; null when the pool
// has none to give.
template <class T>
PoolBuffer<T> AllocatePoolBuffer(size_t count)
{
    void* block = nullptr;
    if (PoolAllocate(nullptr, count * sizeof(T), &block) != kNoError)
        return nullptr;
    return PoolBuffer<T>(static_cast<T*>(block));
}
