#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Files and folders for the engine, over POSIX. Paths come as the game writes them:
// Windows-1252 text with "\" (or "/") between parts and any letter case; a leading
// drive ("C:") stands for the root. Each part of a path is looked up without regard to
// case: the exact name when it exists, else the first of the names that differ only by
// case, in byte order of their UTF-8 names. Names are UTF-8 on disk; a name that
// Windows-1252 cannot hold crosses to the engine with its characters escaped
// (Utf8ToCp1252Escaped), so that it reaches the disk again unchanged.
namespace platform {

// What went wrong, in the categories the engine reports.
enum class FileError {
    None,
    FileNotFound,      // the last part is missing, its folder exists
    PathNotFound,      // a folder on the way is missing or is not a folder
    AccessDenied,      // permissions, a folder where a file was wanted, a read-only handle
    InvalidHandle,     // not open
    DiskFull,
    NotSupported,
    BadName,           // a name too long or not valid
    AlreadyExists,
    SharingViolation,  // another open handle shuts this one out
    Other,
};

// The UTF-8 path on disk for a path as the game writes it. Parts that do not exist
// (yet) keep the letters they were given.
std::string NativePath(std::string_view path);

enum class FileAccess { Read = 1, Write = 2, ReadWrite = 3 };
enum class SeekOrigin { Start, Current, End };

// An open file. A handle opened for reading shares the file with other readers only;
// one opened for writing shares it with no one (advisory locks, so programs that do
// not lock are not kept out). Closed when destroyed.
class NativeFile {
public:
    NativeFile() = default;
    ~NativeFile();
    NativeFile(NativeFile&& other) noexcept;
    NativeFile& operator=(NativeFile&& other) noexcept;
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;

    // An existing plain file; a folder, a device or a FIFO gives AccessDenied.
    FileError Open(std::string_view path, FileAccess access);
    // A new file; an existing one gives AlreadyExists. An owner-only file is readable
    // and writable by its owner alone (for personal data), else by whom the umask says.
    FileError Create(std::string_view path, FileAccess access, bool ownerOnly = false);
    FileError Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Transfers as much as it can; *done is the count moved (less at the end of file).
    FileError Read(void* buffer, size_t count, size_t* done);
    FileError Write(const void* buffer, size_t count, size_t* done);
    FileError Tell(uint64_t* position);
    FileError Seek(int64_t distance, SeekOrigin origin);
    FileError Size(uint64_t* size);
    // Cuts or extends the file at size; the position is left where it was.
    FileError Truncate(uint64_t size);
    // Seconds since 1970-01-01 in coordinated universal time. The creation time is the
    // birth time where the file system keeps one, else the earlier of the change and
    // modification times.
    FileError Times(int64_t* modifiedUtc, int64_t* createdUtc);
    FileError SetModificationTime(int64_t utcSeconds);

private:
    // Locks a newly opened descriptor for the access and keeps it; closes it when the
    // lock is refused.
    FileError Adopt(int fd, FileAccess access);

    int m_fd = -1;
    FileAccess m_access = FileAccess::Read;
};

// A file or a folder is there.
bool PathExists(std::string_view path);
bool FolderExists(std::string_view path);
// A file that exists without write permission for its owner: the form the read-only
// attribute takes here (it holds for every user, root too).
bool IsReadOnlyFile(std::string_view path);
FileError CreateFolder(std::string_view path);
// The folder and every missing folder on its way; None when it exists already.
FileError CreateFolderPath(std::string_view path);
// Fails with AlreadyExists rather than replace another file; a change of letter case
// alone renames the file itself.
FileError RenamePath(std::string_view from, std::string_view to);
// Moves a file over another in one step, replacing it when it exists: the source's
// data reaches the disk first and the rename is atomic, so the target is at every
// moment either the old or the new file, complete. Only for saves that must not lose
// the old file (the record database). What the target may be is FileReplace.h's rule:
// a folder, a device or a FIFO there gives AccessDenied and stays as it was.
FileError ReplaceFile(std::string_view from, std::string_view to);
// Files only; a folder gives AccessDenied.
FileError DeleteFile(std::string_view path);
// Makes the file readable and writable by its owner only (saves that hold a child's
// name).
FileError SetOwnerOnly(std::string_view path);
// Makes the plain file at the path (an empty one when there is none) readable and
// writable by its owner only, before a writer that keeps a file's access fills it.
FileError PrepareOwnerOnlyFile(std::string_view path);
// Gives the file at `to` the permission bits of the plain file at `from`; nothing
// when there is none (a new file keeps what the umask gave it).
FileError CopyAccess(std::string_view from, std::string_view to);

struct FolderEntry {
    std::string name;  // Windows-1252, escaped where it cannot hold a character
    bool isFolder = false;
    bool isHidden = false;  // begins with "."
};

// The entries of a folder ("" for the current one) without "." and "..", in byte order
// of their names on disk.
FileError ListFolder(std::string_view folder, std::vector<FolderEntry>& entries);

// The current folder as Windows-1252 text (escaped), "" when it cannot be had.
std::string CurrentFolder();

} // namespace platform
