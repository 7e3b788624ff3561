/*
 * Keeps an ordered list of records, each tagged with an id, and moves it to and from one file as a
 * whole. Lookups by id come down to FindRecordNth, a walk from the head of the list, so the
 * earliest of several records with one id wins. Load cuts the file's bytes into records and
 * appends them; Save, under the writers' lock, streams the list into a temporary file that then
 * takes the real one's place. m_changed notes additions and removals, while edits inside a record
 * are asked of the record itself.
 */
#include "engine/core/Database.h"

#include "engine/core/ByteOrder.h"
#include "engine/core/DBRecord.h"
#include "engine/core/File.h"
#include "platform/FileReplace.h"
#include "platform/FileSystem.h"
#include "platform/TextEncoding.h"

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kTempSuffixLength = 6;
// A second writer of a file waits this long for the first.
constexpr int kLockWaitMilliseconds = 10000;

std::string_view View(const String& text)
{
    return std::string_view(text.CStr(), text.Length());
}

} // namespace

SimpleDatabase::SimpleDatabase(const char* fileName, TypeCode fileType, TypeCode creator)
    : m_fileType(fileType), m_creator(creator), m_fileName(fileName)
{
}

SimpleDatabase::SimpleDatabase(const String& fileName, TypeCode fileType, TypeCode creator)
    : m_fileType(fileType), m_creator(creator), m_fileName(fileName)
{
}

SimpleDatabase::~SimpleDatabase() = default;

// With ids A, B, A and n = 1, the first A only lowers n to 0, B is skipped without counting, and
// the second A is returned. The pointer still belongs to the list, so it is good only until that
// record is deleted.
ErrorCode SimpleDatabase::FindRecordNth(uint32_t n, TypeCode id, DBRecord*& out)
{
    out = nullptr;
    for (LLObj* node = m_records.Head(); node; node = node->Next()) {
        auto* record = static_cast<DBRecord*>(node->Item());
        if (record->GetId() != id)
            continue;
        if (n == 0) {
            out = record;
            return kNoError;
        }
        --n;
    }
    return kErrNoSuchRecord;
}

ErrorCode SimpleDatabase::FindRecord(TypeCode id, DBRecord*& out)
{
    return FindRecordNth(0, id, out);
}

bool SimpleDatabase::HasRecord(TypeCode id)
{
    DBRecord* record = nullptr;
    return FindRecord(id, record) == kNoError;
}

ErrorCode SimpleDatabase::GetRecordData(TypeCode id, void* buffer, uint32_t wanted)
{
    DBRecord* record = nullptr;
    if (ErrorCode err = FindRecord(id, record))
        return err;
    return record->CopyData(buffer, wanted);
}

ErrorCode SimpleDatabase::GetRecordLength(TypeCode id, uint32_t& length)
{
    length = 0;
    DBRecord* record = nullptr;
    if (ErrorCode err = FindRecord(id, record))
        return err;
    length = record->GetLength();
    return kNoError;
}

// A new record gets its data before it joins the list, so a failed SetData leaves no empty record
// behind. Replacing data does not touch m_changed here; Save finds such edits through the record's
// IsChanged.
ErrorCode SimpleDatabase::SetRecord(TypeCode id, const void* data, uint32_t length)
{
    DBRecord* record = nullptr;
    if (FindRecord(id, record) == kNoError)
        return record->SetData(data, length);
    auto fresh = std::make_unique<DBRecord>(id);
    if (ErrorCode err = fresh->SetData(data, length))
        return err;
    return AddRecord(std::move(fresh));
}

ErrorCode SimpleDatabase::AddRecord(std::unique_ptr<DBRecord> record)
{
    // release() gives up the unique_ptr's claim, leaving the list as the owner; keeping both would
    // delete the record twice.
    m_records.Append(record.release());
    m_changed = true;
    return kNoError;
}

ErrorCode SimpleDatabase::DeleteRecord(TypeCode id)
{
    DBRecord* record = nullptr;
    if (ErrorCode err = FindRecord(id, record))
        return err;
    DeleteRecordObject(record);
    return kNoError;
}

void SimpleDatabase::DeleteRecordObject(DBRecord* record)
{
    m_records.Remove(record);
    m_changed = true;
}

void SimpleDatabase::DeleteAll()
{
    // Clearing an empty database is no change, so it does not by itself cause a later Save to
    // write.
    if (m_records.IsEmpty())
        return;
    m_records.Clear();
    m_changed = true;
}

ErrorCode SimpleDatabase::Load()
{
    File file(m_fileName);
    if (ErrorCode err = file.Open(File::kRead))
        return err;
    // The whole file in one read: every record is then taken out of these bytes, and
    // the only allocation a damaged length could ask for is checked against them.
    uint32_t size = 0;
    ErrorCode result = file.GetSize(&size);
    if (!result && size > m_sizeLimit)
        return kErrBadFormat;
    std::vector<uint8_t> bytes;
    // An empty file skips the read and the loop below, and loads as no records with kNoError.
    if (!result && size) {
        bytes.resize(size);
        result = file.Read(bytes.data(), size);
    }
    file.Close();
    size_t at = 0;
    // In a 20-byte file whose first head states 5 bytes of data, the position goes from 0 to 8 to
    // 13. The 7 bytes left cannot hold another head, so the load ends with kErrShortTransfer and
    // one record kept.
    while (!result && at < bytes.size()) {
        constexpr size_t kHeadSize = 8;
        // A cut-off head or a length beyond the bytes left is a file cut short; the
        // records before it stay.
        if (bytes.size() - at < kHeadSize) {
            result = kErrShortTransfer;
            break;
        }
        TypeCode id = ReadBE32(bytes.data() + at);
        uint32_t length = ReadBE32(bytes.data() + at + 4);
        at += kHeadSize;
        // The position never passes the end, so this subtraction cannot wrap, whereas adding a
        // huge length to the position could on a 32-bit size_t.
        if (length > bytes.size() - at) {
            result = kErrShortTransfer;
            break;
        }
        auto record = std::make_unique<DBRecord>(id);
        if (length && (result = record->SetData(bytes.data() + at, length)) != kNoError)
            break;
        at += length;
        AddRecord(std::move(record));
    }
    return result;
}

void SimpleDatabase::MakeTempName(const String& fileName, String& out) const
{
    // The name is cut where its form on the disk (UTF-8) would overflow one folder
    // entry; the cut part comes back in the engine's own text form.
    std::string_view path = View(fileName);
    // Only the part after the last slash or backslash is shortened, since the limit applies to one
    // folder entry; the folder part is kept as given, and is empty for a bare file name.
    size_t slash = path.find_last_of("/\\");
    size_t leafStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::string prefix(path.substr(0, leafStart));
    prefix += platform::Utf8ToCp1252Escaped(platform::TempPrefixFor(platform::Cp1252ToUtf8(path.substr(leafStart))));
    out = String(prefix.data(), static_cast<uint32_t>(prefix.size()));
}

ErrorCode SimpleDatabase::Lock()
{
    // The lock does not count its holders: a second Lock succeeds at once, and a single Unlock
    // lets go of it for both.
    if (m_lock.IsHeld())
        return kNoError;
    return MapLastError(m_lock.Acquire(View(m_fileName), kLockWaitMilliseconds));
}

ErrorCode SimpleDatabase::CreateTemp(std::unique_ptr<File>& temp, String& tempName) const
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    String prefix;
    MakeTempName(m_fileName, prefix);
    // Starting from this value lets the loop run the first time, and it is also the answer when
    // all 100 names are taken. Any other error ends the attempts, as another name would not help.
    ErrorCode err = kErrFileExists;
    for (int attempt = 0; attempt < 100 && err == kErrFileExists; ++attempt) {
        char suffix[kTempSuffixLength + 1] = {};
        // The terminator is left out of the count, giving 36 characters: a random value of 37
        // picks index 1, 'b'.
        for (int i = 0; i < kTempSuffixLength; ++i)
            suffix[i] = kLetters[random() % (sizeof kLetters - 1)];
        tempName = prefix;
        tempName.Append(suffix);
        temp = std::make_unique<File>(tempName);
        err = temp->Create(File::kReadWrite, m_fileType, m_creator);
    }
    return err;
}

ErrorCode SimpleDatabase::LockMakingFolder()
{
    ErrorCode err = Lock();
    // Only a missing folder is worth a second try; a timeout or another failure goes straight back
    // to the caller.
    if (err != kErrPathNotFound)
        return err;
    File named(m_fileName);
    String leaf;
    named.GetLeafName(leaf);
    const std::string_view path = View(m_fileName);
    // Taking the leaf's length off the end leaves the folder with its separator:
    // "data/Options.sdb" is 16 characters, less 11 for the leaf, which gives "data/".
    if (ErrorCode made = MapLastError(platform::CreateFolderPath(path.substr(0, path.size() - leaf.Length()))))
        return made;
    return Lock();
}

ErrorCode SimpleDatabase::SetTempAccess(const String& tempName) const
{
    if (m_ownerOnly)
        return MapLastError(platform::SetOwnerOnly(View(tempName)));
    return MapLastError(platform::CopyAccess(View(m_fileName), View(tempName)));
}

ErrorCode SimpleDatabase::ReplaceWithTemp(const String& tempName)
{
    return MapLastError(platform::ReplaceFile(View(tempName), View(m_fileName)));
}

// A record with 5 bytes of data takes 13 in the file, 8 for the head and 5 for the data; one
// without data is a head alone, which Load accepts.
ErrorCode SimpleDatabase::WriteRecords(File& temp)
{
    ErrorCode result = kNoError;
    for (LLObj* node = m_records.Head(); node && !result; node = node->Next()) {
        auto* record = static_cast<DBRecord*>(node->Item());
        uint8_t head[8];
        WriteBE32(head, record->GetId());
        WriteBE32(head + 4, record->GetLength());
        result = temp.Write(head, sizeof head);
        if (!result && record->GetLength())
            result = temp.Write(record->GetData(), record->GetLength());
    }
    uint32_t end = 0;
    if (!result)
        result = temp.Tell(&end);
    if (!result)
        result = temp.SetSize(end);
    // The file is closed even after a failed write, so that it can be deleted or moved. The first
    // error is the one reported, but a failing close alone also stops Save from replacing the old
    // file.
    ErrorCode closed = temp.Close();
    return result ? result : closed;
}

ErrorCode SimpleDatabase::Save(bool onlyIfChanged)
{
    if (onlyIfChanged && !m_changed) {
        bool anyChanged = false;
        for (LLObj* node = m_records.Head(); node && !anyChanged; node = node->Next())
            anyChanged = static_cast<DBRecord*>(node->Item())->IsChanged();
        if (!anyChanged)
            return kNoError;
    }
    // Everything under the lock: another writer's temporary file is never taken for
    // a stale one while that writer is still at work.
    const bool lockedHere = !m_lock.IsHeld();
    ErrorCode result = LockMakingFolder();
    std::unique_ptr<File> temp;
    String tempName;
    if (!result) {
        platform::RemoveStaleTemps(platform::NativePath(View(m_fileName)));
        result = CreateTemp(temp, tempName);
    }
    if (!result) {
        // Access is set while the file is still empty, so no record data is ever in it under the
        // wrong access. On failure WriteRecords, which would close the file, is not reached, hence
        // the close here.
        if ((result = SetTempAccess(tempName)) != kNoError)
            temp->Close();
    }
    if (!result)
        result = WriteRecords(*temp);
    if (!result)
        result = ReplaceWithTemp(tempName);
    if (result && temp)
        temp->Delete();
    // After a failure the flag stays as it was, so additions and removals still count as unsaved
    // at the next Save.
    if (!result)
        m_changed = false;
    if (lockedHere)
        m_lock.Release();
    return result;
}

ErrorCode SimpleDatabase::DeleteFile()
{
    // Only the file goes; the records in memory and m_changed stay as they are.
    File file(m_fileName);
    return file.Delete();
}

bool SimpleDatabase::FileExists()
{
    // The leading :: is needed because the member of the same name hides the free function.
    return ::FileExists(m_fileName.CStr());
}

ErrorCode KeepFileBeside(const String& path, const char* suffix, String& keptAs)
{
    // The names tried end in the bare suffix, then 2, up to 99. Trying the rename itself, rather
    // than first asking whether the name is free, leaves no gap in which another file could take
    // it.
    for (int n = 1; n < 100; ++n) {
        keptAs = path;
        keptAs.Append(suffix);
        if (n > 1)
            keptAs.Append(std::to_string(n).c_str());
        ErrorCode err = File(path).Rename(keptAs.CStr());
        if (err == kErrFileExists)
            continue;
        if (err)
            keptAs = String();
        return err == kErrFileNotFound || err == kErrPathNotFound ? kNoError : err;
    }
    keptAs = String();
    return kErrFileExists;
}

const char* KeptSuffixFor(ErrorCode loadError)
{
    return loadError == kErrAccessDenied || loadError == kErrFileSystem ? ".unreadable" : ".damaged";
}
