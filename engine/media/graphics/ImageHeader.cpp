/*
 * Image headers are translated between a fixed little-endian byte layout and a struct, one byte at
 * a time, so neither the host's byte order nor the buffer's alignment matters. Reading and writing
 * use the same offsets and must be changed together. The pixel field can also be read or replaced
 * alone in a header that stays in its block.
 */
#include "engine/media/graphics/ImageHeader.h"

namespace {

uint16_t Read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Read32(const uint8_t* p)
{
    // Each byte is widened before its shift, as a top byte of 128 or more would otherwise reach
    // the sign bit of an int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void Write16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Write32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i, v >>= 8)
        p[i] = static_cast<uint8_t>(v);
}

} // namespace

ErrorCode ReadImageHeader(const uint8_t* bytes, size_t size, ImageHeader& out)
{
    // On failure out is left untouched. Only the length is checked here; the values are for the
    // caller to judge.
    if (!bytes || size < ImageHeader::kSize)
        return kErrBadFormat;
    out.kind = bytes[0];
    out.formatFlags = bytes[1];
    out.drawFlags = static_cast<int16_t>(Read16(bytes + 2));
    out.x = static_cast<int16_t>(Read16(bytes + 4));
    out.y = static_cast<int16_t>(Read16(bytes + 6));
    out.fullWidth = static_cast<int16_t>(Read16(bytes + 8));
    out.fullHeight = static_cast<int16_t>(Read16(bytes + 10));
    out.paletteCrc = Read32(bytes + 12);
    out.storedAddress = Read32(bytes + 16);
    out.width = Read32(bytes + 20);
    out.height = Read32(bytes + 24);
    out.bytesPerPixel = Read32(bytes + 28);
    // The conversion to signed restores negative strides, which mark rows stored bottom-up.
    out.stride = static_cast<int32_t>(Read32(bytes + 32));
    return kNoError;
}

// The caller must provide ImageHeader::kSize bytes. Signed fields pass through unsigned types of
// equal width, so their bits survive a round trip.
void WriteImageHeader(const ImageHeader& header, uint8_t* out)
{
    out[0] = header.kind;
    out[1] = header.formatFlags;
    Write16(out + 2, static_cast<uint16_t>(header.drawFlags));
    Write16(out + 4, static_cast<uint16_t>(header.x));
    Write16(out + 6, static_cast<uint16_t>(header.y));
    Write16(out + 8, static_cast<uint16_t>(header.fullWidth));
    Write16(out + 10, static_cast<uint16_t>(header.fullHeight));
    Write32(out + 12, header.paletteCrc);
    Write32(out + 16, header.storedAddress);
    Write32(out + 20, header.width);
    Write32(out + 24, header.height);
    Write32(out + 28, header.bytesPerPixel);
    Write32(out + 32, static_cast<uint32_t>(header.stride));
}

// Patches one field in place and leaves the rest of the header as it is.
void SetImagePixelOffset(uint8_t* header, uint32_t offset)
{
    Write32(header + kImagePixelFieldOffset, offset);
}

uint32_t ImagePixelOffset(const uint8_t* header)
{
    return Read32(header + kImagePixelFieldOffset);
}
