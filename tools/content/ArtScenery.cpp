/*
 * Turns one manifest line into a backdrop, a character or an object, as frames in the colours of a
 * palette. The three public functions work alike: they read their settings, throw ManifestError
 * for values they cannot use, paint on a fresh Canvas for each frame from back to front, and store
 * the result of Quantized in art.frames. The small helpers share nothing but the canvas they are
 * given, which carries the current path and colour from call to call. Some helpers therefore only
 * lay down a path for the caller to paint, and Fill(true) keeps the path so that a following
 * Stroke can outline the same shape. Order matters throughout, since later paint covers earlier
 * paint.
 */
#include "tools/content/ArtScenery.h"

#include "platform/Canvas.h"
#include "tools/content/ArtDrawing.h"

#include <algorithm>
#include <cmath>

using platform::Canvas;

namespace content {

namespace {

// Only lays down the path; the caller has to fill or outline it before starting another shape.
void Box(Canvas& canvas, double x, double y, double w, double h)
{
    canvas.MoveTo(x, y);
    canvas.LineTo(x + w, y);
    canvas.LineTo(x + w, y + h);
    canvas.LineTo(x, y + h);
    canvas.ClosePath();
}

// A lit ball: light from the upper left.
void Sphere(Canvas& canvas, double cx, double cy, double r, Rgb body)
{
    canvas.Ellipse(cx, cy, r, r);
    // The highlight sits about 0.53 r from the centre, so the far rim is about 1.53 r from it and
    // the gradient reaches its darkest tone just inside the lower right edge.
    canvas.SetRadialGradient(cx - r * 0.35, cy - r * 0.4, r * 1.35, C(Lighter(body, 0.55)), C(Darker(body, 0.35)));
    // The path is kept, so a caller can outline the ball with a bare Stroke straight afterwards,
    // as the ball shape in DrawObject does.
    canvas.Fill(true);
}

// A flat ring about a ball of radius r: the back half drawn before the ball, the front
// half (one curve below the centre) after it.
void RingBack(Canvas& canvas, double cx, double cy, double rx, double ry, Rgb color, double width)
{
    // The whole ellipse is stroked, not just its far half: the ball painted next hides the part
    // crossing it, and RingFront then puts the near part back.
    canvas.Ellipse(cx, cy, rx, ry);
    canvas.SetColor(C(color));
    canvas.Stroke(width);
}
void RingFront(Canvas& canvas, double cx, double cy, double rx, double ry, Rgb color, double width)
{
    canvas.MoveTo(cx - rx, cy);
    // A cubic curve whose two control points lie at the same depth reaches three quarters of it,
    // so 4/3 of ry brings the lowest point to exactly cy + ry, where RingBack's ellipse has its
    // own.
    canvas.CurveTo(cx - rx, cy + ry * 4 / 3, cx + rx, cy + ry * 4 / 3, cx + rx, cy);
    canvas.SetColor(C(color));
    canvas.Stroke(width);
}

// (x, y) is the centre of the leftmost puff, not of the cloud, which reaches from x - 0.5 size to
// x + 1.4 size.
void Cloud(Canvas& canvas, double x, double y, double size)
{
    const double puffs[][3] = {{0, 0, 0.5}, {0.45, -0.2, 0.6}, {0.95, 0, 0.45}, {0.5, 0.15, 0.5}};
    for (const auto& p : puffs)
        canvas.Ellipse(x + p[0] * size, y + p[1] * size, p[2] * size, p[2] * size * 0.7);
    // All four puffs are filled as one path; filling them singly would make the overlaps denser,
    // because the white is slightly transparent.
    canvas.SetColor(C(kWhite, 0.9));
    canvas.Fill();
}

// A line of rolling hills across the width, from height y with the given swell.
void Hills(Canvas& canvas, int w, int h, double y, double swell, double phase, Rgb color, Rgb outline)
{
    // Starts in the bottom left corner so that the closed shape takes in everything below the
    // skyline.
    canvas.MoveTo(0, h);
    canvas.LineTo(0, y);
    const int steps = 4;
    for (int i = 0; i < steps; ++i) {
        double x0 = w * i / static_cast<double>(steps), x1 = w * (i + 1) / static_cast<double>(steps);
        // Segments alternate between a crest (-1, upward) and a shallower dip (0.6). Only whether
        // the whole part of phase is even or odd counts: 0 begins with a crest, 1 with a dip.
        double up = swell * ((i + static_cast<int>(phase)) % 2 == 0 ? -1 : 0.6);
        // Both control points are at y + up, so the line moves by three quarters of that: a swell
        // of 40 gives crests 30 above y and dips 18 below. Neighbouring segments meet at height y.
        canvas.CurveTo(x0 + (x1 - x0) / 3, y + up, x0 + 2 * (x1 - x0) / 3, y + up, x1, y);
    }
    canvas.LineTo(w, h);
    canvas.ClosePath();
    canvas.SetLinearGradient(0, y - swell, 0, h, C(Lighter(color, 0.2)), C(Darker(color, 0.3)));
    canvas.Fill(true);
    canvas.SetColor(C(outline, 0.8));
    // The outline also follows the sides and the bottom of the closed path, but these run along
    // the picture's edge.
    canvas.Stroke(2);
}

// `ground` is the height of the trunk's foot; the whole tree stands 1.05 times `size` above it.
void Tree(Canvas& canvas, double x, double ground, double size, Rgb leaves, Rgb outline)
{
    Box(canvas, x - size * 0.08, ground - size * 0.5, size * 0.16, size * 0.5);
    FillAndOutline(canvas, Rgb{120, 80, 40}, outline, 1.5);
    // The crown comes after the trunk and reaches down to 0.35 of the size above the ground, so it
    // hides the trunk's upper end at 0.5.
    canvas.Ellipse(x, ground - size * 0.7, size * 0.35, size * 0.35);
    canvas.SetRadialGradient(x - size * 0.1, ground - size * 0.8, size * 0.5, C(Lighter(leaves, 0.3)), C(Darker(leaves, 0.3)));
    canvas.Fill(true);
    canvas.SetColor(C(outline));
    canvas.Stroke(1.5);
}

// Takes five numbers from the scatter for each star, so another count shifts whatever is drawn
// from the same scatter afterwards.
void Stars(Canvas& canvas, int w, int h, Scatter& scatter, int count)
{
    for (int i = 0; i < count; ++i) {
        double x = scatter.Next() * w, y = scatter.Next() * h, r = 0.6 + scatter.Next() * 1.6;
        canvas.Ellipse(x, y, r, r);
        canvas.SetColor(C(Mix(kWhite, Rgb{255, 230, 160}, scatter.Next()), 0.6 + scatter.Next() * 0.4));
        canvas.Fill();
    }
}

// `face` must not exceed 6, as it picks the row of the table; DrawObject brings it into range with
// a remainder. The path is filled once, after the loop, for all the pips together.
void Pips(Canvas& canvas, double x, double y, double size, int face, Rgb ink)
{
    // Column and row of each pip on a 3 x 3 grid. Shorter faces leave zeros at the end of their
    // row, which the loop does not reach because it stops at `face`.
    static const int kLayout[6][6][2] = {
        {{1, 1}}, {{0, 0}, {2, 2}}, {{0, 0}, {1, 1}, {2, 2}}, {{0, 0}, {2, 0}, {0, 2}, {2, 2}},
        {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}}, {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}},
    };
    for (int i = 0; i < face; ++i) {
        // Grid steps 0, 1 and 2 become 0.25, 0.5 and 0.75 of the side: 16, 32 and 48 on a die of
        // 64.
        double px = x + size * (0.25 + 0.25 * kLayout[face - 1][i][0]);
        double py = y + size * (0.25 + 0.25 * kLayout[face - 1][i][1]);
        canvas.Ellipse(px, py, size * 0.08, size * 0.08);
    }
    canvas.SetColor(C(ink));
    canvas.Fill();
}

// A star of n points about (0, 0).
void StarPath(Canvas& canvas, int points, double outer, double inner)
{
    for (int i = 0; i < 2 * points; ++i) {
        // Starts straight up and goes round in half steps, outer and inner corners in turn: with 5
        // points there are ten corners 36 degrees apart. The caller moves the origin to the star's
        // centre first and paints the path.
        double a = -M_PI / 2 + M_PI * i / points;
        double r = i % 2 == 0 ? outer : inner;
        if (i == 0)
            canvas.MoveTo(r * std::cos(a), r * std::sin(a));
        else
            canvas.LineTo(r * std::cos(a), r * std::sin(a));
    }
    canvas.ClosePath();
}

} // namespace

// ---- backdrop: scenery=hills|sea|room|space over the whole picture, no transparency.
// A drawn screen round the box `screen=x,y,w,h` (where a movie plays): a lit metal
// bezel with rounded corners, a dark rim at the glass, the glass itself dark, and a row
// of lamps and a speaker grille below.
void ScreenBezel(Canvas& canvas, const ManifestLine& line, Rgb outline)
{
    // Four numbers with a positive width and height are required; x and y may be anything, and are
    // measured in the backdrop's own pixels.
    const std::vector<int> box = line.Ints("screen");
    if (box.size() != 4 || box[2] <= 0 || box[3] <= 0)
        throw ManifestError{line.where + ": screen wants x,y,w,h"};
    const double x = box[0], y = box[1], w = box[2], h = box[3];
    const Rgb metal = line.Color("bezel", Rgb{96, 110, 140});
    // The frame is 16 wide at the left, right and top, and 22 below, where the lamps need room.
    // For screen=100,80,320,200 it starts at (84, 64) and measures 352 x 238, ending at y = 302,
    // which is 80 + 200 + 22.
    const double border = 16, foot = 22;
    canvas.RoundedRect(x - border, y - border, w + 2 * border, h + border + foot, 14);
    canvas.SetLinearGradient(0, y - border, 0, y + h + foot, C(Lighter(metal, 0.45)), C(Darker(metal, 0.35)));
    canvas.Fill(true);
    canvas.SetColor(C(outline));
    canvas.Stroke(3);
    // The light line runs 5 pixels inside the frame on every side, hence 10 less in width and
    // height.
    canvas.RoundedRect(x - border + 5, y - border + 5, w + 2 * border - 10, h + border + foot - 10, 10);
    canvas.SetColor(C(Lighter(metal, 0.6)));
    canvas.Stroke(1.5);
    // The dark rim stands out 4 pixels round the glass. It is painted before the glass, which then
    // covers its middle and leaves exactly the box asked for.
    canvas.RoundedRect(x - 4, y - 4, w + 8, h + 8, 6);
    FillAndOutline(canvas, Darker(metal, 0.75), outline, 2);
    Box(canvas, x, y, w, h);
    canvas.SetColor(C(Rgb{6, 8, 20}));
    canvas.Fill();
    const Rgb lamps[3] = {{90, 220, 110}, {250, 200, 60}, {240, 90, 80}};
    for (int i = 0; i < 3; ++i) {
        // Lamps and grille share the strip below the glass: the lamps end about 51 pixels from the
        // box's left edge and the grille starts 70 from its right, so they stay apart from a width
        // of about 121 upwards.
        canvas.Ellipse(x + 14 + i * 16, y + h + foot / 2.0 + 1, 4.5, 4.5);
        FillAndOutline(canvas, lamps[i], outline, 1.5);
    }
    for (int i = 0; i < 6; ++i) {
        canvas.RoundedRect(x + w - 70 + i * 11, y + h + 7, 6, foot - 10, 3);
        FillAndOutline(canvas, Darker(metal, 0.5), outline, 1);
    }
}

// Paints sky, scenery, screen and label in that order into a single frame. The size is 640 x 480
// unless the line gives one.
DrawnArt DrawBackdrop(const ManifestLine& line, const PaletteEntries& palette)
{
    int w = 640, h = 480;
    if (line.Has("size"))
        line.Size("size", w, h);
    DrawnArt art;
    // The sky box below covers the whole canvas, so the picture has no see-through pixels to key
    // out.
    art.keyed = false;
    line.Point("at", art.x, art.y, 0, 0);
    const std::string scenery = line.Text("scenery", "hills");
    const Rgb outline = Outline(palette);
    std::vector<Rgb> sky = line.Has("sky") ? line.Colors("sky") : std::vector<Rgb>{};
    // One colour is completed by a lighter one for the bottom; with none, a pair that suits the
    // scenery is used. The gradient reads sky[0] and sky[1], so there must be two by then, and
    // further colours are ignored.
    if (sky.size() == 1)
        sky.push_back(Lighter(sky[0], 0.5));
    if (sky.empty())
        sky = scenery == "space" ? std::vector<Rgb>{{8, 10, 40}, {40, 20, 80}} : std::vector<Rgb>{{70, 130, 220}, {190, 225, 250}};
    const Rgb ground = line.Color("ground", Rgb{80, 170, 70});
    // One scatter serves the whole picture, and its numbers are used up in drawing order: the
    // clouds take six before the trees take theirs. An extra draw earlier on would move everything
    // that comes after it.
    Scatter scatter(line.name);
    Canvas canvas(w, h);
    Box(canvas, 0, 0, w, h);
    canvas.SetLinearGradient(0, 0, 0, h, C(sky[0]), C(sky[1]));
    canvas.Fill();

    if (scenery == "space") {
        canvas.Ellipse(w * 0.3, h * 0.35, w * 0.35, h * 0.3);
        // A glow that fades to fully clear at w * 0.35, so its left and right ends melt into the
        // sky.
        canvas.SetRadialGradient(w * 0.3, h * 0.35, w * 0.35, C(Lighter(sky[1], 0.3), 0.5), C(sky[1], 0.0));
        canvas.Fill();
        // One star for every 1500 pixels, rounded down: 204 at 640 x 480.
        Stars(canvas, w, h, scatter, w * h / 1500);
        const double pr = std::min(w, h) * 0.16;
        // The ring's two calls must share centre, radii, colour and width, or the halves would not
        // meet at the planet's sides. At 640 x 480 the ring is 134.4 to each side of x = 499.2, so
        // its right end at 633.6 just stays inside the picture.
        RingBack(canvas, w * 0.78, h * 0.7, pr * 1.75, pr * 0.38, Lighter(ground, 0.6), 3);
        Sphere(canvas, w * 0.78, h * 0.7, pr, ground);
        RingFront(canvas, w * 0.78, h * 0.7, pr * 1.75, pr * 0.38, Lighter(ground, 0.6), 3);
    } else if (scenery == "hills" || scenery == "sea") {
        canvas.Ellipse(w * 0.82, h * 0.16, h * 0.08, h * 0.08);
        canvas.SetRadialGradient(w * 0.82, h * 0.16, h * 0.08, C(Rgb{255, 250, 200}), C(Rgb{255, 200, 60}));
        canvas.Fill();
        for (int i = 0; i < 3; ++i)
            Cloud(canvas, w * (0.08 + 0.3 * i + scatter.Next() * 0.1), h * (0.1 + scatter.Next() * 0.15), w * 0.08);
        if (scenery == "hills") {
            // The far range goes first, tinted with the sky's upper colour to look distant, and
            // the near one covers its lower part. Their phases differ, so a crest of one stands
            // against a dip of the other.
            Hills(canvas, w, h, h * 0.55, h * 0.08, 1, Mix(ground, sky[0], 0.45), outline);
            Hills(canvas, w, h, h * 0.7, h * 0.07, 0, ground, outline);
            // The trees' feet start at 0.74 of the height, below the near range's base line at
            // 0.7, so they stand on the hills instead of floating over the skyline.
            for (int i = 0; i < 4; ++i)
                Tree(canvas, w * (0.1 + 0.25 * i + scatter.Next() * 0.08), h * (0.74 + scatter.Next() * 0.12), h * 0.16,
                     Darker(ground, 0.15), outline);
        } else {
            const Rgb sea = line.Color("sea", Rgb{30, 110, 190});
            Box(canvas, 0, h * 0.55, w, h * 0.45);
            canvas.SetLinearGradient(0, h * 0.55, 0, h, C(Lighter(sea, 0.2)), C(Darker(sea, 0.3)));
            canvas.Fill();
            for (int row = 0; row < 6; ++row) {
                double y = h * (0.6 + row * 0.05);
                // Shifts each row so that the waves do not line up in columns: the remainder
                // applies to row * 17, which gives starts of -20, -3, 14, -9, 8 and -15. Waves are
                // 30 wide and 60 apart.
                for (double x = -20 + row * 17 % 40; x < w; x += 60) {
                    canvas.MoveTo(x, y);
                    canvas.CurveTo(x + 10, y - 5, x + 20, y - 5, x + 30, y);
                }
                // The row's waves form one path, painted here in a single stroke.
                canvas.SetColor(C(Lighter(sea, 0.6), 0.8));
                canvas.Stroke(2);
            }
            // A low strip of land in front, painted after the waves; the last row of them is at
            // 0.85 of the height, just above its base line.
            Hills(canvas, w, h, h * 0.88, h * 0.03, 0, ground, outline);
        }
    } else if (scenery == "room") {
        const double floorTop = h * 0.7;
        Box(canvas, 0, floorTop, w, h - floorTop);
        canvas.SetLinearGradient(0, floorTop, 0, h, C(Lighter(ground, 0.1)), C(Darker(ground, 0.3)));
        canvas.Fill();
        for (int i = 1; i < 8; ++i) {
            canvas.MoveTo(w * i / 8.0, floorTop);
            // The floor's seams spread out towards the viewer: distances from the middle grow by
            // 1.6 from the back to the front edge. Seam 4 runs straight down, seam 2 goes from
            // 0.25 to 0.1 of the width, and seam 1 leaves the picture at the left.
            canvas.LineTo(w * (i / 8.0 - 0.5) * 1.6 + w * 0.5, h);
        }
        canvas.SetColor(C(Darker(ground, 0.4), 0.6));
        canvas.Stroke(1.5);
        canvas.RoundedRect(w * 0.6, h * 0.12, w * 0.28, h * 0.36, 6);
        canvas.SetLinearGradient(0, h * 0.12, 0, h * 0.48, C(Rgb{120, 180, 240}), C(Rgb{210, 235, 255}));
        canvas.Fill(true);
        canvas.SetColor(C(outline));
        canvas.Stroke(5);
        // The window's bars cross in the middle of its frame. They set no colour of their own and
        // rely on the outline colour still being set from the frame's stroke.
        canvas.MoveTo(w * 0.74, h * 0.12);
        canvas.LineTo(w * 0.74, h * 0.48);
        canvas.MoveTo(w * 0.6, h * 0.3);
        canvas.LineTo(w * 0.88, h * 0.3);
        canvas.Stroke(4);
        canvas.Ellipse(w * 0.35, h * 0.86, w * 0.22, h * 0.07);
        FillAndOutline(canvas, line.Color("accent", Rgb{200, 70, 70}), outline, 2);
    } else {
        throw ManifestError{line.where + ": scenery is hills, sea, room or space"};
    }
    // After the scenery, so that the frame and the dark glass cover whatever lies there, and
    // before the label, which stays on top.
    if (line.Has("screen"))
        ScreenBezel(canvas, line, outline);
    const std::string label = line.Text("label");
    if (!label.empty()) {
        // At the top's middle, or where the pictures laid over the backdrop leave it free.
        int labelX = 0, labelY = 0;
        // Without labelat the label goes to half the width and a tenth of the height: (320, 48) at
        // 640 x 480.
        line.Point("labelat", labelX, labelY, static_cast<int>(w / 2.0), static_cast<int>(h * 0.1));
        Label(canvas, labelX, labelY, label, h * 0.06, kWhite, outline);
    }
    art.frames.push_back(Quantized(canvas, palette));
    return art;
}

// ---- character: shape=kid|robot|creature; mouths=CxR frames.
DrawnArt DrawCharacter(const ManifestLine& line, const PaletteEntries& palette)
{
    int w = 96, h = 128;
    if (line.Has("size"))
        line.Size("size", w, h);
    int columns = 3, rows = 3;
    if (line.Has("mouths"))
        line.Size("mouths", columns, rows);
    // Two rows at least, because without closed=1 row 0 is the shut mouth and a single row would
    // never open.
    if (columns < 1 || rows < 2 || columns > 8 || rows > 8)
        throw ManifestError{line.where + ": mouths is 1 to 8 columns by 2 to 8 rows"};
    const std::string shape = line.Text("shape", "kid");
    if (shape != "kid" && shape != "robot" && shape != "creature")
        throw ManifestError{line.where + ": shape is kid, robot or creature"};
    const Rgb body = line.Color("color");
    const Rgb skin = line.Color("skin", shape == "kid" ? Rgb{245, 200, 160} : Lighter(body, 0.3));
    const Rgb hair = line.Color("hair", Darker(body, 0.45));
    const Rgb outline = Outline(palette);
    // The head's radius obeys both width and height, so narrow and flat sizes keep a round head:
    // 96 x 128 gives the smaller of 36.48 and 38.4.
    const double hx = w / 2.0, hy = h * 0.36, r = std::min(w * 0.38, h * 0.3);

    const int waves = line.Int("wave", 0);
    if (waves < 0 || waves > 8)
        throw ManifestError{line.where + ": wave is 0 to 8 frames"};
    // A puppet of two sprites: the body (no face) with its gestures, and the face (eyes
    // and mouth alone) over it, whose mouth talks while the arms move.
    const std::string part = line.Text("part", "whole");
    if (part != "whole" && part != "body" && part != "face")
        throw ManifestError{line.where + ": part is whole, body or face"};
    const bool closedFirst = line.Int("closed", 0) != 0;
    const bool evil = line.Text("eyes", "neutral") == "evil";
    const int blinks = line.Int("blink", 0) != 0 ? 1 : 0;
    // `whole` switches both on. The body alone needs just one resting frame in place of the mouth
    // frames, since no mouth would tell them apart.
    const bool drawBody = part != "face", drawFace = part != "body";
    // The mouth frames: with closedFirst a closed mouth, then every row open.
    const int mouthFrames = part == "body" ? 1 : rows * columns + (closedFirst ? 1 : 0);

    DrawnArt art;
    line.Point("at", art.x, art.y, 0, 0);
    // The mouth frames, then the wave's frames with the mouth closed and an arm raised
    // further each frame, so a gesture never moves the mouth, then the blink.
    const std::string arms = line.Text("arms", "right");
    if (arms != "right" && arms != "all")
        throw ManifestError{line.where + ": arms is right or all"};
    const int gestureFrames = waves * (arms == "all" ? 3 : 1);
    // For mouths=3x3, closed=1, wave=4, arms=all and blink=1 there are 10 + 12 + 1 = 23 frames: 0
    // is shut, 1 to 9 talk, 10 to 13 raise the right arm, 14 to 17 the left, 18 to 21 both, and 22
    // blinks. Code that plays the frames depends on this order.
    for (int frame = 0; frame < mouthFrames + gestureFrames + blinks; ++frame) {
        const bool mouthFrame = frame < mouthFrames;
        const bool blinkFrame = frame >= mouthFrames + gestureFrames;
        // With closed=1 the first frame gets index -1, which the two lines below turn into row 0,
        // column 0: the shut mouth.
        const int index = closedFirst ? frame - 1 : frame;
        // Row 0 means shut, so with closed=1 the grid's rows move up by one: in three columns
        // frame 1 has index 0 and row 1, frame 4 has index 3 and row 2. Gesture and blink frames
        // also take row 0.
        const int row = !mouthFrame || index < 0 ? 0 : closedFirst ? 1 + index / columns : index / columns;
        const int column = !mouthFrame || index < 0 ? 0 : index % columns;
        // The highest row number that occurs in either numbering, so the last row opens the mouth
        // equally wide in both.
        const int openRows = closedFirst ? rows : rows - 1;
        {
            Canvas canvas(w, h);
            // The arms are painted before the body, which then covers their shoulder ends. Frames
            // of the face alone skip them, yet still count, so both sprites of a puppet keep the
            // same gesture count.
            if (!mouthFrame && !blinkFrame && drawBody) {
                // An arm from a shoulder, swinging up from the side; with arms=all the
                // right arm's frames, then the left's, then both.
                const int gesture = frame - mouthFrames;
                // Gesture frames exist only when waves is at least 1, so this does not divide by
                // zero. Set 0 is the right arm, 1 the left, 2 both.
                const int set = gesture / waves;
                // Runs from 0 to 1 over a set: 0, 1/3, 2/3, 1 for four frames. The max keeps a
                // one-frame wave at 0 instead of dividing by zero.
                const double step = static_cast<double>(gesture % waves) / std::max(1, waves - 1);
                for (double side : {1.0, -1.0}) {
                    if ((side > 0 && set == 1) || (side < 0 && set == 0))
                        continue;
                    // y grows downwards, so negative angles point up: the arm goes from 18 degrees
                    // above level to 99, slightly past upright.
                    const double angle = (-0.2 - 0.9 * step) * M_PI / 2;
                    const double sx = w / 2.0 + side * w * 0.24, sy = h * 0.66, length = std::min(w * 0.3, h * 0.3);
                    // Keeps the hand's centre 6 pixels from the sides. std::clamp needs its bounds
                    // in order, so the width must be at least 12.
                    const double ex = std::clamp(sx + side * std::cos(angle) * length, 6.0, w - 6.0);
                    const double ey = sy + std::sin(angle) * length;
                    canvas.MoveTo(sx, sy);
                    canvas.LineTo(ex, ey);
                    canvas.SetColor(C(outline));
                    canvas.Stroke(w * 0.11);
                    canvas.MoveTo(sx, sy);
                    canvas.LineTo(ex, ey);
                    canvas.SetColor(C(body));
                    // The same line again, 4 thinner, leaves 2 pixels of outline on both sides.
                    // The width must exceed about 36 for anything to remain of the inner stroke.
                    canvas.Stroke(w * 0.11 - 4);
                    canvas.Ellipse(ex, ey, w * 0.07, w * 0.07);
                    FillAndOutline(canvas, skin, outline, 2);
                }
            }
            // Body.
            if (drawBody) {
                // Ends 2 pixels above the bottom edge to leave room for the outline.
                canvas.RoundedRect(w * 0.18, h * 0.58, w * 0.64, h * 0.42 - 2, w * 0.16);
                canvas.SetLinearGradient(0, h * 0.58, 0, h, C(Lighter(body, 0.3)), C(Darker(body, 0.3)));
                canvas.Fill(true);
                canvas.SetColor(C(outline));
                canvas.Stroke(2.5);
                // Head.
                if (shape == "robot") {
                    canvas.MoveTo(hx, hy - r);
                    canvas.LineTo(hx, hy - r * 1.35);
                    canvas.SetColor(C(outline));
                    canvas.Stroke(3);
                    canvas.Ellipse(hx, hy - r * 1.4, r * 0.14, r * 0.14);
                    FillAndOutline(canvas, Rgb{255, 80, 60}, outline, 1.5);
                    // Each of the three shapes ends by leaving the head's path unpainted; the
                    // shared gradient and outline below paint it. Parts that belong behind the
                    // head, such as this antenna, must be painted before that path is laid.
                    canvas.RoundedRect(hx - r, hy - r, 2 * r, 2 * r, r * 0.35);
                } else if (shape == "creature") {
                    for (double side : {-1.0, 1.0}) {
                        canvas.MoveTo(hx + side * r * 0.5, hy - r * 0.8);
                        canvas.LineTo(hx + side * r * 0.95, hy - r * 1.45);
                        canvas.LineTo(hx + side * r * 0.95, hy - r * 0.5);
                        canvas.ClosePath();
                        FillAndOutline(canvas, hair, outline, 2);
                    }
                    canvas.Ellipse(hx, hy, r * 1.05, r * 0.95);
                } else {
                    canvas.Ellipse(hx, hy, r, r);
                }
                canvas.SetRadialGradient(hx - r * 0.3, hy - r * 0.35, r * 1.5, C(Lighter(skin, 0.35)), C(Darker(skin, 0.2)));
                canvas.Fill(true);
                canvas.SetColor(C(outline));
                canvas.Stroke(2.5);
                if (shape == "kid") {
                    // The hair goes over the painted head: one curve across the top from side to
                    // side, and one back along the forehead, uneven so that the fringe looks
                    // parted.
                    canvas.MoveTo(hx - r * 1.02, hy - r * 0.05);
                    canvas.CurveTo(hx - r * 1.1, hy - r * 1.3, hx + r * 1.1, hy - r * 1.3, hx + r * 1.02, hy - r * 0.05);
                    canvas.CurveTo(hx + r * 0.6, hy - r * 0.6, hx - r * 0.2, hy - r * 0.75, hx - r * 1.02, hy - r * 0.05);
                    FillAndOutline(canvas, hair, outline, 2);
                }
            }
            // A body sprite is complete without eyes and mouth, so its frame is stored here and
            // the loop moves on to the next one.
            if (!drawFace) {
                art.frames.push_back(Quantized(canvas, palette));
                continue;
            }
            // Eyes.
            for (double side : {-1.0, 1.0}) {
                double ex = hx + side * r * 0.38, ey = hy - r * 0.12;
                // A closed lid replaces the eye and its pupil. The continue goes on to the other
                // eye, not to the next frame, so the shut mouth is still drawn below.
                if (blinkFrame) {
                    canvas.MoveTo(ex - r * 0.2, ey);
                    canvas.CurveTo(ex - r * 0.1, ey + r * 0.1, ex + r * 0.1, ey + r * 0.1, ex + r * 0.2, ey);
                    canvas.SetColor(C(outline));
                    canvas.Stroke(2.5);
                    continue;
                }
                canvas.Ellipse(ex, ey, r * 0.2, r * 0.25);
                FillAndOutline(canvas, shape == "robot" ? Rgb{200, 240, 255} : kWhite, outline, 1.5);
                canvas.Ellipse(ex + r * 0.04, ey + r * 0.04, r * 0.1, r * 0.12);
                canvas.SetColor(C(outline));
                canvas.Fill();
                canvas.Ellipse(ex, ey - r * 0.05, r * 0.04, r * 0.04);
                canvas.SetColor(C(kWhite));
                canvas.Fill();
                if (evil) {
                    // A brow slanting down to the nose.
                    canvas.MoveTo(ex - side * r * 0.28, ey - r * 0.36);
                    canvas.LineTo(ex + side * r * 0.22, ey - r * 0.14);
                    canvas.SetColor(C(outline));
                    canvas.Stroke(3.5);
                }
            }
            // The mouth: wider by column, more open by row.
            const double mx = hx, my = hy + r * 0.5;
            // Half the mouth's width, from 0.28 r in the first column to 0.5 r in the last: 0.28,
            // 0.39 and 0.5 for three. A single column stays at 0.28, as the max avoids a division
            // by zero.
            const double mw = r * (0.28 + 0.22 * column / std::max(1, columns - 1));
            // Three rows open by 0.21 r and 0.42 r after the shut row 0, or by 0.14, 0.28 and 0.42
            // r with closed=1.
            const double open = r * 0.42 * row / std::max(1, openRows);
            if (row == 0) {
                canvas.MoveTo(mx - mw, my - r * 0.04);
                canvas.CurveTo(mx - mw * 0.4, my + r * 0.1, mx + mw * 0.4, my + r * 0.1, mx + mw, my - r * 0.04);
                canvas.SetColor(C(outline));
                canvas.Stroke(2.5);
            } else {
                // The extra pixel keeps a barely open mouth from shrinking to a line between its
                // outlines.
                canvas.Ellipse(mx, my, mw, open / 2 + 1);
                FillAndOutline(canvas, Rgb{110, 20, 30}, outline, 2);
                // Tongue and teeth need room: of three rows with closed=1, the first opens 0.14 r
                // and gets neither.
                if (open > r * 0.15) {
                    canvas.Ellipse(mx, my + open * 0.25, mw * 0.5, open * 0.2);
                    canvas.SetColor(C(Rgb{230, 110, 120}));
                    canvas.Fill();
                    canvas.RoundedRect(mx - mw * 0.6, my - open / 2, mw * 1.2, open * 0.2, 1);
                    canvas.SetColor(C(kWhite));
                    canvas.Fill();
                }
            }
            art.frames.push_back(Quantized(canvas, palette));
        }
    }
    return art;
}

// A ball's face: a white disc over the middle of the ball, which the turning stripe
// passes under, with the label large in the outline's dark ink (a ball's digit stays
// readable even when the ball is drawn at three quarters of its size).
void BallFace(Canvas& canvas, double cx, double cy, double r, const std::string& label, Rgb ink)
{
    // The stripe reaches 0.97 r from the centre and the disc 0.8 r, so the stripe's ends still
    // show outside it and the turning remains visible.
    canvas.Ellipse(cx, cy, r * 0.8, r * 0.8);
    FillAndOutline(canvas, kWhite, ink, 1.5);
    const double size = r * 1.5;
    // A digit stands about 0.73 of the font size tall: centre it on the ball.
    canvas.SetColor(C(ink));
    // The text stands on its baseline, so it is lowered by half the digit's height, 0.73 / 2 =
    // 0.365 of the size. For r = 30 the size is 45 and the baseline lies about 16.4 below the
    // centre.
    canvas.Text(cx, cy + size * 0.365, label, size, true, true);
}

// ---- object: shape=ball|die|star|planet|meteor|ship|creature (a ball with numbered=1
// wears its label on a face); frames turn a ball, a star or a meteor, roll a die, turn a
// planet's bands, flicker a ship's flame and make a creature bob and blink.
DrawnArt DrawObject(const ManifestLine& line, const PaletteEntries& palette)
{
    int w = 64, h = 64;
    if (line.Has("size"))
        line.Size("size", w, h);
    const int frames = line.Int("frames", 1);
    if (frames < 1 || frames > 120)
        throw ManifestError{line.where + ": frames is 1 to 120"};
    const std::string shape = line.Text("shape");
    const Rgb color = line.Color("color");
    const Rgb accent = line.Color("accent", Lighter(color, 0.5));
    const Rgb outline = Outline(palette);
    // The 2 pixels keep the outline inside the canvas: a 64 x 64 object has r = 30.
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 2;
    const bool numbered = line.Int("numbered", 0) != 0;
    if (numbered && (shape != "ball" || line.Text("label").empty()))
        throw ManifestError{line.where + ": numbered=1 is a ball's, with its label"};
    // The digit is written in the outline colour on white, so a palette with a pale outline is
    // refused before any frame is drawn.
    if (numbered && Contrast(outline, kWhite) < kReadableContrast)
        throw ManifestError{line.where + ": the outline colour does not stand out from the ball's white face"};
    DrawnArt art;
    line.Point("at", art.x, art.y, 0, 0);
    for (int f = 0; f < frames; ++f) {
        // The last frame stops one step short of a full turn, so the run loops without showing a
        // position twice in a row: 8 frames go from 0 to 315 degrees.
        const double turn = 2 * M_PI * f / frames;
        Canvas canvas(w, h);
        if (shape == "ball") {
            Sphere(canvas, cx, cy, r, color);
            canvas.SetColor(C(outline));
            canvas.Stroke(2);
            // Only the stripe turns. Restore brings back the upright coordinates, so the highlight
            // after it stays at the upper left, where the light comes from.
            canvas.Save();
            canvas.Translate(cx, cy);
            canvas.Rotate(turn);
            canvas.Ellipse(0, 0, r * 0.35, r * 0.97);
            canvas.SetColor(C(accent));
            canvas.Stroke(r * 0.18);
            canvas.Restore();
            canvas.Ellipse(cx - r * 0.35, cy - r * 0.4, r * 0.18, r * 0.12);
            canvas.SetColor(C(kWhite, 0.8));
            canvas.Fill();
            if (numbered)
                BallFace(canvas, cx, cy, r, line.Text("label"), outline);
        } else if (shape == "die") {
            // Counts on from the starting face and wraps after 6: face=5 shows 5, 6, 1 and so on.
            // The line's face is expected to be 1 or more.
            const int face = (line.Int("face", 1) - 1 + f) % 6 + 1;
            canvas.RoundedRect(2, 2, w - 4, h - 4, std::min(w, h) * 0.18);
            canvas.SetLinearGradient(0, 0, w, h, C(Lighter(color, 0.4)), C(Darker(color, 0.15)));
            canvas.Fill(true);
            canvas.SetColor(C(outline));
            canvas.Stroke(2.5);
            // An accent equal to its default shade counts as not given, and the pips then take the
            // outline colour, which stands out better from the die.
            Pips(canvas, 0, 0, std::min(w, h), face, accent == Lighter(color, 0.5) ? outline : accent);
        } else if (shape == "star") {
            const int rays = line.Int("rays", 0);
            canvas.Ellipse(cx, cy, r, r);
            canvas.SetRadialGradient(cx, cy, r, C(Lighter(color, 0.5), 0.7), C(color, 0.0));
            canvas.Fill();
            canvas.Save();
            canvas.Translate(cx, cy);
            // A five-pointed star looks the same after 72 degrees, so a fifth of a turn is enough
            // for the run to loop: 8 frames turn it 9 degrees each.
            canvas.Rotate(turn / 5);
            for (int i = 0; i < rays; ++i) {
                // Each ray is a line right through the centre, so half a turn of angles suffices
                // and rays=4 shows eight spikes. With 0 the loop adds nothing.
                double a = M_PI * i / rays;
                canvas.MoveTo(-r * std::cos(a), -r * std::sin(a));
                canvas.LineTo(r * std::cos(a), r * std::sin(a));
            }
            canvas.SetColor(C(Lighter(color, 0.6)));
            canvas.Stroke(std::max(1.0, r * 0.08));
            StarPath(canvas, 5, r * 0.62, r * 0.28);
            canvas.SetRadialGradient(0, 0, r * 0.62, C(kWhite), C(color));
            canvas.Fill();
            canvas.Restore();
        } else if (shape == "planet") {
            const bool ring = line.Int("ring", 0) != 0;
            const double ringWidth = std::max(2.0, r * 0.08);
            if (ring)
                RingBack(canvas, cx, cy, r, r * 0.25, Lighter(accent, 0.3), ringWidth);
            // The globe takes 0.7 r, which leaves the rest of the radius for the ring around it.
            Sphere(canvas, cx, cy, r * 0.7, color);
            for (int band = -1; band <= 1; ++band) {
                // Each band sways by 0.04 r, and the band number added to the angle makes the
                // three move out of step.
                double y = cy + band * r * 0.25 + std::sin(turn + band) * r * 0.04;
                canvas.Ellipse(cx, y, r * 0.66, r * 0.06);
                canvas.SetColor(C(accent, 0.5));
                canvas.Fill();
            }
            // The bands have replaced the globe's path, so it is laid again; outlining after them
            // also tidies their ends at the rim.
            canvas.Ellipse(cx, cy, r * 0.7, r * 0.7);
            canvas.SetColor(C(outline));
            canvas.Stroke(2);
            if (ring)
                RingFront(canvas, cx, cy, r, r * 0.25, Lighter(accent, 0.3), ringWidth);
        } else if (shape == "meteor") {
            // Made anew in every frame from the same name, so that the numbers start over and the
            // rock keeps its lumps and craters while it turns. The lumps must keep drawing before
            // the craters do.
            Scatter scatter(line.name);
            double lumps[9];
            for (double& lump : lumps)
                lump = 0.75 + scatter.Next() * 0.25;
            canvas.Save();
            canvas.Translate(cx, cy);
            canvas.Rotate(turn);
            // Ten steps for nine corners: the last one, through i % 9, returns to the first
            // corner.
            for (int i = 0; i <= 9; ++i) {
                double a = 2 * M_PI * i / 9, lr = r * lumps[i % 9];
                if (i == 0)
                    canvas.MoveTo(lr * std::cos(a), lr * std::sin(a));
                else
                    canvas.LineTo(lr * std::cos(a), lr * std::sin(a));
            }
            canvas.ClosePath();
            canvas.SetRadialGradient(-r * 0.3, -r * 0.3, r * 1.4, C(Lighter(color, 0.4)), C(Darker(color, 0.45)));
            canvas.Fill(true);
            canvas.SetColor(C(outline));
            canvas.Stroke(2);
            for (int i = 0; i < 3; ++i) {
                // Inside the turned coordinates, so the craters travel round with the rock.
                canvas.Ellipse(r * (scatter.Next() - 0.5), r * (scatter.Next() - 0.5), r * 0.14, r * 0.12);
                canvas.SetColor(C(Darker(color, 0.4)));
                canvas.Fill();
            }
            canvas.Restore();
        } else if (shape == "ship") {
            // The ship stays upright; its flame flickers from frame to frame.
            canvas.Save();
            canvas.Translate(cx, cy);
            // Even frames have the short flame and odd ones the long, 7.5 and 11.1 pixels for r =
            // 30. An even number of frames keeps the flicker regular when the run repeats.
            const double flame = r * (0.25 + 0.12 * ((f % 2) ? 1 : 0));
            canvas.MoveTo(-r * 0.18, r * 0.6);
            canvas.LineTo(0, r * 0.6 + flame);
            canvas.LineTo(r * 0.18, r * 0.6);
            canvas.ClosePath();
            canvas.SetColor(C(Rgb{255, 170, 40}));
            canvas.Fill();
            for (double side : {-1.0, 1.0}) {
                canvas.MoveTo(side * r * 0.2, r * 0.1);
                canvas.LineTo(side * r * 0.55, r * 0.65);
                canvas.LineTo(side * r * 0.2, r * 0.5);
                canvas.ClosePath();
                FillAndOutline(canvas, accent, outline, 1.5);
            }
            // The hull comes after the flame and the fins and covers their inner edges; its lower
            // end at 0.62 r hides the flame's flat top at 0.6 r.
            canvas.MoveTo(0, -r);
            canvas.CurveTo(r * 0.35, -r * 0.6, r * 0.3, r * 0.3, r * 0.22, r * 0.62);
            canvas.LineTo(-r * 0.22, r * 0.62);
            canvas.CurveTo(-r * 0.3, r * 0.3, -r * 0.35, -r * 0.6, 0, -r);
            canvas.SetLinearGradient(-r * 0.3, 0, r * 0.3, 0, C(Lighter(color, 0.5)), C(Darker(color, 0.3)));
            canvas.Fill(true);
            canvas.SetColor(C(outline));
            canvas.Stroke(2);
            canvas.Ellipse(0, -r * 0.25, r * 0.13, r * 0.13);
            FillAndOutline(canvas, Rgb{140, 210, 255}, outline, 1.5);
            canvas.Restore();
        } else if (shape == "creature") {
            const double bob = std::sin(turn) * r * 0.08;
            for (double side : {-1.0, 1.0}) {
                // The feet leave out `bob`, so they stay on the ground while body, eyes and mouth
                // move together above them.
                canvas.Ellipse(cx + side * r * 0.4, cy + r * 0.82, r * 0.22, r * 0.12);
                FillAndOutline(canvas, Darker(color, 0.2), outline, 1.5);
            }
            canvas.Ellipse(cx, cy + bob, r * 0.85, r * 0.75);
            canvas.SetRadialGradient(cx - r * 0.3, cy - r * 0.4 + bob, r * 1.3, C(Lighter(color, 0.45)), C(Darker(color, 0.3)));
            canvas.Fill(true);
            canvas.SetColor(C(outline));
            canvas.Stroke(2);
            // A creature with a single frame keeps its eyes open; otherwise the last frame of the
            // run is the blink.
            const bool blink = frames > 1 && f == frames - 1;
            for (double side : {-1.0, 1.0}) {
                double ex = cx + side * r * 0.3, ey = cy - r * 0.15 + bob;
                if (blink) {
                    canvas.MoveTo(ex - r * 0.15, ey);
                    canvas.LineTo(ex + r * 0.15, ey);
                    canvas.SetColor(C(outline));
                    canvas.Stroke(2);
                    continue;
                }
                canvas.Ellipse(ex, ey, r * 0.17, r * 0.2);
                FillAndOutline(canvas, kWhite, outline, 1.5);
                canvas.Ellipse(ex, ey + r * 0.04, r * 0.08, r * 0.1);
                canvas.SetColor(C(outline));
                canvas.Fill();
            }
            canvas.MoveTo(cx - r * 0.25, cy + r * 0.25 + bob);
            canvas.CurveTo(cx - r * 0.1, cy + r * 0.4 + bob, cx + r * 0.1, cy + r * 0.4 + bob, cx + r * 0.25, cy + r * 0.25 + bob);
            canvas.SetColor(C(outline));
            canvas.Stroke(2);
        } else {
            throw ManifestError{line.where + ": shape is ball, die, star, planet, meteor, ship or creature"};
        }
        const std::string label = line.Text("label");
        // A numbered ball already wears its label on its face. Other labels stand near the bottom
        // edge, at least 9 in size so that small objects stay legible, and do not turn, as the
        // shapes have restored the canvas by now.
        if (!label.empty() && !numbered)
            Label(canvas, cx, h - 4, label, std::max(9.0, h * 0.18), kWhite, outline);
        art.frames.push_back(Quantized(canvas, palette));
    }
    return art;
}

} // namespace content
