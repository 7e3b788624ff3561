/*
 * Selects row functions for 3-byte and 4-byte sources going into 16-bit and 32-bit targets.
 * ChooseRows turns the source's pixel size into a template argument, and Choose32 picks by depth,
 * green bits and mirroring. It sets no scaled function, so DrawScaled falls back on DrawAt.
 * DrawTo16 and DrawTo32 share DrawToDepth, which runs the unscaled driver.
 */
#include "engine/media/graphics/Raw32Blitter.h"

using namespace rawrows;

namespace {

template <int SourceBytes>
bool Choose32(uint8_t depth, uint8_t targetGreen, bool mirrored, RawBlitter::RowChoice& out)
{
    if (depth == 16) {
        out.row = targetGreen == 6 ? kRows<From32To16<SourceBytes, 6>>[mirrored]
                                   : kRows<From32To16<SourceBytes, 5>>[mirrored];
        return true;
    }
    if (depth == 32) {
        // With equal pixel sizes an unmirrored row can be copied whole; three-byte pixels have to
        // be widened either way.
        if constexpr (SourceBytes == 4)
            out.row = mirrored ? Row<Copy<4>, true> : CopyRow<4>;
        else
            out.row = kRows<From24To32>[mirrored];
        return true;
    }
    return false;
}

} // namespace

bool Raw32Blitter::ChooseRows(const RawSource& source, const DrawTarget& target, bool mirrored, RowChoice& out) const
{
    uint8_t depth = TargetDepth(target);
    uint8_t green = TargetGreenBits(target);
    switch (source.bytesPerPixel) {
    case 3:
        return Choose32<3>(depth, green, mirrored, out);
    case 4:
        return Choose32<4>(depth, green, mirrored, out);
    default:
        return false;
    }
}

bool Raw32Blitter::DrawScaled(const void* source, uint16_t flags, const DrawTarget& target, const Rect& dest,
                              const Rect& visible, const Rect&, const Rect&, Point)
{
    // A 10 by 10 source with a destination from (5, 5) to (45, 45) fills just columns and rows 5
    // to 14.
    return DrawAt(source, flags, target, dest.left, dest.top, visible);
}

bool Raw32Blitter::DrawToDepth(uint8_t depth, const void* source, uint16_t flags, const DrawTarget& target, int32_t x,
                               int32_t y, const Rect& clip) const
{
    const auto& raw = *static_cast<const RawSource*>(source);
    RowChoice choice;
    // ChooseRows goes by the target's depth, so this comparison is what holds a call to the depth
    // it asked for.
    if (TargetDepth(target) != depth || !ChooseRows(raw, target, (flags & kBlitMirrorX) != 0, choice))
        return false;
    return RunUnscaled(choice.row, choice.context, raw, flags, target, x, y, clip);
}

bool Raw32Blitter::DrawTo16(const void* source, uint16_t flags, const DrawTarget& target, int32_t x, int32_t y,
                            const Rect& clip) const
{
    return DrawToDepth(16, source, flags, target, x, y, clip);
}

bool Raw32Blitter::DrawTo32(const void* source, uint16_t flags, const DrawTarget& target, int32_t x, int32_t y,
                            const Rect& clip) const
{
    return DrawToDepth(32, source, flags, target, x, y, clip);
}
