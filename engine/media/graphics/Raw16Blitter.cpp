/*
 * Picks row functions for 16-bit sources and runs them over a target. Draws through the base class
 * arrive at ChooseRows, which takes the depth from the target, while CopyRows16 and the DrawTo
 * functions name a depth and run the unscaled driver themselves. Both routes meet in
 * ChooseForDepth, which turns the source's green bits into a template argument. The keyed blitter
 * stands apart, with its own choice for 16-bit targets.
 */
#include "engine/media/graphics/Raw16Blitter.h"

#include <type_traits>

using namespace rawrows;

namespace {

// Not a depth: asks for the plain 16-bit copy.
constexpr uint8_t kCopyDepth = 0;

// Green is the source's green width, and mirrored serves as the index into the row tables.
template <int Green>
bool Choose16(uint8_t depth, uint8_t targetGreen, bool mirrored, RawBlitter::RowChoice& out)
{
    using Convert = std::conditional_t<Green == 5, From555To565, From565To555>;
    switch (depth) {
    case 16:
        // A 5-bit source for a 6-bit target is converted by From555To565; equal widths fall
        // through to the copy.
        if (targetGreen != Green) {
            out.row = kRows<Convert>[mirrored];
            out.scaled = kScaledRows<Convert>[mirrored];
            return true;
        }
        [[fallthrough]];
    case kCopyDepth:
        out.row = mirrored ? MirroredCopyRow16 : CopyRow<2>;
        out.scaled = kScaledRows<Copy<2>>[mirrored];
        return true;
    case 24:
        out.row = kRows<From16To24Or32<Green, 3>>[mirrored];
        out.scaled = kScaledRows<From16To24Or32<Green, 3>>[mirrored];
        return true;
    case 32:
        out.row = kRows<From16To24Or32<Green, 4>>[mirrored];
        out.scaled = kScaledRows<From16To24Or32<Green, 4>>[mirrored];
        return true;
    default:
        return false;
    }
}

} // namespace

bool Raw16Blitter::ChooseForDepth(uint8_t depth, const DrawTarget& target, bool mirrored, RowChoice& out) const
{
    uint8_t targetGreen = TargetGreenBits(target);
    return m_greenBits == 6 ? Choose16<6>(depth, targetGreen, mirrored, out)
                            : Choose16<5>(depth, targetGreen, mirrored, out);
}

bool Raw16Blitter::ChooseRows(const RawSource& source, const DrawTarget& target, bool mirrored, RowChoice& out) const
{
    uint8_t depth = TargetDepth(target);
    // TargetDepth answers 0 without a surface, the same value as kCopyDepth, so without this test
    // such a target would pass for a copy request.
    if (source.bytesPerPixel != 2 || depth == kCopyDepth)
        return false;
    return ChooseForDepth(depth, target, mirrored, out);
}

bool Raw16Blitter::DrawForDepth(uint8_t depth, const void* source, uint16_t flags, const DrawTarget& target,
                                int32_t x, int32_t y, const Rect& clip) const
{
    const auto& raw = *static_cast<const RawSource*>(source);
    RowChoice choice;
    if (raw.bytesPerPixel != 2 || !ChooseForDepth(depth, target, (flags & kBlitMirrorX) != 0, choice))
        return false;
    return RunUnscaled(choice.row, choice.context, raw, flags, target, x, y, clip);
}

bool Raw16Blitter::CopyRows16(const void* source, uint16_t flags, const DrawTarget& target, int32_t x, int32_t y,
                              const Rect& clip) const
{
    // The copy writes two bytes a pixel, so other depths are refused before kCopyDepth replaces
    // the real one. That value also skips the format comparison: 1-5-5-5 pixels land unchanged in
    // a 5-6-5 target.
    if (TargetDepth(target) != 16)
        return false;
    return DrawForDepth(kCopyDepth, source, flags, target, x, y, clip);
}

bool Raw16Blitter::DrawTo16(const void* source, uint16_t flags, const DrawTarget& target, int32_t x, int32_t y,
                            const Rect& clip) const
{
    return TargetDepth(target) == 16 && DrawForDepth(16, source, flags, target, x, y, clip);
}

bool Raw16Blitter::DrawTo24(const void* source, uint16_t flags, const DrawTarget& target, int32_t x, int32_t y,
                            const Rect& clip) const
{
    // The depths must agree because the row function is picked by the number given, while the
    // driver places pixels by the target's own depth.
    return TargetDepth(target) == 24 && DrawForDepth(24, source, flags, target, x, y, clip);
}

bool Raw16Blitter::DrawTo32(const void* source, uint16_t flags, const DrawTarget& target, int32_t x, int32_t y,
                            const Rect& clip) const
{
    return TargetDepth(target) == 32 && DrawForDepth(32, source, flags, target, x, y, clip);
}

bool Raw16KeyedBlitter::ChooseRows(const RawSource& source, const DrawTarget& target, bool mirrored,
                                   RowChoice& out) const
{
    if (source.bytesPerPixel != 2 || TargetDepth(target) != 16)
        return false;
    out.row = mirrored ? Row16<true, true> : Row16<true, false>;
    out.scaled = kScaledRows<Keyed16>[mirrored];
    // Makes RunScaled draw a repeated source row anew instead of copying the previous result,
    // background included.
    out.keyed = true;
    return true;
}
