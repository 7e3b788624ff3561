#pragma once

// PNG files for the picture tool, through libpng.

#include "engine/media/graphics/ColorMath.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// A PNG's pixels: palette indexes with the palette (its entries' alpha in `alpha`)
// when the file is colour-mapped, else 8-bit red, green, blue and alpha.
struct PngPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    bool indexed = false;
    std::vector<uint8_t> pixels;      // indexes, or RGBA quadruples, top row first
    std::vector<ColorEntry> palette;  // indexed only
    std::vector<uint8_t> alpha;       // indexed only: per palette entry, 255 when opaque
};

// False with a message in `error` when the file cannot be read as a PNG.
bool ReadPng(const std::string& path, PngPicture& out, std::string& error);
// A colour-mapped PNG of 8-bit indexes with the 256-entry palette; with `keyed` index 0
// is transparent.
bool WriteIndexedPng(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& indexes,
                     const std::vector<ColorEntry>& palette, bool keyed, std::string& error);

} // namespace tools
