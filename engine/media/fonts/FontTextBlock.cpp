// Font::DrawTextInRect: word-wrapped, justified text inside a rectangle, in any of the
// four rotations.
#include "engine/media/fonts/Font.h"

#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/Surface.h"

#include <cstring>

namespace {

// The rectangle seen along the text: line length, depth across the lines, where the
// first line's pen starts, and the two directions in which the pen moves, along a line
// and from one line to the next.
struct TextFrame {
    int32_t length = 0;
    int32_t depth = 0;
    Point start;
    Point along;
    Point across;
};

// Turns of 90 and 270 swap width and height. Where lines advance towards smaller coordinates, the
// start is one less than the edge minus the baseline: right 100 and baseline 10 give x 89 at 90
// degrees. The default case is 270, since the caller has already refused other rotations.
TextFrame FrameFor(int32_t rotation, const Rect& rect, int32_t baseline)
{
    TextFrame frame;
    switch (rotation) {
    case 0:
        frame = {rect.Width(), rect.Height(), Point(rect.left, static_cast<int16_t>(rect.top + baseline)),
                 Point(1, 0), Point(0, 1)};
        break;
    case 90:
        frame = {rect.Height(), rect.Width(), Point(static_cast<int16_t>(rect.right - baseline - 1), rect.top),
                 Point(0, 1), Point(-1, 0)};
        break;
    case 180:
        frame = {rect.Width(), rect.Height(),
                 Point(static_cast<int16_t>(rect.right - 1), static_cast<int16_t>(rect.bottom - baseline - 1)),
                 Point(-1, 0), Point(0, -1)};
        break;
    default:
        frame = {rect.Height(), rect.Width(), Point(static_cast<int16_t>(rect.left + baseline),
                                                     static_cast<int16_t>(rect.bottom - 1)),
                 Point(0, -1), Point(1, 0)};
        break;
    }
    return frame;
}

// Where a line of width w starts: right-justified lines end at the rectangle's far edge.
Point LineStart(int32_t rotation, const TextFrame& frame, const Rect& rect, int32_t offset, int32_t width,
                int32_t justification)
{
    Point pen(static_cast<int16_t>(frame.start.x + frame.across.x * offset),
              static_cast<int16_t>(frame.start.y + frame.across.y * offset));
    if (justification == Font::kJustifyCentre) {
        // A length of 100 and a width of 41 shift by 29. A single character wider than the line
        // gives a negative shift and overhangs at both ends.
        int32_t shift = (frame.length - width) / 2;
        pen.x = static_cast<int16_t>(pen.x + frame.along.x * shift);
        pen.y = static_cast<int16_t>(pen.y + frame.along.y * shift);
    } else if (justification == Font::kJustifyRight) {
        // Set from the rectangle itself, replacing the coordinate along the line. Upright with
        // right 100 and width 40, the pen starts at 59 and ends at 99; at 180 degrees it starts at
        // left + 40 and ends at left.
        switch (rotation) {
        case 0:
            pen.x = static_cast<int16_t>(rect.right - width - 1);
            break;
        case 90:
            pen.y = static_cast<int16_t>(rect.bottom - width - 1);
            break;
        case 180:
            pen.x = static_cast<int16_t>(rect.left + width);
            break;
        default:
            pen.y = static_cast<int16_t>(rect.top + width);
            break;
        }
    }
    return pen;
}

} // namespace

void Font::DrawTextInRect(int32_t rotation, const DrawTarget& target, const Rect& rect, const char* text,
                          uint8_t colour, int32_t level, int32_t justification, const Rect* clip, int32_t stepLimit)
{
    if (level == 0 || (rotation != 0 && rotation != 90 && rotation != 180 && rotation != 270))
        return;
    // Only drawing uses the narrowed area. Layout below works from the full rectangle, so a clip
    // never changes where lines break.
    Rect area;
    if (!TargetClip(target, &rect, area) || (clip && !IntersectRects(area, *clip, area)))
        return;
    SetupColor(target, level);

    const FontInfo& info = Info();
    const TextFrame frame = FrameFor(rotation, rect, info.baselineA + info.baselineB);
    int32_t steps = stepLimit;
    int32_t offset = 0;
    int32_t p = 0;
    bool firstLine = true;
    bool afterNewline = false;
    // The last line may run past the depth and is cut by the area. With line height 12, part A 10
    // and depth 30, offsets 0, 12, 24 and 36 pass and 48 stops.
    while (text[p] && steps > 0 && offset - info.baselineA <= frame.depth) {
        // A wrapped word still carries its leading space, which would indent the new line, so it
        // is dropped. Spaces stay on the first line and, when left-justified, after a newline,
        // where they are indentation.
        if (!firstLine && !(afterNewline && justification == kJustifyLeft)) {
            while (text[p] == ' ')
                ++p;
            if (!text[p])
                break;
        }
        firstLine = false;
        afterNewline = false;

        const int32_t lineStart = p;
        int32_t lineEnd = p;
        int32_t width = 0;
        bool tookWord = false;
        while (text[p] && steps > 0) {
            if (text[p] == '\n') {
                --steps;
                // The newline is consumed but left out of the drawn range. A blank line thus has
                // no characters yet still moves the offset by one line height.
                lineEnd = p++;
                afterNewline = true;
                break;
            }
            int32_t length = WordLength(text + p);
            int32_t wordWidth = TextWidth(text + p, length);
            // An exact fit is accepted. A word that does not fit costs no step here and is tried
            // again on the next line.
            if (width + wordWidth > frame.length)
                break;
            --steps;
            width += wordWidth;
            p += length;
            lineEnd = p;
            tookWord = true;
        }
        // Splitting a word costs no step. The comparison is strict, unlike the one for whole
        // words: at length 30, characters 10 wide go two to a line, and the rest of the word
        // starts the next one.
        if (!tookWord && !afterNewline) {
            if (steps <= 0)
                break;
            // A word longer than the line: single characters while they stay below the
            // length. A character wider than the line takes its line alone, clipped,
            // as Font::BreakLines counts it.
            while (text[p] && text[p] != '\n' && width + CharWidth(static_cast<uint8_t>(text[p])) < frame.length)
                width += CharWidth(static_cast<uint8_t>(text[p++]));
            // Guarantees progress: without it a too wide character would leave p in place and give
            // empty lines until the depth ran out.
            if (p == lineStart)
                width = CharWidth(static_cast<uint8_t>(text[p++]));
            lineEnd = p;
        }

        // Needs the final width, so the line is measured completely before its first glyph is
        // drawn.
        Point pen = LineStart(rotation, frame, rect, offset, width, justification);
        const Point from = pen;
        for (int32_t i = lineStart; i < lineEnd; ++i)
            DrawGlyphRotated(rotation, target, pen, static_cast<uint8_t>(text[i]), colour, level, area);
        Observe(target, text + lineStart, lineEnd - lineStart, rotation, from, pen, colour, level, &rect);
        offset += info.lineHeight;
    }
    if (!s_lineObserver)
        return;
    // Trailing blanks and newlines do not count as text that found no room. When everything was
    // drawn, the length passed on is 0.
    while (text[p] == ' ' || text[p] == '\n')
        ++p;
    Observe(target, text + p, static_cast<int32_t>(std::strlen(text + p)), rotation, Point(), Point(), colour, level,
            &rect, false);
}
