/*
 * Archive entries become resource blocks ready for use: colour tables widen to four bytes an
 * entry, pictures are copied or decoded, and animations are rebuilt frame by frame. Each converter
 * reads headers first, checks their claims, allocates a zeroed block, fills it and only then hands
 * it over. A holder owns the block until that last step, so an early return frees it and leaves
 * the caller's size unchanged. For animations the file position is shared state: after the frame
 * table, frames and shared pixels are read in sequence without seeking.
 */
#include "engine/media/graphics/ImageConverters.h"

#include "engine/core/ByteOrder.h"
#include "engine/core/File.h"
#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/core/ResourceBlock.h"
#include "engine/media/graphics/ImageCodecs.h"
#include "engine/media/graphics/ImageHeader.h"
#include "engine/media/graphics/PoolBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Large entries are read in pieces of this size.
constexpr uint32_t kReadPiece = 102400;
// No converted picture or animation of the game comes near this; a larger claim is
// damage, refused before anything is allocated for it.
constexpr uint64_t kMaxConvertedSize = 64u << 20;
// Images larger than this on either axis cannot be drawn (sizes are 16-bit).
constexpr uint32_t kMaxImageExtent = 0x7FFF;

// The code here uses the frame count at byte 0, the converted size at 4, the animation kind at 12,
// and the shared block's offset and size at 16 and 20.
constexpr size_t kAnimHeaderSize = 24;
// Two 32-bit words: the frame's offset, where 0 means that it has no data of its own, and its
// size.
constexpr size_t kFrameEntrySize = 8;

// Lets a unique_ptr give the block back through the resource system instead of delete.
struct ResourceReleaser {
    void operator()(void* data) const { ReleaseResource(data); }
};
using ResourceHolder = std::unique_ptr<uint8_t, ResourceReleaser>;

// Clearing the block gives defined contents to bytes that no later step writes, such as row
// padding or a gap before shared pixels.
ErrorCode NewResource(uint64_t size, ResourceHolder& out)
{
    // The 64-bit size is compared before it is narrowed, so a huge claim cannot wrap into a small
    // allocation.
    if (size > kMaxConvertedSize)
        return kErrBadFormat;
    void* data = nullptr;
    if (ErrorCode err = AllocateResourceBlock(static_cast<uint32_t>(size), &data))
        return err;
    std::memset(data, 0, static_cast<size_t>(size));
    out.reset(static_cast<uint8_t*>(data));
    return kNoError;
}

// A count of 250000 is read as 102400, 102400 and 45200 bytes; a count of 0 succeeds without
// touching the file.
ErrorCode ReadPieces(File& file, uint8_t* out, uint32_t count)
{
    while (count > 0) {
        uint32_t piece = std::min(count, kReadPiece);
        if (ErrorCode err = file.Read(out, piece))
            return err;
        out += piece;
        count -= piece;
    }
    return kNoError;
}

// Leaves the file just past the bytes read, which the animation code relies on for its next read.
ErrorCode ReadAt(File& file, uint32_t offset, uint8_t* out, uint32_t count)
{
    if (ErrorCode err = file.Seek(static_cast<int32_t>(offset), File::kFromStart))
        return err;
    return ReadPieces(file, out, count);
}

uint64_t RowBytes(const ImageHeader& header)
{
    // Widened first, because the magnitude of the lowest 32-bit value does not fit in 32 bits.
    return static_cast<uint64_t>(std::llabs(static_cast<long long>(header.stride)));
}

// Also keeps later arithmetic in range: both sizes convert to int32_t unchanged, and a row size
// times the height fits in 64 bits.
bool SizeIsDrawable(const ImageHeader& header)
{
    return header.width <= kMaxImageExtent && header.height <= kMaxImageExtent;
}

// Raw pixels of the header's depth fit their rows and the available bytes.
bool RawPixelsFit(const ImageHeader& header, uint64_t available)
{
    return SizeIsDrawable(header) && header.bytesPerPixel >= 1 && header.bytesPerPixel <= 4 &&
           RowBytes(header) >= static_cast<uint64_t>(header.width) * header.bytesPerPixel &&
           RowBytes(header) * header.height <= available;
}

// Kinds that keep run-length rows have their row table inside the image's own bytes.
bool RowTableFits(const ImageHeader& header, uint64_t imageBytes)
{
    return SizeIsDrawable(header) && ImageHeader::kSize + 4ull * header.height <= imageBytes;
}

// The offset of the top row of raw pixels that start `start` bytes after the header.
uint32_t RawPixelOffset(const ImageHeader& header, uint32_t start)
{
    // With a negative stride the top row is stored last. For stride -64, height 10 and start 36
    // the offset is 36 + 64 x 9 = 612.
    if (header.stride < 0 && header.height > 0)
        return static_cast<uint32_t>(start + RowBytes(header) * (header.height - 1));
    return start;
}

// The image of a raw 8-bit picture whose header lies at `header`.
DecodeTarget RawTarget(uint8_t* header, const ImageHeader& info)
{
    // Expects a header that passed DecodableTo8 and a block with room for all rows; the
    // negative-stride case is settled by the offset of the top row.
    DecodeTarget target;
    target.pixels = header + RawPixelOffset(info, ImageHeader::kSize);
    target.width = static_cast<int32_t>(info.width);
    target.height = static_cast<int32_t>(info.height);
    target.stride = info.stride;
    return target;
}

// Kinds 1 to 3 decode into 8-bit rows of at least the width.
bool DecodableTo8(const ImageHeader& header)
{
    return SizeIsDrawable(header) && header.bytesPerPixel == 1 && RowBytes(header) >= header.width;
}

// Decodes kinds 1 to 3 of `stored` (the entry, header first) into raw 8-bit pixels
// after the header at `out`, which is 36 + height x |stride| bytes.
ErrorCode DecodeStoredImage(const ImageHeader& header, const uint8_t* stored, uint32_t storedSize, uint8_t* out)
{
    // Callers must have checked the header with DecodableTo8 and the stored size to be at least
    // the header's, or the subtractions below would wrap.
    DecodeTarget target = RawTarget(out, header);
    switch (header.kind) {
    case kImageKindRle:
        return DecodeRunLengthRows(stored + ImageHeader::kSize, storedSize - ImageHeader::kSize, target);
    case kImageKindRows: {
        // The table of 4 bytes a row is skipped rather than used, as the rows are decoded one
        // after another from the first code.
        uint64_t start = ImageHeader::kSize + 4ull * header.height;
        if (start > storedSize)
            return kErrBadFormat;
        return DecodeRunLengthRows(stored + start, storedSize - static_cast<size_t>(start), target);
    }
    case kImageKindBlocks:
        return DecodeBlockImage(stored + ImageHeader::kSize, storedSize - ImageHeader::kSize, target);
    default:
        return kErrBadFormat;
    }
}

// Changes only the bytes in the block. The parsed header keeps its original kind, which
// DecodeStoredImage still needs to choose the decoder.
void MarkRaw(uint8_t* header, const ImageHeader& info)
{
    header[0] = kImageKindRaw;
    SetImagePixelOffset(header, RawPixelOffset(info, ImageHeader::kSize));
}

// On entry size is the stored size, at least that of a header; after decoding it becomes the size
// of the raw picture.
ErrorCode ConvertBmpx(File& file, uint32_t offset, uint32_t& size, ResourceHolder& result)
{
    uint8_t bytes[ImageHeader::kSize];
    if (ErrorCode err = ReadAt(file, offset, bytes, ImageHeader::kSize))
        return err;
    ImageHeader header;
    ReadImageHeader(bytes, sizeof bytes, header);
    // The pixel address field is about to be overwritten with an offset, so a picture that wants
    // to keep it cannot be converted.
    if (header.formatFlags & kImageFormatStoredAddress)
        return kErrBadFormat;

    if (header.kind == kImageKindRaw) {
        // A raw picture keeps the entry's full size, including bytes after its pixels.
        if (!RawPixelsFit(header, size - ImageHeader::kSize))
            return kErrBadFormat;
        if (ErrorCode err = NewResource(size, result))
            return err;
        if (ErrorCode err = ReadAt(file, offset, result.get(), size))
            return err;
        SetImagePixelOffset(result.get(), RawPixelOffset(header, ImageHeader::kSize));
        return kNoError;
    }
    if (header.kind > kImageKindBlocks || !DecodableTo8(header))
        return kErrBadFormat;
    uint64_t outSize = ImageHeader::kSize + RowBytes(header) * header.height;
    if (ErrorCode err = NewResource(outSize, result))
        return err;
    // The compressed entry needs its own buffer because the decoder writes into the result while
    // reading from it.
    PoolBuffer<uint8_t> stored = AllocatePoolBuffer<uint8_t>(size);
    if (!stored)
        return kErrOutOfMemory;
    if (ErrorCode err = ReadAt(file, offset, stored.get(), size))
        return err;
    std::memcpy(result.get(), stored.get(), ImageHeader::kSize);
    // Follows the copy, which would otherwise bring back the stored kind and address.
    MarkRaw(result.get(), header);
    if (ErrorCode err = DecodeStoredImage(header, stored.get(), size, result.get()))
        return err;
    size = static_cast<uint32_t>(outSize);
    return kNoError;
}

// Rows stay compressed, so the entry is loaded straight into the block and checked there; on an
// error the caller's holder frees it.
ErrorCode ConvertBmpc(File& file, uint32_t offset, uint32_t& size, ResourceHolder& result)
{
    if (ErrorCode err = NewResource(size, result))
        return err;
    if (ErrorCode err = ReadAt(file, offset, result.get(), size))
        return err;
    ImageHeader header;
    ReadImageHeader(result.get(), size, header);
    bool kept = header.kind == kImageKindRows || header.kind == kImageKindBlendedRows;
    if ((header.formatFlags & kImageFormatStoredAddress) || !kept || !RowTableFits(header, size))
        return kErrBadFormat;
    // The offset leads past the row table to the first code: 36 + 4 x 100 = 436 for a height of
    // 100.
    SetImagePixelOffset(result.get(), static_cast<uint32_t>(ImageHeader::kSize + 4ull * header.height));
    return kNoError;
}

// The frames of an animation, read one after another from the entry into the block.
class AnimationReader {
public:
    // The block must already hold the header and frame table, and the file must stand at the first
    // byte after that table. entryLeft counts the entry's bytes from there on.
    AnimationReader(File& file, uint8_t* block, uint32_t blockSize, uint32_t entryLeft)
        : m_file(file), m_block(block), m_blockSize(blockSize), m_entryLeft(entryLeft)
    {
        m_kind = ReadLE32(block + 12);
        m_shared = m_kind == 4 || m_kind == 5 || m_kind == 7;
        m_sharedOffset = ReadLE32(block + 16);
        m_sharedSize = ReadLE32(block + 20);
    }

    // Lays frames one after another from position on and moves position to their end. It must run
    // before ReadSharedBlock, which checks against that end.
    ErrorCode ReadFrames(uint32_t count, uint32_t& position)
    {
        m_position = position;
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t* entry = m_block + kAnimHeaderSize + kFrameEntrySize * i;
            // Tested before the offset is overwritten. Such an entry stays as stored, provided its
            // second word is below the frame count, as a frame index must be.
            if (ReadLE32(entry) == 0) {
                if (ReadLE32(entry + 4) >= count)
                    return kErrBadFormat;
                continue;
            }
            WriteLE32(entry, m_position);
            // An empty frame gets a position but no header, and takes no room in the block.
            if (ReadLE32(entry + 4) == 0)
                continue;
            if (ErrorCode err = ReadFrame(entry))
                return err;
        }
        position = m_position;
        return kNoError;
    }

    // The shared pixel block lies after the frames, inside the block.
    ErrorCode ReadSharedBlock(uint32_t& end)
    {
        end = m_position;
        if (!m_shared)
            return kNoError;
        // Completes the check that ReadFrame postponed: an offset before the frames' end, which
        // would have made their pixel offsets wrap, fails the whole conversion. The sum is widened
        // so it cannot wrap either.
        if (m_sharedOffset < m_position || uint64_t{m_sharedOffset} + m_sharedSize > m_blockSize ||
            m_sharedSize > m_entryLeft)
            return kErrBadFormat;
        // The shared bytes directly follow the last frame in the entry, even if the block leaves a
        // gap before them.
        if (ErrorCode err = ReadPieces(m_file, m_block + m_sharedOffset, m_sharedSize))
            return err;
        end = m_sharedOffset + m_sharedSize;
        return kNoError;
    }

private:
    // The 64-bit parameter widens the sum, so a large size cannot wrap past the limit.
    bool Fits(uint64_t bytes) const { return m_position + bytes <= m_blockSize; }

    // Charges each read to the entry's remaining bytes, which keeps a false frame size from
    // reading into whatever follows the entry.
    ErrorCode Take(uint8_t* out, uint32_t count)
    {
        if (count > m_entryLeft)
            return kErrBadFormat;
        m_entryLeft -= count;
        return ReadPieces(m_file, out, count);
    }

    // The header is read directly into its place in the block, and its kind decides how the rest
    // is handled. The position moves on only when the frame is complete.
    ErrorCode ReadFrame(uint8_t* entry)
    {
        uint32_t storedSize = ReadLE32(entry + 4);
        if (storedSize < ImageHeader::kSize || !Fits(ImageHeader::kSize))
            return kErrBadFormat;
        uint8_t* frame = m_block + m_position;
        if (ErrorCode err = Take(frame, ImageHeader::kSize))
            return err;
        ImageHeader header;
        ReadImageHeader(frame, ImageHeader::kSize, header);
        if (header.formatFlags & kImageFormatStoredAddress)
            return kErrBadFormat;
        // Branches off before the stored size is tested against the block, since this kind needs
        // room for its expanded size instead.
        if (header.kind == kImageKindRle)
            return ExpandFrame(entry, frame, header, storedSize);

        // An animation of kind 7 accepts kinds that are refused elsewhere and points its frames at
        // the shared pixels, raw ones included; only kind 1 has already gone its own way.
        bool sharedRows = header.kind == kImageKindSharedRows || header.kind == kImageKindOwnRows || m_kind == 7;
        bool read = header.kind == kImageKindRaw || header.kind == kImageKindRows || header.kind == kImageKindSharedRows ||
                    header.kind == kImageKindOwnRows || m_kind == 7;
        bool needsShared = header.kind == kImageKindSharedRows || header.kind == kImageKindSharedBlendedRows;
        if (!read || (needsShared && !m_shared) || !Fits(storedSize))
            return kErrBadFormat;
        bool fits = header.kind == kImageKindRaw ? RawPixelsFit(header, storedSize - ImageHeader::kSize)
                                                  : RowTableFits(header, storedSize);
        if (!fits)
            return kErrBadFormat;
        uint32_t pixels = ImageHeader::kSize;
        // Offsets count from the frame's own header: a frame at 1000 with shared pixels at 5000
        // gets 4000.
        if (sharedRows && m_shared)
            pixels = m_sharedOffset - m_position;  // checked against the frames' end later
        else if (header.kind == kImageKindRows)
            pixels = static_cast<uint32_t>(ImageHeader::kSize + 4ull * header.height);
        else if (header.kind == kImageKindRaw)
            pixels = RawPixelOffset(header, ImageHeader::kSize);
        SetImagePixelOffset(frame, pixels);
        if (ErrorCode err = Take(frame + ImageHeader::kSize, storedSize - ImageHeader::kSize))
            return err;
        m_position += storedSize;
        return kNoError;
    }

    // A kind-1 frame grows into raw 8-bit pixels; its table entry takes the new size.
    ErrorCode ExpandFrame(uint8_t* entry, uint8_t* frame, const ImageHeader& header, uint32_t storedSize)
    {
        if (!DecodableTo8(header))
            return kErrBadFormat;
        // The expanded size counts against the block while the stored size counts against the
        // entry. A frame of 200 stored bytes with 32 rows of 64 takes 36 + 2048 = 2084 bytes of
        // the block.
        uint64_t frameSize = ImageHeader::kSize + RowBytes(header) * header.height;
        if (!Fits(frameSize))
            return kErrBadFormat;
        uint32_t codeSize = storedSize - ImageHeader::kSize;
        // The stored size against the entry's bytes before anything is allocated for it.
        if (codeSize > m_entryLeft)
            return kErrBadFormat;
        PoolBuffer<uint8_t> stored = AllocatePoolBuffer<uint8_t>(storedSize);
        if (!stored)
            return kErrOutOfMemory;
        std::memcpy(stored.get(), frame, ImageHeader::kSize);
        if (ErrorCode err = Take(stored.get() + ImageHeader::kSize, codeSize))
            return err;
        MarkRaw(frame, header);
        if (ErrorCode err = DecodeStoredImage(header, stored.get(), storedSize, frame))
            return err;
        // Written only after decoding succeeds, and needed because the stored size no longer
        // describes the frame.
        WriteLE32(entry + 4, static_cast<uint32_t>(frameSize));
        m_position += static_cast<uint32_t>(frameSize);
        return kNoError;
    }

    File& m_file;
    uint8_t* m_block;
    uint32_t m_blockSize;
    // Bytes of the entry not yet read; falls by stored sizes.
    uint32_t m_entryLeft;
    // Where the next frame goes in the block; grows by converted sizes, so it can run ahead of the
    // bytes read.
    uint32_t m_position = 0;
    uint32_t m_kind = 0;
    bool m_shared = false;
    uint32_t m_sharedOffset = 0;
    uint32_t m_sharedSize = 0;
};

} // namespace

ErrorCode ConvertPalette(TypeCode type, TypeCode extension, File& file, uint32_t offset, uint32_t& size,
                         void** dataOut)
{
    *dataOut = nullptr;
    if (UpperTypeCode(type) != MakeTypeCode("PALX"))
        return kErrBadFormat;
    TypeCode ext = LowerTypeCode(extension);
    if (ext != MakeTypeCode(".pal") && ext != MakeTypeCode(".act"))
        return kErrGeneric;
    // Asks for at least one byte so that an empty entry does not depend on a zero-sized
    // allocation.
    PoolBuffer<uint8_t> stored = AllocatePoolBuffer<uint8_t>(std::max<uint32_t>(size, 1));
    if (!stored)
        return kErrOutOfMemory;
    if (ErrorCode err = ReadAt(file, offset, stored.get(), size))
        return err;
    // Bytes beyond the last full triple are dropped: 770 bytes give 256 entries and a result of
    // 1024 bytes.
    uint32_t count = size / 3;
    ResourceHolder result;
    if (ErrorCode err = NewResource(4ull * count, result))
        return err;
    for (uint32_t i = 0; i < count; ++i) {
        std::memcpy(result.get() + 4 * i, stored.get() + 3 * i, 3);
        result.get()[4 * i + 3] = 0;
    }
    size = 4 * count;
    *dataOut = result.release();
    return kNoError;
}

ErrorCode ConvertPicture(TypeCode type, TypeCode, File& file, uint32_t offset, uint32_t& size, void** dataOut)
{
    *dataOut = nullptr;
    // Both helpers rely on this: they subtract the header size from the entry size or parse a full
    // header.
    if (size < ImageHeader::kSize)
        return kErrBadFormat;
    ResourceHolder result;
    ErrorCode err = kErrBadFormat;
    // The helpers change this copy, so the caller's size stays as it was on failure.
    uint32_t converted = size;
    if (UpperTypeCode(type) == MakeTypeCode("BMPX"))
        err = ConvertBmpx(file, offset, converted, result);
    else if (UpperTypeCode(type) == MakeTypeCode("BMPC"))
        err = ConvertBmpc(file, offset, converted, result);
    if (err)
        return err;
    size = converted;
    *dataOut = result.release();
    return kNoError;
}

ErrorCode ConvertAnimation(TypeCode type, TypeCode, File& file, uint32_t offset, uint32_t& size, void** dataOut)
{
    *dataOut = nullptr;
    bool anim = UpperTypeCode(type) == MakeTypeCode("ANIM");
    if ((!anim && UpperTypeCode(type) != MakeTypeCode("ANMC")) || size < kAnimHeaderSize)
        return kErrBadFormat;
    uint8_t head[kAnimHeaderSize];
    if (ErrorCode err = ReadAt(file, offset, head, sizeof head))
        return err;
    uint32_t count = ReadLE32(head);
    // Dividing the space instead of multiplying the count avoids overflow: an entry of 100 bytes
    // has room for at most (100 - 24) / 8 = 9 frames.
    if (count > (size - kAnimHeaderSize) / kFrameEntrySize)
        return kErrBadFormat;
    uint32_t tableEnd = static_cast<uint32_t>(kAnimHeaderSize + kFrameEntrySize * count);
    // The header names the block size for one type, leaving room for frames that grow; the other
    // type uses the entry's own size.
    uint32_t blockSize = anim ? ReadLE32(head + 4) : size;
    if (blockSize < tableEnd)
        return kErrBadFormat;
    ResourceHolder result;
    if (ErrorCode err = NewResource(blockSize, result))
        return err;
    // Reads the header again together with the table, which also leaves the file at the first
    // frame for the reader.
    if (ErrorCode err = ReadAt(file, offset, result.get(), tableEnd))
        return err;

    AnimationReader reader(file, result.get(), blockSize, size - tableEnd);
    uint32_t position = tableEnd;
    if (ErrorCode err = reader.ReadFrames(count, position))
        return err;
    uint32_t end = position;
    if (ErrorCode err = reader.ReadSharedBlock(end))
        return err;
    // The reported size ends with the last data placed and may be smaller than the allocated
    // block.
    size = end;
    *dataOut = result.release();
    return kNoError;
}

// Types that share a converter are told apart inside it by their type code, so each pair is
// registered separately.
void RegisterImageConverters()
{
    SetStandardConverter(MakeTypeCode("PALX"), MakeTypeCode(".pal"), ConvertPalette);
    SetStandardConverter(MakeTypeCode("PALX"), MakeTypeCode(".act"), ConvertPalette);
    SetStandardConverter(MakeTypeCode("BMPX"), MakeTypeCode(".bmc"), ConvertPicture);
    SetStandardConverter(MakeTypeCode("BMPC"), MakeTypeCode(".bmc"), ConvertPicture);
    SetStandardConverter(MakeTypeCode("ANIM"), MakeTypeCode(".amc"), ConvertAnimation);
    SetStandardConverter(MakeTypeCode("ANMC"), MakeTypeCode(".amc"), ConvertAnimation);
}
