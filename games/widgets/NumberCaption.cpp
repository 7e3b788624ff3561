/*
 * Draws the caption's text through the base class and, while blink is set, an underline after it
 * that comes and goes with the number of draws.
 */
#include "games/widgets/NumberCaption.h"

#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/Raster.h"

NumberCaption::NumberCaption(const char* text, Font* font, const Rect& rect, int32_t justification, uint8_t colour,
                             uint8_t fillColour)
    : Caption(text, font, rect, justification, colour, fillColour)
{
}

void NumberCaption::Draw(const DrawTarget& target, const Rect& clip)
{
    if (drawText)
        Caption::Draw(target, clip);
    if (!blink)
        return;
    // Only draws made while blinking are counted: 0 to 9 show no line, 10 to 19 show it, 20 to 29
    // show none again.
    const int32_t count = drawCount++;
    if ((count / 10) % 2 == 0)
        return;
    // The three rows end on the caption's last row.
    const int16_t y = static_cast<int16_t>(m_bounds.bottom - 2);
    ScopedPaletteSlot slot(PaletteSlot());
    DrawThickLine(target, Point(m_bounds.left, y), Point(static_cast<int16_t>(m_bounds.right - 1), y),
                  kUnderlineColour, 32, &clip);
}
