#pragma once

#include <cstdint>
#include <memory>

// Raised when a list cannot grow, after the message "You are out of memory"; it carries
// the code -1.
struct VkOutOfMemory {
    int code = -1;
};

// A growable array of fixed-size elements that it copies in and out as plain bytes and
// never interprets; a list of pointers does not own what they point to. It grows by a
// step (4 elements) at a time and never shrinks. Indexes out of range and null element
// pointers are ignored.
class VkList {
public:
    VkList() { Init(4); }
    explicit VkList(int32_t elementSize) { Init(elementSize); }
    VkList(const VkList&) = delete;
    VkList& operator=(const VkList&) = delete;
    virtual ~VkList() = default;

    // SetAt(count, element).
    virtual void Append(const void* element);
    // Copies element index to out and returns where it lies in the storage (valid until
    // the list next grows); null, copying nothing, when out is null or index is outside
    // the count.
    virtual void* GetAt(int32_t index, void* out);
    // Stores element at index, growing the list to index + 1 when it is shorter; the
    // slots between hold zero bytes.
    virtual void SetAt(int32_t index, const void* element);
    // Removes count elements from index (cut to those there are), moving the rest down.
    virtual void RemoveAt(int32_t index, int32_t count);
    virtual int32_t Count() const { return m_count; }
    // Count 0; the storage stays.
    virtual void Clear() { m_count = 0; }
    // Count and capacity 0 (the storage freed), the element size, growth step 4.
    virtual void Init(int32_t elementSize);
    // Room for count elements; raises VkOutOfMemory (the list unchanged) when there is
    // not enough memory.
    virtual void Reserve(int32_t count);

    int32_t Capacity() const { return m_capacity; }
    int32_t ElementSize() const { return m_elementSize; }

private:
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    int32_t m_elementSize = 4;
    int32_t m_growthStep = 4;
    std::unique_ptr<uint8_t[]> m_storage;
};
