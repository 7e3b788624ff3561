#pragma once

#include "engine/core/String.h"
#include "engine/media/graphics/Drawable.h"

#include <cstdint>

class Font;
class Tokenizer;

// A text in one of the application's fonts, word-wrapped and justified inside its
// bounds, with an optional shadow copy and an optional filled box behind it. It takes
// no input. SetText replaces the text without resizing or redrawing: the owner
// invalidates.
class Caption : public Drawable {
public:
    static constexpr char kClassPath[] = ":Obj::Drawable::Caption:";
    const char* ClassPath() const override { return kClassPath; }

    // A right (bottom) of 0 becomes the text's width (the font's line height).
    Caption(const char* text, Font* font, const Rect& rect, int32_t justification, uint8_t colour,
            uint8_t fillColour);

    void Draw(const DrawTarget& target, const Rect& clip) override;

    virtual void SetText(const void* bytes, uint32_t length);
    virtual void SetText(const char* text);
    virtual void SetText(const String& text);
    virtual void SetJustification(int32_t justification) { m_justification = justification; }
    virtual void SetFont(Font* font) { m_font = font; }
    // These three redraw at once.
    virtual void SetColor(uint8_t colour);
    virtual void SetShadowOffset(Point offset);
    virtual void SetFillColor(uint8_t colour);
    virtual void SetRotation(int32_t degrees) { m_rotation = degrees; }
    virtual void SetLevel(uint8_t level) { m_level = level; }

    void GetText(String& out) const { out = m_text; }
    void CopyText(void* buffer, uint32_t* lengthOut) const { m_text.CopyBytes(buffer, lengthOut); }
    const String& Text() const { return m_text; }
    Font* GetFont() const { return m_font; }
    uint8_t Color() const { return m_colour; }
    uint8_t FillColor() const { return m_fillColour; }
    int32_t Justification() const { return m_justification; }

    // Owners set these directly; 0 is no shadow.
    uint8_t shadowColour = 0;

protected:
    // Selects the palette slot and fills the box; the caller selects slot 0 after.
    void BeginDraw(const DrawTarget& target, const Rect& clip);

    int32_t m_justification;
    uint8_t m_colour;
    int16_t m_shadowDx = 1;
    int16_t m_shadowDy = 2;
    uint8_t m_fillColour;
    int32_t m_rotation = 0;
    uint8_t m_level = 32;
    Font* m_font;
    String m_text;
};

// A caption whose one line, when wider than the bounds, scrolls sideways in a loop:
// after `delay` advances of the owner's, `step` pixels an advance, the next copy one
// gap (an eighth of the text's width) behind. Still until its text is first set.
class MarqueeCaption : public Caption {
public:
    static constexpr char kClassPath[] = ":Obj::Drawable::Caption::MarqueeCaption:";
    const char* ClassPath() const override { return kClassPath; }

    MarqueeCaption(const char* text, Font* font, const Rect& rect, int32_t justification, uint8_t colour,
                   uint8_t fillColour);

    void Draw(const DrawTarget& target, const Rect& clip) override;
    void SetText(const void* bytes, uint32_t length) override;
    void SetText(const char* text) override;
    void SetText(const String& text) override;

    // One scrolling step; the owner calls it once a frame and lets its animator redraw.
    void Advance();

    int32_t GetOffset() const { return m_offset; }
    void SetOffset(int32_t offset) { m_offset = offset; }
    int32_t Gap() const { return m_gap; }
    bool IsScrolling() const { return m_scrolling; }
    // Where the two copies are drawn, from the left edge, after wrapping the offset
    // into one period (the second is 0 when the offset is).
    void CopyPositions(int32_t& first, int32_t& second);

    // Owners set these directly.
    int32_t step = -1;
    uint32_t delay = 0;

private:
    void Refit();

    int32_t m_offset = 0;
    int32_t m_gap = 0;
    bool m_scrolling = false;
    uint32_t m_counter = 0;
};

// The "Caption" item creator: a quoted text ("|n" names entry n of the application
// string list), a font id, a justification and a colour. Null when a read fails or
// the font is not in the application's font list.
Drawable* CreateCaptionItem(uint32_t id, const Rect* rect, Tokenizer& tokenizer);
// The text a layout's caption shows: "|n" is entry n of the application string list
// (the rest after the bar when the list has no such entry; n is 0 when the rest is no
// number); any other text as written.
String ResolveCaptionText(const String& written);
