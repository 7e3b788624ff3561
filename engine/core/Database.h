#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/LinkedList.h"
#include "engine/core/Obj.h"
#include "engine/core/String.h"
#include "engine/core/TypeCode.h"
#include "platform/WriterLock.h"

#include <cstdint>
#include <memory>

class DBRecord;
class File;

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
    // stay. A file larger than the size limit is refused whole (kErrBadFormat).
    ErrorCode Load() override;
    // Writes every record to a temporary file of its own beside the file, then moves
    // it over the file in one step, so the file is at every moment the old or the new
    // one, complete. With onlyIfChanged, nothing is written while neither the database
    // nor a record has changed. When writing fails the file is untouched and the
    // temporary file is removed. The save holds the writers' lock (Lock) from before it
    // makes its temporary file until the file is replaced, and removes the temporary
    // files that killed saves of the file left (platform::RemoveStaleTemps' rule). The
    // new file is readable as the old one was (or by its owner only, SetOwnerOnly).
    ErrorCode Save(bool onlyIfChanged) override;
    ErrorCode DeleteFile() override;
    bool FileExists() override;

    // The start of the file's temporary names: the file name followed by ".tmp.", the
    // name cut short as platform::TempPrefixFor cuts it so that the whole fits one
    // folder entry. A save adds six letters or digits that no other file in the folder
    // has, so two files, or two saves of one file, never share a temporary file.
    virtual void MakeTempName(const String& fileName, String& out) const;

    // Takes the lock that writers of the file share (platform::WriterLock), waiting a
    // while for another writer to finish: kErrFileSystem when it does not finish,
    // kErrPathNotFound when the file's folder does not exist. A caller that reads,
    // changes and saves the file holds it from before Load until after Save, so that
    // a second writer's records are never lost; Save takes it on its own otherwise.
    ErrorCode Lock();
    void Unlock() { m_lock.Release(); }
    bool IsLocked() const { return m_lock.IsHeld(); }

    // Saves from here on make the file readable and writable by its owner only.
    void SetOwnerOnly(bool ownerOnly) { m_ownerOnly = ownerOnly; }
    // Loads from here on refuse a file of more bytes as damaged.
    void SetSizeLimit(uint32_t bytes) { m_sizeLimit = bytes; }

    const String& FileName() const { return m_fileName; }
    bool IsChanged() const { return m_changed; }
    int16_t Count() const { return m_records.Count(); }
    LinkedList& Records() { return m_records; }

protected:
    // The last step of Save: the temporary file replaces the database's file.
    virtual ErrorCode ReplaceWithTemp(const String& tempName);

private:
    // Makes a new temporary file for a save, its name in tempName.
    ErrorCode CreateTemp(std::unique_ptr<File>& temp, String& tempName) const;
    // Lock, making the file's folder first when it is missing.
    ErrorCode LockMakingFolder();
    // The new file's access: the owner's only, or as the old file's.
    ErrorCode SetTempAccess(const String& tempName) const;
    ErrorCode WriteRecords(File& temp);

    TypeCode m_fileType;
    TypeCode m_creator;
    String m_fileName;
    bool m_changed = false;
    bool m_ownerOnly = false;
    uint32_t m_sizeLimit = UINT32_MAX;
    LinkedList m_records{true};  // DBRecord, in file order
    platform::WriterLock m_lock;
};

// The game's own record files ("Options.sdb", the player files) hold a few hundred
// bytes; one beyond this is damage, never read into memory.
inline constexpr uint32_t kGameRecordFileLimit = 64 * 1024;

// Moves the file at the path aside to the first free name of "<path><suffix>",
// "<path><suffix>2", ... so that no save writes over what it held, naming it in keptAs;
// kNoError, keptAs empty, when nothing is there.
ErrorCode KeepFileBeside(const String& path, const char* suffix, String& keptAs);
// The suffix a record file that failed to load with that error is kept under:
// ".unreadable" for one that could not be opened or read (permissions), else
// ".damaged".
const char* KeptSuffixFor(ErrorCode loadError);
