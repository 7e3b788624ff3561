#pragma once

#include "platform/Canvas.h"
#include "tools/content/ArtKinds.h"
#include "tools/content/ArtPalette.h"
#include "tools/content/Manifest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

// What every drawn kind shares: colours for the canvas, lighter and darker shades, the
// area's outline colour, labels, and the canvas mapped onto the area's colour table.
namespace content {

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};

inline platform::CanvasColor C(Rgb c, double alpha = 1.0)
{
    return {c.red / 255.0, c.green / 255.0, c.blue / 255.0, alpha};
}

inline Rgb Mix(Rgb a, Rgb b, double t)
{
    auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return {m(a.red, b.red), m(a.green, b.green), m(a.blue, b.blue)};
}
inline Rgb Lighter(Rgb c, double t) { return Mix(c, kWhite, t); }
inline Rgb Darker(Rgb c, double t) { return Mix(c, kBlack, t); }
inline Rgb GreyOf(Rgb c)
{
    auto v = static_cast<uint8_t>((c.red * 3 + c.green * 4 + c.blue * 2) / 9);
    return {v, v, v};
}

// Relative luminance and contrast as the web's accessibility rules reckon them.
inline double Luminance(Rgb c)
{
    auto channel = [](uint8_t v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue);
}
inline double Contrast(Rgb a, Rgb b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// Body text must stand out from what is under it by this much.
inline constexpr double kReadableContrast = 4.5;

inline Rgb Outline(const PaletteEntries& palette) { return {palette[1].red, palette[1].green, palette[1].blue}; }

inline IndexedPicture Quantized(const platform::Canvas& canvas, const PaletteEntries& palette)
{
    Quantizer quantizer(palette);
    return quantizer.Picture(canvas);
}

// The size of a line's picture, and the art with its own screen position from `at`.
inline DrawnArt Placed(const ManifestLine& line, int& w, int& h)
{
    line.Size("size", w, h);
    DrawnArt art;
    line.Point("at", art.x, art.y, 0, 0);
    return art;
}

// Fills the current path and outlines it.
inline void FillAndOutline(platform::Canvas& canvas, Rgb fill, Rgb outline, double width)
{
    canvas.SetColor(C(fill));
    canvas.Fill(true);
    canvas.SetColor(C(outline));
    canvas.Stroke(width);
}

// A closed path through the points.
inline void Polygon(platform::Canvas& canvas, std::initializer_list<std::pair<double, double>> points)
{
    bool first = true;
    for (const auto& p : points) {
        if (first)
            canvas.MoveTo(p.first, p.second);
        else
            canvas.LineTo(p.first, p.second);
        first = false;
    }
    canvas.ClosePath();
}

// A text that stays readable on any body colour: light letters over a dark shadow.
inline void Label(platform::Canvas& canvas, double cx, double baseline, const std::string& text, double size,
                  Rgb ink, Rgb shadow)
{
    canvas.SetColor(C(shadow));
    canvas.Text(cx + 1.2, baseline + 1.2, text, size, true, true);
    canvas.SetColor(C(ink));
    canvas.Text(cx, baseline, text, size, true, true);
}

// A small deterministic generator for scenery (stars, spots): the same name gives the
// same picture on every build.
class Scatter {
public:
    explicit Scatter(const std::string& seed)
    {
        for (unsigned char c : seed)
            m_state = (m_state ^ c) * 1099511628211ull;
    }
    // 0 to 1.
    double Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return static_cast<double>(m_state >> 11) / 9007199254740992.0;
    }

private:
    uint64_t m_state = 1469598103934665603ull;
};

} // namespace content
