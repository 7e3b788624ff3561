#include "tools/content/ArtRace.h"

#include "platform/Canvas.h"
#include "tools/content/ArtDrawing.h"

#include <algorithm>
#include <cmath>

using platform::Canvas;

namespace content {

namespace {

// A picture trimmed to its drawn pixels, placed at (x, y) plus the trimmed offset.
void AddTrimmedFrame(DrawnArt& art, const IndexedPicture& picture, int x, int y, const ManifestLine& line)
{
    IndexedPicture trimmed;
    int16_t dx = 0, dy = 0;
    if (!TrimToDrawn(picture, trimmed, dx, dy))
        throw ManifestError{line.where + ": a frame draws nothing"};
    art.frames.push_back(std::move(trimmed));
    art.offsets.emplace_back(x + dx, y + dy);
}

} // namespace

// ---- track: one frame per place (x,y,w,h of each square, in order), each frame only
// that square at its place, so that the code finds a square's rectangle and hit area by
// its frame. Stones are flat `color` (the code recolours from it) with a lit rim and a
// shadow; with glow=1 a soft halo `pad` pixels around the place instead.
DrawnArt DrawTrack(const ManifestLine& line, const PaletteEntries& palette)
{
    const std::vector<int> places = line.Ints("places");
    if (places.empty() || places.size() % 4 != 0)
        throw ManifestError{line.where + ": places is a list of x,y,w,h quadruples"};
    const Rgb colour = line.Color("color");
    const bool glow = line.Int("glow", 0) != 0;
    const int pad = glow ? line.Int("pad", 6) : 0;
    DrawnArt art;
    for (size_t i = 0; i + 3 < places.size(); i += 4) {
        const int x = places[i] - pad, y = places[i + 1] - pad;
        const int w = places[i + 2] + 2 * pad, h = places[i + 3] + 2 * pad;
        Canvas canvas(w, h);
        if (glow) {
            canvas.RoundedRect(2, 2, w - 4, h - 4, std::min(w, h) / 3.0);
            canvas.SetColor(C(colour, 0.85));
            canvas.Stroke(4, true);
            canvas.SetColor(C(Lighter(colour, 0.6)));
            canvas.Stroke(1.5);
        } else {
            const double r = std::min(w, h) / 4.0;
            canvas.RoundedRect(1, 1, w - 2, h - 2, r);
            canvas.SetColor(C(Outline(palette)));
            canvas.Fill();
            canvas.RoundedRect(2.5, 2.5, w - 5, h - 5, r - 1);
            canvas.SetColor(C(colour));
            canvas.Fill();
            canvas.RoundedRect(5, 4, w - 10, h * 0.3, r / 2);
            canvas.SetColor(C(Lighter(colour, 0.45)));
            canvas.Fill();
        }
        AddTrimmedFrame(art, Quantized(canvas, palette), x, y, line);
    }
    return art;
}

// ---- walker: a figure in eight headings of `frames` frames each (heading h faces
// (3 - h) x 45 degrees clockwise from up), its feet at the bottom centre: walking
// swings the legs, standing breathes and blinks, cheering jumps with the arms up.
DrawnArt DrawWalker(const ManifestLine& line, const PaletteEntries& palette)
{
    int w = 0, h = 0;
    line.Size("size", w, h);
    const int frames = line.Int("frames", 4);
    if (frames < 1 || frames > 16)
        throw ManifestError{line.where + ": frames is 1 to 16"};
    const std::string pose = line.Text("pose", "walk");
    if (pose != "walk" && pose != "stand" && pose != "cheer")
        throw ManifestError{line.where + ": pose is walk, stand or cheer"};
    const Rgb body = line.Color("color");
    const Rgb accent = line.Color("accent", Lighter(body, 0.5));
    const Rgb outline = Outline(palette);
    DrawnArt art;
    for (int heading = 0; heading < 8; ++heading) {
        const double angle = (3 - heading) * M_PI / 4;  // clockwise from up
        const double fx = std::sin(angle), fy = -std::cos(angle);
        for (int f = 0; f < frames; ++f) {
            const double phase = 2 * M_PI * f / frames;
            const double swing = pose == "walk" ? std::sin(phase) * w * 0.16 : 0;
            const double lift = pose == "cheer" ? std::fabs(std::sin(phase)) * h * 0.12 : 0;
            const double breathe = pose == "stand" ? std::sin(phase) * 1.2 : 0;
            const double cx = w / 2.0;
            const double foot = h - 2 - lift;
            Canvas canvas(w, h);
            // Legs, then the body and the head turned toward the heading.
            for (int leg = -1; leg <= 1; leg += 2) {
                canvas.MoveTo(cx + leg * w * 0.12, foot - h * 0.3);
                canvas.LineTo(cx + leg * w * 0.12 + leg * swing * fx + swing * fy * 0.3, foot);
                canvas.SetColor(C(outline));
                canvas.Stroke(w * 0.14);
            }
            const double bodyY = foot - h * 0.42 - breathe;
            canvas.Ellipse(cx, bodyY, w * 0.3, h * 0.2);
            canvas.SetLinearGradient(0, bodyY - h * 0.2, 0, bodyY + h * 0.2, C(Lighter(body, 0.3)), C(Darker(body, 0.2)));
            canvas.Fill(true);
            canvas.SetColor(C(outline));
            canvas.Stroke(1.5);
            const double armY = bodyY - (pose == "cheer" ? h * 0.22 * (0.5 + 0.5 * std::cos(phase)) : -h * 0.05);
            for (int arm = -1; arm <= 1; arm += 2) {
                canvas.MoveTo(cx + arm * w * 0.26, bodyY - h * 0.05);
                canvas.LineTo(cx + arm * w * 0.42, armY);
                canvas.SetColor(C(accent));
                canvas.Stroke(w * 0.09);
            }
            const double headY = bodyY - h * 0.28;
            const double headR = w * 0.22;
            canvas.Ellipse(cx, headY, headR, headR);
            canvas.SetColor(C(accent));
            canvas.Fill(true);
            canvas.SetColor(C(outline));
            canvas.Stroke(1.5);
            // The face looks the way of the heading; seen from behind (facing up) no eyes.
            if (fy > -0.8) {
                const bool blink = pose == "stand" && f == frames - 1;
                for (int eye = -1; eye <= 1; eye += 2) {
                    const double ex = cx + fx * headR * 0.45 + eye * headR * 0.38 * std::fabs(fy + 0.2);
                    const double ey = headY + fy * headR * 0.25 - headR * 0.1;
                    canvas.Ellipse(ex, ey, headR * 0.16, blink ? 0.6 : headR * 0.2);
                    canvas.SetColor(C(kWhite));
                    canvas.Fill(true);
                    canvas.SetColor(C(outline));
                    canvas.Stroke(1);
                }
            }
            art.frames.push_back(Quantized(canvas, palette));
        }
    }
    return art;
}

// ---- puzzle: a credit row's background (piece=bg: a tray with five sockets) or one of
// its five pieces (piece=1..5, the socket it fills), in three frames: one, two or three
// stars for the frames 1, 0 and 2 that the levels 0, 1 and 2 show.
DrawnArt DrawPuzzle(const ManifestLine& line, const PaletteEntries& palette)
{
    int w = 0, h = 0;
    line.Size("size", w, h);
    DrawnArt art;
    line.Point("at", art.x, art.y, 0, 0);
    const Rgb colour = line.Color("color");
    const std::string piece = line.Text("piece");
    const int cell = line.Int("cell", 28);
    static const int kStarsOfFrame[3] = {2, 1, 3};
    for (int frame = 0; frame < 3; ++frame) {
        Canvas canvas(w, h);
        if (piece == "bg") {
            canvas.RoundedRect(1.5, 1.5, w - 3, h - 3, 8);
            canvas.SetLinearGradient(0, 0, 0, h, C(Lighter(colour, 0.3)), C(Darker(colour, 0.3)));
            canvas.Fill(true);
            canvas.SetColor(C(Outline(palette)));
            canvas.Stroke(2.5);
            for (int socket = 0; socket < 5; ++socket) {
                canvas.RoundedRect(6 + socket * (cell + 2), 5, cell, cell, 5);
                canvas.SetColor(C(Darker(colour, 0.55)));
                canvas.Fill();
            }
            for (int star = 0; star < kStarsOfFrame[frame]; ++star) {
                canvas.Ellipse(w - 10 - star * 9, h - 7, 3, 3);
                canvas.SetColor(C(Rgb{255, 230, 90}));
                canvas.Fill();
            }
        } else {
            canvas.RoundedRect(1.5, 1.5, w - 3, h - 3, 5);
            canvas.SetLinearGradient(0, 0, 0, h, C(Lighter(colour, 0.35)), C(Darker(colour, 0.15)));
            canvas.Fill(true);
            canvas.SetColor(C(Outline(palette)));
            canvas.Stroke(2);
            // A knob on the right joins it to the next piece.
            canvas.Ellipse(w / 2.0, h / 2.0, w * 0.18, h * 0.18);
            canvas.SetColor(C(Lighter(colour, 0.6)));
            canvas.Fill();
            for (int star = 0; star < kStarsOfFrame[frame]; ++star) {
                canvas.Ellipse(6 + star * 7, 6, 2.2, 2.2);
                canvas.SetColor(C(kWhite));
                canvas.Fill();
            }
            Label(canvas, w / 2.0, h / 2.0 + h * 0.18, piece, h * 0.45, kWhite, Outline(palette));
        }
        art.frames.push_back(Quantized(canvas, palette));
    }
    return art;
}

} // namespace content
