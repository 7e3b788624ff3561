/*
 * Joins a stored path and a platform file handle into one object, and turns the platform's errors
 * and 64-bit numbers into the engine's error codes and 32-bit values. Opening and creating meet in
 * OpenHandle, reading and writing in TransferBytes, and both folder listings in ListEntries.
 * Reading, writing and positioning need a file that is already open, while size and time
 * operations borrow a handle through TemporaryOpen when there is none. Existence, renaming and
 * deletion work from the path.
 */
#include "engine/core/File.h"

#include "engine/core/DateTime.h"
#include "engine/core/LinkedList.h"
#include "engine/core/TextCompare.h"
#include "platform/Calendar.h"

#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Points into the string without copying, so the view is good only while the string stays alive
// and unchanged.
std::string_view View(const String& s)
{
    return std::string_view(s.CStr(), s.Length());
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Any value other than kRead and kWrite comes out as ReadWrite, so the mode has to pass ValidMode
// first, as it does in OpenHandle.
platform::FileAccess AccessFor(int32_t mode)
{
    return mode == File::kRead ? platform::FileAccess::Read
           : mode == File::kWrite ? platform::FileAccess::Write
                                  : platform::FileAccess::ReadWrite;
}

bool ValidMode(int32_t mode)
{
    return mode == File::kRead || mode == File::kWrite || mode == File::kReadWrite;
}

// Creates each missing folder along the path; the last part (the file's name) never.
// Failures are left for the file's creation to report.
void MakeFolders(const String& path)
{
    const char* text = path.CStr();
    uint32_t length = path.Length();
    // Leading separators belong to the root and name no folder, so the search for prefixes starts
    // behind them.
    uint32_t start = 0;
    while (start < length && IsSeparator(text[start]))
        ++start;
    // Each separator ends one prefix: for "a\b\c.txt" the loop checks "a", then "a\b", and the
    // file name is never reached as a prefix. Parents come first, since a folder can only be
    // created inside an existing one.
    for (uint32_t i = start + 1; i < length; ++i) {
        if (!IsSeparator(text[i]))
            continue;
        std::string_view prefix(text, i);
        if (!platform::PathExists(prefix))
            platform::CreateFolder(prefix);
    }
}

// A 64-bit size or position as the 32 bits the engine keeps; larger: kErrGeneric.
ErrorCode To32Bits(uint64_t value, uint32_t* out)
{
    // 4294967295 still fits; one more is refused, and the output is left as it was.
    if (value > std::numeric_limits<uint32_t>::max())
        return kErrGeneric;
    *out = static_cast<uint32_t>(value);
    return kNoError;
}

// Read and Write around the handle's transfer, which answers the bytes it moved.
template <class Transfer>
ErrorCode TransferBytes(bool open, uint32_t count, uint32_t* countOut, Transfer transfer)
{
    // Zeroed before the open test, so the caller reads 0 even when nothing was attempted.
    if (countOut)
        *countOut = 0;
    if (!open)
        return kErrNotOpen;
    size_t done = 0;
    platform::FileError err = transfer(&done);
    // Written before the error is looked at, so a transfer that failed midway still reports the
    // bytes it moved.
    if (countOut)
        *countOut = static_cast<uint32_t>(done);
    if (err != platform::FileError::None)
        return MapLastError(err);
    // Moving fewer bytes than asked is an error of its own: 40 of 100 bytes gives
    // kErrShortTransfer with a count of 40.
    return done < count ? kErrShortTransfer : kNoError;
}

// The listing shared by files and folders.
template <class Keep>
ErrorCode ListEntries(const char* folder, LinkedList& list, int32_t* countOut, ErrorCode unreadable, Keep keep)
{
    if (countOut)
        *countOut = 0;
    std::string_view folderText = folder ? std::string_view(folder) : std::string_view();
    std::vector<platform::FolderEntry> entries;
    // The caller picks the error, so files and folders can report an unreadable folder
    // differently. The list is untouched in that case.
    if (platform::ListFolder(folderText, entries) != platform::FileError::None)
        return unreadable;
    int32_t count = 0;
    for (const platform::FolderEntry& entry : entries) {
        if (!keep(entry))
            continue;
        // The name is joined on directly, so the folder text must bring its own final separator:
        // "data\" and "a.txt" give "data\a.txt".
        String path(folderText.data(), static_cast<uint32_t>(folderText.size()));
        path.Append(entry.name.data(), static_cast<uint32_t>(entry.name.size()));
        // Allocated here and not freed here; the object stays with the list.
        list.Append(new File(path));
        ++count;
    }
    if (countOut)
        *countOut = count;
    // Sorts the whole list, including entries it held before the call. They must all be File
    // objects, because CompareFileNames casts them, while the count covers only the new ones.
    list.Sort(CompareFileNames);
    return kNoError;
}

} // namespace

// Lends an open handle for one operation and closes it on every return path, but only if it opened
// it. A file that was already open is used in its current mode and remains open.
class File::TemporaryOpen {
public:
    TemporaryOpen(File& file, int32_t mode) : m_file(file)
    {
        if (!file.m_open) {
            m_result = file.Open(mode);
            m_opened = m_result == kNoError;
        }
    }
    ~TemporaryOpen()
    {
        if (m_opened)
            m_file.Close();
    }
    TemporaryOpen(const TemporaryOpen&) = delete;
    TemporaryOpen& operator=(const TemporaryOpen&) = delete;
    ErrorCode Result() const { return m_result; }

private:
    File& m_file;
    ErrorCode m_result = kNoError;
    bool m_opened = false;
};

// Translates the value passed in and reads no error state from the system. Several platform errors
// share one engine code, so the mapping cannot be reversed.
ErrorCode MapLastError(platform::FileError error)
{
    using platform::FileError;
    switch (error) {
    case FileError::None: return kNoError;
    case FileError::FileNotFound: return kErrFileNotFound;
    case FileError::PathNotFound: return kErrPathNotFound;
    case FileError::AccessDenied: return kErrAccessDenied;
    case FileError::InvalidHandle: return kErrNotOpen;
    case FileError::DiskFull: return kErrDiskFull;
    case FileError::NotSupported:
    case FileError::BadName: return kErrBadFileName;
    case FileError::AlreadyExists: return kErrFileExists;
    case FileError::SharingViolation:
    case FileError::Other: return kErrFileSystem;
    }
    // Reached only by a value outside the enumeration. Without a default case, compilers can warn
    // when a new enumerator is not handled.
    return kErrFileSystem;
}

File::File(const char* path) : m_path(path) {}

File::File(const String& path) : m_path(path) {}

File::~File()
{
    if (m_open)
        Close();
}

ErrorCode File::OpenHandle(int32_t mode, bool create)
{
    // Checked first, so an invalid mode creates no folders.
    if (!ValidMode(mode))
        return kErrBadFileName;
    if (create)
        MakeFolders(m_path);
    platform::FileError err = create ? m_handle.Create(View(m_path), AccessFor(mode))
                                     : m_handle.Open(View(m_path), AccessFor(mode));
    if (err != platform::FileError::None)
        return MapLastError(err);
    // Set only after success, so a failed attempt leaves the object closed.
    m_open = true;
    m_mode = mode;
    return kNoError;
}

ErrorCode File::Open(int32_t mode)
{
    // An open file counts as success whatever mode is asked for; its present mode does not change.
    if (m_open)
        return kNoError;
    return OpenHandle(mode, false);
}

ErrorCode File::Close()
{
    if (!m_open)
        return kErrNotOpen;
    platform::FileError err = m_handle.Close();
    // The handle is released whatever the system answered; the file is closed.
    m_open = false;
    m_mode = 0;
    return MapLastError(err);
}

// The two type codes are accepted but have no effect. An object that is already open is refused
// before the disk is touched.
ErrorCode File::Create(int32_t mode, TypeCode /*type*/, TypeCode /*creator*/)
{
    if (m_open)
        return kErrFileExists;
    return OpenHandle(mode, true);
}

bool File::Exists() const
{
    return m_open || platform::PathExists(View(m_path));
}

ErrorCode File::Read(void* buffer, uint32_t count, uint32_t* countOut)
{
    return TransferBytes(m_open, count, countOut, [&](size_t* done) { return m_handle.Read(buffer, count, done); });
}

ErrorCode File::Write(const void* buffer, uint32_t count, uint32_t* countOut)
{
    return TransferBytes(m_open, count, countOut, [&](size_t* done) { return m_handle.Write(buffer, count, done); });
}

ErrorCode File::WriteByte(uint8_t byte)
{
    return Write(&byte, 1);
}

ErrorCode File::WriteText(const char* text)
{
    // The terminating zero is not written, and the text must not be null.
    return Write(text, static_cast<uint32_t>(std::strlen(text)));
}

ErrorCode File::Rename(const char* newPath)
{
    if (platform::FileError err = platform::RenamePath(View(m_path), newPath); err != platform::FileError::None)
        return MapLastError(err);
    // Follows the file only after a successful rename; otherwise the object keeps naming the old
    // path.
    m_path = newPath;
    return kNoError;
}

ErrorCode File::Delete()
{
    if (m_open) {
        // An error on closing stops the deletion. Close has marked the file closed even so, and a
        // second call would go straight to deleting.
        if (ErrorCode err = Close())
            return err;
    }
    return MapLastError(platform::DeleteFile(View(m_path)));
}

ErrorCode File::Tell(uint32_t* position)
{
    if (!m_open)
        return kErrNotOpen;
    uint64_t at = 0;
    if (platform::FileError err = m_handle.Tell(&at); err != platform::FileError::None)
        return MapLastError(err);
    return To32Bits(at, position);
}

ErrorCode File::Seek(int32_t distance, int32_t origin)
{
    if (!m_open)
        return kErrNotOpen;
    // Any origin other than the two tested counts from the start. The signed distance allows moves
    // backwards from the current position or the end.
    platform::SeekOrigin from = origin == kFromCurrent ? platform::SeekOrigin::Current
                                : origin == kFromEnd   ? platform::SeekOrigin::End
                                                       : platform::SeekOrigin::Start;
    return MapLastError(m_handle.Seek(distance, from));
}

ErrorCode File::GetSize(uint32_t* size)
{
    TemporaryOpen scope(*this, kRead);
    // The bare test relies on kNoError being zero.
    if (scope.Result())
        return scope.Result();
    uint64_t bytes = 0;
    if (platform::FileError err = m_handle.Size(&bytes); err != platform::FileError::None)
        return MapLastError(err);
    return To32Bits(bytes, size);
}

ErrorCode File::SetSize(uint32_t size)
{
    TemporaryOpen scope(*this, kReadWrite);
    if (scope.Result())
        return scope.Result();
    return MapLastError(m_handle.Truncate(size));
}

ErrorCode File::GetPath(String& out) const
{
    out = m_path;
    return kNoError;
}

ErrorCode File::GetLeafName(String& out) const
{
    const char* text = m_path.CStr();
    uint32_t start = 0;
    // Keeps the position after the last separator or colon. In "C:\data\a.txt" it goes 2, 3, 8,
    // which leaves "a.txt"; a path ending in a separator gives an empty name.
    for (uint32_t i = 0; i < m_path.Length(); ++i) {
        if (IsSeparator(text[i]) || text[i] == ':')
            start = i + 1;
    }
    out.Assign(text + start, m_path.Length() - start);
    return kNoError;
}

ErrorCode File::GetFullPath(String& out) const
{
    const char* text = m_path.CStr();
    // A drive prefix is enough to count as absolute, so "C:a.txt" is returned as it stands.
    bool absolute = IsSeparator(text[0]) || (m_path.Length() >= 2 && text[1] == ':');
    if (absolute) {
        out = m_path;
        return kNoError;
    }
    std::string folder = platform::CurrentFolder();
    if (folder.empty())
        return kErrFileSystem;
    // A root such as "C:\" already ends in a separator. Otherwise one is added, so "C:\game" and
    // "save\a.txt" give "C:\game\save\a.txt".
    if (!IsSeparator(folder.back()))
        folder += '\\';
    out.Assign(folder.data(), static_cast<uint32_t>(folder.size()));
    out.Append(m_path);
    return kNoError;
}

ErrorCode File::GetTime(DateTime& out, bool creation)
{
    TemporaryOpen scope(*this, kRead);
    if (scope.Result())
        return scope.Result();
    int64_t modified = 0, created = 0;
    if (platform::FileError err = m_handle.Times(&modified, &created); err != platform::FileError::None)
        return MapLastError(err);
    // The handle answers both times as Unix seconds, so the chosen one is turned into a UTC
    // calendar time before DateTime takes it.
    out.FromSystemTime(platform::UtcFromUnixSeconds(creation ? created : modified));
    return kNoError;
}

ErrorCode File::GetModificationTime(DateTime& out)
{
    return GetTime(out, false);
}

ErrorCode File::GetCreationTime(DateTime& out)
{
    return GetTime(out, true);
}

ErrorCode File::SetModificationTime(const DateTime& time)
{
    // TemporaryOpen would use the open handle as it is, and one opened for reading cannot change
    // the time, so this case is refused beforehand.
    if (m_open && m_mode == kRead)
        return kErrAccessDenied;
    TemporaryOpen scope(*this, kWrite);
    if (scope.Result())
        return scope.Result();
    platform::CalendarTime calendar;
    time.ToSystemTime(calendar);
    return MapLastError(m_handle.SetModificationTime(platform::UnixSecondsFromUtc(calendar)));
}

bool FileExists(const char* path)
{
    return path && platform::PathExists(path);
}

bool CompareFileNames(Obj* a, Obj* b)
{
    const String& pa = static_cast<File*>(a)->Path();
    const String& pb = static_cast<File*>(b)->Path();
    // Strictly less, so equal names answer false both ways, as a sort order needs.
    return CollateCompare(pa.CStr(), pa.Length(), pb.CStr(), pb.Length(), false) < 0;
}

ErrorCode ListFiles(const char* folder, LinkedList& list, TypeCode extension, int32_t* countOut)
{
    char ending[4];
    size_t endingLength = 0;
    // Unpacks up to four characters, highest byte first, and stops at the first zero byte:
    // 0x2E747874 becomes ".txt". The ending has no terminator, so its length goes with it.
    for (int shift = 24; shift >= 0 && extension; shift -= 8) {
        char c = static_cast<char>(extension >> shift);
        if (!c)
            break;
        ending[endingLength++] = c;
    }
    return ListEntries(folder, list, countOut, kErrPathNotFound, [&](const platform::FolderEntry& entry) {
        // Hidden files are left out here, whereas ListFolders tests only whether the entry is a
        // folder.
        return !entry.isFolder && !entry.isHidden && EndsWithNoCase(entry.name.data(), entry.name.size(), ending, endingLength);
    });
}

ErrorCode ListFolders(const char* folder, LinkedList& list, int32_t* countOut)
{
    return ListEntries(folder, list, countOut, kErrCannotEnterFolder,
                       [](const platform::FolderEntry& entry) { return entry.isFolder; });
}
