#include "tools/content/ArtShip.h"

#include "tools/content/ArtDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>

// `ship size=WxH [at=X,Y] code=EHW style=paint|wire|plan|grey [frames=N]
//  [view=turn|side|top|fly|flare|flame] [rotate=1] [turn=K color= accent=]`
// - paint: the six regions filled with their reference entries 33, 70, 96, 142, 168 and
//   209 (hull, stripe, wings, engine, cockpit, fins) and shaded with an entry of the
//   same region, outlined in entry 1; no anti-aliasing, so every pixel is exact.
// - wire: the outlines alone in the table's first ramp colour; plan: white lines over
//   the part outlines; grey: the shapes in greys for a black-and-white sheet.
// - view turn: frame f of N turns the ship by f / N of a full turn about its upright
//   axis; side and top: frame 0 from the side and frame 1 from above (a single frame for
//   side or top alone with frames=1); fly: the ship climbs away, smaller each frame, each
//   frame at its own place; flare: the engine's flame alone along the same climb;
//   flame: the engine's flame alone (color outside, accent in its core) where it leaves
//   the ship at frame `turn` (default 0) of a 24-frame turn, growing over the frames.
namespace content {
namespace {

using platform::Canvas;

constexpr std::array<int, 6> kReference = {33, 70, 96, 142, 168, 209};
constexpr std::array<int, 6> kShade = {40, 76, 103, 150, 175, 215};

Rgb Entry(const PaletteEntries& palette, int index)
{
    return {palette[static_cast<size_t>(index)].red, palette[static_cast<size_t>(index)].green,
            palette[static_cast<size_t>(index)].blue};
}

ShipLook LookFor(const std::string& style, const PaletteEntries& palette, const std::string& where)
{
    ShipLook look;
    look.outline = Entry(palette, 1);
    if (style == "paint") {
        for (size_t r = 0; r < 6; ++r) {
            look.fill[r] = Entry(palette, kReference[r]);
            look.shade[r] = Entry(palette, kShade[r]);
        }
    } else if (style == "grey") {
        for (size_t r = 0; r < 6; ++r) {
            look.fill[r] = Entry(palette, 8 + 6 + static_cast<int>(r) * 3);
            look.shade[r] = Entry(palette, 8 + 2 + static_cast<int>(r) * 3);
        }
    } else if (style == "wire" || style == "plan") {
        look.filled = false;
        look.lines = true;
        look.outline = Entry(palette, style == "wire" ? 4 : 2);
    } else {
        throw ManifestError{where + ": style is paint, wire, plan or grey"};
    }
    return look;
}

void Paint(Canvas& canvas, const ShipLook& look, size_t region, double lineWidth)
{
    if (look.filled) {
        canvas.SetColor(C(look.fill[region]));
        canvas.Fill(true);
    }
    canvas.SetColor(C(look.outline));
    canvas.Stroke(lineWidth);
}

// A part of the path's lower half in the region's shade.
void Shade(Canvas& canvas, const ShipLook& look, size_t region, double y0, double y1, double x0, double x1)
{
    if (!look.filled)
        return;
    canvas.Save();
    canvas.RoundedRect(x0, y0, x1 - x0, y1 - y0, 0.0);
    canvas.SetColor(C(look.shade[region]));
    canvas.Fill();
    canvas.Restore();
}

} // namespace

void DrawShipParts(Canvas& canvas, const ShipLook& look, int engine, int nose, int wing, bool top, double unit,
                   bool keel)
{
    const double lw = 2.0 / unit;
    // Wings (region 2) and their fins (region 5), behind the hull.
    auto wingShape = [&](double side) {
        const double s = side;
        if (wing == 1)
            Polygon(canvas, {{-0.05, 0}, {-0.28, s * 0.42}, {-0.36, s * 0.42}, {-0.24, 0}});
        else if (wing == 2)
            Polygon(canvas, {{0.15, 0}, {-0.32, s * 0.46}, {-0.38, s * 0.46}, {-0.34, 0}});
        else if (wing == 3)
            Polygon(canvas, {{0.02, 0}, {0.02, s * 0.36}, {-0.22, s * 0.36}, {-0.22, 0}});
        Paint(canvas, look, 2, lw);
        if (wing == 1)
            Polygon(canvas, {{-0.27, s * 0.40}, {-0.40, s * 0.48}, {-0.37, s * 0.40}});
        else if (wing == 2)
            Polygon(canvas, {{-0.31, s * 0.44}, {-0.44, s * 0.52}, {-0.39, s * 0.44}});
        else if (wing == 3)
            canvas.RoundedRect(-0.24, s > 0 ? s * 0.34 : s * 0.42, 0.28, 0.08, 0.02);
        Paint(canvas, look, 5, lw);
    };
    if (wing > 0) {
        if (top) {
            wingShape(1);
            wingShape(-1);
        } else {
            canvas.Save();
            canvas.Scale(1.0, 0.45);
            wingShape(1);
            canvas.Restore();
        }
    }
    // The engine (region 3) at the back.
    if (engine == 1) {
        Polygon(canvas, {{-0.36, -0.09}, {-0.5, -0.12}, {-0.5, 0.12}, {-0.36, 0.09}});
        Paint(canvas, look, 3, lw);
    } else if (engine == 2) {
        canvas.RoundedRect(-0.5, -0.16, 0.16, 0.1, 0.03);
        Paint(canvas, look, 3, lw);
        canvas.RoundedRect(-0.5, 0.06, 0.16, 0.1, 0.03);
        Paint(canvas, look, 3, lw);
    } else if (engine == 3) {
        canvas.Ellipse(-0.42, 0, 0.09, 0.15);
        Paint(canvas, look, 3, lw);
    }
    // The hull (region 0) with its nose, its stripe (region 1) and cockpit (region 4).
    if (nose > 0) {
        if (nose == 1)
            Polygon(canvas, {{-0.38, -0.11}, {0.22, -0.11}, {0.5, 0}, {0.22, 0.11}, {-0.38, 0.11}});
        else if (nose == 2)
            canvas.Ellipse(0.04, 0, 0.44, 0.13);
        else
            Polygon(canvas, {{-0.38, -0.1}, {0.3, -0.14}, {0.46, -0.08}, {0.46, 0.08}, {0.3, 0.14}, {-0.38, 0.1}});
        Paint(canvas, look, 0, lw);
        Shade(canvas, look, 0, 0.05, 0.09, -0.34, 0.2);
        canvas.RoundedRect(-0.34, -0.03, 0.56, 0.05, 0.02);
        Paint(canvas, look, 1, lw);
        canvas.Ellipse(0.18, top ? 0 : -0.08, 0.1, 0.05);
        Paint(canvas, look, 4, lw);
    }
    if (nose == 0 && keel) {
        // No hull yet: the bare keel and ribs the parts are built onto.
        canvas.RoundedRect(-0.4, -0.025, 0.85, 0.05, 0.02);
        for (double x = -0.3; x < 0.4; x += 0.14)
            canvas.RoundedRect(x, -0.1, 0.02, 0.2, 0.01);
        canvas.SetColor(C(look.outline));
        canvas.Fill();
    }
    if (look.lines && nose > 0) {
        // A plan's and a wireframe's construction lines.
        canvas.MoveTo(-0.5, 0);
        canvas.LineTo(0.5, 0);
        canvas.SetColor(C(look.outline));
        canvas.Stroke(lw * 0.6);
    }
}

void DrawEngineFlame(Canvas& canvas, int engine, double length, Rgb outer, Rgb inner)
{
    auto jet = [&](double y, double half) {
        Polygon(canvas, {{-0.49, y - half}, {-0.49 - length * 0.6, y - half * 0.6}, {-0.49 - length, y},
                         {-0.49 - length * 0.6, y + half * 0.6}, {-0.49, y + half}});
        canvas.SetColor(C(outer));
        canvas.Fill();
        Polygon(canvas, {{-0.49, y - half * 0.5}, {-0.49 - length * 0.55, y}, {-0.49, y + half * 0.5}});
        canvas.SetColor(C(inner));
        canvas.Fill();
    };
    if (engine == 2) {
        jet(-0.11, 0.045);
        jet(0.11, 0.045);
    } else {
        jet(0, engine == 3 ? 0.12 : 0.09);
    }
}

namespace {

// How frame f of a turn of `frames` shows the ship: squashed across by its angle (the
// sign mirrors it) and, near end-on, seen from above. Frame 18 of 24 (where the designer
// starts) shows it from the side, a little turned towards the viewer.
struct TurnPose {
    double squash;
    bool top;
};

TurnPose PoseOfTurn(int f, int frames)
{
    const double angle = 2 * M_PI * (f - frames * 3 / 4) / frames + 0.45;
    const double c = std::cos(angle);
    return {(c < 0 ? -1 : 1) * std::max(0.22, std::fabs(c)), std::fabs(std::sin(angle)) > 0.7};
}

// The engine's flame alone, where it leaves the nozzles of the ship at frame `turn` of a
// 24-frame turn in a picture of the same size; `power` 0 to 1 from a flicker to a blaze.
void TurnFlame(Canvas& canvas, int engine, int turn, double cx, double cy, double unit, double topUnit, double power,
               Rgb outer, Rgb inner)
{
    const TurnPose pose = PoseOfTurn(turn, 24);
    const double u = pose.top ? topUnit : unit;
    canvas.Save();
    canvas.Translate(cx, cy);
    canvas.Scale(u * pose.squash, u);
    DrawEngineFlame(canvas, engine, 0.06 + 0.34 * power, outer, inner);
    canvas.Restore();
}

void DrawOne(Canvas& canvas, const ShipLook& look, int engine, int nose, int wing, bool top, double cx, double cy,
             double unit, double squash, double rotate)
{
    canvas.Save();
    canvas.Translate(cx, cy);
    canvas.Rotate(rotate);
    canvas.Scale(unit * squash, unit);
    DrawShipParts(canvas, look, engine, nose, wing, top, unit, true);
    canvas.Restore();
}

} // namespace

DrawnArt DrawShip(const ManifestLine& line, const PaletteEntries& palette)
{
    int w = 0, h = 0;
    DrawnArt art = Placed(line, w, h);
    const std::string code = line.Text("code");
    if (code.size() != 3 || code.find_first_not_of("0123") != std::string::npos)
        throw ManifestError{line.where + ": code is three digits 0 to 3"};
    const int engine = code[0] - '0';
    const int nose = code[1] - '0';
    const int wing = code[2] - '0';
    const ShipLook look = LookFor(line.Text("style", "paint"), palette, line.where);
    const std::string view = line.Text("view", "turn");
    const int frames = line.Int("frames", 1);
    if (frames < 1 || frames > 72)
        throw ManifestError{line.where + ": frames is 1 to 72"};
    const int hold = line.Int("hold", 0);
    if (hold < 0 || hold >= frames)
        throw ManifestError{line.where + ": hold is 0 to frames - 1"};
    const double rotate = line.Int("rotate", 0) ? -M_PI / 2 : 0.0;
    const double length = rotate != 0.0 ? h : w;
    const double across = rotate != 0.0 ? w : h;
    const double unit = length * 0.9;
    // Seen from above the wings spread across: the ship is kept small enough for them.
    const double topUnit = std::min(unit, across / 1.1);

    for (int f = 0; f < frames; ++f) {
        if (view == "fly" || view == "flare") {
            // The climb: from the pad at the lower left to a speck at the upper right,
            // after `hold` frames on the pad while the flame grows.
            const int climb = frames - hold;
            const double t = f < hold || climb <= 1 ? 0.0 : static_cast<double>(f - hold) / (climb - 1);
            const double warm = f < hold ? static_cast<double>(f + 1) / (hold + 1) : 1.0;
            const double scale = 1.0 - 0.85 * t;
            const int fw = std::max(8, static_cast<int>(w * scale));
            const int fh = std::max(6, static_cast<int>(h * scale));
            Canvas canvas(fw, fh);
            canvas.SetAntialias(false);
            const double u = fw * 0.6;
            const double tilt = -0.5 * t;
            if (view == "fly") {
                DrawOne(canvas, look, engine, nose, wing, false, fw * 0.55, fh * 0.5, u, 1.0, tilt);
            } else {
                canvas.Save();
                canvas.Translate(fw * 0.55, fh * 0.5);
                canvas.Rotate(tilt);
                canvas.Scale(u, u);
                const double length = (0.25 + 0.12 * engine) * warm + 0.05 * (f % 3);
                Polygon(canvas, {{-0.5, -0.08}, {-0.5 - length, 0}, {-0.5, 0.08}});
                canvas.SetColor(C(Entry(palette, 4)));
                canvas.Fill(true);
                canvas.SetColor(C(Entry(palette, 2)));
                canvas.Stroke(1.5 / u);
                canvas.Restore();
            }
            art.frames.push_back(Quantized(canvas, palette));
            const int x = static_cast<int>(40 + t * 500);
            const int y = static_cast<int>(300 - t * 270);
            art.offsets.emplace_back(x, y);
            continue;
        }
        Canvas canvas(w, h);
        canvas.SetAntialias(false);
        if (view == "flame") {
            TurnFlame(canvas, engine, line.Int("turn", 0), w / 2.0, h / 2.0, unit, topUnit,
                      frames > 1 ? static_cast<double>(f) / (frames - 1) : 1.0, line.Color("color"), line.Color("accent"));
        } else if (view == "turn") {
            const TurnPose pose = PoseOfTurn(f, frames);
            const double squash = pose.squash;
            const bool top = pose.top;
            DrawOne(canvas, look, engine, nose, wing, top, w / 2.0, h / 2.0, top ? topUnit : unit, squash, rotate);
        } else {
            const bool top = view == "top" || (view == "side+top" && f == 1);
            DrawOne(canvas, look, engine, nose, wing, top, w / 2.0, h / 2.0, top ? topUnit : unit, 1.0, rotate);
        }
        art.frames.push_back(Quantized(canvas, palette));
    }
    return art;
}

// `bracket size=WxH [vertical=1] color=`: a label's three pieces, frame 0 the start cap,
// 1 the middle piece (stretched by the code), 2 the end cap; W x H is a cap's size and
// the thickness runs across (height when lying, width when upright).
DrawnArt DrawBracket(const ManifestLine& line, const PaletteEntries& palette)
{
    int w = 0, h = 0;
    line.Size("size", w, h);
    const bool vertical = line.Int("vertical", 0) != 0;
    const Rgb colour = line.Color("color");
    DrawnArt art;
    for (int piece = 0; piece < 3; ++piece) {
        Canvas canvas(w, h);
        canvas.SetAntialias(false);
        const double thick = vertical ? w : h;
        const double r = thick / 2.0;
        if (piece == 1)
            canvas.RoundedRect(0, 0, w, h, 0);
        else if (vertical)
            canvas.RoundedRect(0, piece == 0 ? 0 : -r, w, h + r, r);
        else
            canvas.RoundedRect(piece == 0 ? 0 : -r, 0, w + r, h, r);
        canvas.SetColor(C(colour));
        canvas.Fill();
        art.frames.push_back(Quantized(canvas, palette));
    }
    return art;
}

// `leaders size=WxH [at=X,Y] color= frames=N lines=x1,y1,x2,y2,...`: thin lines from a
// label's place to the part it names, with a dot at the part; the lines are shared out
// evenly among the frames, in order.
DrawnArt DrawLeaders(const ManifestLine& line, const PaletteEntries& palette)
{
    int w = 0, h = 0;
    DrawnArt art = Placed(line, w, h);
    const Rgb colour = line.Color("color");
    const int frames = line.Int("frames", 1);
    const std::vector<int> points = line.Ints("lines");
    if (frames < 1 || points.empty() || points.size() % (4 * static_cast<size_t>(frames)) != 0)
        throw ManifestError{line.where + ": lines is x1,y1,x2,y2 for the same number of lines in every frame"};
    const size_t perFrame = points.size() / 4 / static_cast<size_t>(frames);
    for (int f = 0; f < frames; ++f) {
        Canvas canvas(w, h);
        for (size_t i = 0; i < perFrame; ++i) {
            const size_t at = (static_cast<size_t>(f) * perFrame + i) * 4;
            canvas.MoveTo(points[at], points[at + 1]);
            canvas.LineTo(points[at + 2], points[at + 3]);
            canvas.SetColor(C(colour));
            canvas.Stroke(2);
            canvas.Ellipse(points[at + 2], points[at + 3], 4, 4);
            canvas.Fill();
        }
        art.frames.push_back(Quantized(canvas, palette));
    }
    return art;
}

// `meter size=WxH [at=X,Y] color= frames=N label="..."`: a board with its name at the
// top and a column of N - 1 bars, frame k lighting the lowest k of them (the level).
DrawnArt DrawMeter(const ManifestLine& line, const PaletteEntries& palette)
{
    int w = 0, h = 0;
    DrawnArt art = Placed(line, w, h);
    const Rgb colour = line.Color("color");
    const int frames = line.Int("frames", 4);
    if (frames < 2 || frames > 12)
        throw ManifestError{line.where + ": frames is 2 to 12"};
    const std::string label = line.Text("label");
    const Rgb board = Darker(colour, 0.75);
    const int bars = frames - 1;
    const double top = 20;
    const double pitch = (h - top - 6) / bars;
    for (int f = 0; f < frames; ++f) {
        Canvas canvas(w, h);
        canvas.RoundedRect(1, 1, w - 2, h - 2, 6);
        FillAndOutline(canvas, board, Outline(palette), 2);
        Label(canvas, w / 2.0, 14, label, 10, kWhite, kBlack);
        for (int b = 0; b < bars; ++b) {
            const double y = h - 6 - (b + 1) * pitch;
            canvas.RoundedRect(8, y + 2, w - 16, pitch - 4, 3);
            FillAndOutline(canvas, b < f ? colour : Darker(colour, 0.55), Outline(palette), 1);
        }
        art.frames.push_back(Quantized(canvas, palette));
    }
    return art;
}

} // namespace content
