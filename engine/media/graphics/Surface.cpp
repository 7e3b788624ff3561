#include "engine/media/graphics/Surface.h"

#include "engine/media/graphics/BlitterRegistry.h"
#include "engine/media/graphics/DrawTarget.h"

Surface::Surface(uint16_t width, uint16_t height, uint8_t depth, uint8_t pageCount)
    : Image(width, height, depth), m_pageCount(pageCount)
{
    SetPixelSource(&m_block);
}

bool Surface::LockTarget(DrawTarget& target)
{
    target.surface = this;
    return Lock(target.pixels, target.stride);
}

void Surface::SelectBlitter()
{
    int32_t key;
    switch (Depth()) {
    case 8:
        key = (Flags() & kBlitKeyed) ? kBlitterRaw8Keyed : kBlitterRaw8;
        break;
    case 16:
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
