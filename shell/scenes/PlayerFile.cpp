/*
 * Turns a player's name into a file path and keeps that player's records in a SimpleDatabase at
 * that path. The constructor builds the path, loads the file or makes a new one, and leaves the
 * outcome in m_status. WriteRecord and Flush test m_status before touching the database, so a file
 * that could not be set up is not written later. The destructor flushes, so changes are saved even
 * when the caller does not ask for it.
 */
#include "shell/scenes/PlayerFile.h"

#include "engine/core/AppServices.h"
#include "engine/core/Database.h"
#include "engine/core/File.h"
#include "engine/core/StringList.h"
#include "platform/UserFolders.h"

#include <cstring>
#include <string>

namespace {

constexpr uint16_t kDataFolderEntry = 1;
constexpr uint16_t kPlayerPathEntry = 2;

// Entry of the application string list; kErrNoSuchEntry while there is none.
ErrorCode AppString(uint16_t index, String& out)
{
    StringList* strings = GetAppStringList();
    return strings ? strings->Get(index, out) : kErrNoSuchEntry;
}

} // namespace

bool PlayerFile::IsValidName(const char* name)
{
    if (!name || !*name)
        return false;
    for (const char* p = name; *p; ++p) {
        // The cast keeps bytes from 128 up, such as accented letters, from counting as negative
        // and failing the control character test.
        if (static_cast<uint8_t>(*p) < 32 || std::strchr("\"*./:<>?\\|", *p))
            return false;
    }
    return true;
}

ErrorCode PlayerFile::DataFolder(String& out)
{
    std::string writable = platform::WritableDataFolder();
    out.Assign(writable.data(), static_cast<uint32_t>(writable.size()));
    String folder;
    if (ErrorCode err = AppString(kDataFolderEntry, folder))
        return err;
    out.Append(folder);
    return kNoError;
}

ErrorCode PlayerFile::MakePath(const char* name, String& out)
{
    out = String();
    if (!IsValidName(name))
        return kErrBadFileName;
    String folder;
    if (ErrorCode err = DataFolder(folder))
        return err;
    String leaf;
    if (ErrorCode err = AppString(kPlayerPathEntry, leaf))
        return err;
    // With an entry "^0.sav", the name "Ann" gives "Ann.sav".
    leaf.Substitute(name, '0');
    out = folder;
    out.Append(leaf);
    return kNoError;
}

PlayerFile::PlayerFile(const char* name) : m_name(name ? name : "")
{
    // A null or refused name ends here with m_database still null.
    if ((m_status = MakePath(name, m_path)) != kNoError)
        return;
    m_database = std::make_unique<SimpleDatabase>(m_path, kFileType, kCreator);
    // It holds the child's name: no one else reads it.
    m_database->SetOwnerOnly(true);
    m_database->SetSizeLimit(kGameRecordFileLimit);
    ErrorCode err = m_database->Load();
    if (err == kErrFileNotFound || err == kErrPathNotFound) {
        m_status = m_database->Save(false);
        return;
    }
    if (!err)
        return;
    // What could not be read is kept aside before anything is written; the records
    // that loaded then make a whole file again.
    m_loadProblem = err;
    m_status = KeepFileBeside(m_path, KeptSuffixFor(err), m_keptAs);
    // If keeping the file failed, m_status holds that error and the save is skipped, so the unread
    // file is not overwritten.
    if (!m_status)
        m_status = m_database->Save(false);
}

PlayerFile::~PlayerFile()
{
    Flush();
}

ErrorCode PlayerFile::ReadRecord(TypeCode tag, void* buffer, uint32_t size)
{
    // Tests the database rather than m_status, so records that did load stay readable when writing
    // is refused.
    if (!m_database)
        return m_status;
    return m_database->GetRecordData(tag, buffer, size);
}

ErrorCode PlayerFile::WriteRecord(TypeCode tag, const void* buffer, uint32_t size)
{
    if (m_status)
        return m_status;
    return m_database->SetRecord(tag, buffer, size);
}

ErrorCode PlayerFile::Flush()
{
    if (m_status)
        return m_status;
    return m_database->Save(true);
}

bool PlayerFile::Exists(const char* name)
{
    String path;
    return MakePath(name, path) == kNoError && FileExists(path.CStr());
}

// A PlayerFile open on this name should be gone first, since its destructor may save the file
// again.
ErrorCode PlayerFile::Delete(const char* name)
{
    String path;
    if (ErrorCode err = MakePath(name, path))
        return err;
    File file(path);
    return file.Delete();
}
