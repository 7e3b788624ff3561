/*
 * Builds a 256-entry colour table from a manifest line and maps drawn pixels onto such a table.
 * BuildPalette lays down the fixed entries, ramps and greys, then lets `set` and after it `shades`
 * overwrite them, so the later step wins. A Quantizer refers to its table and caches each colour
 * it looks up, so the table must outlive it and stay unchanged once lookups begin. Picture sends
 * each pixel through the dithering Index, which asks Nearest for the match and whether it was
 * exact.
 */
#include "tools/content/ArtPalette.h"

#include "tools/content/ArtDrawing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace content {

namespace {

ColorEntry Entry(Rgb c) { return {c.red, c.green, c.blue, 0}; }

ColorEntry Grey(int level)
{
    auto v = static_cast<uint8_t>(std::clamp(level, 0, 255));
    return {v, v, v, 0};
}

// Shade s of 0..23: darkened toward black below 12, lightened toward white above.
ColorEntry Shade(Rgb c, int s)
{
    auto mix = [](int from, int to, double t) { return static_cast<uint8_t>(from + (to - from) * t + 0.5); };
    // At s = 12 the factor is 1 and the colour comes out unchanged; s = 0 keeps a fifth of it, and
    // s = 23 goes 11/13 * 0.85, about 72%, of the way to white.
    if (s <= 12) {
        double t = 0.2 + 0.8 * s / 12.0;
        return {mix(0, c.red, t), mix(0, c.green, t), mix(0, c.blue, t), 0};
    }
    double t = (s - 12) / 13.0 * 0.85;
    return {mix(c.red, 255, t), mix(c.green, 255, t), mix(c.blue, 255, t), 0};
}

} // namespace

PaletteEntries BuildPalette(const ManifestLine& line)
{
    PaletteEntries entries{};
    std::vector<Rgb> ramps = line.Colors("ramps");
    // Ten ramps end at 8 + 10 * 24 = 248, leaving eight entries for greys; an eleventh would run
    // past the table.
    if (ramps.empty() || ramps.size() > 10)
        throw ManifestError{line.where + ": a colour table has 1 to 10 ramps"};
    entries[0] = Grey(0);
    entries[1] = Entry(line.Color("outline", Rgb{24, 20, 32}));
    entries[2] = Grey(255);
    entries[3] = Grey(128);
    entries[4] = Entry(ramps[0]);
    entries[5] = Grey(64);
    entries[6] = Grey(192);
    entries[7] = Grey(224);
    int index = kRampFirst;
    for (const Rgb& ramp : ramps) {
        for (int s = 0; s < kRampLength; ++s)
            entries[index++] = Shade(ramp, s);
    }
    // The divisor is the number of steps left, so the greys run from 16 to 256, which Grey clamps
    // to 255. One ramp starts them at index 32 with 223 steps, ten at 248 with 7.
    for (int grey = 0; index < 256; ++index, ++grey)
        entries[index] = Grey(16 + grey * 240 / std::max(1, 255 - kRampFirst - kRampLength * static_cast<int>(ramps.size())));
    if (line.Has("set")) {
        std::string text = line.Text("set");
        size_t start = 0;
        // With `<=`, an empty text or a trailing comma yields an empty item, which has no colon
        // and is refused.
        while (start <= text.size()) {
            size_t comma = text.find(',', start);
            std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            size_t colon = item.find(':');
            Rgb color;
            char* end = nullptr;
            long at = colon == std::string::npos ? -1 : std::strtol(item.c_str(), &end, 10);
            if (colon == std::string::npos || end != item.c_str() + colon || at < 0 || at > 255 ||
                !ParseColor(item.substr(colon + 1), color))
                throw ManifestError{line.where + ": set wants index:#rrggbb,..."};
            entries[static_cast<size_t>(at)] = Entry(color);
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
    if (line.Has("shades")) {
        // FIRST-LAST-SOURCE:#rrggbb, for a range that the code tints from its SOURCE entry:
        // the colour itself there, darker towards FIRST and lighter towards LAST.
        const std::string text = line.Text("shades");
        int first = -1, last = -1, source = -1;
        char colour[8] = {};
        Rgb base;
        if (std::sscanf(text.c_str(), "%d-%d-%d:%7s", &first, &last, &source, colour) != 4 ||
            !ParseColor(colour, base) || first < 8 || first > source || source > last || last > 255)
            throw ManifestError{line.where + ": shades wants FIRST-LAST-SOURCE:#rrggbb within 8 to 255"};
        // Neither division can be by zero: one needs source > first, the other last > source. For
        // 10-20-15, entry 12 lies 2/5 of the way from the darkest shade to the colour at 15.
        for (int i = first; i <= last; ++i) {
            const Rgb shade = i < source   ? Mix(Darker(base, 0.6), base, static_cast<double>(i - first) / (source - first))
                              : i > source ? Mix(base, Lighter(base, 0.6), static_cast<double>(i - source) / (last - source))
                                           : base;
            entries[static_cast<size_t>(i)] = Entry(shade);
        }
    }
    return entries;
}

namespace {

// A 4 x 4 ordered-dither threshold map (0 to 15).
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
// About half a step of a 24-shade ramp, per channel.
constexpr int kDitherSpread = 12;

uint8_t Clamp(int value)
{
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

} // namespace

uint8_t Quantizer::Nearest(uint8_t red, uint8_t green, uint8_t blue, bool& exact)
{
    uint32_t key = static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
    auto found = m_cache.find(key);
    if (found != m_cache.end()) {
        exact = found->second.exact;
        return found->second.index;
    }
    int best = 1;
    long bestDistance = -1;
    for (int i = 1; i < 256; ++i) {
        long dr = static_cast<long>(red) - m_entries[i].red;
        long dg = static_cast<long>(green) - m_entries[i].green;
        long db = static_cast<long>(blue) - m_entries[i].blue;
        // Green weighs most and blue least, roughly as the eye sees them.
        long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        // Strictly smaller, so the lowest index wins a tie: entries 4 and 20 both start as the
        // first ramp's colour, and it maps to 4 unless a lower entry holds it too.
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    exact = bestDistance == 0;
    m_cache.emplace(key, Match{static_cast<uint8_t>(best), exact});
    return static_cast<uint8_t>(best);
}

uint8_t Quantizer::Index(const platform::CanvasPixel& pixel)
{
    if (pixel.alpha < 128)
        return 0;
    bool exact = false;
    return Nearest(pixel.red, pixel.green, pixel.blue, exact);
}

uint8_t Quantizer::Index(const platform::CanvasPixel& pixel, int x, int y)
{
    if (pixel.alpha < 128)
        return 0;
    bool exact = false;
    uint8_t index = Nearest(pixel.red, pixel.green, pixel.blue, exact);
    if (exact)
        return index;
    // Map values 0 to 15 give offsets of -6 to 6. The same offset on all three channels shifts
    // brightness rather than hue, and the masks repeat the pattern every four pixels.
    const int offset = (kBayer[y & 3][x & 3] * 2 - 15) * kDitherSpread / 30;
    return Nearest(Clamp(pixel.red + offset), Clamp(pixel.green + offset), Clamp(pixel.blue + offset), exact);
}

IndexedPicture Quantizer::Picture(const platform::Canvas& canvas)
{
    IndexedPicture picture;
    picture.width = static_cast<uint32_t>(canvas.Width());
    picture.height = static_cast<uint32_t>(canvas.Height());
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x)
            picture.pixels[static_cast<size_t>(y) * picture.width + x] = Index(canvas.Pixel(x, y), x, y);
    }
    return picture;
}

} // namespace content
