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
// to load for any reason but being missing is left untouched: the player file keeps
// what it could read, refuses writes and never saves over it; Status answers why.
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
    // kNoError, kErrBadFileName for a refused name, or the error that loading the
    // existing file gave.
    ErrorCode Status() const { return m_status; }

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
};
