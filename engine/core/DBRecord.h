#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/Obj.h"
#include "engine/core/TypeCode.h"

#include <cstdint>

// One record of a record database: an id and a block of bytes from the memory pool
// (none for length 0), with a flag set by every change.
class DBRecord : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::DBRecord:";
    const char* ClassPath() const override { return kClassPath; }

    explicit DBRecord(TypeCode id = 0) : m_id(id) {}
    // Frees the data block.
    ~DBRecord() override;
    DBRecord(const DBRecord&) = delete;
    DBRecord& operator=(const DBRecord&) = delete;

    TypeCode GetId() const { return m_id; }
    void SetId(TypeCode id);
    uint32_t GetLength() const { return m_length; }
    // Null when the length is 0.
    const uint8_t* GetData() const { return m_data; }
    // Copies the wanted number of bytes (a longer record is cut). A shorter record is
    // copied whole and answers kErrRecordTooShort; no data answers kErrRecordNoData.
    ErrorCode CopyData(void* buffer, uint32_t wanted) const;
    // Replaces the data with a copy; the pool's error when no block can be had, and the
    // record is then left as it was.
    ErrorCode SetData(const void* data, uint32_t length);
    bool IsChanged() const { return m_changed; }
    void ClearChanged() { m_changed = false; }

private:
    TypeCode m_id;
    uint32_t m_length = 0;
    bool m_changed = false;
    uint8_t* m_data = nullptr;  // a memory-pool block, owned
};
