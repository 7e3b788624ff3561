/*
 * Gives images writable pixels and the operations that need direct access to them: drawing as a
 * source, hit tests, colour searches and fills. Each of these locks the surface, works on the
 * address and stride obtained, and unlocks again, through SurfaceLock or through LockArea with a
 * matching Unlock. Derived classes supply Lock and Unlock, and the shared pixel block is what the
 * chosen blitter reads.
 */
#include "engine/media/graphics/Surface.h"

#include "engine/media/graphics/BlitterRegistry.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/PaletteTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

Surface::Surface(uint16_t width, uint16_t height, uint8_t depth, uint8_t pageCount)
    : Image(width, height, depth), m_pageCount(pageCount)
{
    // The image keeps the address of the block, not its values, so what a derived class writes
    // later through Block() is what the blitters see.
    SetPixelSource(&m_block);
}

bool Surface::LockTarget(DrawTarget& target)
{
    target.surface = this;
    return Lock(target.pixels, target.stride);
}

bool Surface::Draw(const DrawTarget& target, const Rect& dest, const Rect* clip, const Rect* scaleDest,
                   const Rect& scaleSource, Point offset)
{
    // Held until the base class has finished drawing, because a source's pixel address may be
    // valid only while it is locked.
    SurfaceLock lock(*this);
    return lock.IsLocked() && Image::Draw(target, dest, clip, scaleDest, scaleSource, offset);
}

bool Surface::DrawAt(const DrawTarget& target, int32_t x, int32_t y, const Rect* clip)
{
    SurfaceLock lock(*this);
    return lock.IsLocked() && Image::DrawAt(target, x, y, clip);
}

bool Surface::HitTest(Point point)
{
    if (!Image::HitTest(point))
        return false;
    if (!(Flags() & kBlitKeyed))
        return true;
    // The pixels are stored unmirrored, so the point is turned back: at width 10, column 0 on a
    // mirrored surface reads stored column 9.
    int32_t x = (Flags() & kBlitMirrorX) ? Width() - point.x - 1 : point.x;
    int32_t y = (Flags() & kBlitMirrorY) ? Height() - point.y - 1 : point.y;
    SurfaceLock lock(*this);
    if (!lock.IsLocked() || !lock.Target().pixels)
        return false;
    // The product is signed because bottom-up surfaces have a negative stride, where row 1 lies
    // below row 0 in memory.
    const uint8_t* row = lock.Target().pixels + static_cast<ptrdiff_t>(y) * lock.Target().stride;
    switch (Depth()) {
    case 8:
        return row[x] != 0;
    case 16: {
        uint16_t pixel;
        std::memcpy(&pixel, row + 2 * x, 2);
        return pixel != 0x8000;
    }
    default:
        return false;
    }
}

bool Surface::FindColorBounds(uint8_t index, Rect& out)
{
    out = Rect();
    SurfaceLock lock(*this);
    if (!lock.IsLocked() || !lock.Target().pixels)
        return false;
    uint16_t wanted16 = 0;
    if (Depth() == 16) {
        if (!CurrentColorTable)
            return false;
        wanted16 = CurrentColorTable[index];
    } else if (Depth() != 8) {
        return false;
    }
    // Starts inside out, so the first match sets all four edges; right stays -1 when nothing
    // matches.
    int32_t left = Width(), top = Height(), right = -1, bottom = -1;
    for (int32_t y = 0; y < Height(); ++y) {
        const uint8_t* row = lock.Target().pixels + static_cast<ptrdiff_t>(y) * lock.Target().stride;
        for (int32_t x = 0; x < Width(); ++x) {
            bool match;
            if (Depth() == 8) {
                match = row[x] == index;
            } else {
                uint16_t pixel;
                std::memcpy(&pixel, row + 2 * x, 2);
                match = pixel == wanted16;
            }
            if (match) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return false;
    // The edges swap roles. At width 10, columns 2 to 4 become 5 to 7; the new left is kept aside
    // because the new right is still computed from the old left.
    if (Flags() & kBlitMirrorX) {
        int32_t mirroredLeft = Width() - right - 1;
        right = Width() - left - 1;
        left = mirroredLeft;
    }
    if (Flags() & kBlitMirrorY) {
        int32_t mirroredTop = Height() - bottom - 1;
        bottom = Height() - top - 1;
        top = mirroredTop;
    }
    out = Rect(static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
               static_cast<int16_t>(bottom));
    return true;
}

// After true the caller holds the lock and must call Unlock; after false nothing is left locked.
bool Surface::LockArea(uint8_t*& start, size_t& size)
{
    uint8_t* pixels = nullptr;
    int32_t stride = 0;
    if (!Lock(pixels, stride))
        return false;
    if (!pixels) {
        Unlock();
        return false;
    }
    size_t rowBytes = static_cast<size_t>(std::abs(static_cast<int64_t>(stride)));
    // With a negative stride the top row has the highest address. For stride -8 and 3 rows the
    // area starts 16 bytes below the top row and is 24 bytes long.
    start = stride < 0 && Height() > 0 ? pixels + static_cast<ptrdiff_t>(stride) * (Height() - 1) : pixels;
    size = rowBytes * Height();
    return true;
}

void Surface::Clear(uint32_t value)
{
    uint8_t* start;
    size_t size;
    if (!LockArea(start, size))
        return;
    // Covers whole strides, so any padding bytes at the row ends are overwritten too.
    std::memset(start, static_cast<uint8_t>(value), size);
    Unlock();
}

void Surface::FillWords(uint16_t value)
{
    uint8_t* p;
    size_t size;
    if (!LockArea(p, size))
        return;
    // A trailing odd byte is not part of any word and stays as it is.
    size_t words = size / 2;
    // Words from an odd address never reach a 4-byte boundary: those go singly.
    if (size > 64 && (reinterpret_cast<uintptr_t>(p) & 1) == 0) {
        // The address is even here, so at most one word is written before the 4-byte boundary.
        for (; words > 0 && (reinterpret_cast<uintptr_t>(p) & 3) != 0; --words, p += 2)
            std::memcpy(p, &value, 2);
        // Both halves are equal, so the bytes come out the same as two single words in either byte
        // order.
        uint32_t pair = value | (static_cast<uint32_t>(value) << 16);
        for (; words >= 2; words -= 2, p += 4)
            std::memcpy(p, &pair, 4);
    }
    // Writes the one word left over from the pairs, or all of them when the area is short or
    // starts at an odd address.
    for (; words > 0; --words, p += 2)
        std::memcpy(p, &value, 2);
    Unlock();
}

void Surface::AddDirtyRect(const Rect&, int32_t) {}

void Surface::SelectBlitter()
{
    int32_t key;
    switch (Depth()) {
    case 8:
        key = (Flags() & kBlitKeyed) ? kBlitterRaw8Keyed : kBlitterRaw8;
        break;
    case 16:
        // The keyed 16-bit blitter is taken whatever the green width; only unkeyed surfaces choose
        // between 5 and 6 green bits.
        if (Flags() & kBlitKeyed)
            key = kBlitterRaw16Keyed;
        else
            key = GreenBits() == 5 ? kBlitterRaw555 : kBlitterRaw565;
        break;
    case 24:
    case 32:
        key = kBlitterRaw32;
        break;
    default:
        return;
    }
    SetBlitter(FindBlitter(key));
}
