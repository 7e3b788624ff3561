/*
 * Carries out the program's file calls on a POSIX system, for Windows-1252 paths that may hold
 * backslashes and a drive letter. NativePath turns such a path into the UTF-8 path on disk,
 * matching letter case where the exact name is missing, and system errors are translated to
 * FileError. A NativeFile owns one descriptor: Open or Create obtains it, Adopt locks and stores
 * it, and the other operations answer InvalidHandle while there is none. Names going back to the
 * caller are converted to Windows-1252 again.
 */
#include "platform/FileSystem.h"

#include "platform/FileReplace.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool Lstat(const std::string& path, struct stat* st)
{
    return ::lstat(path.c_str(), st) == 0;
}

// A link counts even when its target is gone. A path that cannot be examined counts as missing.
bool Exists(const std::string& path)
{
    struct stat st;
    return Lstat(path, &st);
}

// Follows links, so a link to a folder is a folder.
bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Slashes at the end are skipped first: "/a/b/" gives "/a", "/a" gives "/", and "a" gives ".".
std::string ParentOf(const std::string& native)
{
    size_t end = native.size();
    while (end > 1 && native[end - 1] == '/')
        --end;
    size_t slash = native.rfind('/', end - 1);
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return native.substr(0, slash);
}

// Skips slashes at the end as ParentOf does: "/a/b/" gives "b". For "/" the result is empty.
std::string LeafOf(const std::string& native)
{
    size_t end = native.size();
    while (end > 1 && native[end - 1] == '/')
        --end;
    size_t slash = native.rfind('/', end - 1);
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    return native.substr(start, end - start);
}

// Several errno values share one answer, so the exact cause is lost here; those not listed become
// Other.
FileError FromErrno(int e)
{
    switch (e) {
    case 0: return FileError::None;
    case ENOENT: return FileError::FileNotFound;
    case ENOTDIR:
    case ELOOP: return FileError::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return FileError::AccessDenied;
    case EBADF: return FileError::InvalidHandle;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return FileError::DiskFull;
    case ENOTSUP:
    case ENOSYS:
    case EXDEV: return FileError::NotSupported;
    case ENAMETOOLONG:
    case EILSEQ:
    case EINVAL: return FileError::BadName;
    case EEXIST: return FileError::AlreadyExists;
    case EWOULDBLOCK: return FileError::SharingViolation;
    default: return FileError::Other;
    }
}

// A missing entry is "file not found" when its folder exists and "path not found"
// when the folder does not.
FileError ErrorForPath(int e, const std::string& native)
{
    // For "/a/b/c" with no "/a/b" the answer is PathNotFound; with the folder there and only "c"
    // missing it is FileNotFound.
    if (e == ENOENT)
        return IsFolder(ParentOf(native)) ? FileError::FileNotFound : FileError::PathNotFound;
    return FromErrno(e);
}

// The entry of `folder` whose name equals `wanted` but for letter case, the first in
// byte order; "" when there is none.
std::string FindNoCase(const std::string& folder, const std::string& wantedUtf8)
{
    // An empty folder is the start of a relative path, hence the current folder.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    std::string best;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (!Utf8NamesEqualNoCase(name, wantedUtf8))
            continue;
        // readdir has no fixed order, so the smallest name is taken to keep the choice stable: of
        // "Readme" and "README" it is "README".
        if (best.empty() || name < best)
            best = name;
    }
    ::closedir(dir);
    return best;
}

// Readers share the file, a writer has it alone, and a conflict is reported at once instead of
// waited out. flock is advisory: it binds only those who also call it. It belongs to the opening,
// so two NativeFile objects in one process can conflict too.
FileError LockFor(int fd, FileAccess access)
{
    int how = (access == FileAccess::Read ? LOCK_SH : LOCK_EX) | LOCK_NB;
    while (::flock(fd, how) != 0) {
        if (errno != EINTR)
            return errno == EWOULDBLOCK ? FileError::SharingViolation : FromErrno(errno);
    }
    return FileError::None;
}

int OpenFlags(FileAccess access)
{
    switch (access) {
    case FileAccess::Read: return O_RDONLY;
    case FileAccess::Write: return O_WRONLY;
    case FileAccess::ReadWrite: return O_RDWR;
    }
    // For a value outside the enumeration.
    return O_RDONLY;
}

// Calls read(2) or write(2) until count bytes have moved or a call moves none, again
// after an interruption; *done counts the bytes moved.
template <class Call, class Byte>
FileError TransferAll(Call call, int fd, Byte* bytes, size_t count, size_t* done)
{
    // The caller sets *done to 0 beforehand. After an error it still tells how many bytes moved
    // before it.
    while (*done < count) {
        ssize_t n = call(fd, bytes + *done, count - *done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return FromErrno(errno);
        }
        // End of file when reading: the result is None with *done below count, which is how a
        // caller sees the end.
        if (n == 0)
            break;
        *done += static_cast<size_t>(n);
    }
    return FileError::None;
}

} // namespace

// With "/game/save.dat" on disk, "C:\Game\SAVE.DAT" first becomes "/Game/SAVE.DAT". That does not
// exist, so the parts are looked up one by one: "Game" finds "game", then "SAVE.DAT" finds
// "save.dat". A path with no match comes back with the letters given, ready for creating.
std::string NativePath(std::string_view path)
{
    std::string utf8 = Cp1252ToUtf8(path);
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    // "C:" and "C:/x" count as drive paths; "C:x" does not and keeps its colon.
    bool drive = utf8.size() >= 2 && utf8[1] == ':' &&
                 ((utf8[0] >= 'A' && utf8[0] <= 'Z') || (utf8[0] >= 'a' && utf8[0] <= 'z')) &&
                 (utf8.size() == 2 || utf8[2] == '/');
    // Every drive letter leads to the root: "C:" becomes "/" and "C:/x" becomes "/x".
    if (drive)
        utf8 = "/" + utf8.substr(utf8.size() == 2 ? 2 : 3);
    // The exact spelling wins and saves the folder searches. An empty path must leave here, since
    // the code below reads its first and last characters.
    if (utf8.empty() || Exists(utf8))
        return utf8;

    bool absolute = utf8[0] == '/';
    bool trailingSlash = utf8.back() == '/';
    std::string result = absolute ? "/" : "";
    bool missing = false;
    size_t pos = 0;
    while (pos < utf8.size()) {
        size_t slash = utf8.find('/', pos);
        if (slash == std::string::npos)
            slash = utf8.size();
        std::string part = utf8.substr(pos, slash - pos);
        pos = slash + 1;
        if (part.empty())
            continue;
        if (!result.empty() && result.back() != '/')
            result += '/';
        // Dots are copied as they are, because FindNoCase passes over those two entries.
        if (missing || part == "." || part == "..") {
            result += part;
            continue;
        }
        // Tested for each part, so an exact name is preferred to one that differs in case.
        if (Exists(result + part)) {
            result += part;
            continue;
        }
        std::string match = FindNoCase(result, part);
        if (match.empty()) {
            // Nothing further down can exist; the rest keeps its letters.
            missing = true;
            result += part;
        } else {
            result += match;
        }
    }
    // The loop drops slashes at the end; one is put back if the path had any.
    if (trailingSlash && !result.empty() && result.back() != '/')
        result += '/';
    return result;
}

NativeFile::~NativeFile()
{
    Close();
}

// The source is left with -1, so its destructor does not close the descriptor that moved.
NativeFile::NativeFile(NativeFile&& other) noexcept : m_fd(other.m_fd), m_access(other.m_access)
{
    other.m_fd = -1;
}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept
{
    // Moving onto itself would otherwise close the file and lose it.
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        m_access = other.m_access;
        other.m_fd = -1;
    }
    return *this;
}

// The file held before is closed first, even if the new one then fails to open. Folders, devices
// and the like are answered with AccessDenied.
FileError NativeFile::Open(std::string_view path, FileAccess access)
{
    Close();
    std::string native = NativePath(path);
    // Only a plain file is a file here (a device or a FIFO would never end).
    int error = 0;
    int fd = OpenPlainFile(native, OpenFlags(access), &error);
    if (fd < 0)
        return error == EISDIR || error == ENXIO ? FileError::AccessDenied : ErrorForPath(error, native);
    return Adopt(fd, access);
}

// Never opens an existing file. NativePath also finds names that differ in case, so creating
// "SAVE.DAT" beside "save.dat" gives AlreadyExists.
FileError NativeFile::Create(std::string_view path, FileAccess access, bool ownerOnly)
{
    Close();
    std::string native = NativePath(path);
    int fd = ::open(native.c_str(), OpenFlags(access) | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0666);
    if (fd < 0)
        return ErrorForPath(errno, native);
    return Adopt(fd, access);
}

// Takes over fd in either case: it is stored once locked, and closed when the lock is refused, so
// the caller must not use it afterwards.
FileError NativeFile::Adopt(int fd, FileAccess access)
{
    if (FileError err = LockFor(fd, access); err != FileError::None) {
        ::close(fd);
        return err;
    }
    m_fd = fd;
    m_access = access;
    return FileError::None;
}

// With no file open the answer is InvalidHandle, which the destructor, Open and Create ignore. An
// interrupted close counts as done.
FileError NativeFile::Close()
{
    if (m_fd < 0)
        return FileError::InvalidHandle;
    int fd = m_fd;
    m_fd = -1;
    // The descriptor is gone whatever close answers, so it is never closed twice.
    if (::close(fd) != 0 && errno != EINTR)
        return FromErrno(errno);
    return FileError::None;
}

FileError NativeFile::Read(void* buffer, size_t count, size_t* done)
{
    *done = 0;
    if (m_fd < 0)
        return FileError::InvalidHandle;
    // Checked here because read itself would fail with EBADF, which would come out as
    // InvalidHandle.
    if (m_access == FileAccess::Write)
        return FileError::AccessDenied;
    return TransferAll(::read, m_fd, static_cast<uint8_t*>(buffer), count, done);
}

FileError NativeFile::Write(const void* buffer, size_t count, size_t* done)
{
    *done = 0;
    if (m_fd < 0)
        return FileError::InvalidHandle;
    if (m_access == FileAccess::Read)
        return FileError::AccessDenied;
    return TransferAll(::write, m_fd, static_cast<const uint8_t*>(buffer), count, done);
}

FileError NativeFile::Tell(uint64_t* position)
{
    if (m_fd < 0)
        return FileError::InvalidHandle;
    off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    if (at < 0)
        return FromErrno(errno);
    *position = static_cast<uint64_t>(at);
    return FileError::None;
}

// A position past the end is allowed and does not change the size; one before the start gives
// Other.
FileError NativeFile::Seek(int64_t distance, SeekOrigin origin)
{
    if (m_fd < 0)
        return FileError::InvalidHandle;
    int whence = origin == SeekOrigin::Current ? SEEK_CUR : origin == SeekOrigin::End ? SEEK_END : SEEK_SET;
    if (::lseek(m_fd, static_cast<off_t>(distance), whence) < 0)
        return errno == EINVAL ? FileError::Other : FromErrno(errno);  // EINVAL: before the start
    return FileError::None;
}

FileError NativeFile::Size(uint64_t* size)
{
    if (m_fd < 0)
        return FileError::InvalidHandle;
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return FromErrno(errno);
    *size = static_cast<uint64_t>(st.st_size);
    return FileError::None;
}

// Can also lengthen the file, with zeros. The file position stays where it was, even if that is
// now past the end.
FileError NativeFile::Truncate(uint64_t size)
{
    if (m_fd < 0)
        return FileError::InvalidHandle;
    if (m_access == FileAccess::Read)
        return FileError::AccessDenied;
    while (::ftruncate(m_fd, static_cast<off_t>(size)) != 0) {
        if (errno != EINTR)
            return errno == EINVAL || errno == EFBIG ? FileError::Other : FromErrno(errno);
    }
    return FileError::None;
}

// Uses the birth time where the file system records one. Otherwise the earlier of status change
// and modification stands in: changed at 250 and modified at 100 gives 100.
FileError NativeFile::Times(int64_t* modifiedUtc, int64_t* createdUtc)
{
    if (m_fd < 0)
        return FileError::InvalidHandle;
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return FromErrno(errno);
    *modifiedUtc = st.st_mtim.tv_sec;
    *createdUtc = std::min<int64_t>(st.st_ctim.tv_sec, st.st_mtim.tv_sec);
#ifdef STATX_BTIME
    struct statx sx;
    // statx can succeed without knowing the birth time, so the returned mask has to be checked as
    // well.
    if (::statx(m_fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
        *createdUtc = sx.stx_btime.tv_sec;
#endif
    return FileError::None;
}

FileError NativeFile::SetModificationTime(int64_t utcSeconds)
{
    if (m_fd < 0)
        return FileError::InvalidHandle;
    if (m_access == FileAccess::Read)
        return FileError::AccessDenied;
    struct timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time alone; tv_sec is ignored for this entry.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(utcSeconds);
    times[1].tv_nsec = 0;
    if (::futimens(m_fd, times) != 0)
        return FromErrno(errno);
    return FileError::None;
}

// A link whose target is gone still exists here, whereas FolderExists follows it.
bool PathExists(std::string_view path)
{
    std::string native = NativePath(path);
    return !native.empty() && Exists(native);
}

bool FolderExists(std::string_view path)
{
    std::string native = NativePath(path);
    return !native.empty() && IsFolder(native);
}

FileError CreateFolderPath(std::string_view path)
{
    std::string native = NativePath(path);
    if (native.empty())
        return FileError::BadName;
    // Stops at each slash and at the end: "/a/b" is handled as "/a", then "/a/b". Starting at 1
    // skips the root. Folders already made stay when a later one fails.
    for (size_t i = 1; i <= native.size(); ++i) {
        if (i < native.size() && native[i] != '/')
            continue;
        std::string prefix = native.substr(0, i);
        if (!IsFolder(prefix) && ::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return ErrorForPath(errno, prefix);
    }
    return FileError::None;
}

// Judges by the owner's write bit alone, not by whether this process could write. Folders and
// missing paths give false.
bool IsReadOnlyFile(std::string_view path)
{
    struct stat st;
    std::string native = NativePath(path);
    return ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

// Makes one level only, and unlike CreateFolderPath reports AlreadyExists for a name that is
// there, in any letter case.
FileError CreateFolder(std::string_view path)
{
    std::string native = NativePath(path);
    if (::mkdir(native.c_str(), 0777) != 0)
        return ErrorForPath(errno, native);
    return FileError::None;
}

FileError RenamePath(std::string_view from, std::string_view to)
{
    std::string source = NativePath(from);
    std::string target = NativePath(to);
    struct stat sourceStat, targetStat;
    if (!Lstat(source, &sourceStat))
        return ErrorForPath(errno, source);
    if (Lstat(target, &targetStat)) {
        // The same device and inode mean that both paths led to the same file; anything else at
        // the target is never overwritten.
        if (sourceStat.st_dev != targetStat.st_dev || sourceStat.st_ino != targetStat.st_ino)
            return FileError::AlreadyExists;
        // The new name differs from the old one by letter case only: take its letters.
        std::string toUtf8 = Cp1252ToUtf8(to);
        std::replace(toUtf8.begin(), toUtf8.end(), '\\', '/');
        std::string parent = ParentOf(target);
        // NativePath returned the letters on disk, so the wanted ones come from the argument: for
        // "save.dat" to "SAVE.DAT" the target was found as "save.dat" and gets its last part
        // replaced.
        target = (parent == "/" ? "/" : parent + "/") + LeafOf(toUtf8);
        if (target == source || LeafOf(target) == LeafOf(source))
            return FileError::None;
        if (::rename(source.c_str(), target.c_str()) != 0)
            return ErrorForPath(errno, target);
        return FileError::None;
    }
#ifdef RENAME_NOREPLACE
    // Checks and renames in one step, so a file that appears after the Lstat above is not
    // overwritten but gives AlreadyExists.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return FileError::None;
    // These three codes mean that the flag is not supported here and lead to the plain rename;
    // others are real failures.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return ErrorForPath(errno, target);
#endif
    // A file system without the no-replace rename: the target was just seen missing.
    if (::rename(source.c_str(), target.c_str()) != 0)
        return ErrorForPath(errno, target);
    return FileError::None;
}

// The source reaches the disk before the rename. A folder or device at the target is refused and
// comes out as AccessDenied; the text in problem is dropped.
FileError ReplaceFile(std::string_view from, std::string_view to)
{
    std::string target = NativePath(to);
    int error = 0;
    std::string problem;
    if (!MoveFileOver(NativePath(from), target, &error, problem))
        return ErrorForPath(error, target);
    return FileError::None;
}

// Removes a link itself, not the file it points to.
FileError DeleteFile(std::string_view path)
{
    std::string native = NativePath(path);
    if (::unlink(native.c_str()) != 0)
        return ErrorForPath(errno, native);
    return FileError::None;
}

FileError SetOwnerOnly(std::string_view path)
{
    std::string native = NativePath(path);
    if (::chmod(native.c_str(), S_IRUSR | S_IWUSR) != 0)
        return ErrorForPath(errno, native);
    return FileError::None;
}

FileError PrepareOwnerOnlyFile(std::string_view path)
{
    std::string native = NativePath(path);
    int error = 0;
    // O_NOFOLLOW makes a link at the path fail with ELOOP, reported as PathNotFound. Without
    // O_TRUNC, existing content is kept.
    int fd = OpenPlainFile(native, O_WRONLY | O_CREAT | O_NOFOLLOW, &error);
    if (fd < 0)
        return error == EISDIR || error == ENXIO ? FileError::AccessDenied : ErrorForPath(error, native);
    const bool done = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    // Kept before close can change errno.
    const int changeError = errno;
    ::close(fd);
    return done ? FileError::None : ErrorForPath(changeError, native);
}

// A source that is missing or not a plain file has no bits to give; that counts as success and
// leaves the target alone.
FileError CopyAccess(std::string_view from, std::string_view to)
{
    struct stat st;
    if (::stat(NativePath(from).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return FileError::None;
    std::string native = NativePath(to);
    if (::chmod(native.c_str(), st.st_mode & 07777u) != 0)
        return ErrorForPath(errno, native);
    return FileError::None;
}

// Adds to entries without clearing it, and adds nothing when the folder cannot be opened. An empty
// argument means the current folder.
FileError ListFolder(std::string_view folder, std::vector<FolderEntry>& entries)
{
    std::string native = folder.empty() ? std::string(".") : NativePath(folder);
    DIR* dir = ::opendir(native.c_str());
    if (!dir)
        return errno == ENOENT || errno == ENOTDIR ? FileError::PathNotFound : FromErrno(errno);
    // The name on disk is kept beside each entry for sorting, since the converted name could sort
    // differently.
    std::vector<std::pair<std::string, FolderEntry>> found;
    std::string prefix = native.back() == '/' ? native : native + "/";
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        FolderEntry e;
        e.name = Utf8ToCp1252Escaped(name);
        e.isHidden = name[0] == '.';
        // The type from readdir spares a stat for most kinds. Links, and file systems that give no
        // type, need IsFolder, so a link to a folder is listed as a folder.
        if (entry->d_type == DT_DIR)
            e.isFolder = true;
        else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            e.isFolder = IsFolder(prefix + name);
        found.emplace_back(std::move(name), std::move(e));
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& f : found)
        entries.push_back(std::move(f.second));
    return FileError::None;
}

std::string CurrentFolder()
{
    std::string buffer(256, '\0');
    // The buffer doubles from 256 to 512 and on while getcwd finds it too small; any other failure
    // gives an empty result.
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    // Cuts off the unused zeros, which would otherwise be converted as part of the name.
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return Utf8ToCp1252Escaped(buffer);
}

} // namespace platform
