#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/String.h"
#include "engine/core/TypeCode.h"

#include <cstdint>
#include <memory>

class SimpleDatabase;

// A player's record file (type 'GAME', creator 'QXNB') in the players folder of the
// game's writable folder: the writable folder (platform::WritableDataFolder), entry 1
// of the application string list ("Pimsy.str", GetAppStringList), then entry 2 with
// every "^0" replaced by the player's name; kErrNoSuchEntry while the application has
// no string list. It holds the 'USER' record (UserRecord.h) and the 'SHIP' record.
//
// The name becomes part of a path, so a name that is empty or holds a control
// character or one of  " * . / : < > ? \ |  (those the name field refuses) is refused
// here too (kErrBadFileName), which also keeps ".." and folders out. A file that fails
// to load for any reason but being missing (damaged, larger than kGameRecordFileLimit,
// unreadable) is kept beside under another name (KeepFileBeside, KeptSuffixFor), and
// the records that loaded are saved as a whole file in its place; LoadProblem and
// KeptAs tell what happened. When it cannot be kept aside, or a missing file cannot be
// made, the player file refuses writes and never saves; Status answers why.
// The file holds the child's name, so only its owner may read it (0600).
class PlayerFile {
public:
    static constexpr TypeCode kFileType = MakeTypeCode("GAME");
    static constexpr TypeCode kCreator = MakeTypeCode("QXNB");

    // Opens the player file of that name, creating it empty when it is missing.
    explicit PlayerFile(const char* name);
    // Saves when something changed.
    ~PlayerFile();
    PlayerFile(const PlayerFile&) = delete;
    PlayerFile& operator=(const PlayerFile&) = delete;

    // Copies the record into the buffer; a missing record leaves the buffer as it was
    // and answers the database's error.
    ErrorCode ReadRecord(TypeCode tag, void* buffer, uint32_t size);
    // Sets the record's data, making the record when missing; Status when the file is
    // not usable.
    ErrorCode WriteRecord(TypeCode tag, const void* buffer, uint32_t size);
    // Saves when something changed; Status when the file is not usable.
    ErrorCode Flush();
    // kNoError while the file can be written; kErrBadFileName for a refused name, or
    // the error of making the file or of keeping a file that did not load aside.
    ErrorCode Status() const { return m_status; }
    // kNoError, or the error loading the existing file gave.
    ErrorCode LoadProblem() const { return m_loadProblem; }
    // Where the file that did not load was kept; empty when it was not.
    const String& KeptAs() const { return m_keptAs; }

    const String& Name() const { return m_name; }
    const String& Path() const { return m_path; }

    static bool IsValidName(const char* name);
    static bool Exists(const char* name);
    static ErrorCode Delete(const char* name);
    static ErrorCode MakePath(const char* name, String& out);
    // The writable folder followed by entry 1 of the application string list.
    static ErrorCode DataFolder(String& out);

private:
    String m_name;
    String m_path;
    std::unique_ptr<SimpleDatabase> m_database;
    ErrorCode m_status = kNoError;
    ErrorCode m_loadProblem = kNoError;
    String m_keptAs;
};
