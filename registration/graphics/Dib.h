#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CDIB;

// Where a bitmap is drawn: the backend's painter, or a recording fake in tests.
class DibCanvas {
public:
    virtual ~DibCanvas() = default;
    // The whole bitmap stretched to the rectangle (x, y, width, height).
    virtual void DrawDib(const CDIB& dib, int x, int y, int width, int height) = 0;
};

enum class DibError {
    None,
    Missing,      // no such bitmap resource
    Truncated,    // the header, colour table or pixel rows run past the bytes there are
    BadHeader,    // a header size, plane count or dimension no bitmap has
    Unsupported,  // a depth other than 1, 4, 8 or 24 bits, or a compressed bitmap
};

// One device-independent bitmap: a 40-byte (or longer) or a 12-byte header, a colour
// table and the pixel rows (bottom-up, or top-down for a negative height), 1, 4, 8 or
// 24 bits a pixel, uncompressed. Every field is checked against the bytes present before
// anything is read; the pixels are decoded into 32-bit 0xAARRGGBB values, rows top-down,
// which the backend shows. A pixel whose index lies past the colour table is black.
class CDIB {
public:
    // The largest width or height taken.
    static constexpr int32_t kMaxSide = 16384;

    // From the program's bitmap resources (see SetBitmapFolder), by name or number.
    bool Load(const std::string& name);
    bool Load(int number);
    // A packed bitmap (header, colour table, pixels) in memory, or a whole ".bmp" file
    // (its 14-byte file header first). A failure leaves nothing loaded.
    DibError LoadPacked(const uint8_t* data, size_t size);
    DibError LoadFile(const uint8_t* data, size_t size);

    bool IsLoaded() const { return m_width > 0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::vector<uint32_t>& Pixels() const { return m_pixels; }
    uint32_t PixelAt(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    // The colour table's entries as 0xFFRRGGBB (none for 24 bits a pixel).
    const std::vector<uint32_t>& Colors() const { return m_colors; }

    // The whole bitmap scaled to (0, 0, width, height); nothing when none is loaded.
    void Draw(DibCanvas& canvas, int width, int height) const;
    // True-colour displays have no palette to realize: no entry ever changes.
    int Realize(bool /*background*/) { return 0; }
    void SetBackgroundPalette(bool on) { m_backgroundPalette = on; }
    bool BackgroundPalette() const { return m_backgroundPalette; }

private:
    void Clear();

    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels;
    std::vector<uint32_t> m_colors;
    bool m_backgroundPalette = false;
};

// The folder that holds the program's bitmaps ("<name>.bmp", "<number>.bmp"); the
// program sets it from its content folder at start-up.
void SetBitmapFolder(const std::string& folder);
const std::string& BitmapFolder();
