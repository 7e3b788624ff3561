/*
 * Keeps an archive's whole directory in memory as the raw bytes of the file and answers lookups by
 * walking those bytes. Open loads and checks the directory once; after that FindGroup and
 * FindEntry step from size to size without bounds checks, so every change must keep the sizes and
 * counts exact. Read goes to the file just for an entry's data. Add changes the directory in
 * memory first, then writes the data over the old directory and the new directory behind it. The
 * operations on entries need a successful Open before them, while Create works on a closed library
 * and leaves it closed.
 */
#include "engine/core/Library.h"

#include "engine/core/ByteOrder.h"
#include "engine/core/File.h"
#include "engine/core/LinkedIntList.h"
#include "engine/core/LinkedList.h"
#include "engine/core/TextCompare.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr size_t kHeadSize = 12;
constexpr size_t kGroupHeadSize = 12;
constexpr size_t kEntryHeadSize = 9;

// The 9-byte entry head plus the name, rounded up to a multiple of 4: 9 + n + 3 with the low two
// bits cleared. A name of 3 gives 12 with no padding, a name of 4 gives 16 with three zero bytes.
size_t EntrySize(size_t nameLength)
{
    return (nameLength + 12) & ~size_t(3);
}

// Maps each byte on its own and puts it back at the same shift, so the order of the letters in the
// code is kept.
template <class Map>
TypeCode MapBytes(TypeCode code, Map map)
{
    TypeCode out = 0;
    for (int shift = 24; shift >= 0; shift -= 8)
        out |= static_cast<TypeCode>(map(static_cast<uint8_t>(code >> shift))) << shift;
    return out;
}

} // namespace

TypeCode UpperTypeCode(TypeCode code)
{
    return MapBytes(code, UpperCaseByte);
}

TypeCode LowerTypeCode(TypeCode code)
{
    return MapBytes(code, LowerCaseByte);
}

TypeCode ExtensionCode(const char* name)
{
    size_t length = std::strlen(name);
    // Just the last four characters are searched, and the first "." there wins: "a.b.c" gives
    // ".b.c", "a.gz" gives ".gz" and a zero byte, and "logo.jpeg" gives 0 because its "." lies too
    // far forward.
    size_t start = length < 4 ? 0 : length - 4;
    for (size_t i = start; i < length; ++i) {
        if (name[i] != '.')
            continue;
        TypeCode code = 0;
        for (size_t k = 0; k < 4; ++k) {
            uint8_t c = i + k < length ? static_cast<uint8_t>(name[i + k]) : 0;
            code |= static_cast<TypeCode>(c) << (24 - 8 * k);
        }
        return LowerTypeCode(code);
    }
    return 0;
}

// Walks the directory once with at never beyond size and entryAt never beyond groupEnd, so the
// unsigned subtractions that measure the remaining room cannot wrap. A group or entry count that
// is too large fails as soon as the room runs out.
ErrorCode CheckLibraryDirectory(const uint8_t* directory, size_t size, uint32_t directoryOffset)
{
    if (size < kHeadSize || ReadLE16(directory) != Library::kVersion || ReadLE32(directory + 4) != size)
        return kErrBadFormat;
    uint32_t groups = ReadLE32(directory + 8);
    size_t at = kHeadSize;
    // One group per type: a second group of a type would list some names twice and
    // hide others from the lookups, which stop at the first group of a type.
    std::vector<uint32_t> types;
    for (uint32_t g = 0; g < groups; ++g) {
        if (size - at < kGroupHeadSize)
            return kErrBadFormat;
        types.push_back(ReadLE32(directory + at));
        uint32_t groupSize = ReadLE32(directory + at + 4);
        uint32_t entries = ReadLE32(directory + at + 8);
        // At least the head's size, so that at moves on with each group and the entry walk starts
        // inside the group.
        if (groupSize < kGroupHeadSize || groupSize > size - at)
            return kErrBadFormat;
        size_t groupEnd = at + groupSize;
        size_t entryAt = at + kGroupHeadSize;
        for (uint32_t e = 0; e < entries; ++e) {
            if (groupEnd - entryAt < kEntryHeadSize)
                return kErrBadFormat;
            uint32_t offset = ReadLE32(directory + entryAt);
            uint32_t dataSize = ReadLE32(directory + entryAt + 4);
            uint8_t nameLength = directory[entryAt + 8];
            if (nameLength == 0 || EntrySize(nameLength) > groupEnd - entryAt)
                return kErrBadFormat;
            // Summed in 64 bits, since an offset and a size near the 32-bit limit would wrap to a
            // small number and pass.
            if (offset < 4 || uint64_t(offset) + dataSize > directoryOffset)
                return kErrBadFormat;
            entryAt += EntrySize(nameLength);
        }
        // The entries must fill the group exactly: Add inserts at the group's end, and an entry
        // behind a gap would be missed by the walk.
        if (entryAt != groupEnd)
            return kErrBadFormat;
        at = groupEnd;
    }
    std::sort(types.begin(), types.end());
    if (std::adjacent_find(types.begin(), types.end()) != types.end())
        return kErrBadFormat;
    return at == size ? kNoError : kErrBadFormat;
}

Library::Library(const char* path) : m_file(std::make_unique<File>(path)) {}

Library::Library(const String& path) : m_file(std::make_unique<File>(path)) {}

Library::~Library()
{
    if (m_open)
        Close();
}

const String& Library::Path() const
{
    return m_file->Path();
}

// The stages go from the offset word to the directory head to the whole directory, each checked
// before the next relies on it. m_open is set last, so a failure at any stage leaves the library
// closed.
ErrorCode Library::Open()
{
    if (m_open)
        return kNoError;
    if (ErrorCode err = m_file->Open(File::kRead))
        return err;
    // Undoes a partial open and hands the first error on; the result of the file's Close is
    // dropped so that it cannot hide the cause.
    auto fail = [this](ErrorCode err) {
        m_file->Close();
        m_directory.clear();
        return err;
    };
    uint8_t bytes[kHeadSize];
    uint32_t fileSize = 0;
    if (ErrorCode err = m_file->GetSize(&fileSize))
        return fail(err);
    if (ErrorCode err = m_file->Read(bytes, 4))
        return fail(err);
    uint32_t directoryOffset = ReadLE32(bytes);
    // The offset word itself takes bytes 0 to 3, so no directory can start there.
    if (directoryOffset < 4)
        return fail(kErrBadFormat);
    // A directory that lies past the file's end is a read that comes up short; it is
    // answered before anything is read or allocated for it.
    if (uint64_t(directoryOffset) + kHeadSize > fileSize)
        return fail(kErrShortTransfer);
    if (ErrorCode err = m_file->Seek(static_cast<int32_t>(directoryOffset), File::kFromStart))
        return fail(err);
    if (ErrorCode err = m_file->Read(bytes, kHeadSize))
        return fail(err);
    if (ReadLE16(bytes) != kVersion)
        return fail(kErrBadFormat);
    uint32_t directorySize = ReadLE32(bytes + 4);
    if (directorySize < kHeadSize)
        return fail(kErrBadFormat);
    if (uint64_t(directoryOffset) + directorySize > fileSize)
        return fail(kErrShortTransfer);
    m_directory.resize(directorySize);
    // Goes back over the head already read: m_directory holds it too, and all offsets into the
    // directory count from the head's first byte.
    if (ErrorCode err = m_file->Seek(static_cast<int32_t>(directoryOffset), File::kFromStart))
        return fail(err);
    if (ErrorCode err = m_file->Read(m_directory.data(), directorySize))
        return fail(err);
    if (ErrorCode err = CheckLibraryDirectory(m_directory.data(), m_directory.size(), directoryOffset))
        return fail(err);
    m_directoryOffset = directoryOffset;
    m_open = true;
    return kNoError;
}

ErrorCode Library::Close()
{
    if (!m_open)
        return kErrNotOpen;
    // The directory is dropped after the file has closed, so a failed close leaves the library
    // usable and Close can be called again.
    if (ErrorCode err = m_file->Close())
        return err;
    m_open = false;
    m_directory.clear();
    m_directory.shrink_to_fit();
    m_directoryOffset = 0;
    return kNoError;
}

ErrorCode Library::Create(uint16_t value)
{
    if (m_open)
        return kErrFileExists;
    if (ErrorCode err = m_file->Create(File::kReadWrite, MakeTypeCode("Ovk "), MakeTypeCode("Ovk ")))
        return err;
    // The whole empty archive is 16 bytes: the offset word, 4, and a 12-byte head with the size 12
    // and no groups.
    uint8_t bytes[4 + kHeadSize] = {};
    WriteLE32(bytes, 4);
    WriteLE16(bytes + 4, kVersion);
    WriteLE16(bytes + 6, value);
    WriteLE32(bytes + 8, kHeadSize);
    WriteLE32(bytes + 12, 0);
    ErrorCode err = m_file->Write(bytes, sizeof bytes);
    ErrorCode closed = m_file->Close();
    // The write's error comes before the close's, and either one removes the incomplete file.
    if (!err)
        err = closed;
    if (err)
        m_file->Delete();
    return err;
}

ErrorCode Library::GetValue(uint16_t* valueOut)
{
    if (!m_open)
        return kErrNotOpen;
    *valueOut = ReadLE16(m_directory.data() + 2);
    return kNoError;
}

ErrorCode Library::GetFileName(char* buffer, uint32_t bufferSize)
{
    String name;
    if (ErrorCode err = GetFileName(name))
        return err;
    if (!buffer || bufferSize < name.Length() + 1)
        return kErrGeneric;
    std::memcpy(buffer, name.CStr(), name.Length() + 1);
    return kNoError;
}

ErrorCode Library::GetFileName(String& out)
{
    if (!m_file)
        return kErrGeneric;
    return m_file->GetLeafName(out);
}

// Answers the offset of the group's head, or 0 when the type is absent; 0 cannot be a group
// because the first one starts at 12. The type must already be upper-cased, as the comparison is
// exact.
size_t Library::FindGroup(TypeCode upperType) const
{
    uint32_t groups = ReadLE32(m_directory.data() + 8);
    size_t at = kHeadSize;
    for (uint32_t g = 0; g < groups; ++g) {
        if (ReadLE32(m_directory.data() + at) == upperType)
            return at;
        at += ReadLE32(m_directory.data() + at + 4);
    }
    return 0;
}

// groupAt stays set when the group exists but the name does not, which tells Add to extend that
// group instead of starting another.
Library::EntryRef Library::FindEntry(TypeCode type, const char* name, size_t nameLength) const
{
    EntryRef ref;
    ref.groupAt = FindGroup(UpperTypeCode(type));
    if (!ref.groupAt)
        return ref;
    const uint8_t* group = m_directory.data() + ref.groupAt;
    uint32_t entries = ReadLE32(group + 8);
    size_t at = ref.groupAt + kGroupHeadSize;
    for (uint32_t e = 0; e < entries; ++e) {
        const uint8_t* entry = m_directory.data() + at;
        uint8_t length = entry[8];
        // Names of different length never match, even if the collation would call them equal. This
        // lets Add overwrite a matching entry in place, since equal name lengths give equal entry
        // sizes.
        if (length == nameLength &&
            CollatedEqual(reinterpret_cast<const char*>(entry + 9), length, name, static_cast<uint32_t>(nameLength))) {
            ref.entryAt = at;
            return ref;
        }
        at += EntrySize(length);
    }
    return ref;
}

// Both outs are set before the open check. The extension comes from the name passed in, not from
// the archive, so it is filled in on failure too.
ErrorCode Library::Find(TypeCode type, const char* name, uint32_t* sizeOut, TypeCode* extensionOut)
{
    if (sizeOut)
        *sizeOut = 0;
    if (extensionOut)
        *extensionOut = ExtensionCode(name);
    if (!m_open)
        return kErrNotOpen;
    EntryRef ref = FindEntry(type, name, std::strlen(name));
    if (!ref.entryAt)
        return kErrNoSuchEntry;
    if (sizeOut)
        *sizeOut = ReadLE32(m_directory.data() + ref.entryAt + 4);
    return kNoError;
}

bool Library::Has(TypeCode type, const char* name)
{
    return Find(type, name, nullptr, nullptr) == kNoError;
}

ErrorCode Library::Read(TypeCode type, const char* name, uint32_t bufferSize, void* buffer)
{
    if (!m_open)
        return kErrNotOpen;
    EntryRef ref = FindEntry(type, name, std::strlen(name));
    if (!ref.entryAt)
        return kErrNoSuchEntry;
    uint32_t offset = ReadLE32(m_directory.data() + ref.entryAt);
    uint32_t size = ReadLE32(m_directory.data() + ref.entryAt + 4);
    // Checked before the file is touched, so the buffer is left as it was. An entry of size 0
    // skips the file's Read.
    if (bufferSize < size)
        return kErrBufferTooSmall;
    if (ErrorCode err = m_file->Seek(static_cast<int32_t>(offset), File::kFromStart))
        return err;
    return size ? m_file->Read(buffer, size) : kNoError;
}

// In an empty archive, 100 bytes under a name of 3 go to offset 4 and the directory moves to 104.
// It grows from 12 to 36 bytes by a group head of 12 and an entry of 12, so the file ends at 140.
ErrorCode Library::Add(TypeCode type, const char* name, uint32_t size, const void* data)
{
    if (!m_open)
        return kErrNotOpen;
    size_t nameLength = std::strlen(name);
    if (nameLength == 0 || nameLength > kMaxNameLength)
        return kErrGeneric;
    size_t entrySize = EntrySize(nameLength);
    // The data and the grown directory must stay addressable by 32-bit offsets.
    if (uint64_t(m_directoryOffset) + size + m_directory.size() + kGroupHeadSize + entrySize >
        std::numeric_limits<uint32_t>::max())
        return kErrDiskFull;
    // The file stays in kReadWrite afterwards, so later calls skip this. If it cannot be opened
    // for writing, it is opened for reading again and lookups go on; if that fails as well, the
    // library counts as closed.
    if (m_file->Mode() != File::kReadWrite) {
        m_file->Close();
        if (ErrorCode err = m_file->Open(File::kReadWrite)) {
            if (m_file->Open(File::kRead) != kNoError) {
                m_open = false;
                m_directory.clear();
            }
            return err;
        }
    }

    std::vector<uint8_t> entry(entrySize, 0);
    // The new data starts where the directory stands now, so this must be taken before
    // m_directoryOffset moves on.
    WriteLE32(entry.data(), m_directoryOffset);
    WriteLE32(entry.data() + 4, size);
    entry[8] = static_cast<uint8_t>(nameLength);
    std::memcpy(entry.data() + 9, name, nameLength);

    EntryRef ref = FindEntry(type, name, nameLength);
    uint8_t* head = m_directory.data();
    if (ref.entryAt) {
        // The spelling of the name is replaced along with the offset and size; no count or group
        // size changes.
        std::memcpy(m_directory.data() + ref.entryAt, entry.data(), entrySize);
    } else if (ref.groupAt) {
        size_t groupAt = ref.groupAt;
        size_t groupEnd = groupAt + ReadLE32(head + groupAt + 4);
        // Later groups shift back, which is harmless because they are found by walking and no
        // offset to them is stored. The insert may move the vector's memory, so pointers into it,
        // head included, must be taken anew afterwards.
        m_directory.insert(m_directory.begin() + static_cast<std::ptrdiff_t>(groupEnd), entry.begin(), entry.end());
        uint8_t* group = m_directory.data() + groupAt;
        WriteLE32(group + 4, ReadLE32(group + 4) + static_cast<uint32_t>(entrySize));
        WriteLE32(group + 8, ReadLE32(group + 8) + 1);
    } else {
        uint8_t groupHead[kGroupHeadSize];
        WriteLE32(groupHead, UpperTypeCode(type));
        WriteLE32(groupHead + 4, static_cast<uint32_t>(kGroupHeadSize + entrySize));
        WriteLE32(groupHead + 8, 1);
        m_directory.insert(m_directory.end(), groupHead, groupHead + kGroupHeadSize);
        m_directory.insert(m_directory.end(), entry.begin(), entry.end());
        WriteLE32(m_directory.data() + 8, ReadLE32(m_directory.data() + 8) + 1);
    }
    // Must equal the vector's size in every case above, or the next Open rejects the archive.
    WriteLE32(m_directory.data() + 4, static_cast<uint32_t>(m_directory.size()));

    uint32_t dataOffset = m_directoryOffset;
    m_directoryOffset += size;
    ErrorCode result = m_file->Seek(static_cast<int32_t>(dataOffset), File::kFromStart);
    if (!result && size)
        result = m_file->Write(data, size);
    // Written even after a failed data write, since the data may already have covered the old
    // directory in the file. The earlier error is the one answered.
    ErrorCode written = WriteDirectory();
    return result ? result : written;
}

// Expects m_directoryOffset and the directory to be up to date. The offset word is written last,
// once the directory it points to is in place. Add never lowers the offset or shortens the
// directory, so the file needs no cutting.
ErrorCode Library::WriteDirectory()
{
    if (ErrorCode err = m_file->Seek(static_cast<int32_t>(m_directoryOffset), File::kFromStart))
        return err;
    if (ErrorCode err = m_file->Write(m_directory.data(), static_cast<uint32_t>(m_directory.size())))
        return err;
    uint8_t offset[4];
    WriteLE32(offset, m_directoryOffset);
    if (ErrorCode err = m_file->Seek(0, File::kFromStart))
        return err;
    return m_file->Write(offset, 4);
}

// The new File has its own position, so reading through it does not disturb the library's. It is
// not moved to the entry: the caller seeks to the offset, and gets the size from Find.
ErrorCode Library::OpenEntryFile(TypeCode type, const char* name, std::unique_ptr<File>& fileOut, uint32_t* offsetOut)
{
    fileOut.reset();
    if (offsetOut)
        *offsetOut = 0;
    if (!m_open)
        return kErrNotOpen;
    EntryRef ref = FindEntry(type, name, std::strlen(name));
    if (!ref.entryAt)
        return kErrNoSuchEntry;
    auto file = std::make_unique<File>(m_file->Path());
    if (ErrorCode err = file->Open(File::kRead))
        return err;
    if (offsetOut)
        *offsetOut = ReadLE32(m_directory.data() + ref.entryAt);
    fileOut = std::move(file);
    return kNoError;
}

// Takes ownership, so the File is destroyed on return; null is accepted.
ErrorCode Library::CloseEntryFile(std::unique_ptr<File> file)
{
    if (file && file->IsOpen())
        file->Close();
    return kNoError;
}

// A type without a group is no error: the list stays as it was. Names are added to whatever the
// list already holds.
ErrorCode Library::GetNames(TypeCode type, LinkedOrderedList& names)
{
    if (!m_open)
        return kErrNotOpen;
    size_t groupAt = FindGroup(UpperTypeCode(type));
    if (!groupAt)
        return kNoError;
    uint32_t entries = ReadLE32(m_directory.data() + groupAt + 8);
    size_t at = groupAt + kGroupHeadSize;
    for (uint32_t e = 0; e < entries; ++e) {
        const uint8_t* entry = m_directory.data() + at;
        // The length must be passed, as a name need not end in a zero byte: one of 3 characters
        // fills its 12-byte entry completely.
        names.Insert(new String(entry + 9, entry[8]));
        at += EntrySize(entry[8]);
    }
    return kNoError;
}

ErrorCode Library::GetTypes(LinkedIntOrderedList& types)
{
    if (!m_open)
        return kErrNotOpen;
    uint32_t groups = ReadLE32(m_directory.data() + 8);
    size_t at = kHeadSize;
    for (uint32_t g = 0; g < groups; ++g) {
        // A type whose first byte is 0x80 or above becomes a negative number in the list; casting
        // it back to TypeCode restores it.
        types.Insert(static_cast<int32_t>(ReadLE32(m_directory.data() + at)));
        at += ReadLE32(m_directory.data() + at + 4);
    }
    return kNoError;
}
