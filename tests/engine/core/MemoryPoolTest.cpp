/*
 * Checks a memory pool through its own calls and through the headers in front of its blocks, then
 * the byte helpers for moving, filling and comparing. A pool links its live blocks newest to
 * oldest and keeps a running byte total, so the pool tests read both after a change to see that
 * they still agree. CountingPool stands between a pool and the heap to count releases or to make
 * allocation fail. The byte helper tests use plain arrays and need no pool.
 */
#include "engine/core/AppServices.h"
#include "engine/core/MemoryPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Counts what reaches the heap, and can be told that the heap is empty.
class CountingPool : public MemoryPool {
public:
    CountingPool() : MemoryPool("Counting") {}
    // Virtual calls made from the base destructor no longer reach this class, so blocks still live
    // are freed here, while FreeRaw below is still in force.
    ~CountingPool() override { FreeAll(); }

    void FreeRaw(void* raw) override
    {
        // One count per call; the base class still does the real release.
        ++freed;
        MemoryPool::FreeRaw(raw);
    }
    ErrorCode AllocRaw(size_t size, void** out) override
    {
        // The refusal comes before the base class is called, so nothing is taken from the heap.
        if (heapEmpty) {
            *out = nullptr;
            return kErrOutOfMemory;
        }
        return MemoryPool::AllocRaw(size, out);
    }

    int freed = 0;
    bool heapEmpty = false;
};

void* Allocate(MemoryPool& pool, size_t size)
{
    void* block = nullptr;
    EXPECT_EQ(pool.Allocate(size, &block), kNoError);
    // Touch every byte, so AddressSanitizer checks the block is as large as asked.
    std::memset(block, 0xA5, size);
    return block;
}

TEST(MemoryPoolTest, RejectedRequestsAnswerTheirCodeAndChangeNothing)
{
    CountingPool pool;
    // One live block gives the pool a chain and a total of 24 bytes that a rejected request could
    // disturb.
    void* kept = Allocate(pool, 24);
    struct Case {
        size_t size;
        bool heapEmpty;
        ErrorCode expected;
    };
    // The last size is the smallest that wraps: with a header of H bytes, max - H + 1 plus H comes
    // to 0 in size_t. The maximum itself would wrap to H - 1.
    const Case cases[] = {
        {0, false, kErrZeroBytes},
        {1000, true, kErrOutOfMemory},
        // Regression: the header was added to a 32-bit size, so a huge request got a
        // tiny block.
        {std::numeric_limits<size_t>::max(), false, kErrOutOfMemory},
        {std::numeric_limits<size_t>::max() - sizeof(MemoryPool::BlockHeader) + 1, false, kErrOutOfMemory},
    };
    for (const Case& c : cases) {
        pool.heapEmpty = c.heapEmpty;
        // Starts as a non-null pointer, so the null found afterwards must have been written by the
        // failing call.
        void* out = &pool;
        EXPECT_EQ(pool.Allocate(c.size, &out), c.expected) << c.size;
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(pool.InUse(), 24u);
        EXPECT_EQ(pool.Newest(), MemoryPool::HeaderOf(kept));
    }
}

// The chain runs d, c, b, a from newest to oldest. The order of freeing meets each way a block can
// sit in it: at the front, between two others, at the end, and alone.
TEST(MemoryPoolTest, FreeingNewestMiddleAndOldestKeepsChainAndCount)
{
    MemoryPool pool("Application Default");
    void* a = Allocate(pool, 10);
    void* b = Allocate(pool, 20);
    void* c = Allocate(pool, 30);
    void* d = Allocate(pool, 40);
    // 10 + 20 + 30 + 40: the total counts the bytes asked for, without the headers.
    EXPECT_EQ(pool.InUse(), 100u);
    // The header names the owning pool, which is how PoolFree manages with nothing but the block
    // pointer.
    EXPECT_EQ(MemoryPool::HeaderOf(c)->pool, &pool);
    EXPECT_EQ(MemoryPool::HeaderOf(c)->size, 30u);

    PoolFree(d);  // newest: its older neighbour becomes the newest
    EXPECT_EQ(pool.Newest(), MemoryPool::HeaderOf(c));
    EXPECT_EQ(MemoryPool::HeaderOf(c)->newer, nullptr);
    EXPECT_EQ(pool.InUse(), 60u);

    PoolFree(b);  // middle: both neighbours stay linked
    EXPECT_EQ(MemoryPool::HeaderOf(c)->older, MemoryPool::HeaderOf(a));
    EXPECT_EQ(MemoryPool::HeaderOf(a)->newer, MemoryPool::HeaderOf(c));
    EXPECT_EQ(pool.InUse(), 40u);

    PoolFree(a);  // oldest
    EXPECT_EQ(MemoryPool::HeaderOf(c)->older, nullptr);
    EXPECT_EQ(pool.Newest(), MemoryPool::HeaderOf(c));
    EXPECT_EQ(pool.InUse(), 30u);

    // The last block is newest and oldest at once, so its removal must leave an empty chain.
    PoolFree(c);
    EXPECT_EQ(pool.Newest(), nullptr);
    EXPECT_EQ(pool.InUse(), 0u);
    // Null has no header in front of it to read, so the call must return without looking for one.
    PoolFree(nullptr);
}

TEST(MemoryPoolTest, FreeAllAndDeletionFreeEveryBlock)
{
    CountingPool pool;
    // The returned pointers are dropped on purpose: FreeAll finds the blocks through the pool's
    // own chain.
    Allocate(pool, 1);
    Allocate(pool, 2);
    Allocate(pool, 3);
    pool.FreeAll();
    EXPECT_EQ(pool.freed, 3);
    EXPECT_EQ(pool.InUse(), 0u);
    EXPECT_EQ(pool.Newest(), nullptr);

    // The leak checker of the sanitizer build sees anything the destructor misses.
    auto owned = std::make_unique<MemoryPool>("Application Default");
    Allocate(*owned, 100);
    Allocate(*owned, 200);
    // Two blocks are still live when the destructor runs.
    owned.reset();
}

// Neither call to PoolFree says which pool is meant. The sizes 8 and 16 differ, so a block
// credited to the wrong pool would show in the totals.
TEST(MemoryPoolTest, EachBlockGoesBackToItsOwnPool)
{
    MemoryPool first("first");
    MemoryPool second("second");
    void* a = Allocate(first, 8);
    void* b = Allocate(second, 16);
    PoolFree(a);
    EXPECT_EQ(first.InUse(), 0u);
    EXPECT_EQ(second.InUse(), 16u);
    PoolFree(b);
    EXPECT_EQ(second.InUse(), 0u);
}

TEST(MemoryPoolTest, PoolAllocateWithoutPoolUsesTheApplicationPool)
{
    MemoryPool appPool("Application Default");
    // The services are shared by the whole program and appPool lives on this stack, so the old
    // pointer has to be put back before the test ends.
    MemoryPool* saved = GetAppServices().pool;
    GetAppServices().pool = &appPool;
    void* block = nullptr;
    EXPECT_EQ(PoolAllocate(nullptr, 12, &block), kNoError);
    EXPECT_EQ(appPool.InUse(), 12u);
    PoolFree(block);
    GetAppServices().pool = saved;

    // Without an application there is still a pool to take from.
    EXPECT_EQ(PoolAllocate(nullptr, 12, &block), kNoError);
    EXPECT_NE(block, nullptr);
    PoolFree(block);
}

TEST(MemoryPoolTest, MoveBytesOverlapsInBothDirections)
{
    struct Case {
        size_t from;
        size_t to;
        size_t count;
    };
    const Case cases[] = {
        {0, 2, 6},   // destination inside the source: copied backwards
        {2, 0, 6},   // source inside the destination
        {1, 5, 70},  // long runs, unaligned
        {5, 1, 70},
        {4, 8, 64},  // long runs, both aligned
        {8, 4, 64},
        {3, 3, 10},
        {0, 9, 0},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 96> buffer{};
        // Bytes run from 1 to 96 without repeats, so a byte that lands in the wrong place can't
        // pass for the right one.
        for (size_t i = 0; i < buffer.size(); ++i)
            buffer[i] = static_cast<uint8_t>(i + 1);
        std::array<uint8_t, 96> expected = buffer;
        // The source is copied out first, so the expected result can't suffer from the overlap
        // being tested.
        std::vector<uint8_t> source(buffer.begin() + c.from, buffer.begin() + c.from + c.count);
        std::copy(source.begin(), source.end(), expected.begin() + c.to);
        MoveBytes(buffer.data() + c.to, buffer.data() + c.from, c.count);
        EXPECT_EQ(buffer, expected) << c.from << " -> " << c.to << " x " << c.count;
    }
}

TEST(MemoryPoolTest, FillBytesTouchesExactlyItsRange)
{
    // The odd starts and the counts 5, 65 and 131 leave bytes over around whole words, for example
    // 131 = 32 * 4 + 3. The furthest end is 3 + 131 = 134, so untouched bytes remain behind it in
    // the 160.
    for (size_t start : {0u, 1u, 3u}) {
        for (size_t count : {0u, 5u, 64u, 65u, 131u}) {
            std::array<uint8_t, 160> buffer{};
            FillBytes(buffer.data() + start, 0x7E, count);
            for (size_t i = 0; i < buffer.size(); ++i) {
                bool inside = i >= start && i < start + count;
                // Stops at the first wrong byte instead of reporting up to 160 of them.
                ASSERT_EQ(buffer[i], inside ? 0x7E : 0) << start << "+" << count << " at " << i;
            }
        }
    }
}

// 0x80 is 128 unsigned but -128 signed, so a signed comparison would swap the first two answers. A
// count of 0 compares equal whatever the bytes are.
TEST(MemoryPoolTest, CompareBytesIsUnsigned)
{
    struct Case {
        std::array<uint8_t, 3> a;
        std::array<uint8_t, 3> b;
        size_t count;
        int expected;
    };
    const Case cases[] = {
        {{0x80, 0, 0}, {0x7F, 0, 0}, 1, 1},
        {{0x7F, 0, 0}, {0x80, 0, 0}, 1, -1},
        {{1, 2, 0xFF}, {1, 2, 0x01}, 3, 1},
        {{1, 2, 3}, {1, 2, 3}, 3, 0},
        {{1, 2, 3}, {9, 9, 9}, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareBytes(c.a.data(), c.b.data(), c.count), c.expected);
}

} // namespace
