#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/String.h"
#include "engine/media/graphics/Drawable.h"

#include <cstdint>

class Font;
class FrameImage;

// A text on a bracket of three pieces (frame 0 the start cap, 1 the middle piece, 2 the
// end cap), lying along x or, when vertical, along y with the text turned by 90 degrees.
// Its thickness is the middle piece's; its length holds both caps and the text less
// half of each cap, and never less than the two caps, the text then padded by half the
// shortfall. The frame picture is shared: the label only draws it.
class PartLabel : public Drawable {
public:
    PartLabel(const String& text, Font* font, uint8_t textColour, FrameImage* frames, bool vertical);

    // The label centred on that point.
    void CentreOn(Point centre);
    void Draw(const DrawTarget& target, const Rect& clip) override;

    int32_t Length() const { return m_length; }
    int32_t Thickness() const { return m_thickness; }
    int32_t Pad() const { return m_pad; }
    bool Vertical() const { return m_vertical; }
    const String& Text() const { return m_text; }

private:
    // The size of a frame of the picture (0 x 0 without one).
    Point FrameSize(int32_t frame) const;
    void DrawPiece(int32_t frame, const DrawTarget& target, const Rect& place, const Rect& clip);

    String m_text;
    Font* m_font;
    uint8_t m_colour;
    FrameImage* m_frames;
    bool m_vertical;
    int32_t m_textWidth = 0;
    int32_t m_length = 0;
    int32_t m_thickness = 0;
    int32_t m_pad = 0;
};
