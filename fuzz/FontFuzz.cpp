// Stored fonts: the reader must refuse any entry whose glyphs lie outside its data;
// what it accepts is measured and drawn in every rotation into a small surface.
#include "engine/media/fonts/Font.h"
#include "engine/media/fonts/FontFormat.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/MemorySurface.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Font font(0, "");
    if (font.Load(data, std::min(size, kFontHeaderSize), data, size) != kNoError)
        return 0;
    const char text[] = "Ab \x85 Wy\nz\xFF";
    font.BreakLines(text, 20, 8, nullptr);
    font.CountFittingChars(text, 15, true);
    MemorySurface surface(24, 20, 8, 0);
    DrawTarget target;
    if (!surface.LockTarget(target))
        return 0;
    for (int32_t rotation : {0, 90, 180, 270}) {
        Point pen(12, 10);
        font.DrawString(rotation, target, pen, text, 255, 32, nullptr, 100);
        font.DrawTextInRect(rotation, target, Rect(1, 1, 23, 19), text, 255, 32, 1, nullptr, 1000);
    }
    surface.Unlock();
    return 0;
}
