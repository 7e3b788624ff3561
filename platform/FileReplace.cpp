/*
 * Replaces files by writing a temporary one in the same folder and renaming it over the old one,
 * and opens or reads plain files while refusing other kinds. A ReplacingFile goes through Begin,
 * Write and Commit, or through Reserve, the caller's own writing and Commit. Its state is the
 * temporary path and the descriptor: a failing step goes through Discard, which empties both, so a
 * later Commit finds nothing to move. MoveFileOver does the same last steps for a file that is
 * already complete.
 */
#include "platform/FileReplace.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr char kTempMark[] = ".tmp.";
constexpr size_t kTempLetters = 6;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
// A killed writer's file is this old before another run takes it for stale; a live
// writer touches its file far more often than that.
constexpr time_t kStaleSeconds = 60;

// A bare name gives ".", "/a" gives "/", and "/a/b" gives "/a".
std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LeafOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsTempLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Each thread has its own generator, so no lock is needed. The terminating zero of kLetters is
// left out of the range, which leaves 36 characters to draw from.
std::string RandomLetters()
{
    thread_local std::mt19937 random{std::random_device{}()};
    std::string letters;
    for (size_t i = 0; i < kTempLetters; ++i)
        letters += kLetters[random() % (sizeof kLetters - 1)];
    return letters;
}

std::string Reason(int error)
{
    return std::strerror(error);
}

// A rename changes the folder, so the folder must be flushed too, or a power cut could bring the
// old entry back. Failures are ignored: the rename has already happened and cannot be reported as
// undone.
void SyncFolder(const std::string& path)
{
    int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

// The errno that stands for the rule's refusal of what is at the path.
int RefusalError(const std::string& path)
{
    struct stat st;
    // Looked at afresh after a refusal; anything but a folder, even something gone by now, gives
    // EPERM.
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? EISDIR : EPERM;
}

} // namespace

// Uses lstat, so a link is judged as a link and not by what it points to. A path that cannot be
// examined at all passes as well; the open or rename that follows then reports the error.
bool CanReplacePath(const std::string& path, std::string& problem)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return true;
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))
        return true;
    if (S_ISDIR(st.st_mode))
        problem = path + ": is a folder";
    else
        problem = path + ": is not a plain file (a device, FIFO or socket) and is not replaced";
    return false;
}

std::string TempPrefixFor(const std::string& path)
{
    // With a NAME_MAX of 255 this is 255 - 5 - 6 = 244 bytes for the name.
    const size_t room = NAME_MAX - (sizeof kTempMark - 1) - kTempLetters;
    std::string leaf = LeafOf(path);
    if (leaf.size() > room) {
        // leaf[cut] is the first byte dropped. If a two-byte character lies at 243 and 244, byte
        // 244 is a continuation byte, so cut steps back to 243 and the whole character goes.
        size_t cut = room;
        // Never inside a UTF-8 character.
        while (cut > 0 && (static_cast<unsigned char>(leaf[cut]) & 0xC0) == 0x80)
            --cut;
        leaf.resize(cut);
    }
    size_t slash = path.rfind('/');
    // Staying in the target's folder keeps both names on one file system, which rename requires.
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return folder + leaf + kTempMark;
}

// Only ENOENT counts as free; any other lstat failure uses up one of the 100 attempts. Nothing is
// created here, so the name is not held for the caller.
std::string UnusedTempPath(const std::string& path)
{
    const std::string prefix = TempPrefixFor(path);
    struct stat st;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = prefix + RandomLetters();
        if (::lstat(candidate.c_str(), &st) != 0 && errno == ENOENT)
            return candidate;
    }
    return {};
}

// The whole name must fit: for "a.sav" the prefix "a.sav.tmp." has 10 characters, so
// "a.sav.tmp.k3x9qa" with 16 qualifies, while a longer name or one with a capital among the last
// six is left alone.
void RemoveStaleTemps(const std::string& path)
{
    // readdir gives bare names, so the folder part is taken off the prefix.
    const std::string prefix = LeafOf(TempPrefixFor(path));
    const std::string folder = FolderOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const time_t now = std::time(nullptr);
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() != prefix.size() + kTempLetters || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        bool pattern = true;
        for (size_t i = prefix.size(); i < name.size(); ++i)
            pattern = pattern && IsTempLetter(name[i]);
        std::string full = folder + "/" + name;
        struct stat st;
        // The age test keeps the file of another writer at work on the same path: at 60 seconds it
        // stays, at 61 it goes. lstat keeps links out.
        if (pattern && ::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > kStaleSeconds)
            ::unlink(full.c_str());
    }
    ::closedir(dir);
}

ReplacingFile::~ReplacingFile()
{
    Discard();
}

// May run any number of times, since both fields are emptied. m_path and m_error stay, so
// LastError still answers after a failure.
void ReplacingFile::Discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temp.empty())
        ::unlink(m_temp.c_str());
    m_temp.clear();
}

// Takes the errno by value, before the close and unlink in Discard can change it. The answer is
// always false, so callers can return the call itself.
bool ReplacingFile::Fail(const std::string& what, int error, std::string& problem)
{
    m_error = error;
    problem = m_path + ": " + what + ": " + Reason(error) + "; the old file was left as it was";
    Discard();
    return false;
}

// The common part of Begin and Reserve. An unfinished earlier file is dropped first, so one object
// can serve several writes in turn.
bool ReplacingFile::Start(const std::string& path, FileAccessFor access, bool make, std::string& problem)
{
    Discard();
    m_path = path;
    m_error = 0;
    if (!CanReplacePath(path, problem)) {
        m_error = RefusalError(path);
        return false;
    }
    RemoveStaleTemps(path);
    struct stat st;
    const bool existing = ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    // A link at the path does not count as an old file, so its replacement gets 0 here, meaning
    // the bits from creation. An old plain file passes on all its bits, setuid included.
    m_permissions = access == FileAccessFor::OwnerOnly ? 0600u : existing ? (st.st_mode & 07777u) : 0u;
    if (!make) {
        m_temp = UnusedTempPath(path);
        return !m_temp.empty() || Fail("cannot be written", EEXIST, problem);
    }
    const std::string prefix = TempPrefixFor(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // O_EXCL claims the name in the same step, so two writers never share a file. When bits
        // are to be set at Commit, the file stays 0600 until then, and nobody else can open it
        // half written with wider access; otherwise a umask of 022 turns 0666 into 0644.
        std::string candidate = prefix + RandomLetters();
        // A new file: the umask decides its access unless the old file's is kept.
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, m_permissions ? 0600 : 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temp = candidate;
            return true;
        }
        // Only a taken name is worth another try; a missing folder or a full disk would fail each
        // time.
        if (errno != EEXIST)
            return Fail("cannot be written", errno, problem);
    }
    return Fail("cannot be written", EEXIST, problem);
}

bool ReplacingFile::Begin(const std::string& path, FileAccessFor access, std::string& problem)
{
    return Start(path, access, true, problem);
}

bool ReplacingFile::Reserve(const std::string& path, FileAccessFor access, std::string& problem)
{
    return Start(path, access, false, problem);
}

// Goes on after a partial write until all bytes are out. A write that moves nothing is reported as
// ENOSPC, as it sets no errno. Needs the descriptor from Begin; a failure deletes the temporary
// file.
bool ReplacingFile::Write(const void* data, size_t size, std::string& problem)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        ssize_t done = ::write(m_fd, bytes, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return Fail("cannot be written", done < 0 ? errno : ENOSPC, problem);
        bytes += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

bool ReplacingFile::Commit(std::string& problem)
{
    // Reached before Begin, after a failed step or after a finished Commit; m_error keeps its
    // value.
    if (m_temp.empty()) {
        problem = m_path + ": nothing to write";
        return false;
    }
    // After Reserve the caller has written the file itself and must have flushed its own buffers
    // by now. A read-only descriptor is enough for fchmod and fsync.
    if (m_fd < 0) {
        m_fd = ::open(m_temp.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0)
            return Fail("cannot be written", errno, problem);
    }
    if (m_permissions && ::fchmod(m_fd, m_permissions) != 0)
        return Fail("cannot be written", errno, problem);
    // Before the rename: otherwise a crash could leave the new name on a file whose data never
    // reached the disk.
    if (::fsync(m_fd) != 0)
        return Fail("cannot be written", errno, problem);
    int fd = m_fd;
    // Given up before close, so that Discard, called by Fail, does not close the same number
    // again.
    m_fd = -1;
    if (::close(fd) != 0)
        return Fail("cannot be written", errno, problem);
    // Checked again: something may have been put at the path while the file was written.
    if (!CanReplacePath(m_path, problem)) {
        m_error = RefusalError(m_path);
        Discard();
        return false;
    }
    if (::rename(m_temp.c_str(), m_path.c_str()) != 0)
        return Fail("cannot be replaced", errno, problem);
    // The temporary name no longer exists; with it cleared, the destructor has nothing to unlink.
    m_temp.clear();
    SyncFolder(m_path);
    return true;
}

bool ReplaceFileWithBytes(const std::string& path, const void* data, size_t size, std::string& problem,
                          FileAccessFor access)
{
    ReplacingFile file;
    return file.Begin(path, access, problem) && file.Write(data, size, problem) && file.Commit(problem);
}

// Unlike ReplacingFile it leaves the source in place on failure. Both paths must be on one file
// system, or rename fails with EXDEV.
bool MoveFileOver(const std::string& from, const std::string& to, int* error, std::string& problem)
{
    *error = 0;
    if (!CanReplacePath(to, problem)) {
        *error = RefusalError(to);
        return false;
    }
    int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        problem = from + ": " + Reason(*error);
        return false;
    }
    bool synced = ::fsync(fd) == 0;
    // Kept at once, because close may change errno.
    int syncError = errno;
    ::close(fd);
    if (!synced) {
        *error = syncError;
        problem = from + ": " + Reason(*error);
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        *error = errno;
        problem = to + ": cannot be replaced: " + Reason(*error);
        return false;
    }
    SyncFolder(to);
    return true;
}

bool IsPlainFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int OpenPlainFile(const std::string& path, int flags, int* error)
{
    *error = 0;
    int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    struct stat st;
    // The type is checked on the open descriptor, so the path cannot come to mean something else
    // in between. O_NONBLOCK served the open alone and is then taken off.
    if (::fstat(fd, &st) != 0)
        *error = errno;
    else if (!S_ISREG(st.st_mode))
        *error = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
    else if (::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        *error = errno;
    if (*error) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Takes the size first, then reads exactly that much and checks that the file ends there. If the
// open or the size check refuses, bytes is untouched; a later failure leaves it partly filled.
bool ReadPlainFile(const std::string& path, std::string& bytes, std::string& problem, size_t maxSize)
{
    int error = 0;
    int fd = OpenPlainFile(path, O_RDONLY, &error);
    if (fd < 0) {
        problem = path + (error == EISDIR ? ": is a folder" : error == ENXIO ? ": not a plain file" : ": " + Reason(error));
        return false;
    }
    struct stat st;
    bool ok = false;
    if (::fstat(fd, &st) != 0) {
        problem = path + ": " + Reason(errno);
    } else if (static_cast<uintmax_t>(st.st_size) > maxSize) {
        problem = path + ": too large (" + std::to_string(st.st_size) + " bytes)";
    } else {
        bytes.assign(static_cast<size_t>(st.st_size), '\0');
        size_t at = 0;
        ok = true;
        while (ok && at < bytes.size()) {
            ssize_t got = ::read(fd, bytes.data() + at, bytes.size() - at);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                problem = path + ": " + Reason(errno);
                ok = false;
            } else if (got == 0) {
                break;
            } else {
                at += static_cast<size_t>(got);
            }
        }
        char extra;
        // With 100 bytes expected and the file cut to 60 meanwhile, the loop ends with at = 60. A
        // file that grew shows itself by one more byte to read.
        if (ok && (at != bytes.size() || ::read(fd, &extra, 1) != 0)) {
            problem = path + ": changed while it was read";
            ok = false;
        }
    }
    ::close(fd);
    return ok;
}

} // namespace platform
