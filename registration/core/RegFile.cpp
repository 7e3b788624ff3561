/*
 * Loads the registration data file into global fields and per-product sections, and writes them
 * back as one sequence of records. The constructor makes sure the file exists, Read parses it, the
 * merge methods bring in new values, and Write serialises everything through Records.
 * FindOrAddSection serves both parsing and merging, and it also sets the current product that the
 * next write stores. Once a read finds the file damaged or too large, m_keepFile blocks writing
 * for the rest of the object's life.
 */
#include "registration/core/RegFile.h"

#include "registration/core/WholeFile.h"

#include "platform/ByteOrder.h"
#include "platform/UserFolders.h"
#include "platform/WriterLock.h"

namespace {

// How long a write waits for another writer of the file.
constexpr int kLockWaitMilliseconds = 10000;

enum RecordType : uint16_t {
    kFieldRecord = 1,
    kVersionRecord = 2,
    kSectionBeginRecord = 3,
    kSectionEndRecord = 4,
    kProductRecord = 5,
};

constexpr uint16_t kFileVersion = 256;
constexpr size_t kHeaderSize = 4;

const FieldCode kManufacturerCode{"MFGR"};

// The shortest record of each type that holds its data.
size_t MinimumLength(uint16_t type)
{
    // These minimums keep the parser's fixed offsets inside the record. The product record needs
    // only 8 bytes because just its code is read; the 16 bytes after it are skipped.
    switch (type) {
    case kFieldRecord: return 8;
    case kVersionRecord: return 6;
    case kSectionBeginRecord: return 12;
    case kProductRecord: return 8;
    default: return kHeaderSize;
    }
}

void AppendHeader(std::vector<uint8_t>& out, uint16_t type, size_t length)
{
    uint8_t header[kHeaderSize];
    WriteLE16(header, type);
    WriteLE16(header + 2, static_cast<uint16_t>(length));
    out.insert(out.end(), header, header + kHeaderSize);
}

void AppendCode(std::vector<uint8_t>& out, const FieldCode& code)
{
    out.insert(out.end(), code.Data(), code.Data() + 4);
}

void AppendField(std::vector<uint8_t>& out, const Field& field)
{
    const LStr255& value = field.Value();
    // At most 8 + 255 = 263, so the total fits the 16-bit length of the header.
    AppendHeader(out, kFieldRecord, 8 + value.Length());
    AppendCode(out, field.GetCode());
    out.insert(out.end(), value.Content(), value.Content() + value.Length());
}

// A field's value read as a code: its first four bytes, zero bytes where it is shorter.
FieldCode ValueCode(const FieldList& fields, const FieldCode& code)
{
    FieldCode result;
    result.SetFromPascal(fields.GetValue(code).Pascal());
    return result;
}

std::string DefaultPath()
{
    // The name is appended directly, so the folder has to end with its own separator.
    return platform::RegistrationDataFolder() + "Kestrane.dat";
}

} // namespace

RegFile::RegFile() : RegFile(DefaultPath()) {}

RegFile::RegFile(std::string path) : SmartFile(std::move(path))
{
    m_writable = true;
    if (Check())
        return;
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0: the folder is empty
    // and none is created.
    std::string folder = m_path.substr(0, m_path.find_last_of("/\\") + 1);
    if (!folder.empty())
        platform::CreateFolderPath(folder);
    if (m_file.Create(m_path, platform::FileAccess::ReadWrite, true) == platform::FileError::None)
        m_file.Close();
    Check();
}

RegFile::ReadResult RegFile::Read()
{
    if (m_file.Open(m_path, platform::FileAccess::Read) != platform::FileError::None)
        return ReadResult::Unreadable;
    uint64_t size = 0;
    if (m_file.Size(&size) != platform::FileError::None) {
        m_file.Close();
        return ReadResult::Unreadable;
    }
    // Checked before the buffer is allocated, so the size in the file system cannot demand more
    // than the limit.
    if (size > kMaxFileSize) {
        m_file.Close();
        m_keepFile = true;
        return ReadResult::TooLarge;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    size_t done = 0;
    platform::FileError err = m_file.Read(bytes.data(), bytes.size(), &done);
    m_file.Close();
    if (err != platform::FileError::None)
        return ReadResult::Unreadable;
    // The read may deliver fewer bytes than the size promised; only those that arrived are parsed.
    bytes.resize(done);
    return ReadRecords(bytes);
}

RegFile::ReadResult RegFile::ReadRecords(const std::vector<uint8_t>& bytes)
{
    // Field records carry no owner of their own: they go to whichever list the latest section
    // record selected, starting with the global one.
    FieldList* current = &m_global;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t left = bytes.size() - at;
        if (left < kHeaderSize) {
            m_keepFile = true;
            return ReadResult::Damaged;
        }
        const uint8_t* record = bytes.data() + at;
        uint16_t type = ReadLE16(record);
        size_t length = ReadLE16(record + 2);
        // The minimum is at least the 4-byte header, so each accepted record moves the position
        // forward and the loop ends. It also keeps length - 8 from wrapping for fields: a 3-byte
        // value has length 11.
        if (length < MinimumLength(type) || length > left) {
            m_keepFile = true;
            return ReadResult::Damaged;
        }
        switch (type) {
        case kFieldRecord:
            current->Set(FieldCode::FromBytes(record + 4), record + 8, length - 8);
            break;
        case kVersionRecord:
            m_version = ReadLE16(record + 4);
            break;
        case kSectionBeginRecord:
            // The pointer stays good while later sections are added, because the vector holds
            // pointers to the lists. This call also changes the current product, so after a read
            // it is that of the last section.
            current = &FindOrAddSection(FieldCode::FromBytes(record + 4), FieldCode::FromBytes(record + 8));
            break;
        case kSectionEndRecord:
            current = &m_global;
            break;
        case kProductRecord:
            m_fileProduct = FieldCode::FromBytes(record + 4);
            break;
        // An unknown type is passed over by its length, so the records after it are still read.
        default:
            break;
        }
        at += length;
    }
    return ReadResult::Ok;
}

std::vector<uint8_t> RegFile::Records() const
{
    std::vector<uint8_t> out;
    AppendHeader(out, kVersionRecord, 6);
    uint8_t version[2];
    // The version written is the constant, whatever version was read from the file.
    WriteLE16(version, kFileVersion);
    out.insert(out.end(), version, version + 2);
    AppendHeader(out, kProductRecord, 24);
    // The next run reads this as m_fileProduct, which SameProductAsLastRun compares with the
    // product then current.
    AppendCode(out, m_currentProduct);
    out.insert(out.end(), 16, 0);
    for (const auto& section : m_sections) {
        if (!section->Find(kManufacturerCode) || !section->Find(kProductCode))
            continue;
        AppendHeader(out, kSectionBeginRecord, 12);
        AppendCode(out, ValueCode(*section, kManufacturerCode));
        AppendCode(out, ValueCode(*section, kProductCode));
        for (size_t i = 0; i < section->Count(); ++i)
            AppendField(out, section->At(i));
        AppendHeader(out, kSectionEndRecord, kHeaderSize);
    }
    // The global fields follow the last section end, so no section is open when they are read
    // back.
    for (size_t i = 0; i < m_global.Count(); ++i)
        AppendField(out, m_global.At(i));
    return out;
}

bool RegFile::Write()
{
    if (m_keepFile || !Check() || !m_writable)
        return false;
    // Built before the lock is taken, so other writers wait only for the file work.
    std::vector<uint8_t> records = Records();
    // Other writers of the file (another copy of the program) wait for this one, as the
    // writers of the record files do.
    platform::WriterLock lock;
    if (lock.Acquire(m_path, kLockWaitMilliseconds) != platform::FileError::None)
        return false;
    // The file holds the owner's personal data.
    return WriteWholeFile(m_path, records.data(), records.size(), true);
}

void RegFile::MergeIntoGlobal(const FieldList& fields)
{
    for (size_t i = 0; i < fields.Count(); ++i)
        m_global.SetPascal(fields.At(i).GetCode(), fields.At(i).Value().Pascal());
}

FieldList& RegFile::FindOrAddSection(const FieldCode& manufacturer, const FieldCode& product)
{
    m_currentProduct = product;
    for (const auto& section : m_sections) {
        if (ValueCode(*section, kManufacturerCode) == manufacturer && ValueCode(*section, kProductCode) == product)
            return *section;
    }
    // The new section gets both codes at once; without them later searches would miss it and
    // Records would leave it out.
    auto section = std::make_unique<FieldList>();
    section->Set(kManufacturerCode, manufacturer.Data(), 4);
    section->Set(kProductCode, product.Data(), 4);
    m_sections.push_back(std::move(section));
    return *m_sections.back();
}

void RegFile::MergeIntoSection(const FieldList& fields)
{
    if (!fields.Find(kManufacturerCode) || !fields.Find(kProductCode))
        return;
    FieldList& section = FindOrAddSection(ValueCode(fields, kManufacturerCode), ValueCode(fields, kProductCode));
    // The merge may replace a 4-byte "MFGR" with a longer value such as "ACMECORP". The section is
    // still found, since only the first four bytes are compared.
    section.Merge(&fields);
}
