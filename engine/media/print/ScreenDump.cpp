/*
 * Saves a 16-bit surface as a 24-bit BMP file. SaveImageAsBmp finds a free numbered name and locks
 * the surface, then WriteBmp24 writes the headers and converts one row at a time through a single
 * row buffer. The first error stops the writing and is the one answered, but the file is closed
 * and the surface unlocked on the way out.
 */
#include "engine/media/print/ScreenDump.h"

#include "engine/core/ByteOrder.h"
#include "engine/core/File.h"
#include "engine/core/String.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/PoolBuffer.h"
#include "engine/media/graphics/RawRows.h"
#include "engine/media/graphics/Surface.h"

#include <cstring>

namespace {

// The 14 bytes of the file header and the 40 of the information header; the pixels start right
// behind them.
constexpr uint32_t kHeadersSize = 54;
constexpr uint32_t kPixelsPerMetre = 2835;
// Names longer than a String holds would lose their ends.
constexpr size_t kMaxBaseName = 240;
constexpr int32_t kMaxDumpNumber = 99999;

void WriteHeaders(uint8_t* out, int32_t width, int32_t height, uint32_t imageSize)
{
    // Fields not written below stay zero, among them the compression, which means plain
    // uncompressed pixels. The positive height tells readers that the rows run from the bottom up.
    std::memset(out, 0, kHeadersSize);
    out[0] = 'B';
    out[1] = 'M';
    WriteLE32(out + 2, kHeadersSize + imageSize);
    WriteLE32(out + 10, kHeadersSize);
    WriteLE32(out + 14, 40);
    WriteLE32(out + 18, static_cast<uint32_t>(width));
    WriteLE32(out + 22, static_cast<uint32_t>(height));
    WriteLE16(out + 26, 1);
    WriteLE16(out + 28, 24);
    WriteLE32(out + 34, imageSize);
    WriteLE32(out + 38, kPixelsPerMetre);
    WriteLE32(out + 42, kPixelsPerMetre);
}

template <int Green>
void ConvertRow(const uint8_t* source, uint8_t* out, int32_t width)
{
    for (int32_t x = 0; x < width; ++x, out += 3) {
        uint8_t r, g, b;
        rawrows::Split16<Green>(rawrows::Load16(source + 2 * x), r, g, b);
        out[0] = b;
        out[1] = g;
        out[2] = r;
    }
}

} // namespace

ErrorCode WriteBmp24(const char* path, const uint8_t* pixels, int32_t stride, int32_t height, int32_t width,
                     uint8_t greenBits)
{
    if (width <= 0 || height <= 0)
        return kErrGeneric;
    // Rounds the row up to a multiple of 4: a width of 5 gives 15 bytes, 15 + 3 = 18, and clearing
    // the low two bits leaves 16.
    const uint32_t rowSize = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t imageSize = rowSize * static_cast<uint32_t>(height);

    File file(path);
    if (file.Exists())
        file.Delete();
    if (ErrorCode err = file.Create(File::kReadWrite, MakeTypeCode(".BMP"), MakeTypeCode("BABL")))
        return err;
    uint8_t headers[kHeadersSize];
    WriteHeaders(headers, width, height, imageSize);
    ErrorCode result = file.Write(headers, kHeadersSize);

    PoolBuffer<uint8_t> row = AllocatePoolBuffer<uint8_t>(rowSize);
    // An earlier write error is kept in preference to the memory error. Either one keeps the row
    // loop from starting, so the missing buffer is not used.
    if (!row)
        result = result ? result : kErrOutOfMemory;
    for (int32_t y = height - 1; y >= 0 && result == kNoError; --y) {
        // Clearing the whole row first makes the padding bytes zero, as ConvertRow writes only the
        // pixels.
        std::memset(row.get(), 0, rowSize);
        const uint8_t* source = pixels + static_cast<ptrdiff_t>(y) * stride;
        if (greenBits == 6)
            ConvertRow<6>(source, row.get(), width);
        else
            ConvertRow<5>(source, row.get(), width);
        result = file.Write(row.get(), rowSize);
    }
    // Closing can fail as well, but its error is answered only when the writing went well.
    ErrorCode closed = file.Close();
    return result ? result : closed;
}

ErrorCode SaveImageAsBmp(const char* baseName, Surface& surface)
{
    if (surface.Depth() != 16)
        return kErrGeneric;
    if (std::strlen(baseName) > kMaxBaseName)
        return kErrBadFileName;
    String pattern(baseName);
    pattern.Append("^0.bmp");
    String name;
    for (int32_t n = 1;; ++n) {
        if (n > kMaxDumpNumber)
            return kErrFileExists;
        // Each try starts again from the pattern, because the substitution replaces the
        // placeholder in the name.
        name = pattern;
        name.SubstituteInt(n, '0');
        if (!FileExists(name.CStr()))
            break;
    }
    DrawTarget target;
    if (!surface.LockTarget(target))
        return kErrGeneric;
    ErrorCode result =
        WriteBmp24(name.CStr(), target.pixels, target.stride, surface.Height(), surface.Width(), surface.GreenBits());
    surface.Unlock();
    return result;
}
