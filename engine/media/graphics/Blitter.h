#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Obj.h"

#include <cstdint>

class ConvertedRows;
struct DrawTarget;

// Blit flags, taken from an image's flags.
inline constexpr uint16_t kBlitKeyed = 0x0001;    // colour index 0 is transparent
inline constexpr uint16_t kBlitMirrorX = 0x0002;  // mirror left to right
inline constexpr uint16_t kBlitMirrorY = 0x0004;  // mirror top to bottom

// What a raw image (a surface in memory) hands its blitter. `pixels` is the top row;
// a negative stride walks bottom-up rows. Also the pixel block of a surface.
struct RawSource {
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerPixel = 0;
    int32_t stride = 0;
};

// What a run-length image hands its blitter: its 36-byte header, its row table (one
// little-endian 32-bit entry per row) and its pixel data, and the end of the bytes its
// rows may be read from: a row is read no further than that. `converted`, when the
// image keeps one, is its copy of the rows through a colour table, which the standard
// blitter makes and uses for 16-bit targets (see ConvertedRows.h).
struct RleSource {
    const uint8_t* header = nullptr;
    const uint8_t* rowTable = nullptr;
    const uint8_t* pixelData = nullptr;
    const uint8_t* end = nullptr;
    ConvertedRows* converted = nullptr;
};

// A strategy that copies one kind of pixel source into a destination surface, clipped,
// mirrored or scaled. Images hold a pointer to theirs and never own it; blitters hold
// nothing of their own, allocate nothing while drawing (but for the converted rows that
// a run-length image keeps for them) and run on the main thread inside the destination's
// lock.
class Blitter : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::Blitter:";
    const char* ClassPath() const override { return kClassPath; }

    static constexpr int32_t kKindRaw = 1;
    static constexpr int32_t kKindRunLength = 2;

    Blitter() = default;
    Blitter(const Blitter&) = delete;
    Blitter& operator=(const Blitter&) = delete;

    virtual int32_t GetKind() const = 0;
    // `source` is a RawSource or an RleSource as the kind requires. Draws the source
    // scaled into `dest`, showing only `visible`; the step from one destination pixel
    // to the next is scaleSource's size over scaleDest's, and `offset` is subtracted
    // from the first source column and row. True when drawn or nothing was visible;
    // false when the blitter cannot draw into the target.
    virtual bool DrawScaled(const void* source, uint16_t flags, const DrawTarget& target, const Rect& dest,
                            const Rect& visible, const Rect& scaleDest, const Rect& scaleSource,
                            Point offset) = 0;
    // Draws the source at its natural size with its top-left pixel at (x, y), clipped.
    virtual bool DrawAt(const void* source, uint16_t flags, const DrawTarget& target, int32_t x, int32_t y,
                        const Rect& clip) = 0;
};
