#include "tools/content/ArtGeometry.h"

#include "tools/content/ArtDrawing.h"

#include <cmath>
#include <numbers>

namespace content {

namespace {

struct Corner {
    double x, y;
};

// Traces part i of the four congruent triangles that the midpoints of a triangle's sides
// cut it into: the three corners' triangles, then the middle one.
void TraceMidpointPart(platform::Canvas& canvas, const Corner (&corner)[3], int part)
{
    auto mid = [&](int a, int b) { return Corner{(corner[a].x + corner[b].x) / 2, (corner[a].y + corner[b].y) / 2}; };
    const Corner points[4][3] = {{corner[0], mid(0, 1), mid(0, 2)},
                                 {corner[1], mid(1, 2), mid(0, 1)},
                                 {corner[2], mid(0, 2), mid(1, 2)},
                                 {mid(0, 1), mid(1, 2), mid(0, 2)}};
    canvas.MoveTo(points[part][0].x, points[part][0].y);
    canvas.LineTo(points[part][1].x, points[part][1].y);
    canvas.LineTo(points[part][2].x, points[part][2].y);
    canvas.ClosePath();
}

// Traces part i of n of the shape inside (0, 0, w, h), with a margin for the outline;
// `midpoints` cuts a triangle into its four congruent midpoint triangles instead of a fan.
void TracePart(platform::Canvas& canvas, const std::string& shape, bool midpoints, int part, int parts, double w,
               double h)
{
    const double m = 2.5;
    const double left = m, top = m, right = w - m, bottom = h - m;
    if (midpoints) {
        const Corner rightAngled[3] = {{left, bottom}, {left, top}, {right, bottom}};
        const Corner isosceles[3] = {{w / 2.0, top}, {left, bottom}, {right, bottom}};
        TraceMidpointPart(canvas, shape == "right" ? rightAngled : isosceles, part);
        return;
    }
    const double t0 = static_cast<double>(part) / parts;
    const double t1 = static_cast<double>(part + 1) / parts;
    if (shape == "circle") {
        const double cx = w / 2.0, cy = h / 2.0;
        const double r = std::min(w, h) / 2.0 - m;
        const double a0 = -std::numbers::pi / 2 + t0 * 2 * std::numbers::pi;
        const double a1 = -std::numbers::pi / 2 + t1 * 2 * std::numbers::pi;
        canvas.MoveTo(cx, cy);
        const int steps = 24;
        for (int s = 0; s <= steps; ++s) {
            const double a = a0 + (a1 - a0) * s / steps;
            canvas.LineTo(cx + r * std::cos(a), cy + r * std::sin(a));
        }
        canvas.ClosePath();
    } else if (shape == "square") {
        const double x0 = left + (right - left) * t0;
        const double x1 = left + (right - left) * t1;
        canvas.MoveTo(x0, top);
        canvas.LineTo(x1, top);
        canvas.LineTo(x1, bottom);
        canvas.LineTo(x0, bottom);
        canvas.ClosePath();
    } else if (shape == "right") {
        // Fans from the right angle (bottom left) to equal pieces of the hypotenuse, which
        // runs from the top left to the bottom right.
        canvas.MoveTo(left, bottom);
        canvas.LineTo(left + (right - left) * t0, top + (bottom - top) * t0);
        canvas.LineTo(left + (right - left) * t1, top + (bottom - top) * t1);
        canvas.ClosePath();
    } else {
        // Isosceles: fans from the apex to equal pieces of the base.
        const double x0 = left + (right - left) * t0;
        const double x1 = left + (right - left) * t1;
        canvas.MoveTo(w / 2.0, top);
        canvas.LineTo(x0, bottom);
        canvas.LineTo(x1, bottom);
        canvas.ClosePath();
    }
}

} // namespace

// `fraction shape=circle|square|right|isosceles parts=N [cut=fan|midpoints]`; frames:
// parts + 2 for an animation (frame k: k parts filled, the last all filled), one
// picture with `filled` parts for a ".bmc".
DrawnArt DrawFraction(const ManifestLine& line, const PaletteEntries& palette)
{
    int w = 0, h = 0;
    line.Size("size", w, h);
    DrawnArt art;
    line.Point("at", art.x, art.y, 0, 0);
    const std::string shape = line.Text("shape");
    if (shape != "circle" && shape != "square" && shape != "right" && shape != "isosceles")
        throw ManifestError{line.where + ": shape= is circle, square, right or isosceles"};
    const int parts = line.Int("parts");
    if (parts < 1 || parts > 24)
        throw ManifestError{line.where + ": parts= is 1 to 24"};
    const std::string cut = line.Text("cut", "fan");
    const bool midpoints = cut == "midpoints";
    if (!midpoints && cut != "fan")
        throw ManifestError{line.where + ": cut= is fan or midpoints"};
    if (midpoints && (parts != 4 || shape == "circle" || shape == "square"))
        throw ManifestError{line.where + ": cut=midpoints cuts a triangle into 4 parts"};
    const Rgb colour = line.Color("color");
    const Rgb paper = line.Color("accent", Rgb{250, 250, 240});
    const Rgb outline = Outline(palette);
    const bool single = line.name.size() > 4 && line.name.compare(line.name.size() - 4, 4, ".bmc") == 0;
    const int frames = single ? 1 : parts + 2;
    for (int frame = 0; frame < frames; ++frame) {
        const int filled = single ? line.Int("filled", 0) : std::min(frame, parts);
        platform::Canvas canvas(w, h);
        for (int part = 0; part < parts; ++part) {
            TracePart(canvas, shape, midpoints, part, parts, w, h);
            FillAndOutline(canvas, part < filled ? colour : paper, outline, 2.0);
        }
        art.frames.push_back(Quantized(canvas, palette));
    }
    return art;
}

} // namespace content
