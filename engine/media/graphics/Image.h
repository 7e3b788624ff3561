#pragma once

#include "engine/core/Geometry.h"

#include <cstdint>

class Blitter;
struct DrawTarget;

// Bits, masks and shifts of red, green, blue and alpha, in that order.
struct PixelFormat {
    uint8_t bits[4] = {};
    uint32_t masks[4] = {};
    uint8_t shifts[4] = {};

    // 5-6-5 when greenBits is 6, else 1-5-5-5.
    static PixelFormat For16(uint8_t greenBits);
    // By depth: nothing up to 8 bits, 8-8-8 for 24 and 8-8-8-8 for 32; 16 bits by the
    // display's back surface (see Image).
    static PixelFormat ForDepth(uint8_t depth);
    bool operator==(const PixelFormat&) const = default;
};

// A block of pixels drawn into a DrawTarget through a Blitter, at its natural size or
// scaled, mirrored, and through the colour table of its palette slot. The blitter is
// not owned; the pixel source is the record the blitter reads (a RawSource or an
// RleSource) and belongs to the derived class.
class Image {
public:
    // A 16-bit image takes 5-6-5 when the display's back surface is 16-bit with 6
    // green bits, else 1-5-5-5.
    Image(uint16_t width, uint16_t height, uint8_t depth);
    virtual ~Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Draws into `dest`; a rectangle of the image's own size draws at its corner.
    // scaleDest (may be null), scaleSource and offset set the ratio as for
    // Blitter::DrawScaled; without scaleDest the image's size maps onto `dest`.
    virtual bool Draw(const DrawTarget& target, const Rect& dest, const Rect* clip, const Rect* scaleDest,
                      const Rect& scaleSource, Point offset);
    virtual bool DrawAt(const DrawTarget& target, int32_t x, int32_t y, const Rect* clip);
    virtual int32_t GetPaletteSlot() const { return m_paletteSlot; }
    virtual void SetPaletteSlot(int32_t slot) { m_paletteSlot = slot; }
    // 1 raw pixels, 2 run-length rows.
    virtual int32_t GetSourceKind() const = 0;
    virtual Blitter* GetBlitter() const { return m_blitter; }
    virtual void SetBlitter(Blitter* blitter) { m_blitter = blitter; }
    // In image coordinates.
    virtual bool HitTest(Point point);
    // Inclusive bounds of a colour index; out all 0 and false when it is absent.
    virtual bool FindColorBounds(uint8_t index, Rect& out);

    uint16_t Width() const { return m_width; }
    uint16_t Height() const { return m_height; }
    int16_t X() const { return m_x; }
    int16_t Y() const { return m_y; }
    int16_t FullWidth() const { return m_fullWidth; }
    int16_t FullHeight() const { return m_fullHeight; }
    uint8_t Depth() const { return m_depth; }
    const PixelFormat& Format() const { return m_format; }
    // The 16-bit format code: 5 for 1-5-5-5, 6 for 5-6-5.
    uint8_t GreenBits() const { return m_format.bits[1]; }
    uint16_t Flags() const { return m_flags; }
    void SetFlags(uint16_t flags) { m_flags = flags; }
    void SetPosition(int16_t x, int16_t y)
    {
        m_x = x;
        m_y = y;
    }
    void SetFullSize(int16_t width, int16_t height)
    {
        m_fullWidth = width;
        m_fullHeight = height;
    }
    const void* PixelSource() const { return m_pixelSource; }

protected:
    void SetSize(uint16_t width, uint16_t height, uint8_t depth)
    {
        m_width = width;
        m_height = height;
        m_depth = depth;
    }
    void SetFormat(const PixelFormat& format) { m_format = format; }
    void SetPixelSource(const void* source) { m_pixelSource = source; }

private:
    uint16_t m_width;
    uint16_t m_height;
    int16_t m_x = 0;
    int16_t m_y = 0;
    int16_t m_fullWidth;
    int16_t m_fullHeight;
    uint8_t m_depth;
    PixelFormat m_format;
    uint16_t m_flags = 0;
    int32_t m_paletteSlot = 0;
    Blitter* m_blitter = nullptr;
    const void* m_pixelSource = nullptr;
};
