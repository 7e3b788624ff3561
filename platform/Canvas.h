#pragma once

#include <cstdint>
#include <memory>
#include <string>

// A vector drawing surface for the content tools: anti-aliased paths filled with flat
// colours or gradients and stroked, and text in a free face, on a picture of 32-bit
// pixels that starts fully transparent. Colours are 0 to 1 per channel.
namespace platform {

struct CanvasColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
};

// One pixel read back, not premultiplied, 0 to 255 per channel.
struct CanvasPixel {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;
};

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Paths: each shape adds to the current path, which a fill or stroke uses up.
    void RoundedRect(double x, double y, double width, double height, double radius);
    void Ellipse(double cx, double cy, double rx, double ry);
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void ClosePath();

    // Sources for the next fill or stroke.
    void SetColor(const CanvasColor& color);
    void SetLinearGradient(double x0, double y0, double x1, double y1, const CanvasColor& from,
                           const CanvasColor& to);
    void SetRadialGradient(double cx, double cy, double radius, const CanvasColor& inner,
                           const CanvasColor& outer);

    void Fill(bool keepPath = false);
    void Stroke(double lineWidth, bool keepPath = false);
    // Whole picture back to transparent.
    void Clear();
    // Without anti-aliasing every pixel is either inside a shape or not (hit areas).
    void SetAntialias(bool on);

    // Text in DejaVu Sans with its left end of the base line at (x, y), or centred on x
    // when `centred`; `utf8` is the text.
    void Text(double x, double y, const std::string& utf8, double size, bool bold, bool centred);
    double TextWidth(const std::string& utf8, double size, bool bold);

    void Save();
    void Restore();
    void Translate(double dx, double dy);
    void Rotate(double radians);
    void Scale(double sx, double sy);

    CanvasPixel Pixel(int x, int y) const;
    // Puts a block of pixels (row by row, `width` a row) with its top left at (x, y),
    // over what is there.
    void DrawPixels(int x, int y, int width, int height, const CanvasPixel* pixels);
    // The picture as a PNG file; false when it cannot be written.
    bool WritePng(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_width;
    int m_height;
};

} // namespace platform
