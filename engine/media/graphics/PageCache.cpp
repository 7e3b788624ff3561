/*
 * Serves bytes of a file from a fixed set of page slots. Translate tries the most recent slot,
 * then the page map, and otherwise reads into the slot at the back of the order. A slot's page
 * number and the map entry must always agree.
 */
#include "engine/media/graphics/PageCache.h"

#include "engine/core/File.h"

#include <algorithm>
#include <cstring>

PageCache::PageCache(File& file, int32_t slotCount) : m_file(file)
{
    for (int32_t i = 0; i < std::max(slotCount, 1); ++i) {
        m_slots.push_back(std::make_unique<Slot>());
        m_order.push_back(i);
    }
    uint32_t size = 0;
    // 10000 bytes give 3 entries, for pages 0 to 2. If the size cannot be had, the map stays empty
    // and Translate returns null.
    if (m_file.GetSize(&size) == kNoError)
        m_pageMap.assign(size / kPageSize + 1, -1);
}

PageCache::~PageCache() = default;

const uint8_t* PageCache::Translate(uint32_t address)
{
    const uint32_t page = address / kPageSize;
    const uint32_t offset = address % kPageSize;
    if (page >= m_pageMap.size())
        return nullptr;
    Slot* front = m_slots[static_cast<size_t>(m_order.front())].get();
    if (front->page == page)
        return front->data + offset;
    int32_t slot = m_pageMap[page];
    if (slot < 0) {
        slot = m_order.back();
        Slot& s = *m_slots[static_cast<size_t>(slot)];
        if (s.page >= 0)
            m_pageMap[static_cast<size_t>(s.page)] = -1;
        // Marked empty before the read, because a failed one may leave the data partly
        // overwritten.
        s.page = -1;
        uint32_t got = 0;
        if (m_file.Seek(static_cast<int32_t>(page * kPageSize), File::kFromStart) != kNoError)
            return nullptr;
        ErrorCode err = m_file.Read(s.data, kPageSize, &got);
        if (err != kNoError && err != kErrShortTransfer)
            return nullptr;
        std::memset(s.data + got, 0, kPageSize - got);
        ++m_reads;
        s.page = page;
        m_pageMap[page] = slot;
    }
    m_order.erase(std::find(m_order.begin(), m_order.end(), slot));
    m_order.insert(m_order.begin(), slot);
    return m_slots[static_cast<size_t>(slot)]->data + offset;
}
