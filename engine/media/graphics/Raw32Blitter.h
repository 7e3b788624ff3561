#pragma once

#include "engine/media/graphics/RawBlitter.h"

// 32-bit pixels 0x00RRGGBB (key 5), also given to 24-bit surfaces, whose 3-byte pixels
// it reads as such: into 16-bit targets the top bits of each channel, into 32-bit
// targets a copy (a 24-bit source gains a top byte of 0). Other depths are refused.
// A scaled draw is not scaled: the source is drawn at its natural size at the
// destination rectangle's top-left, clipped to the visible rectangle.
class Raw32Blitter : public RawBlitter {
public:
    bool DrawScaled(const void* source, uint16_t flags, const DrawTarget& target, const Rect& dest,
                    const Rect& visible, const Rect& scaleDest, const Rect& scaleSource, Point offset) override;

    // The row operations by destination depth; each takes DrawAt's arguments.
    bool DrawTo16(const void* source, uint16_t flags, const DrawTarget& target, int32_t x, int32_t y,
                  const Rect& clip) const;
    bool DrawTo32(const void* source, uint16_t flags, const DrawTarget& target, int32_t x, int32_t y,
                  const Rect& clip) const;

protected:
    bool ChooseRows(const RawSource& source, const DrawTarget& target, bool mirrored, RowChoice& out) const override;

private:
    // DrawAt into a target of the depth only.
    bool DrawToDepth(uint8_t depth, const void* source, uint16_t flags, const DrawTarget& target, int32_t x,
                     int32_t y, const Rect& clip) const;
};
