#include "tools/content/ArtParts.h"

#include "tools/content/ArtDrawing.h"
#include "tools/content/ArtShip.h"

#include <algorithm>
#include <cmath>

// `part size=WxH [at=X,Y] part=engine|hull|wings|shields|tank|blaster|hyperdrive
//  [variant=1..3] color= [accent=] [frames=1|4]`
// One ship part alone, as large as the picture allows: an engine, hull or wings of a
// variant drawn by the ship's own drawing (so the part is the one the ship wears, with
// the engine's flame behind it), or the shields, the fuel tank, the blaster or the
// hyperdrive. Four frames make a button (normal, lit, pressed, greyed) with one outline.
//
// `stamp size=WxH [at=X,Y] color= label="..."`: a rubber stamp, its word in large
// letters of the colour inside a double frame of it, tilted a little, on white.
namespace content {
namespace {

using platform::Canvas;

// A part's extent in its own units, the box it is fitted into.
struct Extent {
    double left, top, right, bottom;
};

constexpr Rgb kCockpit{140, 210, 255};
constexpr Rgb kFlame{255, 170, 40};
constexpr Rgb kFlameCore{255, 240, 150};

Rgb InState(Rgb c, int state)
{
    if (state == 1)
        return Lighter(c, 0.3);
    if (state == 2)
        return Darker(c, 0.2);
    if (state == 3)
        return Lighter(GreyOf(c), 0.2);
    return c;
}

ShipLook PartLook(Rgb color, Rgb accent, Rgb outline, int state)
{
    ShipLook look;
    const Rgb fills[6] = {color, accent, color, color, kCockpit, accent};
    for (size_t r = 0; r < 6; ++r) {
        look.fill[r] = InState(fills[r], state);
        look.shade[r] = Darker(look.fill[r], 0.25);
    }
    look.outline = outline;
    return look;
}

Extent ShipPartExtent(const std::string& part, int variant)
{
    if (part == "engine")
        return {-0.65, variant == 1 ? -0.12 : -0.16, -0.32, variant == 1 ? 0.12 : 0.16};
    if (part == "hull")
        return {-0.39, -0.15, 0.51, 0.15};
    // The wings seen from above with the nose up (turned a quarter), spread across.
    const double reach = variant == 1 ? 0.49 : variant == 2 ? 0.53 : 0.51;
    return {-reach, variant == 2 ? -0.16 : -0.05, reach, variant == 2 ? 0.45 : 0.41};
}

void Shields(Canvas& canvas, Rgb body, Rgb accent, Rgb outline, double lw)
{
    // Waves of the shield's field on both sides, then the crest.
    for (double side : {-1.0, 1.0})
        for (int wave = 0; wave < 2; ++wave) {
            const double x = side * (0.44 + 0.08 * wave);
            canvas.MoveTo(x, -0.3 + 0.06 * wave);
            canvas.CurveTo(x + side * 0.08, -0.1, x + side * 0.08, 0.1, x, 0.3 - 0.06 * wave);
            canvas.SetColor(C(accent));
            canvas.Stroke(lw * 1.5);
        }
    auto crest = [&](double s) {
        canvas.MoveTo(-0.36 * s, -0.42 * s);
        canvas.CurveTo(-0.12 * s, -0.36 * s, 0.12 * s, -0.36 * s, 0.36 * s, -0.42 * s);
        canvas.LineTo(0.36 * s, 0.0);
        canvas.CurveTo(0.34 * s, 0.24 * s, 0.16 * s, 0.38 * s, 0, 0.48 * s);
        canvas.CurveTo(-0.16 * s, 0.38 * s, -0.34 * s, 0.24 * s, -0.36 * s, 0.0);
        canvas.ClosePath();
    };
    crest(1.0);
    canvas.SetLinearGradient(-0.36, -0.4, 0.36, 0.4, C(Lighter(body, 0.35)), C(Darker(body, 0.25)));
    canvas.Fill(true);
    canvas.SetColor(C(outline));
    canvas.Stroke(lw);
    crest(0.72);
    canvas.SetColor(C(accent));
    canvas.Stroke(lw * 1.2);
    // A lightning bolt: the shield's power.
    Polygon(canvas, {{0.06, -0.26}, {-0.1, 0.04}, {0.0, 0.04}, {-0.06, 0.28}, {0.12, -0.04}, {0.02, -0.04}});
    FillAndOutline(canvas, accent, outline, lw * 0.7);
}

void Tank(Canvas& canvas, Rgb body, Rgb accent, Rgb outline, double lw)
{
    // The filler cap on top, the capsule, its bands and the window showing the fuel.
    canvas.RoundedRect(0.26, -0.4, 0.16, 0.12, 0.03);
    FillAndOutline(canvas, Darker(body, 0.2), outline, lw);
    canvas.RoundedRect(-0.62, -0.3, 1.24, 0.6, 0.28);
    canvas.SetLinearGradient(0, -0.3, 0, 0.3, C(Lighter(body, 0.4)), C(Darker(body, 0.3)));
    canvas.Fill(true);
    canvas.SetColor(C(outline));
    canvas.Stroke(lw);
    for (double x : {-0.4, 0.34}) {
        canvas.RoundedRect(x, -0.3, 0.06, 0.6, 0.0);
        FillAndOutline(canvas, Darker(body, 0.35), outline, lw * 0.6);
    }
    canvas.RoundedRect(-0.26, -0.16, 0.48, 0.32, 0.06);
    FillAndOutline(canvas, Darker(body, 0.7), outline, lw);
    canvas.RoundedRect(-0.24, -0.02, 0.44, 0.16, 0.04);
    canvas.SetColor(C(accent));
    canvas.Fill();
    canvas.Ellipse(-0.14, 0.05, 0.03, 0.03);
    canvas.SetColor(C(Lighter(accent, 0.6)));
    canvas.Fill();
}

void Blaster(Canvas& canvas, Rgb body, Rgb accent, Rgb outline, double lw)
{
    // A bolt flying from the muzzle, the barrel with its cooling rings, the housing.
    canvas.Ellipse(0.62, 0, 0.1, 0.045);
    canvas.SetColor(C(accent));
    canvas.Fill();
    canvas.RoundedRect(-0.12, -0.07, 0.62, 0.14, 0.03);
    canvas.SetLinearGradient(0, -0.07, 0, 0.07, C(Lighter(GreyOf(body), 0.5)), C(Darker(GreyOf(body), 0.2)));
    canvas.Fill(true);
    canvas.SetColor(C(outline));
    canvas.Stroke(lw);
    for (double x : {0.04, 0.16, 0.28}) {
        canvas.RoundedRect(x, -0.09, 0.05, 0.18, 0.01);
        FillAndOutline(canvas, body, outline, lw * 0.6);
    }
    canvas.RoundedRect(0.44, -0.11, 0.08, 0.22, 0.02);
    FillAndOutline(canvas, Darker(body, 0.2), outline, lw);
    Polygon(canvas, {{-0.7, -0.16}, {-0.2, -0.22}, {-0.08, -0.12}, {-0.08, 0.12}, {-0.2, 0.22}, {-0.7, 0.16}});
    canvas.SetLinearGradient(0, -0.22, 0, 0.22, C(Lighter(body, 0.35)), C(Darker(body, 0.3)));
    canvas.Fill(true);
    canvas.SetColor(C(outline));
    canvas.Stroke(lw);
    canvas.Ellipse(-0.42, 0, 0.07, 0.07);
    FillAndOutline(canvas, accent, outline, lw * 0.7);
}

void Hyperdrive(Canvas& canvas, Rgb body, Rgb accent, Rgb outline, double lw)
{
    // A ring round a swirling light, held by four clamps.
    canvas.Ellipse(0, 0, 0.3, 0.3);
    canvas.SetRadialGradient(0, 0, 0.3, C(kWhite), C(accent));
    canvas.Fill();
    canvas.Save();
    for (int arm = 0; arm < 3; ++arm) {
        canvas.Rotate(2 * M_PI / 3);
        canvas.MoveTo(0, 0);
        canvas.CurveTo(0.12, -0.02, 0.2, 0.08, 0.16, 0.2);
        canvas.SetColor(C(body));
        canvas.Stroke(lw * 1.4);
    }
    canvas.Restore();
    canvas.Ellipse(0, 0, 0.38, 0.38);
    canvas.SetColor(C(outline));
    canvas.Stroke(0.16 + lw * 2);
    canvas.Ellipse(0, 0, 0.38, 0.38);
    canvas.SetColor(C(body));
    canvas.Stroke(0.16);
    canvas.Ellipse(0, 0, 0.38, 0.38);
    canvas.SetColor(C(Lighter(body, 0.4)));
    canvas.Stroke(0.04);
    for (int clamp = 0; clamp < 4; ++clamp) {
        const double a = M_PI / 4 + clamp * M_PI / 2;
        canvas.Save();
        canvas.Rotate(a);
        canvas.RoundedRect(0.3, -0.07, 0.2, 0.14, 0.03);
        FillAndOutline(canvas, Darker(body, 0.3), outline, lw);
        canvas.Restore();
    }
}

// The other parts' extents: shields, tank, blaster, hyperdrive.
Extent OtherExtent(const std::string& part)
{
    if (part == "shields")
        return {-0.58, -0.46, 0.58, 0.5};
    if (part == "tank")
        return {-0.64, -0.42, 0.64, 0.32};
    if (part == "blaster")
        return {-0.72, -0.24, 0.74, 0.24};
    return {-0.55, -0.55, 0.55, 0.55};
}

bool IsShipPart(const std::string& part) { return part == "engine" || part == "hull" || part == "wings"; }

} // namespace

DrawnArt DrawPart(const ManifestLine& line, const PaletteEntries& palette)
{
    int w = 0, h = 0;
    DrawnArt art = Placed(line, w, h);
    const std::string part = line.Text("part");
    const bool shipPart = IsShipPart(part);
    if (!shipPart && part != "shields" && part != "tank" && part != "blaster" && part != "hyperdrive")
        throw ManifestError{line.where + ": part is engine, hull, wings, shields, tank, blaster or hyperdrive"};
    const int variant = line.Int("variant", 1);
    if (shipPart && (variant < 1 || variant > 3))
        throw ManifestError{line.where + ": variant is 1 to 3"};
    const int frames = line.Int("frames", 1);
    if (frames != 1 && frames != 4)
        throw ManifestError{line.where + ": frames is 1, or 4 for a button"};
    const Rgb color = line.Color("color");
    const Rgb accent = line.Color("accent", Lighter(color, 0.5));
    const Rgb outline = Outline(palette);
    const Extent e = shipPart ? ShipPartExtent(part, variant) : OtherExtent(part);
    const double unit = std::min(w * 0.9 / (e.right - e.left), h * 0.9 / (e.bottom - e.top));
    const double lw = 2.0 / unit;
    for (int state = 0; state < frames; ++state) {
        Canvas canvas(w, h);
        canvas.Save();
        canvas.Translate(w / 2.0 - unit * (e.left + e.right) / 2, h / 2.0 - unit * (e.top + e.bottom) / 2);
        canvas.Scale(unit, unit);
        if (part == "wings")
            canvas.Rotate(-M_PI / 2);
        const Rgb body = InState(color, state), lit = InState(accent, state);
        if (part == "engine")
            DrawEngineFlame(canvas, variant, 0.14, InState(kFlame, state), InState(kFlameCore, state));
        if (shipPart) {
            const ShipLook look = PartLook(color, accent, outline, state);
            DrawShipParts(canvas, look, part == "engine" ? variant : 0, part == "hull" ? variant : 0,
                          part == "wings" ? variant : 0, part == "wings", unit, false);
        } else if (part == "shields") {
            Shields(canvas, body, lit, outline, lw);
        } else if (part == "tank") {
            Tank(canvas, body, lit, outline, lw);
        } else if (part == "blaster") {
            Blaster(canvas, body, lit, outline, lw);
        } else {
            Hyperdrive(canvas, body, lit, outline, lw);
        }
        canvas.Restore();
        art.frames.push_back(Quantized(canvas, palette));
    }
    return art;
}

DrawnArt DrawStamp(const ManifestLine& line, const PaletteEntries& palette)
{
    int w = 0, h = 0;
    DrawnArt art = Placed(line, w, h);
    const Rgb ink = line.Color("color");
    const std::string label = line.Text("label");
    if (label.empty())
        throw ManifestError{line.where + ": a stamp has its label"};
    if (Contrast(ink, kWhite) < kReadableContrast)
        throw ManifestError{line.where + ": the stamp's colour does not stand out from its white"};
    Canvas canvas(w, h);
    canvas.Translate(w / 2.0, h / 2.0);
    canvas.Rotate(-0.06);
    const double bw = w * 0.9, bh = h * 0.74;
    canvas.RoundedRect(-bw / 2, -bh / 2, bw, bh, bh * 0.18);
    canvas.SetColor(C(kWhite));
    canvas.Fill(true);
    canvas.SetColor(C(ink));
    canvas.Stroke(3);
    canvas.RoundedRect(-bw / 2 + 5, -bh / 2 + 5, bw - 10, bh - 10, bh * 0.12);
    canvas.Stroke(1.5);
    // The letters fill the inner frame: their capitals stand about 0.73 of the size.
    double size = (bh - 14) / 0.73;
    const double room = bw - 22;
    const double width = canvas.TextWidth(label, size, true);
    if (width > room)
        size *= room / width;
    canvas.Text(0, size * 0.365, label, size, true, true);
    art.frames.push_back(Quantized(canvas, palette));
    return art;
}

} // namespace content
