// Printer::PrintDrawables: the printed area drawn band by band into one small surface.
#include "engine/media/graphics/Drawable.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/MemorySurface.h"
#include "engine/media/print/Printer.h"

#include <algorithm>

namespace {

// Draws every drawable that overlaps rows top to top + rows of the source area into the
// band, moved so that the band's first row is the area's row top; true when any was.
bool DrawBand(Drawable* const* drawables, const Rect& source, int32_t top, int32_t rows, const DrawTarget& band)
{
    const Rect bandRect(0, static_cast<int16_t>(top), static_cast<int16_t>(source.Width()),
                        static_cast<int16_t>(top + rows));
    bool drew = false;
    for (Drawable* const* item = drawables; *item; ++item) {
        Drawable& drawable = **item;
        if (!RectsOverlap(drawable.GetBounds(), bandRect))
            continue;
        const int16_t dx = static_cast<int16_t>(-source.left);
        const int16_t dy = static_cast<int16_t>(-top);
        drawable.Offset(dx, dy);
        drawable.DrawClipped(band, nullptr, false);
        drawable.Offset(static_cast<int16_t>(-dx), static_cast<int16_t>(-dy));
        drew = true;
    }
    return drew;
}

} // namespace

ErrorCode Printer::PrintDrawables(Printer& printer, Drawable* const* drawables, const Rect& source, const Rect& dest,
                                  int32_t budgetKB)
{
    // The area is checked before anything is divided by it.
    const int32_t width = source.Width();
    const int32_t height = source.Height();
    if (width <= 0 || height <= 0 || budgetKB <= 0)
        return kErrGeneric;
    const int32_t bandRows = std::min(budgetKB * 512 / width, height);
    if (bandRows <= 0)
        return kErrGeneric;

    MemorySurface band(static_cast<uint16_t>(width), static_cast<uint16_t>(bandRows), 16, 0);
    const uint16_t white = band.GreenBits() == 6 ? 0xFFFF : 0x7FFF;
    DrawTarget target;
    if (!band.LockTarget(target))
        return kErrOutOfMemory;

    // Consecutive bands share one row, so each band after the first adds bandRows - 1
    // new rows (a band of one row cannot share and adds that row). Rows map onto the
    // destination at one scale, so what is printed keeps its proportions.
    const int32_t step = bandRows > 1 ? bandRows - 1 : 1;
    const int32_t count = 1 + (std::max(height - bandRows, 0) + step - 1) / step;
    const double scale = static_cast<double>(dest.Height()) / height;
    ErrorCode result = kNoError;
    for (int32_t k = 0; k < count && result == kNoError; ++k) {
        const int32_t top = k * step;
        const int32_t rows = std::min(bandRows, height - top);
        band.FillWords(white);
        if (!DrawBand(drawables, source, top, rows, target))
            continue;
        // The band's rows of the area only: a last band may reach past it.
        PixelBlock rowsBlock = band.GetPixelBlock();
        rowsBlock.height = rows;
        MemorySurface shown(rowsBlock, band.Flags());
        DrawTarget shownTarget;
        shown.LockTarget(shownTarget);
        const Rect printed(dest.left, static_cast<int16_t>(dest.top + static_cast<int32_t>(top * scale)), dest.right,
                           static_cast<int16_t>(dest.top + static_cast<int32_t>((top + rows) * scale)));
        result = printer.PrintImage(shownTarget, printed);
        shown.Unlock();
    }
    band.Unlock();
    return result;
}
