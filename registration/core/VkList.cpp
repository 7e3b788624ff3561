/*
 * Keeps equal-sized elements as raw bytes in one block. Append goes through SetAt, and SetAt makes
 * room through Reserve, which copies the elements into a larger block and frees the old one;
 * pointers from GetAt end there. Removing and clearing lower the count but keep the block.
 */
#include "registration/core/VkList.h"

#include "platform/PlainMessageBox.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The largest storage a list may take; growth past it counts as running out of memory.
constexpr int64_t kMaxStorageBytes = int64_t{1} << 30;

[[noreturn]] void OutOfMemory()
{
    platform::ShowPlainMessageBox(platform::MessageKind::Error, platform::BoxButtons::Ok, "", "You are out of memory");
    throw VkOutOfMemory{};
}

} // namespace

void VkList::Init(int32_t elementSize)
{
    m_count = 0;
    m_capacity = 0;
    m_elementSize = elementSize;
    m_growthStep = 4;
    m_storage.reset();
}

void VkList::Reserve(int32_t count)
{
    if (count <= m_capacity)
        return;
    // The sum and the product are taken in 64 bits so that they cannot overflow before the limit
    // is checked. From capacity 4, a request for 5 gives 8 and a request for 20 gives 20.
    int64_t capacity = std::max<int64_t>(int64_t{m_capacity} + m_growthStep, count);
    int64_t bytes = capacity * m_elementSize;
    if (m_elementSize <= 0 || bytes > kMaxStorageBytes)
        OutOfMemory();
    std::unique_ptr<uint8_t[]> storage(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]());
    if (!storage)
        OutOfMemory();
    if (m_storage)
        std::memcpy(storage.get(), m_storage.get(), static_cast<size_t>(m_count) * m_elementSize);
    // Members change only once the allocation has succeeded.
    m_storage = std::move(storage);
    m_capacity = static_cast<int32_t>(capacity);
}

void VkList::SetAt(int32_t index, const void* element)
{
    // INT32_MAX is refused because index + 1 would overflow.
    if (!element || index < 0 || index == INT32_MAX)
        return;
    Reserve(index + 1);
    // Slots past the count can still hold bytes of removed elements, so the gap is zeroed
    // explicitly.
    if (index > m_count)
        std::memset(m_storage.get() + static_cast<size_t>(m_count) * m_elementSize, 0,
                    static_cast<size_t>(index - m_count) * m_elementSize);
    std::memmove(m_storage.get() + static_cast<size_t>(index) * m_elementSize, element, m_elementSize);
    m_count = std::max(m_count, index + 1);
}

void VkList::Append(const void* element)
{
    SetAt(m_count, element);
}

void* VkList::GetAt(int32_t index, void* out)
{
    if (!out || index < 0 || index >= m_count)
        return nullptr;
    uint8_t* at = m_storage.get() + static_cast<size_t>(index) * m_elementSize;
    std::memmove(out, at, m_elementSize);
    return at;
}

void VkList::RemoveAt(int32_t index, int32_t count)
{
    if (!m_storage || count <= 0 || index < 0 || index >= m_count)
        return;
    // With 6 elements, removing 5 from index 3 is cut to 3, and no tail is left to move.
    count = std::min(count, m_count - index);
    uint8_t* at = m_storage.get() + static_cast<size_t>(index) * m_elementSize;
    std::memmove(at, at + static_cast<size_t>(count) * m_elementSize,
                 static_cast<size_t>(m_count - index - count) * m_elementSize);
    m_count -= count;
}
