#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/LinkedList.h"
#include "engine/core/Obj.h"
#include "engine/core/String.h"
#include "engine/core/TypeCode.h"

#include <cstdint>
#include <memory>

class DBRecord;

// The operations of a record database.
class Database : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::Database:";
    const char* ClassPath() const override { return kClassPath; }

    virtual ErrorCode GetRecordData(TypeCode id, void* buffer, uint32_t wanted) = 0;
    virtual ErrorCode GetRecordLength(TypeCode id, uint32_t& length) = 0;
    virtual ErrorCode SetRecord(TypeCode id, const void* data, uint32_t length) = 0;
    virtual bool HasRecord(TypeCode id) = 0;
    virtual ErrorCode AddRecord(std::unique_ptr<DBRecord> record) = 0;
    virtual ErrorCode FindRecord(TypeCode id, DBRecord*& out) = 0;
    virtual ErrorCode FindRecordNth(uint32_t n, TypeCode id, DBRecord*& out) = 0;
    virtual ErrorCode DeleteRecord(TypeCode id) = 0;
    virtual void DeleteRecordObject(DBRecord* record) = 0;
    virtual void DeleteAll() = 0;
    virtual ErrorCode Load() = 0;
    virtual ErrorCode Save(bool onlyIfChanged) = 0;
    virtual ErrorCode DeleteFile() = 0;
    virtual bool FileExists() = 0;
};

// The records of one record file, held in memory. The file is the records one after
// the other, without header or padding: the id and the data length as unsigned 32-bit
// big-endian numbers (so 'USER' reads in order on disk), then the data.
class SimpleDatabase : public Database {
public:
    static constexpr char kClassPath[] = ":Obj::Database::SimpleDatabase:";
    const char* ClassPath() const override { return kClassPath; }
    static constexpr TypeCode kDefaultCode = MakeTypeCode("Ovk ");

    // Nothing is read until Load.
    explicit SimpleDatabase(const char* fileName, TypeCode fileType = kDefaultCode, TypeCode creator = kDefaultCode);
    explicit SimpleDatabase(const String& fileName, TypeCode fileType = kDefaultCode,
                            TypeCode creator = kDefaultCode);
    ~SimpleDatabase() override;

    // DBRecord::CopyData of the first record with the id; kErrNoSuchRecord without one.
    ErrorCode GetRecordData(TypeCode id, void* buffer, uint32_t wanted) override;
    // 0 and kErrNoSuchRecord when absent.
    ErrorCode GetRecordLength(TypeCode id, uint32_t& length) override;
    // Replaces the data of the first record with the id, or appends a new record.
    ErrorCode SetRecord(TypeCode id, const void* data, uint32_t length) override;
    bool HasRecord(TypeCode id) override;
    // Appends it; the database owns it from here.
    ErrorCode AddRecord(std::unique_ptr<DBRecord> record) override;
    ErrorCode FindRecord(TypeCode id, DBRecord*& out) override;
    // The record with the id after skipping n earlier ones; null and kErrNoSuchRecord
    // when there are not that many.
    ErrorCode FindRecordNth(uint32_t n, TypeCode id, DBRecord*& out) override;
    ErrorCode DeleteRecord(TypeCode id) override;
    void DeleteRecordObject(DBRecord* record) override;
    void DeleteAll() override;
    // Appends the file's records to those held. A record whose stated length runs past
    // the end of the file ends the load with kErrShortTransfer; the records before it
    // stay.
    ErrorCode Load() override;
    // Writes every record to the temporary file, then moves it over the file in one
    // step, so the file is at every moment the old or the new one, complete. With
    // onlyIfChanged, nothing is written while neither the database nor a record has
    // changed. When writing fails the file is untouched and the temporary file stays.
    ErrorCode Save(bool onlyIfChanged) override;
    ErrorCode DeleteFile() override;
    bool FileExists() override;

    // The file name with its last four characters replaced by ".tmp"; a name shorter
    // than five characters gives "TempZYXW.tmp".
    virtual void MakeTempName(const String& fileName, String& out) const;

    const String& FileName() const { return m_fileName; }
    bool IsChanged() const { return m_changed; }
    int16_t Count() const { return m_records.Count(); }
    LinkedList& Records() { return m_records; }

protected:
    // The last step of Save: the temporary file replaces the database's file.
    virtual ErrorCode ReplaceWithTemp(const String& tempName);

private:
    TypeCode m_fileType;
    TypeCode m_creator;
    String m_fileName;
    bool m_changed = false;
    LinkedList m_records{true};  // DBRecord, in file order
};
