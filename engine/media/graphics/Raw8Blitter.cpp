/*
 * Picks row functions for 8-bit colour indexes, with one template serving both the plain and the
 * keyed blitter.
 */
#include "engine/media/graphics/Raw8Blitter.h"

#include "engine/media/graphics/PaletteTable.h"

#include <type_traits>

using namespace rawrows;

namespace {

template <bool Keyed>
bool Choose8(const RawSource& source, const DrawTarget& target, bool mirrored, RawBlitter::RowChoice& out)
{
    if (source.bytesPerPixel != 1)
        return false;
    // Tells RunScaled whether a repeated row may be copied from the one before.
    out.keyed = Keyed;
    using ByteOp = std::conditional_t<Keyed, Keyed8, Copy<1>>;
    switch (TargetDepth(target)) {
    case 8:
        // The whole-row copy suits just the unkeyed, unmirrored case; the others must skip index 0
        // or reverse the order.
        out.row = (!Keyed && !mirrored) ? CopyRow<1> : kRows<ByteOp>[mirrored];
        out.scaled = kScaledRows<ByteOp>[mirrored];
        return true;
    case 16:
        if (!CurrentColorTable)
            return false;
        // The row functions get the table through the context, so it has to be set along with
        // them.
        out.context.colorTable = CurrentColorTable;
        out.row = kRows<Table8To16<Keyed>>[mirrored];
        out.scaled = kScaledRows<Table8To16<Keyed>>[mirrored];
        return true;
    default:
        return false;
    }
}

} // namespace

bool Raw8Blitter::ChooseRows(const RawSource& source, const DrawTarget& target, bool mirrored, RowChoice& out) const
{
    return Choose8<false>(source, target, mirrored, out);
}

bool Raw8KeyedBlitter::ChooseRows(const RawSource& source, const DrawTarget& target, bool mirrored,
                                  RowChoice& out) const
{
    return Choose8<true>(source, target, mirrored, out);
}
