/*
 * Reads a file through a two-slot cache of 4096-byte pages and compares each byte with what was
 * written. The read counter tells hits from misses, so the order of the accesses matters: each one
 * also decides which page is evicted next.
 */
#include "engine/media/graphics/PageCache.h"

#include "engine/core/File.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

namespace {

class PageCacheTest : public TempFolderTest {
protected:
    PageCacheTest() : TempFolderTest("zm_pages_") {}
};

TEST_F(PageCacheTest, PagesComeFromTheFileAndTheLeastRecentlyUsedSlotIsReused)
{
    std::string bytes(3 * 4096 + 100, '\0');
    // The term i * 13 / 4096 adds 13 per page; without it the bytes would repeat every 256 and a
    // wrong page would go unnoticed.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 13 / 4096 + i);
    WriteBytes("paged.bin", bytes);
    File file(PathOf("paged.bin").c_str());
    ASSERT_EQ(file.Open(File::kRead), kNoError);
    PageCache cache(file, 2);

    // Answers -1 for a null pointer, which no stored byte can equal.
    auto byteAt = [&](uint32_t address) {
        const uint8_t* p = cache.Translate(address);
        return p ? static_cast<int>(*p) : -1;
    };
    auto stored = [&](uint32_t address) { return static_cast<int>(static_cast<uint8_t>(bytes[address])); };
    EXPECT_EQ(byteAt(5), stored(5));
    EXPECT_EQ(byteAt(4095), stored(4095));
    EXPECT_EQ(cache.Reads(), 1u);
    EXPECT_EQ(byteAt(4096 + 7), stored(4096 + 7));
    EXPECT_EQ(byteAt(3), stored(3));  // page 0 still cached
    EXPECT_EQ(cache.Reads(), 2u);
    EXPECT_EQ(byteAt(2 * 4096), stored(2 * 4096));  // evicts page 1, the least recently used
    EXPECT_EQ(cache.Reads(), 3u);
    EXPECT_EQ(byteAt(1), stored(1));
    EXPECT_EQ(cache.Reads(), 3u);
    // Page 1 was evicted above, so this needs a fourth read.
    EXPECT_EQ(byteAt(4096), stored(4096));
    EXPECT_EQ(cache.Reads(), 4u);
    // The last page is short: its end reads as zeros; past the file there is nothing.
    EXPECT_EQ(byteAt(3 * 4096 + 99), stored(3 * 4096 + 99));
    EXPECT_EQ(byteAt(3 * 4096 + 200), 0);
    EXPECT_EQ(byteAt(5 * 4096), -1);
}

} // namespace
