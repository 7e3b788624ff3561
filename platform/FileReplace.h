#pragma once

#include <cstddef>
#include <string>

// The one rule by which every writer here puts a new file in place of an old one, for
// UTF-8 paths on disk:
// - what is at the path decides: nothing, or a plain file, is replaced; a symbolic link
//   is replaced itself, never written through; a folder, a device, a FIFO or a socket
//   is refused, so that no save turns a device node into a plain file;
// - the new bytes go to a new file beside the old one, named "<name>.tmp.XXXXXX" with
//   the name cut short where the whole would not fit in one folder entry; every write,
//   the flush to the disk and the close are checked, and only a complete file is
//   renamed over the old one, so a failure (a full disk) leaves the old file whole;
// - temporary files of that pattern older than a minute are left by writers that were
//   killed, and the next write of the same path removes them.
namespace platform {

// Who may read the new file: as the old one did (for a new file what the umask
// leaves of read and write for all), or only its owner (saves that hold a child's
// name).
enum class FileAccessFor { AsBefore, OwnerOnly };

// Whether the path may be replaced under the rule; the reason in problem when not.
bool CanReplacePath(const std::string& path, std::string& problem);

// The start of the temporary names for the path: "<name>.tmp." with the name cut at
// a character's start so that the pattern and its six letters fit one folder entry.
std::string TempPrefixFor(const std::string& path);

// A path beside the given one that nothing has yet: TempPrefixFor and six letters or
// digits ("" when none is found).
std::string UnusedTempPath(const std::string& path);

// Deletes the plain files beside the path named by TempPrefixFor and six letters or
// digits and not changed for a minute: what writers of the path killed mid-save left.
void RemoveStaleTemps(const std::string& path);

// A new file beside a path, written and then moved over it. Destroyed before Commit,
// it deletes its temporary file and the path is left as it was.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Checks the path under the rule, removes stale temporary files and makes the new
    // file.
    bool Begin(const std::string& path, FileAccessFor access, std::string& problem);
    bool Write(const void* data, size_t size, std::string& problem);
    // Flushes, closes and renames the new file over the path.
    bool Commit(std::string& problem);
    // For writers that make and fill the new file with their own file code: Begin
    // without making the file, TempPath naming a file that does not exist yet.
    bool Reserve(const std::string& path, FileAccessFor access, std::string& problem);
    const std::string& TempPath() const { return m_temp; }
    // The new file's permission bits, in place of those FileAccessFor gave (a copied
    // program stays executable).
    void SetPermissions(unsigned bits) { m_permissions = bits; }
    // The errno of the step that failed (EISDIR or EPERM for a path the rule refuses).
    int LastError() const { return m_error; }

private:
    bool Fail(const std::string& what, int error, std::string& problem);
    void Discard();

    bool Start(const std::string& path, FileAccessFor access, bool make, std::string& problem);

    std::string m_path;
    std::string m_temp;
    int m_fd = -1;
    unsigned m_permissions = 0;  // to set at Commit; 0 keeps what the file was made with
    int m_error = 0;
};

// The whole file in one step under the rule; false, with what happened, on failure.
bool ReplaceFileWithBytes(const std::string& path, const void* data, size_t size, std::string& problem,
                          FileAccessFor access = FileAccessFor::AsBefore);

// Moves an existing complete file over the path under the rule: its data reaches the
// disk first, and the rename with its folder after. Errno-style code in *error
// (0 on success), what happened in problem.
bool MoveFileOver(const std::string& from, const std::string& to, int* error, std::string& problem);

// Opens a plain file with the flags given (O_RDONLY, O_RDWR, ...), refusing anything
// else: the open does not block (a FIFO would wait for a writer, and then never end)
// and the file's type is checked before it is used. The descriptor, in blocking mode,
// or -1 with the errno in *error (EISDIR for a folder, ENXIO for any other thing that
// is not a plain file).
int OpenPlainFile(const std::string& path, int flags, int* error);

// A plain file read whole, refusing anything else (a FIFO would never end, a device
// never stop): the bytes, or false with the reason in problem. At most maxSize bytes.
bool ReadPlainFile(const std::string& path, std::string& bytes, std::string& problem, size_t maxSize);

// Whether the path names a plain file (links followed).
bool IsPlainFile(const std::string& path);

} // namespace platform
