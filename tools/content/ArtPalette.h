#pragma once

#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/ImageWriter.h"
#include "platform/Canvas.h"
#include "tools/content/Manifest.h"

#include <array>
#include <cstdint>
#include <unordered_map>

namespace content {

using PaletteEntries = std::array<ColorEntry, 256>;

// An area's colour table. Index 0 is black (the transparent key of keyed pictures);
// 1 the outline colour, 2 white, 3 grey, 4 the first ramp's own colour; 5 to 7 greys;
// from 8, one ramp of 24 shades (dark to light, the colour itself at 12) for each
// colour of `ramps=` (at most 10); the rest greys. `set=i:#rrggbb,...` then puts chosen
// colours at the indexes the code reads back.
PaletteEntries BuildPalette(const ManifestLine& line);

inline constexpr int kRampFirst = 8;
inline constexpr int kRampLength = 24;

// Turns drawn pixels into indexes of a colour table: a pixel at least half covered
// becomes the nearest entry from 1 to 255, a less covered one index 0. A picture's
// pixels that are not exactly a colour of the table (gradients, soft edges) are
// dithered by a 4 x 4 ordered pattern, so gradients show no bands; exact colours (flat
// fills, the indexes the code reads back) keep their entry.
class Quantizer {
public:
    explicit Quantizer(const PaletteEntries& entries) : m_entries(entries) {}
    uint8_t Index(const platform::CanvasPixel& pixel);
    // The same, dithered at the pixel's place.
    uint8_t Index(const platform::CanvasPixel& pixel, int x, int y);
    IndexedPicture Picture(const platform::Canvas& canvas);

private:
    struct Match {
        uint8_t index;
        bool exact;
    };
    uint8_t Nearest(uint8_t red, uint8_t green, uint8_t blue, bool& exact);

    const PaletteEntries& m_entries;
    std::unordered_map<uint32_t, Match> m_cache;
};

} // namespace content
