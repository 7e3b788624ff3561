#pragma once

#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/ScreenSurface.h"
#include "engine/media/graphics/Surface.h"

#include "support/ScreenPixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

// What a child must be able to read on a screen: the contrast of a text to what lies
// around its letters, and a recorder of every line of text drawn into the screen, with
// the checks that each lies in its box, stays visible and reads.

using screenpixels::Contrast;
using screenpixels::Luminance;

inline std::string Describe(const Rect& r)
{
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "}";
}

inline bool Inside(const Rect& inner, const Rect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// A screen read pixel by pixel, clipped to the screen: locked for the reading, or a
// target that is being drawn (locked already).
class ScreenPixels {
public:
    explicit ScreenPixels(Surface& screen) : m_screen(screen), m_owned(true)
    {
        m_locked = screen.Lock(m_pixels, m_stride);
    }
    ScreenPixels(Surface& screen, const DrawTarget& target)
        : m_screen(screen), m_pixels(target.pixels), m_stride(target.stride), m_locked(target.pixels != nullptr)
    {
    }
    ~ScreenPixels()
    {
        if (m_locked && m_owned)
            m_screen.Unlock();
    }
    ScreenPixels(const ScreenPixels&) = delete;
    ScreenPixels& operator=(const ScreenPixels&) = delete;

    bool Locked() const { return m_locked; }
    uint16_t At(int x, int y) const
    {
        uint16_t pixel = 0;
        std::memcpy(&pixel, m_pixels + y * m_stride + x * 2, 2);
        return pixel;
    }
    Rect Clip(const Rect& area) const
    {
        return Rect(static_cast<int16_t>(std::max<int>(area.left, 0)), static_cast<int16_t>(std::max<int>(area.top, 0)),
                    static_cast<int16_t>(std::min<int>(area.right, m_screen.Width())),
                    static_cast<int16_t>(std::min<int>(area.bottom, m_screen.Height())));
    }
    int Count(const Rect& area, uint16_t pixel) const
    {
        const Rect r = Clip(area);
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                count += At(x, y) == pixel;
        return count;
    }

private:
    Surface& m_screen;
    uint8_t* m_pixels = nullptr;
    int32_t m_stride = 0;
    bool m_locked = false;
    bool m_owned = false;
};

// The text pixel against what lies around its letters: the colour most of the pixels two
// or three steps from a letter show, past its soft edge and its shadow (the pixels of
// `ignored`). Empty when the text reads; else the sentence that says why not.
inline std::string ContrastFault(Surface& screen, const Rect& area, uint16_t text, const std::set<uint16_t>& ignored,
                                 const std::string& what)
{
    ScreenPixels pixels(screen);
    if (!pixels.Locked())
        return "";
    const Rect r = pixels.Clip(area);
    // The distance of each pixel to the nearest letter pixel, up to 4.
    const int w = std::max(0, r.right - r.left), h = std::max(0, r.bottom - r.top);
    std::vector<int> distance(static_cast<size_t>(w) * h, 4);
    int textPixels = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pixels.At(r.left + x, r.top + y) == text) {
                ++textPixels;
                for (int dy = -3; dy <= 3; ++dy)
                    for (int dx = -3; dx <= 3; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx >= 0 && ny >= 0 && nx < w && ny < h) {
                            int& d = distance[static_cast<size_t>(ny) * w + nx];
                            d = std::min(d, std::max(std::abs(dx), std::abs(dy)));
                        }
                    }
            }
    std::map<uint16_t, int> counts;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int d = distance[static_cast<size_t>(y) * w + x];
            const uint16_t pixel = pixels.At(r.left + x, r.top + y);
            if (d >= 2 && d <= 3 && pixel != text && !ignored.count(pixel))
                ++counts[pixel];
        }
    if (textPixels == 0)
        return what + ": its text is not to be seen";
    if (counts.empty())
        return "";
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    const double contrast = Contrast(text, most->first);
    if (contrast < 4.5)
        return what + " has a contrast of " + std::to_string(contrast) + " to its background";
    return "";
}

// Every line of text drawn into the screen while it records: what it says, where its
// letters lie, the pixel of its colour, its box when it was a text block, and how many
// of its letters' pixels showed once it was drawn.
class ScreenTexts {
public:
    struct Line {
        std::string text;
        Rect ink;
        uint16_t pixel = 0;
        bool inBox = true;
        Rect boxRect;
        bool placed = true;
        int drawnPixels = 0;
    };

    explicit ScreenTexts(Surface& screen) : m_screen(screen)
    {
        s_recording = this;
        Font::SetLineObserver(&Record);
    }
    ~ScreenTexts()
    {
        Font::SetLineObserver(nullptr);
        s_recording = nullptr;
    }
    ScreenTexts(const ScreenTexts&) = delete;
    ScreenTexts& operator=(const ScreenTexts&) = delete;

    const std::vector<Line>& Lines() const { return m_lines; }

    // The faults of the screen as it is now: a text block too small for its text, letters
    // out of their box or off the screen, and a text that shows but does not read. A text
    // drawn again a pixel or two from itself (a shadow) is judged by its last drawing.
    std::vector<std::string> Faults() const
    {
        std::vector<std::string> faults;
        for (size_t i = 0; i < m_lines.size(); ++i) {
            const Line& line = m_lines[i];
            const std::string what = "the text \"" + line.text + "\" at " + Describe(line.ink);
            if (!line.placed) {
                faults.push_back("the text \"" + line.text + "\" finds no room in its box " + Describe(line.boxRect));
                continue;
            }
            if (!line.inBox)
                faults.push_back(what + " runs out of its box " + Describe(line.boxRect));
            if (!Inside(line.ink, Rect(0, 0, static_cast<int16_t>(m_screen.Width()),
                                       static_cast<int16_t>(m_screen.Height()))))
                faults.push_back(what + " runs off the screen");
            if (DrawnAgain(i))
                continue;
            std::set<uint16_t> shadows;
            for (const Line& other : m_lines)
                if (&other != &line && other.text == line.text && Near(other.ink, line.ink))
                    shadows.insert(other.pixel);
            // A text under a dialog or an overlay is not read until they go.
            if (ScreenPixels(m_screen).Count(line.ink, line.pixel) * 10 < line.drawnPixels * 9)
                continue;
            Rect around = line.ink;
            around.left = static_cast<int16_t>(around.left - 3);
            around.top = static_cast<int16_t>(around.top - 3);
            around.right = static_cast<int16_t>(around.right + 3);
            around.bottom = static_cast<int16_t>(around.bottom + 3);
            const std::string fault = ContrastFault(m_screen, around, line.pixel, shadows, what);
            if (!fault.empty())
                faults.push_back(fault);
        }
        return faults;
    }

private:
    static bool Near(const Rect& a, const Rect& b)
    {
        return std::abs(a.left - b.left) <= 2 && std::abs(a.top - b.top) <= 2;
    }
    bool DrawnAgain(size_t i) const
    {
        for (size_t j = i + 1; j < m_lines.size(); ++j)
            if (m_lines[j].text == m_lines[i].text && Near(m_lines[j].ink, m_lines[i].ink))
                return true;
        return false;
    }

    // Where the letters' pixels of a line lie.
    static Rect Ink(const Font::DrawnLine& drawn)
    {
        Rect ink(drawn.start.x, drawn.start.y, drawn.start.x, drawn.start.y);
        bool any = false;
        int x = drawn.start.x;
        for (int32_t i = 0; i < drawn.length; ++i) {
            const auto ch = static_cast<uint8_t>(drawn.text[i]);
            const FontGlyph* glyph = drawn.font->Glyph(ch);
            if (glyph && glyph->width > 0 && glyph->height > 0) {
                const Rect one(static_cast<int16_t>(x + glyph->xOffset), static_cast<int16_t>(drawn.start.y + glyph->yOffset),
                               static_cast<int16_t>(x + glyph->xOffset + glyph->width),
                               static_cast<int16_t>(drawn.start.y + glyph->yOffset + glyph->height));
                ink = any ? Rect(std::min(ink.left, one.left), std::min(ink.top, one.top), std::max(ink.right, one.right),
                                 std::max(ink.bottom, one.bottom))
                          : one;
                any = true;
            }
            x += drawn.font->CharWidth(ch);
        }
        return ink;
    }

    static void Record(const Font::DrawnLine& drawn)
    {
        ScreenTexts* self = s_recording;
        // Blended text (a shadow, a fade) has no one pixel of its own to judge it by.
        if (!self || drawn.target->surface != &self->m_screen || drawn.rotation != 0 || drawn.level < 32 ||
            !CurrentColorTable)
            return;
        Line line;
        line.text.assign(drawn.text, static_cast<size_t>(drawn.length));
        line.pixel = CurrentColorTable[drawn.colour];
        line.placed = drawn.placed;
        if (drawn.box)
            line.boxRect = *drawn.box;
        line.ink = Ink(drawn);
        if (drawn.placed) {
            line.drawnPixels = ScreenPixels(self->m_screen, *drawn.target).Count(line.ink, line.pixel);
            line.inBox = !drawn.box || Inside(line.ink, *drawn.box);
        }
        self->m_lines.push_back(line);
    }

    static inline ScreenTexts* s_recording = nullptr;
    Surface& m_screen;
    std::vector<Line> m_lines;
};

// The faults, one a line.
inline std::string Lines(const std::vector<std::string>& faults)
{
    std::string text;
    for (const std::string& fault : faults)
        text += fault + "\n";
    return text;
}
