#include "engine/media/fonts/BlendFont.h"

#include "engine/media/fonts/GlyphRenderer.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/Surface.h"

namespace {

// At full level: ink is the colour, coverage blends the colour over the pixel by the
// coverage, palette indexes come from the colour table.
struct CoverageWriter {
    const uint16_t* table;
    uint16_t colour;
    uint32_t colourSpread;
    uint8_t greenBits;
    void operator()(uint8_t v, uint8_t* p) const
    {
        if (v == kGlyphInk)
            glyphs::Store16(p, colour);
        else if (v <= kGlyphCoverageMax)
            glyphs::Store16(p, BlendSpread(colourSpread, glyphs::Load16(p), v, greenBits));
        else
            glyphs::Store16(p, table[v]);
    }
};

// Below full level, upright: ink at the level, coverage at coverage x level / 32;
// palette-index pixels are not drawn.
struct FadedCoverageWriter {
    uint32_t colourSpread;
    uint32_t level;
    uint8_t greenBits;
    void operator()(uint8_t v, uint8_t* p) const
    {
        if (v == kGlyphInk)
            glyphs::Store16(p, BlendSpread(colourSpread, glyphs::Load16(p), level, greenBits));
        else if (v <= kGlyphCoverageMax)
            glyphs::Store16(p, BlendSpread(colourSpread, glyphs::Load16(p), v * level / 32, greenBits));
    }
};

} // namespace

void BlendFont::DrawGlyphTurned(int32_t quarter, const DrawTarget& target, Point& pen, uint8_t ch, uint8_t colour,
                                int32_t level, const Rect& clip)
{
    const FontGlyph* glyph = Glyph(ch);
    if (!glyph)
        return;
    if (!target.surface || target.surface->Depth() != 16) {
        DrawGlyphPlain(quarter, target, pen, ch, colour, level, clip);
        return;
    }
    if ((level >= 32 || quarter != 0) && CurrentColorTable) {
        const uint16_t c = CurrentColorTable[colour];
        glyphs::Render(quarter, target, 2, pen, *glyph, clip,
                       CoverageWriter{CurrentColorTable, c, SpreadColor(c, GreenBits()), GreenBits()});
    } else if (level < 32 && quarter == 0 && CurrentBlendTable) {
        glyphs::Render(quarter, target, 2, pen, *glyph, clip,
                       FadedCoverageWriter{CurrentBlendTable[colour], static_cast<uint32_t>(level), GreenBits()});
    } else {
        glyphs::Render(quarter, target, 0, pen, *glyph, Rect(), glyphs::NoWriter{});
    }
}
