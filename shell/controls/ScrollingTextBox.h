#pragma once

#include "engine/core/String.h"
#include "engine/media/graphics/Drawable.h"

#include <cstdint>

class Font;
class Slider;

// A word-wrapped text inside a fixed box of whole lines, scrolled line by line by a
// scroll control it does not own. SetText sets the control's range to the hidden lines
// (0 when the text fits) and its value to 0; the owner invalidates after a scroll.
class ScrollingTextBox : public Drawable {
public:
    static constexpr int32_t kTextPaletteSlot = 1;

    // The box's bottom is raised to hold a whole number of the font's lines.
    ScrollingTextBox(const Rect& rect, const char* text, int32_t fontId, uint8_t colour, Slider* scroll);

    // Back at the top.
    void SetText(const char* text);
    void ScrollToLine(int32_t line);
    void Draw(const DrawTarget& target, const Rect& clip) override;

    const Rect& Box() const { return m_box; }
    const Rect& TextRect() const { return m_textRect; }
    int32_t Overflow() const { return m_overflow; }
    int32_t LineHeight() const { return m_lineHeight; }
    const String& Text() const { return m_text; }

private:
    Slider* m_scroll;
    Rect m_box;
    Rect m_textRect;
    int32_t m_overflow = 0;
    String m_text;
    uint8_t m_colour;
    Font* m_font;
    int32_t m_lineHeight = 1;
};
