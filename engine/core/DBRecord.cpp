/*
 * Keeps a record's bytes in a pool block that SetData replaces whole and the destructor frees.
 */
#include "engine/core/DBRecord.h"

#include "engine/core/MemoryPool.h"

#include <cstring>

DBRecord::~DBRecord()
{
    PoolFree(m_data);
}

void DBRecord::SetId(TypeCode id)
{
    m_id = id;
    m_changed = true;
}

ErrorCode DBRecord::CopyData(void* buffer, uint32_t wanted) const
{
    // An empty record has no block, so it answers this even when zero bytes are wanted.
    if (!m_data)
        return kErrRecordNoData;
    if (m_length < wanted) {
        std::memcpy(buffer, m_data, m_length);
        return kErrRecordTooShort;
    }
    std::memcpy(buffer, m_data, wanted);
    return kNoError;
}

ErrorCode DBRecord::SetData(const void* data, uint32_t length)
{
    void* block = nullptr;
    if (length) {
        if (ErrorCode err = PoolAllocate(nullptr, length, &block))
            return err;
        std::memcpy(block, data, length);
    }
    // Freed only after the copy, so data may point into the record's own block.
    PoolFree(m_data);
    m_data = static_cast<uint8_t*>(block);
    m_length = length;
    m_changed = true;
    return kNoError;
}
