/*
 * Draws the registration wizard's pictures in code and saves them as BMP files, together with one
 * PNG sheet that shows them all. A table pairs each file name and size with a drawing function;
 * the writer at the end walks it, gives each function a fresh canvas, saves the result and copies
 * a reduced version onto the sheet. The scenes are built from small shape helpers that mostly end
 * in one shared fill-and-outline step. Later shapes cover earlier ones, so the order of calls
 * inside a drawing function is part of the picture.
 */
#include "tools/regcontent/RegPictures.h"

#include "platform/ByteOrder.h"
#include "platform/Canvas.h"
#include "tools/common/ToolSupport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <vector>

namespace regcontent {

namespace {

using platform::Canvas;
using platform::CanvasColor;

// The pack's colour rules: each body filled in its colour, lit towards the top left with
// a lighter shade, shaded with a darker one, and outlined in the one outline colour.
struct Rgb {
    // Channels run from 0 to 1. Alpha is not kept here; it is added when the colour is handed to
    // the canvas.
    double r, g, b;
};
constexpr Rgb kOutline{0.16, 0.16, 0.30};
constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kSky{0.55, 0.75, 0.95};
constexpr Rgb kNight{0.10, 0.20, 0.45};
constexpr Rgb kLeaf{0.45, 0.78, 0.45};
constexpr Rgb kSun{0.98, 0.82, 0.30};
constexpr Rgb kRed{0.90, 0.33, 0.30};
constexpr Rgb kBlue{0.25, 0.50, 0.85};
constexpr Rgb kSkin{0.96, 0.78, 0.62};
constexpr Rgb kGrey{0.72, 0.74, 0.78};
constexpr Rgb kWood{0.70, 0.50, 0.30};
constexpr Rgb kPaper{0.98, 0.97, 0.92};
constexpr Rgb kPurple{0.60, 0.45, 0.80};

// Blends each channel in a straight line: t = 0 gives a, t = 1 gives b. Halfway from kSky to
// white, red becomes 0.55 + 0.45 * 0.5 = 0.775. Keep t within 0 to 1, as nothing is clamped here.
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Lighter(Rgb c, double t) { return Mix(c, kWhite, t); }
Rgb Darker(Rgb c, double t) { return Mix(c, {0, 0, 0}, t); }
// The step from the palette to the canvas's own colour type; opaque unless an alpha is given.
CanvasColor C(Rgb c, double alpha = 1.0) { return {c.r, c.g, c.b, alpha}; }

// Fills the current path lit from the top (the box's top lighter, its bottom darker)
// and outlines it.
void Body(Canvas& canvas, Rgb fill, double top, double bottom, double width = 2.0)
{
    // The shading runs between the top and bottom the caller passes, not the real bounds of the
    // path, so a caller that moves its shape must move these two values with it.
    canvas.SetLinearGradient(0, top, 0, bottom, C(Lighter(fill, 0.35)), C(Darker(fill, 0.15)));
    // The true keeps the path after filling, because the stroke below outlines the same path.
    canvas.Fill(true);
    canvas.SetColor(C(kOutline));
    canvas.Stroke(width);
}
void Box(Canvas& canvas, double x, double y, double w, double h, double radius, Rgb fill, double width = 2.0)
{
    canvas.RoundedRect(x, y, w, h, radius);
    // The box's own edges serve as the limits of the shading.
    Body(canvas, fill, y, y + h, width);
}
void Disc(Canvas& canvas, double cx, double cy, double rx, double ry, Rgb fill, double width = 2.0)
{
    canvas.Ellipse(cx, cy, rx, ry);
    // An ellipse reaches ry above and below its centre, so those are the shading limits.
    Body(canvas, fill, cy - ry, cy + ry, width);
}
void Line(Canvas& canvas, double x0, double y0, double x1, double y1, Rgb colour, double width)
{
    // An open path that is only stroked, in the given colour instead of the outline colour.
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x1, y1);
    canvas.SetColor(C(colour));
    canvas.Stroke(width);
}

// A friendly face: eyes and a smile.
void Face(Canvas& canvas, double cx, double cy, double r)
{
    // Every measure is a fraction of r, so the face keeps its proportions at any size. The skin
    // disc goes first, since the features lie on top of it.
    Disc(canvas, cx, cy, r, r, kSkin);
    // Set once for both eyes and the smile.
    canvas.SetColor(C(kOutline));
    canvas.Ellipse(cx - r * 0.35, cy - r * 0.15, r * 0.11, r * 0.14);
    canvas.Fill();
    canvas.Ellipse(cx + r * 0.35, cy - r * 0.15, r * 0.11, r * 0.14);
    canvas.Fill();
    canvas.MoveTo(cx - r * 0.4, cy + r * 0.3);
    // Y grows downwards, so control points lower than the two ends make the mouth sag into a
    // smile. Its lowest point lies at cy + 0.525 * r.
    canvas.CurveTo(cx - r * 0.15, cy + r * 0.6, cx + r * 0.15, cy + r * 0.6, cx + r * 0.4, cy + r * 0.3);
    canvas.Stroke(1.6);
}

// A person: a face, hair and a rounded body in a shirt colour.
void Person(Canvas& canvas, double cx, double feet, double height, Rgb shirt, Rgb hair)
{
    // All parts are measured from the height, standing on feet. With a height of 150 and feet at
    // 300 the head radius is 24, the top is at 150 and the body runs from 200.4 to 300.
    const double head = height * 0.16;
    const double top = feet - height;
    Box(canvas, cx - height * 0.2, top + head * 2.1, height * 0.4, height - head * 2.1, height * 0.12, shirt);
    // The hair is slightly wider than the head and set higher, and the face is drawn after it, so
    // only a rim shows above and beside the face.
    canvas.Ellipse(cx, top + head * 0.9, head * 1.08, head * 0.8);
    Body(canvas, hair, top, top + head * 2);
    // In the 150 high example the face reaches down to 202.8, just over the top of the body, so no
    // gap shows at the neck.
    Face(canvas, cx, top + head * 1.2, head);
}

// The page side picture's ground: a sky with a soft sun and a hill.
void Backdrop(Canvas& canvas, Rgb top, Rgb bottom)
{
    // The ground follows the canvas size, while the scenes drawn on it use fixed coordinates meant
    // for 170 by 350.
    const int w = canvas.Width();
    const int h = canvas.Height();
    canvas.RoundedRect(0, 0, w, h, 0);
    canvas.SetLinearGradient(0, 0, 0, h, C(top), C(bottom));
    canvas.Fill();
    // The hill's edge starts at 78 percent of the height on the left and ends at 70 percent on the
    // right, which is 273 and 245 on a canvas 350 high. The lines then go round the lower corners
    // to close the area.
    canvas.MoveTo(0, h * 0.78);
    canvas.CurveTo(w * 0.3, h * 0.70, w * 0.7, h * 0.74, w, h * 0.70);
    canvas.LineTo(w, h);
    canvas.LineTo(0, h);
    canvas.ClosePath();
    Body(canvas, kLeaf, h * 0.7, h);
    // The frame comes after the hill so that the hill's outline does not cover it.
    canvas.RoundedRect(1, 1, w - 2, h - 2, 4);
    canvas.SetColor(C(kOutline));
    canvas.Stroke(2);
}

void Star(Canvas& canvas, double cx, double cy, double r, Rgb fill)
{
    // Ten corners 36 degrees apart, starting straight up because y grows downwards. Even corners
    // lie at r and odd ones at 0.45 * r, so a star of radius 12 has its inner corners at 5.4.
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double radius = i % 2 ? r * 0.45 : r;
        if (i == 0)
            canvas.MoveTo(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
        else
            canvas.LineTo(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    canvas.ClosePath();
    Body(canvas, fill, cy - r, cy + r, 1.5);
}

void Heart(Canvas& canvas, double cx, double cy, double r, Rgb fill)
{
    // Starts at the lower tip, runs up the left lobe to the notch at cy - 0.45 * r, and comes back
    // down the mirrored right lobe to the same tip.
    canvas.MoveTo(cx, cy + r);
    canvas.CurveTo(cx - r * 1.6, cy - r * 0.2, cx - r * 0.7, cy - r * 1.3, cx, cy - r * 0.45);
    canvas.CurveTo(cx + r * 0.7, cy - r * 1.3, cx + r * 1.6, cy - r * 0.2, cx, cy + r);
    canvas.ClosePath();
    Body(canvas, fill, cy - r, cy + r, 1.5);
}

// The welcome: the sun rising over the hill, waving its rays.
void DrawWelcome(Canvas& canvas)
{
    Backdrop(canvas, Lighter(kSun, 0.5), kSky);
    // The centre of the sun; 85 is half the banner's width.
    const double cx = 85, cy = 150;
    // Twelve rays, 30 degrees apart, from radius 48 to 70. The disc has radius 40, so a gap stays
    // between it and the rays.
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        Line(canvas, cx + 48 * std::cos(a), cy + 48 * std::sin(a), cx + 70 * std::cos(a), cy + 70 * std::sin(a),
             Darker(kSun, 0.1), 5);
    }
    Disc(canvas, cx, cy, 40, 40, kSun, 2.5);
    // The face is a skin-coloured disc of radius 26 inside the sun's 40, which leaves a yellow
    // ring around it.
    Face(canvas, cx, cy + 4, 26);
    Person(canvas, 55, 320, 90, kRed, Darker(kWood, 0.3));
    Person(canvas, 115, 320, 62, kBlue, kSun);
}

// A family at a computer: a desk, a screen, a grown-up and a child.
void DrawFamily(Canvas& canvas)
{
    Backdrop(canvas, Lighter(kSky, 0.4), kSky);
    // The two people come before the desk, so the desk top at 255 passes in front of their bodies,
    // which reach down to 300.
    Person(canvas, 40, 300, 150, kPurple, Darker(kWood, 0.4));
    Person(canvas, 128, 300, 100, kRed, kSun);
    Box(canvas, 10, 255, 150, 14, 3, kWood);
    Box(canvas, 20, 269, 10, 50, 2, Darker(kWood, 0.2));
    Box(canvas, 140, 269, 10, 50, 2, Darker(kWood, 0.2));
    // The screen's case, then the blue screen inset by 6 within it, with the star at about its
    // middle.
    Box(canvas, 52, 178, 72, 56, 5, kGrey);
    Box(canvas, 58, 184, 60, 42, 3, kBlue, 1.5);
    Star(canvas, 88, 205, 12, kSun);
    // The stand joins the bottom of the case at 234, and the keyboard ends at 255, exactly on the
    // desk top.
    Box(canvas, 80, 234, 16, 14, 2, kGrey);
    Box(canvas, 60, 247, 56, 8, 3, kGrey);
}

// An envelope for the mail, with its stamp and seal.
void DrawEnvelope(Canvas& canvas)
{
    Backdrop(canvas, Lighter(kSky, 0.5), kSky);
    Box(canvas, 15, 130, 140, 95, 6, kPaper, 2.5);
    // The flap: two lines from the upper corners meeting at (85, 185).
    canvas.MoveTo(17, 134);
    canvas.LineTo(85, 185);
    canvas.LineTo(153, 134);
    canvas.SetColor(C(kOutline));
    canvas.Stroke(2);
    Line(canvas, 17, 222, 70, 180, kOutline, 1.5);
    Line(canvas, 153, 222, 100, 180, kOutline, 1.5);
    // The seal covers the point where the flap lines meet, so it has to follow them.
    Heart(canvas, 85, 186, 11, kRed);
    // The stamp lies across the right flap line and hides it there. Its centre is (134, 154),
    // where the star goes.
    Box(canvas, 122, 140, 24, 28, 2, kBlue, 1.5);
    Star(canvas, 134, 154, 8, kSun);
    Heart(canvas, 40, 90, 10, Lighter(kRed, 0.2));
    Heart(canvas, 125, 70, 8, Lighter(kRed, 0.3));
}

// A telephone on its modem, the cord between them.
void DrawModem(Canvas& canvas)
{
    Backdrop(canvas, Lighter(kSky, 0.4), kNight);
    Box(canvas, 20, 215, 130, 34, 8, kGrey, 2.5);
    // One colour for each light, left to right; the loop below takes four of them, at x = 40, 56,
    // 72 and 88.
    const Rgb lights[] = {kLeaf, kSun, kRed, kLeaf};
    for (int i = 0; i < 4; ++i)
        Disc(canvas, 40 + i * 16, 232, 4.5, 4.5, lights[i], 1.2);
    Box(canvas, 32, 125, 106, 70, 14, kRed, 2.5);
    Box(canvas, 58, 140, 54, 40, 8, Lighter(kRed, 0.5), 1.5);
    // Nine keys in a grid whose middle key, at (85, 160), is the centre of the lighter panel from
    // (58, 140) to (112, 180).
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            Disc(canvas, 71 + col * 14, 149 + row * 11, 4, 3.5, kPaper, 1);
    // The handset is one closed shape: a wide upper curve, a short edge at the right ear, and a
    // narrower curve back. It is drawn after the telephone's body because its ends overlap the
    // body's top edge.
    canvas.MoveTo(28, 118);
    canvas.CurveTo(28, 95, 142, 95, 142, 118);
    canvas.LineTo(126, 126);
    canvas.CurveTo(118, 110, 52, 110, 44, 126);
    canvas.ClosePath();
    Body(canvas, kRed, 95, 126, 2.5);
    // The cord leaves the telephone's right side near its bottom and ends on the modem, whose top
    // is at 215.
    canvas.MoveTo(138, 190);
    canvas.CurveTo(165, 200, 150, 215, 140, 225);
    canvas.SetColor(C(kOutline));
    canvas.Stroke(2.5);
    // Three waves, each 12 further right and 10 higher than the one before. The last ends at x =
    // 164, still inside the 170 wide banner.
    for (int i = 0; i < 3; ++i) {
        canvas.MoveTo(110 + i * 12, 70 - i * 10);
        canvas.CurveTo(120 + i * 12, 60 - i * 10, 130 + i * 12, 70 - i * 10, 140 + i * 12, 60 - i * 10);
        canvas.SetColor(C(kSun));
        canvas.Stroke(3);
    }
}

// A printer with the form coming out of it.
void DrawPrinter(Canvas& canvas)
{
    Backdrop(canvas, Lighter(kSky, 0.5), kSky);
    // The sheet reaches down to 175 and the printer's body starts at 165, so drawing the body
    // later makes the paper look tucked in.
    Box(canvas, 40, 105, 90, 70, 3, kPaper, 2);
    // Every second line is 20 shorter, ending at 98 instead of 118, to look like text of uneven
    // length.
    for (int i = 0; i < 4; ++i)
        Line(canvas, 52, 122 + i * 12, 118 - (i % 2) * 20, 122 + i * 12, kGrey, 3);
    Box(canvas, 15, 165, 140, 60, 10, kGrey, 2.5);
    Box(canvas, 30, 175, 110, 8, 3, Darker(kGrey, 0.4), 1.5);
    Disc(canvas, 135, 205, 5, 5, kLeaf, 1.2);
    Box(canvas, 35, 225, 100, 14, 3, Darker(kGrey, 0.1), 2);
    // The printed page starts at 232, above the tray's lower edge at 239, and is drawn over the
    // tray so that it seems to come out of it.
    Box(canvas, 45, 232, 80, 30, 2, kPaper, 1.5);
    Star(canvas, 85, 247, 8, kSun);
}

// A globe on its stand, for sending over the Internet.
void DrawGlobe(Canvas& canvas)
{
    Backdrop(canvas, kNight, kBlue);
    // The remainder gives heights 35, 57, 79 and then the same again, while x goes from 20 to 155
    // in steps of 27.
    for (int i = 0; i < 6; ++i)
        Star(canvas, 20 + i * 27, 35 + (i % 3) * 22, 4, kSun);
    Box(canvas, 55, 262, 60, 14, 5, kWood);
    Box(canvas, 80, 240, 10, 24, 2, kWood);
    // The holder's arc starts and ends at the globe's left and right edges, x = 30 and 140. The
    // globe is drawn after it and covers the inner part of the line.
    canvas.MoveTo(30, 165);
    canvas.CurveTo(30, 240, 140, 240, 140, 165);
    canvas.SetColor(C(kWood));
    canvas.Stroke(5);
    Disc(canvas, 85, 165, 55, 55, kBlue, 2.5);
    // Each land is a closed curve; the last two numbers before the width in its Body call are
    // hand-set shading limits near the shape's own top and bottom.
    canvas.MoveTo(60, 128);
    canvas.CurveTo(80, 120, 95, 135, 85, 150);
    canvas.CurveTo(75, 170, 55, 160, 50, 145);
    canvas.ClosePath();
    Body(canvas, kLeaf, 120, 170, 1.5);
    canvas.MoveTo(100, 165);
    canvas.CurveTo(125, 160, 135, 180, 120, 200);
    canvas.CurveTo(105, 212, 92, 190, 100, 165);
    canvas.ClosePath();
    Body(canvas, kLeaf, 160, 212, 1.5);
    // The meridian is as tall as the globe, so it meets it at both poles. It and the equator
    // follow the lands so that they run across them, the meridian slightly see-through.
    canvas.Ellipse(85, 165, 24, 55);
    canvas.SetColor(C(Lighter(kBlue, 0.5), 0.8));
    canvas.Stroke(1.2);
    Line(canvas, 30, 165, 140, 165, Lighter(kBlue, 0.5), 1.2);
}

// The thank-you: a present with a bow among stars and hearts.
void DrawThanks(Canvas& canvas)
{
    Backdrop(canvas, Lighter(kSun, 0.6), kSun);
    Box(canvas, 30, 170, 110, 90, 4, kPurple, 2.5);
    // The lid is 6 wider than the box on each side and overlaps its top by 6.
    Box(canvas, 24, 150, 122, 26, 4, Lighter(kPurple, 0.15), 2.5);
    // The ribbon runs over lid and box, from 150 to 260, centred on x = 85. The bow's loops sit 15
    // to either side of that line and the knot hides where they join.
    Box(canvas, 78, 150, 14, 110, 0, kRed, 1.5);
    Disc(canvas, 70, 140, 16, 10, kRed);
    Disc(canvas, 100, 140, 16, 10, kRed);
    Disc(canvas, 85, 144, 7, 7, Darker(kRed, 0.1));
    Star(canvas, 35, 80, 14, kSun);
    Star(canvas, 135, 100, 10, kSun);
    Heart(canvas, 90, 70, 14, kRed);
    Heart(canvas, 140, 45, 8, Lighter(kRed, 0.2));
}

// The wizard's buttons: a lit rounded shape with an arrow or a tick, up or pressed.
void DrawButton(Canvas& canvas, char sign, bool pressed)
{
    // The sign is 'v' for a tick and '>' for a right arrow; any other value gives a left arrow.
    const double w = canvas.Width(), h = canvas.Height();
    // The rounded shape leaves the corners free, and the BMP keeps no alpha, so the whole area is
    // made white first.
    canvas.RoundedRect(0, 0, w, h, 0);
    canvas.SetColor(C(kWhite));
    canvas.Fill();
    // The radius is close to half the height, so the ends are nearly round: a height of 26 gives
    // 11 for a box 23 high.
    Box(canvas, 1.5, 1.5, w - 3, h - 3, h / 2 - 2, pressed ? Darker(kBlue, 0.1) : Lighter(kBlue, 0.45), 1.5);
    // A pressed button's sign moves one pixel right and down, which makes the button seem to sink.
    const double cx = w / 2 + (pressed ? 1 : 0), cy = h / 2 + (pressed ? 1 : 0);
    if (sign == 'v') {
        canvas.MoveTo(cx - 10, cy);
        canvas.LineTo(cx - 3, cy + 7);
        canvas.LineTo(cx + 10, cy - 7);
        canvas.SetColor(C(pressed ? kWhite : kOutline));
        canvas.Stroke(3.5);
        return;
    }
    // Mirrors the arrow around cx. On an unpressed button 100 wide the right arrow runs from tail
    // 38 to tip 62, and the left arrow from 62 to 38.
    const double d = sign == '>' ? 1 : -1;
    canvas.MoveTo(cx - 12 * d, cy - 3);
    canvas.LineTo(cx + 2 * d, cy - 3);
    canvas.LineTo(cx + 2 * d, cy - 8);
    canvas.LineTo(cx + 12 * d, cy);
    canvas.LineTo(cx + 2 * d, cy + 8);
    canvas.LineTo(cx + 2 * d, cy + 3);
    canvas.LineTo(cx - 12 * d, cy + 3);
    canvas.ClosePath();
    Body(canvas, pressed ? kWhite : kSun, cy - 8, cy + 8, 1.2);
}

// The printed form's page: its maker's mark at the head, corner marks for the fold and
// the scanner, and a band where the fields go.
void DrawFormPage(Canvas& canvas)
{
    // The corner and fold marks follow the canvas size; the mark at the head stays at fixed
    // positions.
    const double w = canvas.Width(), h = canvas.Height();
    canvas.RoundedRect(0, 0, w, h, 0);
    canvas.SetColor(C(kWhite));
    canvas.Fill();
    // The maker's mark: a sun in a ring.
    Disc(canvas, 40, 40, 26, 26, kBlue, 2);
    Star(canvas, 40, 40, 18, kSun);
    Box(canvas, 76, 30, 160, 8, 4, kBlue, 1);
    Box(canvas, 76, 44, 110, 6, 3, Lighter(kBlue, 0.4), 1);
    // Corner marks.
    const double m = 10, l = 22;
    // Visits the four corners, each m away from the edges.
    for (double x : {m, w - m})
        for (double y : {m, h - m}) {
            // The signs turn both arms towards the page's middle: at x = 10 the arm runs to 32,
            // and at x = 572 on a page 582 wide it runs to 550.
            const double dx = x < w / 2 ? 1 : -1, dy = y < h / 2 ? 1 : -1;
            canvas.MoveTo(x + dx * l, y);
            canvas.LineTo(x, y);
            canvas.LineTo(x, y + dy * l);
            canvas.SetColor(C(kOutline));
            canvas.Stroke(2);
        }
    // The fold line's marks at the sides.
    for (double x : {0.0, w - 14}) {
        // Marks 14 long at half the height, one touching each side edge.
        canvas.MoveTo(x, h / 2);
        canvas.LineTo(x + 14, h / 2);
        canvas.SetColor(C(kGrey));
        canvas.Stroke(1.5);
    }
    Box(canvas, 20, 80, w - 40, 3, 1, Lighter(kBlue, 0.3), 0.5);
}

void DrawWhite(Canvas& canvas)
{
    canvas.RoundedRect(0, 0, canvas.Width(), canvas.Height(), 0);
    canvas.SetColor(C(kWhite));
    canvas.Fill();
}

// The dialogs' icons, 48 pixels square on white.
void IconGround(Canvas& canvas)
{
    // Every icon starts with this, as any pixel left unpainted would lose its transparency in the
    // BMP.
    canvas.RoundedRect(0, 0, canvas.Width(), canvas.Height(), 0);
    canvas.SetColor(C(kWhite));
    canvas.Fill();
}
void DrawModemIcon(Canvas& canvas)
{
    IconGround(canvas);
    // A reduced version of the banner's telephone and modem, built in the same order, with the
    // handset last over the body.
    Box(canvas, 4, 28, 40, 14, 4, kGrey);
    for (int i = 0; i < 3; ++i)
        Disc(canvas, 12 + i * 8, 35, 2, 2, i == 1 ? kSun : kLeaf, 0.8);
    Box(canvas, 10, 12, 28, 14, 5, kRed);
    canvas.MoveTo(6, 12);
    canvas.CurveTo(6, 2, 42, 2, 42, 12);
    canvas.LineTo(36, 14);
    canvas.CurveTo(32, 8, 16, 8, 12, 14);
    canvas.ClosePath();
    Body(canvas, kRed, 2, 14, 1.5);
}
void DrawOnlineIcon(Canvas& canvas)
{
    IconGround(canvas);
    Box(canvas, 3, 8, 18, 14, 2, kBlue, 1.5);
    Box(canvas, 27, 26, 18, 14, 2, kBlue, 1.5);
    // The cable goes from the bottom middle of the upper screen, (12, 22), to the middle of the
    // lower screen's left side, (27, 33).
    canvas.MoveTo(12, 22);
    canvas.CurveTo(12, 34, 20, 33, 27, 33);
    canvas.SetColor(C(kLeaf));
    canvas.Stroke(3);
    Disc(canvas, 12, 36, 4, 4, kLeaf, 1);
}
void DrawSendIcon(Canvas& canvas, int frame)
{
    IconGround(canvas);
    // The frame shifts the envelope: its left edge is at 14 in frame 0 and at 20 in frame 1. The
    // lines trailing it grow from 9 to 11 long, which adds to the sense of movement.
    const double x = 14 + frame * 6;
    for (int i = 0; i < 3; ++i)
        Line(canvas, x - 12 - frame * 2, 16 + i * 8, x - 3, 16 + i * 8, kGrey, 2);
    Box(canvas, x, 12, 28, 20, 2, kPaper, 1.5);
    canvas.MoveTo(x + 1, 13);
    canvas.LineTo(x + 14, 24);
    canvas.LineTo(x + 27, 13);
    canvas.SetColor(C(kOutline));
    canvas.Stroke(1.5);
}
void DrawInfoIcon(Canvas& canvas, int frame)
{
    IconGround(canvas);
    Box(canvas, 10, 4, 28, 40, 2, kPaper, 1.5);
    // The frames differ only in the colour of these lines, grey in frame 0 and blue otherwise, so
    // switching between them makes the text blink.
    for (int i = 0; i < 4; ++i)
        Line(canvas, 15, 12 + i * 7, 33 - (i % 2) * 8, 12 + i * 7, frame ? kBlue : kGrey, 2.5);
    // The lens covers the ends of the lower lines, so it is drawn after them.
    Disc(canvas, 30, 32, 8, 8, Lighter(kSky, 0.5), 2);
    Line(canvas, 35, 38, 42, 45, kOutline, 3);
}
void DrawDoneIcon(Canvas& canvas)
{
    IconGround(canvas);
    Disc(canvas, 24, 24, 20, 20, kLeaf, 2);
    // A white tick without an outline, lying on the green disc.
    canvas.MoveTo(14, 24);
    canvas.LineTo(21, 31);
    canvas.LineTo(34, 16);
    canvas.SetColor(C(kWhite));
    canvas.Stroke(4.5);
}
void DrawNetworkIcon(Canvas& canvas)
{
    IconGround(canvas);
    // The third point is the hub that every line starts from. For the hub itself the line has no
    // length.
    const double points[][2] = {{10, 10}, {38, 12}, {24, 26}, {8, 38}, {40, 38}};
    for (int i = 0; i < 5; ++i)
        Line(canvas, points[2][0], points[2][1], points[i][0], points[i][1], kOutline, 2);
    // The discs follow the lines, so the line ends stay hidden beneath them.
    for (const auto& point : points)
        Disc(canvas, point[0], point[1], 6, 6, kBlue, 1.5);
}
void DrawTapeIcon(Canvas& canvas, int frame)
{
    IconGround(canvas);
    // Save and Restore keep the shift and turn inside this icon.
    canvas.Save();
    // Moving the origin to the icon's centre before turning makes the strip turn about its own
    // middle. It is 52 long, and tilted by 45 degrees it still fits the 48 pixel square almost
    // exactly.
    canvas.Translate(24, 24);
    canvas.Rotate(frame ? M_PI / 4 : -M_PI / 4);
    canvas.RoundedRect(-26, -8, 52, 16, 1);
    canvas.SetColor(C(Lighter(kSun, 0.55), 0.9));
    canvas.Fill(true);
    canvas.SetColor(C(Darker(kSun, 0.2)));
    canvas.Stroke(1.2);
    canvas.Restore();
}
void DrawGlobeIcon(Canvas& canvas)
{
    IconGround(canvas);
    Disc(canvas, 24, 24, 20, 20, kBlue, 2);
    // The two lands come before the meridian so that it passes over them, as on the banner's
    // globe.
    canvas.MoveTo(14, 12);
    canvas.CurveTo(24, 8, 28, 18, 22, 24);
    canvas.CurveTo(16, 28, 10, 20, 14, 12);
    canvas.ClosePath();
    Body(canvas, kLeaf, 8, 28, 1);
    canvas.MoveTo(28, 28);
    canvas.CurveTo(38, 26, 40, 34, 32, 40);
    canvas.CurveTo(26, 42, 24, 34, 28, 28);
    canvas.ClosePath();
    Body(canvas, kLeaf, 26, 42, 1);
    canvas.Ellipse(24, 24, 9, 20);
    canvas.SetColor(C(Lighter(kBlue, 0.5)));
    canvas.Stroke(1);
}

// One output file. The name goes before ".bmp", and draw receives an empty canvas of exactly this
// width and height.
struct Picture {
    const char* name;
    int width;
    int height;
    std::function<void(Canvas&)> draw;
};

// The banner scenes use coordinates worked out for this size, so a change here resizes the ground
// but not the figures on it.
constexpr int kBannerWidth = 170;
constexpr int kBannerHeight = 350;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 26;
constexpr int kPrintViewWidth = 582;
constexpr int kPrintViewHeight = 529;
constexpr int kIcon = 48;

const std::vector<Picture>& Pictures()
{
    // Built once, on the first call, and shared after that. The order here is the order on the
    // contact sheet. Lambdas fix the sign, pressed state or frame for drawing functions that serve
    // several files; INIT and DATA share one drawing.
    static const std::vector<Picture> pictures = {
        {"WELC", kBannerWidth, kBannerHeight, DrawWelcome},
        {"INIT", kBannerWidth, kBannerHeight, DrawFamily},
        {"DATA", kBannerWidth, kBannerHeight, DrawFamily},
        {"MAIL", kBannerWidth, kBannerHeight, DrawEnvelope},
        {"MODM", kBannerWidth, kBannerHeight, DrawModem},
        {"PRNT", kBannerWidth, kBannerHeight, DrawPrinter},
        {"GLOB", kBannerWidth, kBannerHeight, DrawGlobe},
        {"THNK", kBannerWidth, kBannerHeight, DrawThanks},
        {"WHITE", 32, 32, DrawWhite},
        {"NEXTU", kButtonWidth, kButtonHeight, [](Canvas& c) { DrawButton(c, '>', false); }},
        {"NEXTD", kButtonWidth, kButtonHeight, [](Canvas& c) { DrawButton(c, '>', true); }},
        {"BACKU", kButtonWidth, kButtonHeight, [](Canvas& c) { DrawButton(c, '<', false); }},
        {"BACKD", kButtonWidth, kButtonHeight, [](Canvas& c) { DrawButton(c, '<', true); }},
        {"DONEU", kButtonWidth, kButtonHeight, [](Canvas& c) { DrawButton(c, 'v', false); }},
        {"DONED", kButtonWidth, kButtonHeight, [](Canvas& c) { DrawButton(c, 'v', true); }},
        {"2027", kPrintViewWidth, kPrintViewHeight, DrawFormPage},
        {"2014", kIcon, kIcon, DrawModemIcon},
        {"2016", kIcon, kIcon, DrawOnlineIcon},
        {"2017", kIcon, kIcon, [](Canvas& c) { DrawSendIcon(c, 0); }},
        {"2018", kIcon, kIcon, [](Canvas& c) { DrawSendIcon(c, 1); }},
        {"2019", kIcon, kIcon, [](Canvas& c) { DrawInfoIcon(c, 0); }},
        {"2020", kIcon, kIcon, [](Canvas& c) { DrawInfoIcon(c, 1); }},
        {"2021", kIcon, kIcon, DrawDoneIcon},
        {"2035", kIcon, kIcon, DrawNetworkIcon},
        {"2039", kIcon, kIcon, [](Canvas& c) { DrawTapeIcon(c, 0); }},
        {"2040", kIcon, kIcon, [](Canvas& c) { DrawTapeIcon(c, 1); }},
        {"2042", kIcon, kIcon, DrawGlobeIcon},
    };
    return pictures;
}

// A bottom-up 24-bit BMP with a 40-byte header.
std::vector<uint8_t> BmpBytes(const platform::Canvas& canvas)
{
    const int width = canvas.Width();
    const int height = canvas.Height();
    // Rounds the row up to a multiple of four bytes, as BMP requires: 582 pixels need 1746 bytes
    // and take 1748. With 529 rows that makes 924692 bytes of pixels and a file of 924746.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(height);
    std::vector<uint8_t> bytes(54 + pixelBytes, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    WriteLE32(&bytes[2], static_cast<uint32_t>(bytes.size()));
    // The pixels begin right after the 14-byte file header and the 40-byte info header.
    WriteLE32(&bytes[10], 54);
    WriteLE32(&bytes[14], 40);
    WriteLE32(&bytes[18], static_cast<uint32_t>(width));
    WriteLE32(&bytes[22], static_cast<uint32_t>(height));
    WriteLE16(&bytes[26], 1);
    WriteLE16(&bytes[28], 24);
    WriteLE32(&bytes[34], pixelBytes);
    for (int y = 0; y < height; ++y) {
        // Turns the picture upside down for storage: canvas row 0 lands in the last row of the
        // file.
        uint8_t* row = &bytes[54 + rowBytes * static_cast<uint32_t>(height - 1 - y)];
        for (int x = 0; x < width; ++x) {
            const platform::CanvasPixel pixel = canvas.Pixel(x, y);
            // BMP stores blue first. Alpha is dropped, so the drawings must cover their whole
            // canvas.
            row[x * 3] = pixel.blue;
            row[x * 3 + 1] = pixel.green;
            row[x * 3 + 2] = pixel.red;
        }
    }
    return bytes;
}

} // namespace

// Each picture is drawn once and used twice, for its own file and for the sheet. The first failed
// write ends the call with the reason in problem; BMP files saved before it stay, and no sheet is
// written.
bool WriteRegistrationPictures(const std::string& folder, const std::string& sheet, std::string& problem)
{
    // The sheet: every picture at half size (icons whole), eight a row, on grey.
    constexpr int kColumns = 8;
    // Twice the real cell width, since it is halved wherever it is used: cells are 150 wide and
    // 190 high.
    constexpr int kCell = 300;
    // Rounds up so that a part-filled row still counts: 27 pictures give 34 / 8 = 4 rows, and a
    // sheet of 1210 by 770.
    const int rows = static_cast<int>((Pictures().size() + kColumns - 1) / kColumns);
    Canvas contact(kColumns * kCell / 2 + 10, rows * 190 + 10);
    contact.RoundedRect(0, 0, contact.Width(), contact.Height(), 0);
    contact.SetColor({0.85, 0.85, 0.85});
    contact.Fill();
    int index = 0;
    for (const Picture& picture : Pictures()) {
        Canvas canvas(picture.width, picture.height);
        picture.draw(canvas);
        const std::vector<uint8_t> bytes = BmpBytes(canvas);
        const std::string path = folder + "/" + picture.name + ".bmp";
        if (!tools::ReplaceFileWith(path, bytes, problem))
            return false;
        // Half size (icons whole), fitted into its cell.
        const double scale =
            picture.width <= 64 ? 1.0 : std::min(0.5, std::min(140.0 / picture.width, 180.0 / picture.height));
        // A banner of 170 by 350 is halved to 85 by 175, while the print view is limited by its
        // width to a scale of about 0.24. Pictures up to 64 wide keep their size.
        const int w = static_cast<int>(picture.width * scale), h = static_cast<int>(picture.height * scale);
        // Filled by taking the nearest source pixel without blending. Because w and h are rounded
        // down, x / scale and y / scale stay inside the source picture.
        std::vector<platform::CanvasPixel> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                    canvas.Pixel(static_cast<int>(x / scale), static_cast<int>(y / scale));
        // Cells fill from left to right, then downwards: index 10 is column 2 of row 1 and lands
        // at (310, 200).
        contact.DrawPixels(10 + (index % kColumns) * kCell / 2, 10 + (index / kColumns) * 190, w, h, pixels.data());
        ++index;
    }
    if (!contact.WritePng(sheet)) {
        problem = "cannot write " + sheet;
        return false;
    }
    return true;
}

} // namespace regcontent
