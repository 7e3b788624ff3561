/*
 * Sets up surfaces over pool memory, a copied part of an image, the bytes of an image resource or
 * a pixel block passed in. Each constructor ends with the base class's pixel block describing that
 * memory, and Lock hands out what the block says. The two owning members free pool pixels or a
 * resource; memory that is merely borrowed has to outlive the surface. SelectBlitter comes last
 * each time, once flags, depth and pixels are settled.
 */
#include "engine/media/graphics/MemorySurface.h"

#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/ImageHeader.h"
#include "engine/media/graphics/PaletteTable.h"

#include <cstdlib>
#include <cstring>

MemorySurface::MemorySurface(uint16_t width, uint16_t height, uint8_t depth, uint16_t flags)
    : Surface(width, height, depth, 1)
{
    SetFlags(flags);
    AllocatePixels();
    SelectBlitter();
}

MemorySurface::MemorySurface(Image& image, const Rect& rect, uint16_t flags)
    : Surface(static_cast<uint16_t>(rect.Width() > 0 ? rect.Width() : 0),
              static_cast<uint16_t>(rect.Height() > 0 ? rect.Height() : 0), image.Depth(), 1)
{
    SetFlags(flags);
    SetPosition(image.X(), image.Y());
    AllocatePixels();
    if (HasPixels()) {
        // Pool pixels come uncleared, and the draw below cannot reach the parts of the rectangle
        // that lie beyond the image.
        if (rect.left < 0 || rect.top < 0 || rect.right > image.Width() || rect.bottom > image.Height())
            Clear(0);
        DrawTarget target;
        if (LockTarget(target)) {
            // A rectangle whose left is 10 draws the image at x = -10, so image column 10 lands in
            // column 0.
            image.DrawAt(target, -rect.left, -rect.top, nullptr);
            Unlock();
        }
    }
    SelectBlitter();
}

MemorySurface::MemorySurface(uint8_t* resource, size_t size) : Surface(0, 0, 0, 1)
{
    ShowResource(resource, size);
    SelectBlitter();
}

MemorySurface::MemorySurface(OwnedResource resource, size_t size) : Surface(0, 0, 0, 1)
{
    // The address is taken before the move empties the parameter; the pixel block goes on pointing
    // into the same memory.
    ShowResource(resource.get(), size);
    m_ownedResource = std::move(resource);
    SelectBlitter();
}

MemorySurface::MemorySurface(const PixelBlock& block, uint16_t flags)
    : Surface(static_cast<uint16_t>(block.width), static_cast<uint16_t>(block.height),
              static_cast<uint8_t>(block.bytesPerPixel * 8), 1)
{
    SetFlags(flags);
    Block() = block;
    SelectBlitter();
}

MemorySurface::~MemorySurface() = default;

void MemorySurface::AllocatePixels()
{
    PixelBlock& block = Block();
    block.width = Width();
    block.height = Height();
    block.bytesPerPixel = Depth() / 8;
    // Rounds a row up to a multiple of 4: 5 pixels of 3 bytes make 15, stored as 16.
    block.stride = (block.bytesPerPixel * block.width + 3) & ~3;
    m_ownedPixels = AllocatePoolBuffer<uint8_t>(static_cast<size_t>(block.stride) * block.height);
    block.pixels = m_ownedPixels.get();
}

void MemorySurface::ShowResource(uint8_t* resource, size_t size)
{
    ImageHeader header;
    m_resourceStatus = ReadImageHeader(resource, size, header);
    if (m_resourceStatus != kNoError)
        return;
    // The sign of the stride gives only the row order, so the size checks use its absolute value,
    // in 64 bits so that the products cannot wrap.
    uint64_t rowBytes = static_cast<uint64_t>(std::llabs(header.stride));
    bool readable = header.kind == kImageKindRaw && !(header.formatFlags & kImageFormatStoredAddress) &&
                    header.bytesPerPixel >= 1 && header.bytesPerPixel <= 4 && header.width <= 0xFFFF &&
                    header.height <= 0xFFFF && rowBytes >= static_cast<uint64_t>(header.width) * header.bytesPerPixel &&
                    rowBytes * header.height <= size - ImageHeader::kSize;
    if (!readable) {
        m_resourceStatus = kErrBadFormat;
        return;
    }
    uint8_t depth = static_cast<uint8_t>(header.bytesPerPixel * 8);
    SetSize(static_cast<uint16_t>(header.width), static_cast<uint16_t>(header.height), depth);
    PixelFormat format = PixelFormat::ForDepth(depth);
    if (depth == 16)
        format = PixelFormat::For16((header.formatFlags & kImageFormat565) ? 6 : 5);
    SetFormat(format);
    SetFlags(static_cast<uint16_t>(header.drawFlags));
    SetPosition(header.x, header.y);
    SetFullSize(header.fullWidth, header.fullHeight);
    if (header.paletteCrc != 0) {
        PaletteTable* table = GetAppPaletteTable();
        // Without a table or a matching palette the surface falls back to slot 0.
        SetPaletteSlot(table ? table->FindByChecksum(header.paletteCrc) : 0);
    }
    uint8_t* data = resource + ImageHeader::kSize;
    PixelBlock& block = Block();
    block.width = static_cast<int32_t>(header.width);
    block.height = static_cast<int32_t>(header.height);
    block.bytesPerPixel = static_cast<int32_t>(header.bytesPerPixel);
    block.stride = header.stride;
    // With a negative stride the top row is stored last: stride -8 and height 3 start at data +
    // 16, and each further row lies 8 bytes lower.
    block.pixels = header.stride < 0 && header.height > 0 ? data + rowBytes * (header.height - 1) : data;
}

bool MemorySurface::Lock(uint8_t*& pixels, int32_t& stride)
{
    pixels = GetPixelBlock().pixels;
    stride = GetPixelBlock().stride;
    return pixels != nullptr;
}
