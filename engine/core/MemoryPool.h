#pragma once

#include "engine/core/ErrorCode.h"

#include <cstddef>
#include <cstdint>

// A pool of variable-size blocks. Every block carries a header naming its pool, so
// PoolFree returns any block without being told the pool; deleting the pool frees
// whatever its users did not. Main thread only: it takes no lock.
class MemoryPool {
public:
    // Lies just before the address handed out. Fields in their stored order; the
    // links are the pool's chain, newest first.
    struct BlockHeader {
        MemoryPool* pool;
        BlockHeader* older;
        BlockHeader* newer;
        size_t size;
    };

    // The name only tells readers which pool this is; it is not kept.
    explicit MemoryPool(const char* name);
    // Frees every block still held, through this class's FreeRaw: a subclass that
    // overrides FreeRaw frees its blocks in its own destructor.
    virtual ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // Frees every block, newest first.
    virtual void FreeAll();
    virtual void FreeRaw(void* raw);
    // size bytes of raw memory into *out; kErrOutOfMemory when there are none.
    virtual ErrorCode AllocRaw(size_t size, void** out);

    // A block of size bytes into *out (null on failure): kErrZeroBytes for 0,
    // kErrOutOfMemory over the limit, for a size no block can have, or when the heap
    // has none. A failed request changes nothing.
    ErrorCode Allocate(size_t size, void** out);
    // Takes the block out of the chain and returns its memory.
    void Unlink(BlockHeader* block);

    // 0: no limit. Nothing sets it, so pools are unlimited.
    size_t Limit() const { return m_limit; }
    size_t InUse() const { return m_inUse; }
    BlockHeader* Newest() const { return m_newest; }

    static BlockHeader* HeaderOf(void* data) { return static_cast<BlockHeader*>(data) - 1; }

private:
    size_t m_limit = 0;
    size_t m_inUse = 0;
    BlockHeader* m_newest = nullptr;
};

// Allocate on the pool given, or on the application's pool when it is null. Without
// an application, blocks come from a process-wide pool freed at exit.
ErrorCode PoolAllocate(MemoryPool* pool, size_t size, void** out);
// Frees a block by the address its allocation answered; null is ignored.
void PoolFree(void* data);

void FillBytes(void* destination, uint8_t value, size_t count);
// Correct whichever way the two ranges overlap.
void MoveBytes(void* destination, const void* source, size_t count);
// Bytes compared as unsigned: -1, 0 or 1 at the first difference.
int CompareBytes(const void* a, const void* b, size_t count);
