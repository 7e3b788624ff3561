/*
 * Decodes uncompressed bitmaps into opaque 32-bit pixels, top row first. Loading by name or number
 * reads a whole file, LoadFile strips the file header, and LoadPacked does the parsing. Its checks
 * run in stages, each making the next read or subtraction valid, and the members are filled only
 * after the last check has passed. Each load clears the old bitmap first, so a rejected one leaves
 * the object empty.
 */
#include "registration/graphics/Dib.h"

#include "platform/ByteOrder.h"
#include "platform/FileSystem.h"

namespace {

constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kLargestHeaderSize = 124;  // the fifth version of the header
constexpr size_t kFileHeaderSize = 14;
constexpr uint64_t kMaxFileBytes = 256u << 20;

// A static inside a function is built at its first use, so the folder can be set or read even
// while other globals are still being constructed.
std::string& Folder()
{
    static std::string folder;
    return folder;
}

int32_t ReadLE32Signed(const uint8_t* p)
{
    return static_cast<int32_t>(ReadLE32(p));
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    platform::NativeFile file;
    uint64_t size = 0;
    // The size is checked before the buffer is made, so a file over 256 MiB costs no memory. A
    // short read counts as a failure.
    if (file.Open(path, platform::FileAccess::Read) != platform::FileError::None ||
        file.Size(&size) != platform::FileError::None || size > kMaxFileBytes)
        return false;
    bytes.resize(static_cast<size_t>(size));
    size_t done = 0;
    return file.Read(bytes.data(), bytes.size(), &done) == platform::FileError::None && done == bytes.size();
}

// The index of pixel x in a row of 1, 4 or 8 bits a pixel (the high bits first).
unsigned IndexAt(const uint8_t* row, int x, int bits)
{
    switch (bits) {
    // At 1 bit, x = 10 lies in byte 1 and is shifted right by 7 - 2 = 5; at 4 bits, x = 3 is the
    // low half of byte 1.
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1u;
    case 4: return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xFu;
    default: return row[x];
    }
}

} // namespace

void SetBitmapFolder(const std::string& folder)
{
    Folder() = folder;
}

const std::string& BitmapFolder()
{
    return Folder();
}

// The width of 0 is what IsLoaded takes as "nothing loaded".
void CDIB::Clear()
{
    m_width = 0;
    m_height = 0;
    m_pixels.clear();
    m_colors.clear();
}

bool CDIB::Load(const std::string& name)
{
    Clear();
    std::string folder = Folder();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    std::vector<uint8_t> bytes;
    // A name with a slash or backslash is refused, so a name can only mean a file directly in the
    // bitmap folder.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        !ReadWholeFile(folder + name + ".bmp", bytes))
        return false;
    return LoadFile(bytes.data(), bytes.size()) == DibError::None;
}

bool CDIB::Load(int number)
{
    return Load(std::to_string(number));
}

DibError CDIB::LoadFile(const uint8_t* data, size_t size)
{
    Clear();
    if (size < kFileHeaderSize)
        return DibError::Truncated;
    if (data[0] != 'B' || data[1] != 'M')
        return DibError::BadHeader;
    return LoadPacked(data + kFileHeaderSize, size - kFileHeaderSize);
}

DibError CDIB::LoadPacked(const uint8_t* data, size_t size)
{
    Clear();
    if (size < 4)
        return DibError::Truncated;
    const uint32_t headerSize = ReadLE32(data);
    if (headerSize != kCoreHeaderSize && (headerSize < kInfoHeaderSize || headerSize > kLargestHeaderSize))
        return DibError::BadHeader;
    if (size < headerSize)
        return DibError::Truncated;

    int64_t width = 0, height = 0;
    unsigned planes = 0, bits = 0;
    uint64_t colors = 0;
    size_t entrySize = 0;
    bool topDown = false;
    if (headerSize == kCoreHeaderSize) {
        width = ReadLE16(data + 4);
        height = ReadLE16(data + 6);
        planes = ReadLE16(data + 8);
        bits = ReadLE16(data + 10);
        colors = bits <= 8 ? (uint64_t{1} << bits) : 0;
        entrySize = 3;
    } else {
        width = ReadLE32Signed(data + 4);
        height = ReadLE32Signed(data + 8);
        planes = ReadLE16(data + 12);
        bits = ReadLE16(data + 14);
        if (ReadLE32(data + 16) != 0)
            return DibError::Unsupported;
        uint32_t used = ReadLE32(data + 32);
        // A count of 0 stands for the full table of the depth: 256 entries for 8 bits, none for
        // 24.
        colors = used != 0 ? used : bits <= 8 ? (uint64_t{1} << bits) : 0;
        entrySize = 4;
        if (height < 0) {
            topDown = true;
            // The height is held in 64 bits, so even the lowest 32-bit value can be negated
            // without overflow.
            height = -height;
        }
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        return DibError::Unsupported;
    if (planes != 1 || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return DibError::BadHeader;

    // The entry count comes from the data and can reach 4294967295; times 4 it still fits 64 bits.
    // The header was found to fit above, so the subtraction below cannot wrap.
    const uint64_t tableBytes = colors * entrySize;
    if (tableBytes > size - headerSize)
        return DibError::Truncated;
    // Rows are padded to whole groups of four bytes: 10 pixels of 24 bits are 240 bits, and (240 +
    // 31) / 32 * 4 = 32 bytes.
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    const uint64_t pixelOffset = headerSize + tableBytes;
    if (rowBytes * static_cast<uint64_t>(height) > size - pixelOffset)
        return DibError::Truncated;

    const uint8_t* table = data + headerSize;
    // Entries are stored blue, green, red. A table in a 24-bit bitmap is not kept, but pixelOffset
    // still steps over it.
    for (uint64_t i = 0; i < colors && bits <= 8; ++i) {
        const uint8_t* entry = table + i * entrySize;
        m_colors.push_back(0xFF000000u | (uint32_t{entry[2]} << 16) | (uint32_t{entry[1]} << 8) | entry[0]);
    }

    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_pixels.assign(static_cast<size_t>(m_width) * m_height, 0xFF000000u);
    for (int r = 0; r < m_height; ++r) {
        const uint8_t* row = data + pixelOffset + rowBytes * r;
        // With 5 bottom-up rows, the first row of the data (r = 0) goes to output row 4.
        uint32_t* out = m_pixels.data() + static_cast<size_t>(topDown ? r : m_height - 1 - r) * m_width;
        for (int x = 0; x < m_width; ++x) {
            if (bits == 24) {
                const uint8_t* p = row + 3 * x;
                out[x] = 0xFF000000u | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
            } else {
                unsigned index = IndexAt(row, x, static_cast<int>(bits));
                out[x] = index < m_colors.size() ? m_colors[index] : 0xFF000000u;
            }
        }
    }
    return DibError::None;
}

void CDIB::Draw(DibCanvas& canvas, int width, int height) const
{
    if (IsLoaded())
        canvas.DrawDib(*this, 0, 0, width, height);
}
