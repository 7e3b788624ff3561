#pragma once

#include "engine/media/fonts/Font.h"

// A font whose glyph values 1 to 31 are coverage in 32nds of the text colour: smooth
// text on 16-bit targets. Upright text blends at the level (coverage scaled by it, and
// palette-index pixels left out below level 32); turned text is drawn as at level 32
// whatever the level. On 8-bit targets it draws as Font does.
class BlendFont : public Font {
public:
    BlendFont(int32_t id, const char* name) : Font(id, name) {}

protected:
    void DrawGlyphTurned(int32_t quarter, const DrawTarget& target, Point& pen, uint8_t ch, uint8_t colour,
                         int32_t level, const Rect& clip) override;
};
