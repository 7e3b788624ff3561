#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class File;

// A cache of 4096-byte pages of one open file, for images whose rows stay in the file:
// Translate gives the memory address of a byte of the file, reading its page into the
// least recently used slot when it is not cached. The file is used, not owned.
class PageCache {
public:
    static constexpr uint32_t kPageSize = 4096;

    PageCache(File& file, int32_t slotCount);
    ~PageCache();
    PageCache(const PageCache&) = delete;
    PageCache& operator=(const PageCache&) = delete;

    // The byte at `address` of the file; null when its page cannot be read. A page at
    // the file's end is padded with zeros. The address stays valid until a later
    // Translate reads another page into the same slot.
    const uint8_t* Translate(uint32_t address);

    // The number of page reads so far.
    uint32_t Reads() const { return m_reads; }

private:
    struct Slot {
        int64_t page = -1;
        uint8_t data[kPageSize];
    };

    File& m_file;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::vector<int32_t> m_order;             // slot numbers, most recently used first
    std::vector<int32_t> m_pageMap;           // page number -> slot number, -1 when not cached
    uint32_t m_reads = 0;
};
