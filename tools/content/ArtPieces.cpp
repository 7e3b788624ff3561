/*
 * Draws animated board pieces, a board of round spots, and a map whose bytes number the board's
 * squares. DrawSpots and DrawRegionMap take their geometry from the same ReadBoardGrid, so equal
 * size, grid, pitch and spot values make the visible spots and the numbered areas line up. Pieces
 * and spots are painted on a canvas and then quantized to the palette, while the map is written
 * directly as indexes. Lines that break the checks throw ManifestError before any drawing starts.
 */
#include "tools/content/ArtPieces.h"

#include "platform/Canvas.h"
#include "tools/content/ArtDrawing.h"

#include <algorithm>
#include <cmath>

using platform::Canvas;

namespace content {

namespace {

// DrawPiece's error text spells this number out, so change both together.
constexpr int kMaxPieceFrames = 128;
// Marks map pixels outside the numbered squares; ReadBoardGrid keeps the square count below it, so
// the highest square number is 253.
constexpr uint8_t kNoRegion = 255;
constexpr double kDirectionX[8] = {0, 0.7, 1, 0.7, 0, -0.7, -1, -0.7};
constexpr double kDirectionY[8] = {1, 0.7, 0, -0.7, -1, -0.7, 0, 0.7};

void Eyes(Canvas& canvas, double cx, double cy, double r, double lookX, double lookY, bool blink, Rgb outline)
{
    for (double side : {-1.0, 1.0}) {
        const double ex = cx + side * r * 0.3 + lookX * r * 0.12, ey = cy + lookY * r * 0.08;
        if (blink) {
            canvas.MoveTo(ex - r * 0.14, ey);
            canvas.LineTo(ex + r * 0.14, ey);
            canvas.SetColor(C(outline));
            canvas.Stroke(2);
            continue;
        }
        canvas.Ellipse(ex, ey, r * 0.16, r * 0.18);
        FillAndOutline(canvas, kWhite, outline, 1.5);
        // The pupil moves further than the eye but stays within the white: sideways it reaches
        // 0.07 + 0.07 = 0.14 of r, against 0.16.
        canvas.Ellipse(ex + lookX * r * 0.07, ey + lookY * r * 0.07, r * 0.07, r * 0.08);
        canvas.SetColor(C(outline));
        canvas.Fill();
    }
}

// A grid of squares over a board: C x R squares of `pitch` pixels, each with a spot of
// `spot` pixels in its middle.
struct BoardGrid {
    int width = 0;
    int height = 0;
    int columns = 0;
    int rows = 0;
    int pitch = 0;
    int spot = 0;
};

BoardGrid ReadBoardGrid(const ManifestLine& line);

} // namespace

DrawnArt DrawPiece(const ManifestLine& line, const PaletteEntries& palette)
{
    int w = 56, h = 56;
    if (line.Has("size"))
        line.Size("size", w, h);
    const int frames = line.Int("frames", 8);
    if (frames < 1 || frames > kMaxPieceFrames)
        throw ManifestError{line.where + ": frames is 1 to 128"};
    const int direction = line.Int("direction", 0);
    if (direction < 0 || direction > 7)
        throw ManifestError{line.where + ": direction is 0 to 7"};
    const std::string shape = line.Text("shape");
    if (shape != "ogre" && shape != "worm")
        throw ManifestError{line.where + ": shape is ogre or worm"};
    const Rgb color = line.Color("color");
    const Rgb accent = line.Color("accent", Lighter(color, 0.5));
    const Rgb outline = Outline(palette);
    const double lookX = kDirectionX[direction], lookY = kDirectionY[direction];
    const double cx = w / 2.0, r = std::min(w, h) / 2.0 - 3;
    DrawnArt art;
    line.Point("at", art.x, art.y, 0, 0);
    for (int f = 0; f < frames; ++f) {
        // One bob takes the whole animation up to 16 frames, and 16 frames beyond that. Eight
        // frames step by 45 degrees and loop smoothly; a longer animation does so when its count
        // is a multiple of 16.
        const double phase = 2 * M_PI * f / std::min(frames, 16);
        const double bob = std::sin(phase) * r * 0.08;
        // Width is multiplied by this and height divided by it, so the body keeps its area as it
        // flexes by 5%.
        const double squash = 1 + std::cos(phase) * 0.05;
        // Frames 15, 31 and so on blink, so an animation shorter than 16 frames, such as the
        // default 8, never does.
        const bool blink = frames > 2 && f % 16 == 15;
        Canvas canvas(w, h);
        const double cy = h / 2.0 + r * 0.1 + bob;
        if (shape == "ogre") {
            for (double side : {-1.0, 1.0}) {
                canvas.MoveTo(cx + side * r * 0.45, cy - r * 0.5);
                canvas.LineTo(cx + side * r * 0.7, cy - r * 1.0);
                canvas.LineTo(cx + side * r * 0.2, cy - r * 0.62);
                FillAndOutline(canvas, accent, outline, 1.5);
            }
            // Drawn after the horns, so the body covers their bases.
            canvas.Ellipse(cx, cy, r * 0.8 * squash, r * 0.72 / squash);
            canvas.SetRadialGradient(cx - r * 0.3, cy - r * 0.4, r * 1.3, C(Lighter(color, 0.4)), C(Darker(color, 0.3)));
            canvas.Fill(true);
            canvas.SetColor(C(outline));
            canvas.Stroke(2);
            Eyes(canvas, cx, cy - r * 0.15, r, lookX, lookY, blink, outline);
            canvas.MoveTo(cx - r * 0.3 + lookX * r * 0.1, cy + r * 0.3);
            canvas.LineTo(cx + r * 0.3 + lookX * r * 0.1, cy + r * 0.3);
            canvas.SetColor(C(outline));
            canvas.Stroke(2.5);
        } else {
            // Three segments trailing away from where the worm looks, the head in front.
            for (int s = 3; s >= 1; --s) {
                // Counting down from 3 paints the farthest, smallest segment first and lets nearer
                // ones overlap it. Adding s to the phase puts each segment one radian apart, so
                // the wobble travels along the body.
                const double sx = cx - lookX * r * 0.28 * s, sy = cy - lookY * r * 0.2 * s + std::sin(phase + s) * r * 0.05;
                canvas.Ellipse(sx, sy, r * (0.5 - 0.06 * s), r * (0.42 - 0.05 * s));
                FillAndOutline(canvas, s % 2 ? accent : Darker(color, 0.1), outline, 1.5);
            }
            const double hx = cx + lookX * r * 0.2, hy = cy + lookY * r * 0.1;
            canvas.Ellipse(hx, hy, r * 0.55 * squash, r * 0.5 / squash);
            canvas.SetRadialGradient(hx - r * 0.2, hy - r * 0.3, r, C(Lighter(color, 0.4)), C(Darker(color, 0.25)));
            canvas.Fill(true);
            canvas.SetColor(C(outline));
            canvas.Stroke(2);
            Eyes(canvas, hx, hy - r * 0.1, r * 0.8, lookX, lookY, blink, outline);
        }
        art.frames.push_back(Quantized(canvas, palette));
    }
    return art;
}

namespace {

BoardGrid ReadBoardGrid(const ManifestLine& line)
{
    BoardGrid grid;
    line.Size("size", grid.width, grid.height);
    line.Size("grid", grid.columns, grid.rows);
    grid.pitch = line.Int("pitch");
    grid.spot = line.Int("spot");
    // A spot of at least 1 and no wider than the pitch also forces the pitch to be positive. A
    // grid of 8 x 8 at pitch 40 needs a picture of at least 320 x 320.
    if (grid.columns < 1 || grid.rows < 1 || grid.columns * grid.rows >= kNoRegion || grid.spot < 1 ||
        grid.spot > grid.pitch || grid.columns * grid.pitch > grid.width || grid.rows * grid.pitch > grid.height)
        throw ManifestError{line.where + ": the grid of squares does not fit the picture or the indexes"};
    return grid;
}

} // namespace

DrawnArt DrawSpots(const ManifestLine& line, const PaletteEntries& palette)
{
    const BoardGrid grid = ReadBoardGrid(line);
    const Rgb color = line.Color("color");
    const Rgb accent = line.Color("accent", Lighter(color, 0.5));
    DrawnArt art;
    line.Point("at", art.x, art.y, 0, 0);
    Canvas canvas(grid.width, grid.height);
    const double r = grid.spot / 2.0;
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            const double cx = column * grid.pitch + grid.pitch / 2.0, cy = row * grid.pitch + grid.pitch / 2.0;
            canvas.Ellipse(cx, cy, r - 1, r - 1);
            canvas.SetRadialGradient(cx - r * 0.3, cy - r * 0.3, r * 1.2, C(Lighter(accent, 0.3)), C(Darker(color, 0.2)));
            canvas.Fill(true);
            canvas.SetColor(C(Outline(palette)));
            // The outline thickens with the spot: 1 pixel up to a radius of 8, 2.5 at a radius of
            // 20.
            canvas.Stroke(std::max(1.0, r / 8));
        }
    }
    art.frames.push_back(Quantized(canvas, palette));
    return art;
}

DrawnArt DrawRegionMap(const ManifestLine& line)
{
    const BoardGrid grid = ReadBoardGrid(line);
    const int w = grid.width, h = grid.height, columns = grid.columns, rows = grid.rows, pitch = grid.pitch,
              spot = grid.spot;
    DrawnArt art;
    // Index 0 is the first square here, so it must not be treated as transparent.
    art.keyed = false;
    line.Point("at", art.x, art.y, 0, 0);
    IndexedPicture picture;
    picture.width = static_cast<uint32_t>(w);
    picture.height = static_cast<uint32_t>(h);
    picture.pixels.assign(static_cast<size_t>(w) * h, kNoRegion);
    // Pitch 40 and spot 30 give an inset of 5. An odd difference rounds down, leaving the spare
    // pixel at the right and bottom.
    const int inset = (pitch - spot) / 2;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Squares count along the rows from the top left: with 8 columns, row 2, column 3 is
            // 19.
            const auto k = static_cast<uint8_t>(r * columns + c);
            // The whole spot-sized square is filled, including the corners outside the circle
            // DrawSpots paints. ReadBoardGrid's size check keeps these writes inside the picture.
            for (int y = r * pitch + inset; y < r * pitch + inset + spot; ++y)
                std::fill_n(picture.pixels.begin() + static_cast<ptrdiff_t>(y) * w + c * pitch + inset, spot, k);
        }
    }
    art.frames.push_back(std::move(picture));
    return art;
}

} // namespace content
