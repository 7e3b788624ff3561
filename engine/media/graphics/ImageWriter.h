#pragma once

#include "engine/media/graphics/ColorMath.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Writers of the stored picture, animation and colour-table formats, for the content
// tools and the tests' fixtures. They write what the loader's converters read back.

// An 8-bit picture of palette indexes, top row first, `width` bytes a row.
struct IndexedPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;

    uint8_t At(uint32_t x, uint32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool operator==(const IndexedPicture&) const = default;
};

// How a picture or frame is stored. Kind 0 keeps raw 8-bit rows (padded to 4 bytes);
// kinds 2 and 5 a row table and run-length rows. Draw flag bit 0 makes index 0
// transparent.
struct PictureLayout {
    uint8_t kind = 2;
    int16_t drawFlags = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t fullWidth = -1;   // -1: the picture's own size
    int16_t fullHeight = -1;
    uint32_t paletteCrc = 0;
};

// The run-length codes of one row in the form that drawing and hit testing read alike:
// runs of at most 64 pixels (codes 0 to 63), literal spans of at most 127 (codes 128 to
// 254), no level codes, and 255 at the end. With `keyed`, index 0 is written only in
// runs (a literal draws it) and the row's trailing index-0 pixels are left to the end
// code.
void AppendRunLengthRow(const uint8_t* row, uint32_t width, bool keyed, std::vector<uint8_t>& out);

// A whole picture entry: the 36-byte header, then the kind's data.
std::vector<uint8_t> WritePicture(const IndexedPicture& picture, const PictureLayout& layout);

// One frame of an animation: a picture, a reuse of an earlier frame (by number), or an
// empty frame.
struct AnimationFrame {
    IndexedPicture picture;
    PictureLayout layout;
    int32_t reuses = -1;
    bool empty = false;
};

// An 'ANMC' entry of animation kind 0: each frame carries its own pixels.
std::vector<uint8_t> WriteAnimation(const std::vector<AnimationFrame>& frames, int16_t originX, int16_t originY);

// The ".act" form of a colour table: red, green and blue, 3 bytes an entry.
std::vector<uint8_t> WritePaletteAct(const ColorEntry* entries, size_t count);

// The checksum by which an image finds its colour table: the CRC-32 of the entries as
// the loader converts them (red, green, blue, 0).
uint32_t PaletteChecksum(const ColorEntry* entries, size_t count);

// The smallest rectangle of non-zero pixels, as a picture and its offset; an all-zero
// picture gives false.
bool TrimToDrawn(const IndexedPicture& picture, IndexedPicture& out, int16_t& x, int16_t& y);
