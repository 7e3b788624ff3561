/*
 * Clips an image against its target and hands the visible part to the blitter. Draw passes an
 * unscaled request on to DrawAt; both narrow the surface's rectangle by the clip and the
 * destination, select the palette slot for the length of the call and pass on the pixel source and
 * flags. The pixel format is settled at construction from the depth and, for 16 bits, from the
 * display's back surface.
 */
#include "engine/media/graphics/Image.h"

#include "engine/media/MediaServices.h"
#include "engine/media/graphics/Blitter.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/ScreenSurface.h"

namespace {

// 6 when the display's back surface is 16-bit with 6 green bits, else 5.
uint8_t ScreenImageGreenBits()
{
    Display* display = GetAppDisplay();
    ScreenSurface* back = display ? display->GetBackSurface() : nullptr;
    return back && back->Depth() == 16 && back->GreenBits() == 6 ? 6 : 5;
}

} // namespace

// A channel is read by masking and then shifting: full green is 0x07E0 >> 5 = 63 in 5-6-5 and
// 0x03E0 >> 5 = 31 in 1-5-5-5. Blue sits lowest and keeps shift 0.
PixelFormat PixelFormat::For16(uint8_t greenBits)
{
    PixelFormat f;
    if (greenBits == 6) {
        f.bits[0] = 5, f.bits[1] = 6, f.bits[2] = 5;
        f.masks[0] = 0xF800, f.masks[1] = 0x07E0, f.masks[2] = 0x001F;
        f.shifts[0] = 11, f.shifts[1] = 5;
    } else {
        f.bits[0] = 5, f.bits[1] = 5, f.bits[2] = 5, f.bits[3] = 1;
        f.masks[0] = 0x7C00, f.masks[1] = 0x03E0, f.masks[2] = 0x001F, f.masks[3] = 0x8000;
        f.shifts[0] = 10, f.shifts[1] = 5, f.shifts[3] = 15;
    }
    return f;
}

PixelFormat PixelFormat::ForDepth(uint8_t depth)
{
    PixelFormat f;
    switch (depth) {
    case 16:
        return For16(ScreenImageGreenBits());
    case 24:
        f.bits[0] = f.bits[1] = f.bits[2] = 8;
        f.masks[0] = 0xFF0000, f.masks[1] = 0xFF00, f.masks[2] = 0xFF;
        f.shifts[0] = 16, f.shifts[1] = 8;
        break;
    case 32:
        f.bits[0] = f.bits[1] = f.bits[2] = f.bits[3] = 8;
        f.masks[0] = 0xFF0000, f.masks[1] = 0xFF00, f.masks[2] = 0xFF, f.masks[3] = 0xFF000000;
        f.shifts[0] = 16, f.shifts[1] = 8, f.shifts[3] = 24;
        break;
    default:
        break;
    }
    return f;
}

// The full size starts as the image's own size. Until a blitter is set, a draw with a visible part
// answers false.
Image::Image(uint16_t width, uint16_t height, uint8_t depth)
    : m_width(width),
      m_height(height),
      m_fullWidth(static_cast<int16_t>(width)),
      m_fullHeight(static_cast<int16_t>(height)),
      m_depth(depth),
      m_format(PixelFormat::ForDepth(depth))
{
}

// Nothing visible counts as success, and is tested before the blitter. An image 40 wide at x = -10
// has columns 0 to 30 visible; the blitter still gets x = -10, so it can tell which source columns
// to skip.
bool Image::DrawAt(const DrawTarget& target, int32_t x, int32_t y, const Rect* clip)
{
    Rect visible(0, 0, static_cast<int16_t>(target.surface->Width()), static_cast<int16_t>(target.surface->Height()));
    if (clip && !IntersectRects(visible, *clip, visible))
        return true;
    Rect placed(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + m_width),
                static_cast<int16_t>(y + m_height));
    if (!IntersectRects(visible, placed, visible))
        return true;
    if (!m_blitter)
        return false;
    ScopedPaletteSlot selected(m_paletteSlot);
    return m_blitter->DrawAt(m_pixelSource, m_flags, target, x, y, visible);
}

bool Image::Draw(const DrawTarget& target, const Rect& dest, const Rect* clip, const Rect* scaleDest,
                 const Rect& scaleSource, Point offset)
{
    // At natural size the ratio arguments are ignored.
    if (dest.Width() == m_width && dest.Height() == m_height)
        return DrawAt(target, dest.left, dest.top, clip);
    Rect visible(0, 0, static_cast<int16_t>(target.surface->Width()), static_cast<int16_t>(target.surface->Height()));
    if (clip && !IntersectRects(visible, *clip, visible))
        return true;
    if (!IntersectRects(visible, dest, visible))
        return true;
    if (!m_blitter)
        return false;
    Rect scaleD = dest;
    Rect scaleA = scaleSource;
    // With scaleDest the caller's ratio holds, so frames of one animation scale alike even where
    // their own rectangles were rounded. Without it the image's size at the destination's corner
    // is the source: 40 pixels into 80 doubles, and an offset would only shift the result.
    if (scaleDest) {
        scaleD = *scaleDest;
    } else {
        scaleA = Rect(dest.left, dest.top, static_cast<int16_t>(dest.left + m_width),
                      static_cast<int16_t>(dest.top + m_height));
        offset = Point();
    }
    ScopedPaletteSlot selected(m_paletteSlot);
    return m_blitter->DrawScaled(m_pixelSource, m_flags, target, dest, visible, scaleD, scaleA, offset);
}

// Tests the rectangle only and looks at no pixel; the right and bottom edges are outside.
bool Image::HitTest(Point point)
{
    return point.x >= 0 && point.x < m_width && point.y >= 0 && point.y < m_height;
}

// The base class searches no pixels and reports every colour as absent.
bool Image::FindColorBounds(uint8_t, Rect& out)
{
    out = Rect();
    return false;
}
