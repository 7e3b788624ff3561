#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/Obj.h"
#include "engine/core/String.h"
#include "engine/core/TypeCode.h"
#include "platform/FileSystem.h"

#include <cstdint>

class LinkedList;
struct DateTime;

// A file named by a path as the game writes it ("Players\Anna.dat"; the platform finds
// it on disk whatever the letter case). It opens, creates, reads, writes, seeks, sizes,
// renames and deletes that file and reports every failure as an ErrorCode. Operations
// that open a closed file for their own use close it again, and a failed operation
// leaves the object as it was.
class File : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::File:";
    const char* ClassPath() const override { return kClassPath; }

    // Open modes.
    static constexpr int32_t kRead = 1;
    static constexpr int32_t kWrite = 2;
    static constexpr int32_t kReadWrite = 3;

    // Seek origins; any other value is the start.
    static constexpr int32_t kFromStart = 0;
    static constexpr int32_t kFromCurrent = 1;
    static constexpr int32_t kFromEnd = 2;

    explicit File(const char* path);
    explicit File(const String& path);
    // Closes the file when open.
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // An existing file; readers may share it in kRead only, writers have it alone.
    // Already open: 0, and the earlier mode stays.
    ErrorCode Open(int32_t mode);
    ErrorCode Close();
    // Makes every missing folder on the path, then a new file left open in the mode.
    // The type and creator codes are accepted and not kept.
    ErrorCode Create(int32_t mode, TypeCode type = 0, TypeCode creator = 0);
    // Open, or the path names an existing file or folder.
    bool Exists() const;

    // The count out (may be null) is set to 0 first, then to the bytes moved; fewer
    // than asked gives kErrShortTransfer.
    ErrorCode Read(void* buffer, uint32_t count, uint32_t* countOut = nullptr);
    ErrorCode Write(const void* buffer, uint32_t count, uint32_t* countOut = nullptr);
    ErrorCode WriteByte(uint8_t byte);
    // Without the terminator.
    ErrorCode WriteText(const char* text);

    // Moves the file to the new path, which becomes this object's path; an existing
    // file of that name is never replaced (kErrFileExists).
    ErrorCode Rename(const char* newPath);
    // Closes the file first when open.
    ErrorCode Delete();
    ErrorCode Tell(uint32_t* position);
    ErrorCode Seek(int32_t distance, int32_t origin);
    // A size beyond 32 bits answers kErrGeneric.
    ErrorCode GetSize(uint32_t* size);
    // Cuts or extends the file; the position is kept.
    ErrorCode SetSize(uint32_t size);

    const String& Path() const { return m_path; }
    ErrorCode GetPath(String& out) const;
    // The part of the path after its last "\", "/" or ":".
    ErrorCode GetLeafName(String& out) const;
    // The current folder, a "\" and the path; a path that is already absolute (from
    // the root or with a drive) as it is.
    ErrorCode GetFullPath(String& out) const;

    // In coordinated universal time.
    ErrorCode GetModificationTime(DateTime& out);
    ErrorCode GetCreationTime(DateTime& out);
    // kErrAccessDenied while open for reading only.
    ErrorCode SetModificationTime(const DateTime& time);

    bool IsOpen() const { return m_open; }
    // 0 while closed.
    int32_t Mode() const { return m_mode; }

private:
    // Opens a closed file for one operation and closes it again on leaving.
    class TemporaryOpen;

    // The handle opened (or, with create, made) in the mode, after the mode's check.
    ErrorCode OpenHandle(int32_t mode, bool create);
    // The file's modification time, or its creation time with creation set.
    ErrorCode GetTime(DateTime& out, bool creation);

    String m_path;
    bool m_open = false;
    int32_t m_mode = 0;
    platform::NativeFile m_handle;
};

// The platform's failure as the engine's code.
ErrorCode MapLastError(platform::FileError error);

// A file or a folder is there.
bool FileExists(const char* path);

// The listings' order: a's path before b's by the collation, case and accents ignored.
bool CompareFileNames(Obj* a, Obj* b);

// Appends a new File for each plain, visible file in the folder whose name ends in the
// extension code's letters ('.dat' for "*.dat"; 0 for every file) to the list, then
// sorts the list by CompareFileNames. The folder ends with its "\" (or is "" or null for
// the current folder), as each File's path is the folder text followed by the name.
// An owning list deletes the Files; otherwise the caller does. A folder that cannot be
// read: kErrPathNotFound.
ErrorCode ListFiles(const char* folder, LinkedList& list, TypeCode extension, int32_t* countOut);
// The same for the sub-folders, hidden ones included; a folder that cannot be read:
// kErrCannotEnterFolder.
ErrorCode ListFolders(const char* folder, LinkedList& list, int32_t* countOut);
