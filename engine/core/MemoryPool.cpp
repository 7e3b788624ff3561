/*
 * Hands out heap memory with a header in front of the data that ties the block to its pool.
 * Allocate links a new block in as the newest and adds its size to the running total; Unlink
 * reverses both and gives the memory back. PoolFree steps back from the data address to the header
 * to find the pool. The byte routines at the end are independent of the pools.
 */
#include "engine/core/MemoryPool.h"

#include "engine/core/AppServices.h"

#include <cstdlib>
#include <cstring>
#include <limits>

// The data behind a header must stay as aligned as the heap's own blocks.
static_assert(sizeof(MemoryPool::BlockHeader) % alignof(std::max_align_t) == 0);

MemoryPool::MemoryPool(const char*) {}

MemoryPool::~MemoryPool()
{
    MemoryPool::FreeAll();
}

void MemoryPool::FreeAll()
{
    // Unlink moves m_newest to the next older block, so the loop ends when the chain is empty.
    while (m_newest)
        Unlink(m_newest);
}

void MemoryPool::FreeRaw(void* raw)
{
    std::free(raw);
}

ErrorCode MemoryPool::AllocRaw(size_t size, void** out)
{
    *out = std::malloc(size);
    return *out ? kNoError : kErrOutOfMemory;
}

ErrorCode MemoryPool::Allocate(size_t size, void** out)
{
    *out = nullptr;
    if (size == 0)
        return kErrZeroBytes;
    size_t spaceLeft = m_limit ? m_limit - m_inUse : std::numeric_limits<size_t>::max();
    // The second test keeps header plus size from wrapping round to a small request.
    if (size > spaceLeft || size > std::numeric_limits<size_t>::max() - sizeof(BlockHeader))
        return kErrOutOfMemory;
    void* raw = nullptr;
    if (ErrorCode err = AllocRaw(sizeof(BlockHeader) + size, &raw))
        return err;
    auto* block = static_cast<BlockHeader*>(raw);
    block->pool = this;
    block->older = m_newest;
    block->newer = nullptr;
    block->size = size;
    if (m_newest)
        m_newest->newer = block;
    m_newest = block;
    m_inUse += size;
    *out = block + 1;
    return kNoError;
}

void MemoryPool::Unlink(BlockHeader* block)
{
    m_inUse -= block->size;
    if (block->older)
        block->older->newer = block->newer;
    if (block->newer)
        block->newer->older = block->older;
    if (m_newest == block)
        m_newest = block->older;
    // Comes last, since the links and the size are read from this memory.
    FreeRaw(block);
}

ErrorCode PoolAllocate(MemoryPool* pool, size_t size, void** out)
{
    if (!pool)
        pool = GetAppMemoryPool();
    if (!pool) {
        static MemoryPool processPool("Process Default");
        pool = &processPool;
    }
    return pool->Allocate(size, out);
}

void PoolFree(void* data)
{
    if (!data)
        return;
    MemoryPool::BlockHeader* block = MemoryPool::HeaderOf(data);
    block->pool->Unlink(block);
}

void FillBytes(void* destination, uint8_t value, size_t count)
{
    if (count)
        std::memset(destination, value, count);
}

void MoveBytes(void* destination, const void* source, size_t count)
{
    if (count)
        std::memmove(destination, source, count);
}

int CompareBytes(const void* a, const void* b, size_t count)
{
    if (count == 0)
        return 0;
    int result = std::memcmp(a, b, count);
    // memcmp promises only the sign of its result, not its magnitude.
    return (result > 0) - (result < 0);
}
