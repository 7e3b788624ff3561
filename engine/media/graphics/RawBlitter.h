#pragma once

#include "engine/media/graphics/Blitter.h"
#include "engine/media/graphics/RawRows.h"

#include <cstddef>
#include <cstdint>

// The blitters of raw sources (RawSource: plain pixels in memory). Each class picks
// its row operations by destination depth, format and mirroring; the drivers here walk
// the rows. The blit flags' bit 0 is ignored (transparency is a matter of the class);
// the mirror bits are honoured. A source whose bytes per pixel the class cannot read,
// or without pixels, is refused with false.
class RawBlitter : public Blitter {
public:
    // The longest row whose source columns a scaled draw tables; longer ones step.
    static constexpr int32_t kMaxTabledColumns = 1024;

    int32_t GetKind() const override { return kKindRaw; }

    bool DrawAt(const void* source, uint16_t flags, const DrawTarget& target, int32_t x, int32_t y,
                const Rect& clip) override;
    bool DrawScaled(const void* source, uint16_t flags, const DrawTarget& target, const Rect& dest,
                    const Rect& visible, const Rect& scaleDest, const Rect& scaleSource, Point offset) override;

    // The preparation of an unscaled draw: where the first visible source and
    // destination pixels are (the destination's rightmost one when mirrored), how the
    // rows step, and how many rows and columns are drawn. A source without pixels gets
    // only the first column and row.
    struct UnscaledSetUp {
        const uint8_t* source = nullptr;
        ptrdiff_t sourceStep = 0;
        uint8_t* dest = nullptr;
        ptrdiff_t destStep = 0;
        int32_t rows = 0;
        int32_t columns = 0;
        int32_t firstColumn = 0;  // of the source pixel at `source`
        int32_t firstRow = 0;
    };
    // False when nothing is visible: the source placed at (x, y), the clip and the
    // target surface do not meet.
    static bool SetUpUnscaled(UnscaledSetUp& out, uint16_t flags, const RawSource& source, const DrawTarget& target,
                              int32_t x, int32_t y, const Rect& clip);

    // The row operations a draw picked, and what they read besides the pixels.
    struct RowChoice {
        rawrows::RowFn row = nullptr;
        rawrows::ScaledRowFn scaled = nullptr;
        rawrows::RowContext context;
        // The rows leave transparent pixels as they were, so what a row writes depends
        // on the destination too.
        bool keyed = false;
    };

protected:
    // The row operations for this source into the target, mirrored or not; false when
    // the class has none.
    virtual bool ChooseRows(const RawSource& source, const DrawTarget& target, bool mirrored,
                            RowChoice& out) const = 0;

    // An unscaled draw with one row operation.
    static bool RunUnscaled(rawrows::RowFn row, const rawrows::RowContext& context, const RawSource& source,
                            uint16_t flags, const DrawTarget& target, int32_t x, int32_t y, const Rect& clip);
    // A scaled draw with the chosen scaled row operation (or the plain one where the
    // columns go one for one). Only destination pixels whose source pixel lies inside
    // the source and that lie inside the visible rectangle and the target surface are
    // drawn.
    static bool RunScaled(const RowChoice& choice, const RawSource& source, uint16_t flags, const DrawTarget& target,
                          const Rect& dest, const Rect& visible, const Rect& scaleDest, const Rect& scaleSource,
                          Point offset);
};

// Destination depth of a target, 0 without a surface.
uint8_t TargetDepth(const DrawTarget& target);
// Green bits of a 16-bit target: 6 for 5-6-5, else 5.
uint8_t TargetGreenBits(const DrawTarget& target);
