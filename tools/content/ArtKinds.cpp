#include "tools/content/ArtKinds.h"

#include "platform/Canvas.h"
#include "tools/content/ArtDrawing.h"
#include "tools/content/ArtGeometry.h"
#include "tools/content/ArtRace.h"
#include "tools/content/ArtParts.h"
#include "tools/content/ArtPieces.h"
#include "tools/content/ArtScenery.h"
#include "tools/content/ArtShip.h"

#include <algorithm>
#include <cmath>

using platform::Canvas;
using platform::CanvasColor;

namespace content {

namespace {

// ---- panel: a rounded board with a lit gradient, a rim and soft bubbles.
DrawnArt Panel(const ManifestLine& line, const PaletteEntries& palette)
{
    int w = 0, h = 0;
    line.Size("size", w, h);
    DrawnArt art;
    line.Point("at", art.x, art.y, 0, 0);
    Rgb body = line.Color("color");
    Rgb accent = line.Color("accent", Lighter(body, 0.5));
    Canvas canvas(w, h);
    double r = std::min(18.0, std::min(w, h) / 4.0);
    canvas.RoundedRect(1.5, 1.5, w - 3, h - 3, r);
    canvas.SetLinearGradient(0, 0, 0, h, C(Lighter(body, 0.35)), C(Darker(body, 0.25)));
    canvas.Fill(true);
    canvas.SetColor(C(Outline(palette)));
    canvas.Stroke(3);
    // Soft bubbles in the corners: scenery rather than a flat box, unless words lie there.
    const double spots[][3] = {{0.12, 0.8, 0.09}, {0.2, 0.88, 0.05}, {0.9, 0.18, 0.07}, {0.82, 0.1, 0.04}};
    for (const auto& s : spots) {
        if (!line.Int("bubbles", 1))
            break;
        canvas.Ellipse(s[0] * w, s[1] * h, s[2] * std::min(w, h) * 2, s[2] * std::min(w, h) * 2);
        canvas.SetColor(C(Lighter(body, 0.6), 0.35));
        canvas.Fill();
    }
    canvas.RoundedRect(7, 7, w - 14, h - 14, std::max(2.0, r - 5));
    canvas.SetColor(C(Lighter(body, 0.65)));
    canvas.Stroke(2);
    // A dark well for light figures that the code writes into the board, whatever colour
    // the board is tinted; or a well of `wellcolor` for dark words.
    if (line.Has("well")) {
        const Rgb fill = line.Has("wellcolor") ? line.Color("wellcolor") : Outline(palette);
        const std::vector<int> boxes = line.Ints("well");
        if (boxes.empty() || boxes.size() % 4 != 0)
            throw ManifestError{line.where + ": well wants x,y,w,h for each well"};
        for (size_t i = 0; i < boxes.size(); i += 4) {
            const int* box = &boxes[i];
            if (box[2] <= 0 || box[3] <= 0)
                throw ManifestError{line.where + ": well wants x,y,w,h for each well"};
            canvas.RoundedRect(box[0], box[1], box[2], box[3], std::min(std::min(box[2], box[3]) / 3.0, 12.0));
            canvas.SetColor(C(fill));
            canvas.Fill(true);
            canvas.SetColor(C(Darker(body, 0.2)));
            canvas.Stroke(1.5);
        }
    }
    std::string title = line.Text("title");
    if (!title.empty()) {
        double bandHeight = std::min(40.0, h / 5.0);
        canvas.RoundedRect(w * 0.2, 12, w * 0.6, bandHeight, bandHeight / 2);
        canvas.SetLinearGradient(0, 12, 0, 12 + bandHeight, C(Lighter(accent, 0.3)), C(Darker(accent, 0.2)));
        canvas.Fill(true);
        canvas.SetColor(C(Outline(palette)));
        canvas.Stroke(2);
        Label(canvas, w / 2.0, 12 + bandHeight * 0.7, title, bandHeight * 0.55, kWhite, Outline(palette));
    }
    art.frames.push_back(Quantized(canvas, palette));
    return art;
}

// ---- frame: a strip of wells in which a dialog's buttons sit.
DrawnArt Frame(const ManifestLine& line, const PaletteEntries& palette)
{
    int w = 0, h = 0, wellW = 0, wellH = 0;
    line.Size("size", w, h);
    line.Size("well", wellW, wellH);
    DrawnArt art;
    line.Point("at", art.x, art.y, 0, 0);
    Rgb body = line.Color("color");
    Canvas canvas(w, h);
    canvas.RoundedRect(1.5, 1.5, w - 3, h - 3, h / 2.0);
    canvas.SetLinearGradient(0, 0, 0, h, C(Darker(body, 0.1)), C(Darker(body, 0.35)));
    canvas.Fill(true);
    canvas.SetColor(C(Outline(palette)));
    canvas.Stroke(2.5);
    for (int centre : line.Ints("wells")) {
        double x = centre - art.x - wellW / 2.0;
        double y = (h - wellH) / 2.0;
        canvas.RoundedRect(x, y, wellW, wellH, wellH / 2.0);
        canvas.SetLinearGradient(0, y, 0, y + wellH, C(Darker(body, 0.6)), C(Darker(body, 0.3)));
        canvas.Fill(true);
        canvas.SetColor(C(Lighter(body, 0.5)));
        canvas.Stroke(1.5);
    }
    art.frames.push_back(Quantized(canvas, palette));
    return art;
}

void Icon(Canvas& canvas, const std::string& icon, double cx, double cy, double size, Rgb ink, Rgb outline)
{
    double s = size / 2;
    auto strokeTwice = [&](double width) {
        canvas.SetColor(C(outline));
        canvas.Stroke(width + 3, true);
        canvas.SetColor(C(ink));
        canvas.Stroke(width);
    };
    if (icon == "cross") {
        canvas.MoveTo(cx - s, cy - s);
        canvas.LineTo(cx + s, cy + s);
        canvas.MoveTo(cx + s, cy - s);
        canvas.LineTo(cx - s, cy + s);
        strokeTwice(size / 5);
    } else if (icon == "tick") {
        canvas.MoveTo(cx - s, cy);
        canvas.LineTo(cx - s / 3, cy + s * 0.7);
        canvas.LineTo(cx + s, cy - s * 0.7);
        strokeTwice(size / 5);
    } else if (icon == "left" || icon == "right") {
        double d = icon == "left" ? -1 : 1;
        canvas.MoveTo(cx - d * s * 0.6, cy - s);
        canvas.LineTo(cx + d * s * 0.8, cy);
        canvas.LineTo(cx - d * s * 0.6, cy + s);
        canvas.ClosePath();
        canvas.SetColor(C(ink));
        canvas.Fill(true);
        canvas.SetColor(C(outline));
        canvas.Stroke(2);
    } else if (icon == "up" || icon == "down") {
        double d = icon == "up" ? -1 : 1;
        canvas.MoveTo(cx - s, cy - d * s * 0.6);
        canvas.LineTo(cx, cy + d * s * 0.8);
        canvas.LineTo(cx + s, cy - d * s * 0.6);
        canvas.ClosePath();
        canvas.SetColor(C(ink));
        canvas.Fill(true);
        canvas.SetColor(C(outline));
        canvas.Stroke(2);
    } else if (icon == "plus") {
        canvas.MoveTo(cx - s, cy);
        canvas.LineTo(cx + s, cy);
        canvas.MoveTo(cx, cy - s);
        canvas.LineTo(cx, cy + s);
        strokeTwice(size / 5);
    } else if (icon == "question") {
        canvas.SetColor(C(outline));
        canvas.Text(cx + 1, cy + size * 0.45 + 1, "?", size * 1.3, true, true);
        canvas.SetColor(C(ink));
        canvas.Text(cx, cy + size * 0.45, "?", size * 1.3, true, true);
    } else if (!icon.empty()) {
        throw ManifestError{"no icon is named " + icon};
    }
}

// ---- button: a rounded, lit shape in four frames: normal, rollover, pressed, disabled.
// Every frame has the same silhouette, so the hit area does not change with the state.
// A switch has eight: the four of "off" (dimmed, without its icon), then those of "on".
DrawnArt Button(const ManifestLine& line, const PaletteEntries& palette)
{
    int w = 0, h = 0;
    line.Size("size", w, h);
    const Rgb lit = line.Color("color");
    std::string label = line.Text("label");
    const std::string onIcon = line.Text("icon");
    // The icon's centre across the button; the middle unless given.
    const double iconX = line.Int("iconx", w / 2);
    const bool isSwitch = line.Has("switch");
    const bool plain = line.Has("plain");
    DrawnArt art;
    line.Point("at", art.x, art.y, 0, 0);
    // A label takes the button's height unless that would not fit inside its rounded
    // ends; one too long to read at a child's size is a fault of the manifest.
    double labelSize = h * 0.42;
    if (!label.empty()) {
        const double room = w - std::min(w, h) * 0.3 - 4;
        const double width = Canvas(1, 1).TextWidth(label, labelSize, true);
        if (width > room)
            labelSize *= room / width;
        if (labelSize < 10)
            throw ManifestError{line.where + ": the label \"" + label + "\" does not fit a button " +
                                std::to_string(w) + " wide"};
    }
    // White letters on a dark button, near-black ones on a light one.
    const Rgb darkInk{24, 24, 32};
    const bool whiteInk = Contrast(kWhite, lit) >= Contrast(darkInk, lit);
    const Rgb labelInk = whiteInk ? kWhite : darkInk;
    if ((!label.empty() || !onIcon.empty()) && Contrast(labelInk, lit) < kReadableContrast)
        throw ManifestError{line.where + ": neither white nor black letters stand out from the button's colour"};
    for (int frame = 0; frame < (isSwitch ? 8 : 4); ++frame) {
        const int state = frame % 4;
        const bool off = isSwitch && frame < 4;
        const Rgb base = off ? Darker(GreyOf(lit), 0.2) : lit;
        const std::string icon = off ? std::string() : onIcon;
        // A plain button, under words the code writes anywhere on it, has no gloss and no
        // lit ring, and its lit frame is darker rather than lighter.
        Rgb body = state == 1 ? (plain ? Darker(base, 0.3) : Lighter(base, 0.25))
                   : state == 2 ? Darker(base, 0.2)
                   : state == 3 ? Darker(GreyOf(base), 0.15)
                                : base;
        double shift = state == 2 ? 1.5 : 0;
        Canvas canvas(w, h);
        double r = std::min(h, w) / 2.0 - 1;
        canvas.RoundedRect(1.5, 1.5, w - 3, h - 3, r);
        canvas.SetLinearGradient(0, 0, 0, h, C(Lighter(body, state == 2 || plain ? 0.05 : 0.2)), C(Darker(body, 0.3)));
        canvas.Fill(true);
        canvas.SetColor(C(Outline(palette)));
        canvas.Stroke(2.5);
        if (state == 1 && !plain) {
            canvas.RoundedRect(4, 4, w - 8, h - 8, std::max(2.0, r - 3));
            canvas.SetColor(C(Lighter(base, 0.75)));
            canvas.Stroke(2);
        }
        // The gloss: a highlight inside the top of the body, above where a label sits.
        if (!plain) {
            canvas.Ellipse(w / 2.0 + shift, h * 0.25 + shift, w * 0.3, h * 0.12);
            canvas.SetColor(C(kWhite, state == 3 ? 0.1 : 0.2));
            canvas.Fill();
        }
        Rgb ink = state == 3 ? Lighter(GreyOf(base), 0.75) : labelInk;
        const Rgb shadow = whiteInk || state == 3 ? Outline(palette) : Lighter(base, 0.5);
        if (!label.empty())
            Label(canvas, w / 2.0 + shift, h / 2.0 + labelSize * 0.4 + shift, label, labelSize, ink, shadow);
        Icon(canvas, icon, iconX + shift, h / 2.0 + shift, h * 0.45, ink, shadow);
        art.frames.push_back(Quantized(canvas, palette));
    }
    return art;
}

// ---- cursor: hand, grab, point and paint, each with its point where the code's hot
// spot puts the pointer ((10, 1) for the first three, (0, 30) for the brush).
DrawnArt Cursor(const ManifestLine& line, const PaletteEntries& palette)
{
    std::string shape = line.Text("shape");
    Rgb fill = line.Color("color", Rgb{250, 250, 250});
    Rgb outline = Outline(palette);
    Canvas canvas(32, 32);
    auto finish = [&]() {
        canvas.SetColor(C(fill));
        canvas.Fill(true);
        canvas.SetColor(C(outline));
        canvas.Stroke(1.6);
    };
    if (shape == "point") {
        canvas.MoveTo(10, 1);
        canvas.LineTo(10, 24);
        canvas.LineTo(15, 19.5);
        canvas.LineTo(19, 28);
        canvas.LineTo(22.5, 26.5);
        canvas.LineTo(18.5, 18);
        canvas.LineTo(25, 18);
        canvas.ClosePath();
        finish();
    } else if (shape == "hand" || shape == "grab") {
        bool grab = shape == "grab";
        // Palm, then the fingers over it.
        canvas.RoundedRect(5, grab ? 10 : 13, 21, grab ? 18 : 16, 6);
        finish();
        if (!grab) {
            canvas.RoundedRect(7, 1, 6.5, 17, 3.2);
            finish();
        }
        for (int f = grab ? 0 : 1; f < 4; ++f) {
            canvas.RoundedRect(7 + f * 5, grab ? 6 : 10, 5.5, grab ? 8 : 9, 2.7);
            finish();
        }
        canvas.RoundedRect(1, grab ? 14 : 16, 8, 6, 3);
        finish();
    } else if (shape == "paint") {
        canvas.Save();
        canvas.Translate(0, 30);
        canvas.Rotate(-M_PI / 4);
        canvas.RoundedRect(13, -3, 26, 6, 3);  // handle
        canvas.SetColor(C(line.Color("handle", Rgb{200, 60, 40})));
        canvas.Fill(true);
        canvas.SetColor(C(outline));
        canvas.Stroke(1.5);
        canvas.RoundedRect(7, -3.5, 7, 7, 1);  // ferrule
        canvas.SetColor(C(Rgb{200, 200, 210}));
        canvas.Fill(true);
        canvas.SetColor(C(outline));
        canvas.Stroke(1.5);
        canvas.MoveTo(7, -3.5);  // bristles to the tip at the origin
        canvas.CurveTo(3, -3.5, 1, -1, 0.5, 0);
        canvas.CurveTo(1, 1, 3, 3.5, 7, 3.5);
        canvas.ClosePath();
        canvas.SetColor(C(line.Color("paint", Rgb{40, 120, 220})));
        canvas.Fill(true);
        canvas.SetColor(C(outline));
        canvas.Stroke(1.2);
        canvas.Restore();
    } else {
        throw ManifestError{line.where + ": no cursor shape is named " + shape};
    }
    DrawnArt art;
    art.frames.push_back(Quantized(canvas, palette));
    return art;
}

// ---- boxpiece: one of the eight pieces of a frame that fits any size: the whole ring
// is drawn on a 3 x 3 grid of corner-sized cells and the piece's cell cut out of it.
DrawnArt BoxPiece(const ManifestLine& line, const PaletteEntries& palette)
{
    int c = line.Int("corner", 8);
    if (c < 4 || c > 64)
        throw ManifestError{line.where + ": corner is 4 to 64"};
    Rgb body = line.Color("color");
    std::string piece = line.Text("piece");
    static const char* const kPieces[] = {"tl", "t", "tr", "l", "r", "bl", "b", "br"};
    static const int kCells[][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    int cell = -1;
    for (int i = 0; i < 8; ++i) {
        if (piece == kPieces[i])
            cell = i;
    }
    if (cell < 0)
        throw ManifestError{line.where + ": piece is one of tl t tr l r bl b br"};
    int size = 3 * c;
    Canvas canvas(size, size);
    double band = c - 2.0;
    canvas.RoundedRect(1 + band / 2, 1 + band / 2, size - 2 - band, size - 2 - band, c / 2.0);
    canvas.SetColor(C(Outline(palette)));
    canvas.Stroke(band + 2, true);
    canvas.SetLinearGradient(0, 0, size, size, C(Lighter(body, 0.3)), C(Darker(body, 0.2)));
    canvas.Stroke(band - 1, true);
    canvas.SetColor(C(Lighter(body, 0.7)));
    canvas.Stroke(1);
    IndexedPicture whole = Quantized(canvas, palette);
    IndexedPicture cut;
    cut.width = static_cast<uint32_t>(c);
    cut.height = static_cast<uint32_t>(c);
    for (int y = 0; y < c; ++y) {
        for (int x = 0; x < c; ++x)
            cut.pixels.push_back(whole.At(static_cast<uint32_t>(kCells[cell][0] * c + x),
                                          static_cast<uint32_t>(kCells[cell][1] * c + y)));
    }
    DrawnArt art;
    art.frames.push_back(std::move(cut));
    return art;
}

// ---- mask: a full-screen wipe whose bytes are mix values 1 (the old screen) to 33
// (the new one), never 0. "iris-out" opens a circle of the new screen from the centre,
// "iris-in" closes a circle of the old one onto it; the last frame is all new screen.
DrawnArt Mask(const ManifestLine& line)
{
    int w = 640, h = 480;
    if (line.Has("size"))
        line.Size("size", w, h);
    int frames = line.Int("frames", 12);
    if (frames < 2 || frames > 60)
        throw ManifestError{line.where + ": frames is 2 to 60"};
    std::string shape = line.Text("shape");
    if (shape != "iris-out" && shape != "iris-in")
        throw ManifestError{line.where + ": shape is iris-out or iris-in"};
    const double reach = std::sqrt(w * w + h * h) / 2 + 24;
    const double soft = 24;
    DrawnArt art;
    art.keyed = false;
    for (int f = 0; f < frames; ++f) {
        double t = static_cast<double>(f + 1) / frames;
        IndexedPicture picture;
        picture.width = static_cast<uint32_t>(w);
        picture.height = static_cast<uint32_t>(h);
        picture.pixels.resize(static_cast<size_t>(w) * h);
        double radius = shape == "iris-out" ? t * reach : (1 - t) * reach;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                double d = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0);
                // Inside the circle: 1 for iris-in (old screen), 33 for iris-out.
                double inside = std::clamp((radius - d) / soft + 0.5, 0.0, 1.0);
                double newShare = shape == "iris-out" ? inside : 1 - inside;
                if (f == frames - 1)
                    newShare = 1;
                picture.pixels[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(1 + std::lround(newShare * 32));
            }
        }
        art.frames.push_back(std::move(picture));
    }
    return art;
}

// ---- ring: a marker ring, one frame per place (x,y pairs: the ring's centre from the
// picture's corner), so that the code picks where it shows by the frame; with box=WxH a
// rounded rectangle of that size instead of the circle, to ring a button or an area.
DrawnArt Ring(const ManifestLine& line, const PaletteEntries& palette)
{
    int w = 0, h = 0;
    line.Size("size", w, h);
    DrawnArt art;
    line.Point("at", art.x, art.y, 0, 0);
    const Rgb colour = line.Color("color");
    const double radius = line.Int("diameter", 30) / 2.0;
    int boxW = 0, boxH = 0;
    if (line.Has("box"))
        line.Size("box", boxW, boxH);
    const std::vector<int> places = line.Ints("places");
    if (places.empty() || places.size() % 2 != 0)
        throw ManifestError{line.where + ": places is a list of x,y pairs"};
    for (size_t i = 0; i + 1 < places.size(); i += 2) {
        Canvas canvas(w, h);
        if (boxW > 0 && boxH > 0)
            canvas.RoundedRect(places[i] - boxW / 2.0, places[i + 1] - boxH / 2.0, boxW, boxH,
                               std::min(boxW, boxH) / 3.0);
        else
            canvas.Ellipse(places[i], places[i + 1], radius, radius);
        canvas.SetColor(C(Outline(palette)));
        canvas.Stroke(7, true);
        canvas.SetColor(C(colour));
        canvas.Stroke(4);
        art.frames.push_back(Quantized(canvas, palette));
    }
    return art;
}

// ---- gauge: a rounded bar whose frames fill it from the left, from empty (frame 0) to
// full (the last frame); with reverse=1 frame 0 is the full one.
DrawnArt Gauge(const ManifestLine& line, const PaletteEntries& palette)
{
    int w = 0, h = 0;
    line.Size("size", w, h);
    DrawnArt art;
    line.Point("at", art.x, art.y, 0, 0);
    const Rgb body = line.Color("color");
    const Rgb fill = line.Color("accent", Lighter(body, 0.5));
    const int frames = line.Int("frames", 20);
    if (frames < 2 || frames > 60)
        throw ManifestError{line.where + ": frames is 2 to 60"};
    const bool reverse = line.Int("reverse", 0) != 0;
    for (int f = 0; f < frames; ++f) {
        const double share = static_cast<double>(reverse ? frames - 1 - f : f) / (frames - 1);
        Canvas canvas(w, h);
        canvas.RoundedRect(1.5, 1.5, w - 3, h - 3, h / 2.0 - 1.5);
        canvas.SetLinearGradient(0, 0, 0, h, C(Darker(body, 0.5)), C(Darker(body, 0.2)));
        canvas.Fill(true);
        canvas.SetColor(C(Outline(palette)));
        canvas.Stroke(2);
        if (share > 0) {
            const double inner = h - 8.0;
            canvas.RoundedRect(4, 4, std::max(inner, (w - 8) * share), inner, inner / 2.0);
            canvas.SetLinearGradient(0, 4, 0, h - 4, C(Lighter(fill, 0.4)), C(fill));
            canvas.Fill();
        }
        art.frames.push_back(Quantized(canvas, palette));
    }
    return art;
}

// ---- rangemask: the frames of an aiming range, no palette and never drawn: index 255
// inside a band that narrows toward the top of the picture, 0 elsewhere. The middle frame
// stands straight; each frame before it leans the band to the left by `lean` pixels at
// the top, each after it to the right.
DrawnArt RangeMask(const ManifestLine& line)
{
    int w = 0, h = 0;
    line.Size("size", w, h);
    DrawnArt art;
    line.Point("at", art.x, art.y, 0, 0);
    const int frames = line.Int("frames", 17);
    const int lean = line.Int("lean", 8);
    const int top = line.Int("top", 60);
    const int bottom = line.Int("bottom", w);
    for (int f = 0; f < frames; ++f) {
        const int shift = (f - frames / 2) * lean;
        IndexedPicture picture;
        picture.width = static_cast<uint32_t>(w);
        picture.height = static_cast<uint32_t>(h);
        picture.pixels.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            const double t = h > 1 ? static_cast<double>(y) / (h - 1) : 1.0;
            const double half = (top + (bottom - top) * t) / 2.0;
            const double centre = w / 2.0 + shift * (1 - t);
            for (int x = 0; x < w; ++x)
                picture.pixels[static_cast<size_t>(y) * w + x] = std::fabs(x + 0.5 - centre) <= half ? 255 : 0;
        }
        art.frames.push_back(std::move(picture));
    }
    return art;
}

} // namespace

bool IsDrawnKind(const std::string& kind)
{
    return kind == "panel" || kind == "frame" || kind == "button" || kind == "cursor" || kind == "boxpiece" ||
           kind == "mask" || kind == "backdrop" || kind == "character" || kind == "object" || kind == "ring" ||
           kind == "track" || kind == "walker" || kind == "puzzle" || kind == "piece" || kind == "regionmap" ||
           kind == "gauge" || kind == "rangemask" || kind == "spots" || kind == "ship" || kind == "bracket" ||
           kind == "leaders" || kind == "meter" || kind == "fraction" || kind == "part" || kind == "stamp";
}

DrawnArt DrawKind(const ManifestLine& line, const PaletteEntries* palette)
{
    if (line.kind == "mask")
        return Mask(line);
    if (line.kind == "regionmap")
        return DrawRegionMap(line);
    if (line.kind == "rangemask")
        return RangeMask(line);
    if (!palette)
        throw ManifestError{line.where + ": " + line.kind + " needs palette=<a colour table of this manifest>"};
    if (line.kind == "panel")
        return Panel(line, *palette);
    if (line.kind == "spots")
        return DrawSpots(line, *palette);
    if (line.kind == "frame")
        return Frame(line, *palette);
    if (line.kind == "button")
        return Button(line, *palette);
    if (line.kind == "cursor")
        return Cursor(line, *palette);
    if (line.kind == "boxpiece")
        return BoxPiece(line, *palette);
    if (line.kind == "backdrop")
        return DrawBackdrop(line, *palette);
    if (line.kind == "character")
        return DrawCharacter(line, *palette);
    if (line.kind == "object")
        return DrawObject(line, *palette);
    if (line.kind == "ring")
        return Ring(line, *palette);
    if (line.kind == "track")
        return DrawTrack(line, *palette);
    if (line.kind == "walker")
        return DrawWalker(line, *palette);
    if (line.kind == "puzzle")
        return DrawPuzzle(line, *palette);
    if (line.kind == "piece")
        return DrawPiece(line, *palette);
    if (line.kind == "gauge")
        return Gauge(line, *palette);
    if (line.kind == "ship")
        return DrawShip(line, *palette);
    if (line.kind == "bracket")
        return DrawBracket(line, *palette);
    if (line.kind == "leaders")
        return DrawLeaders(line, *palette);
    if (line.kind == "meter")
        return DrawMeter(line, *palette);
    if (line.kind == "fraction")
        return DrawFraction(line, *palette);
    if (line.kind == "part")
        return DrawPart(line, *palette);
    if (line.kind == "stamp")
        return DrawStamp(line, *palette);
    throw ManifestError{line.where + ": no kind is named " + line.kind};
}

} // namespace content
