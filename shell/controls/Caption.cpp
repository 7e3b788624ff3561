/*
 * Draws text in a palette colour, standing still or looping sideways, and builds captions from
 * layout tokens. Both Draw methods start with BeginDraw, which leaves the caption's palette slot
 * selected, and finish by selecting slot 0. For looping text, SetText measures through Refit,
 * Advance moves the offset, and CopyPositions wraps it at draw time. CreateCaptionItem passes the
 * written text through ResolveCaptionText before it constructs the caption.
 */
#include "shell/controls/Caption.h"

#include "engine/core/AppServices.h"
#include "engine/core/NumberText.h"
#include "engine/core/StringList.h"
#include "engine/core/Tokenizer.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/Raster.h"
#include "shell/app/Application.h"

namespace {

constexpr int32_t kStepLimit = 90000000;

} // namespace

Caption::Caption(const char* text, Font* font, const Rect& rect, int32_t justification, uint8_t colour,
                 uint8_t fillColour)
    : m_justification(justification), m_colour(colour), m_fillColour(fillColour), m_font(font), m_text(text ? text : "")
{
    Rect bounds = rect;
    // The test is on the edge, not on the width: left 10 and right 0 with a text 45 wide give
    // right 55. Without a font the box gets no width.
    if (bounds.right == 0)
        bounds.right = static_cast<int16_t>(bounds.left + (m_font ? m_font->TextWidth(m_text.CStr(), static_cast<int32_t>(m_text.Length())) : 0));
    if (bounds.bottom == 0)
        bounds.bottom = static_cast<int16_t>(bounds.top + (m_font ? m_font->LineHeight() : 0));
    SetBounds(bounds);
}

void Caption::SetText(const void* bytes, uint32_t length)
{
    m_text.Assign(bytes, length);
}

void Caption::SetText(const char* text)
{
    m_text.Assign(text ? text : "");
}

void Caption::SetText(const String& text)
{
    m_text.Assign(text);
}

void Caption::SetColor(uint8_t colour)
{
    m_colour = colour;
    Redraw(false, nullptr, true);
}

void Caption::SetShadowOffset(Point offset)
{
    m_shadowDx = offset.x;
    m_shadowDy = offset.y;
    Redraw(false, nullptr, true);
}

void Caption::SetFillColor(uint8_t colour)
{
    m_fillColour = colour;
    Redraw(false, nullptr, true);
}

void Caption::BeginDraw(const DrawTarget& target, const Rect& clip)
{
    if (PaletteTable* table = GetAppPaletteTable())
        table->Select(m_paletteSlot);
    // Fill colour 0 means no box, so palette index 0 cannot serve as a box colour.
    if (m_fillColour != 0)
        FillRect(target, m_bounds, m_fillColour, &clip);
}

void Caption::Draw(const DrawTarget& target, const Rect& clip)
{
    BeginDraw(target, clip);
    if (m_font) {
        // The shadow goes first so that the text covers it, at three quarters of the level: 32
        // becomes 24.
        if (shadowColour != 0) {
            Rect shadow = m_bounds;
            shadow.Offset(m_shadowDx, m_shadowDy);
            m_font->DrawTextInRect(m_rotation, target, shadow, m_text.CStr(), shadowColour, (m_level * 3) / 4,
                                   m_justification, &clip, kStepLimit);
        }
        m_font->DrawTextInRect(m_rotation, target, m_bounds, m_text.CStr(), m_colour, m_level, m_justification, &clip,
                               kStepLimit);
    }
    if (PaletteTable* table = GetAppPaletteTable())
        table->Select(0);
}

MarqueeCaption::MarqueeCaption(const char* text, Font* font, const Rect& rect, int32_t justification, uint8_t colour,
                               uint8_t fillColour)
    : Caption(text, font, rect, justification, colour, fillColour)
{
}

void MarqueeCaption::SetText(const void* bytes, uint32_t length)
{
    Caption::SetText(bytes, length);
    Refit();
}

void MarqueeCaption::SetText(const char* text)
{
    Caption::SetText(text);
    Refit();
}

void MarqueeCaption::SetText(const String& text)
{
    Caption::SetText(text);
    Refit();
}

// Restarts the loop from the left edge. The SetText overloads call it, so new bounds do not change
// m_scrolling or m_gap until the text is set again. A text 200 wide in bounds of 120 gets a gap of
// 25; one exactly as wide as the bounds stays still.
void MarqueeCaption::Refit()
{
    m_offset = 0;
    uint16_t width = static_cast<uint16_t>(m_font ? m_font->TextWidth(m_text.CStr(), static_cast<int32_t>(m_text.Length())) : 0);
    m_gap = 0;
    if (width > m_bounds.Width()) {
        m_gap = width / 8;
        m_scrolling = true;
        m_counter = 0;
    } else {
        m_scrolling = false;
    }
}

void MarqueeCaption::Advance()
{
    // The count is compared before it grows: with delay 30 the first 31 calls leave the offset
    // alone and the 32nd moves it.
    uint32_t before = m_counter++;
    if (before > delay && m_scrolling)
        m_offset += step;
}

void MarqueeCaption::CopyPositions(int32_t& first, int32_t& second)
{
    int32_t width = m_font ? m_font->TextWidth(m_text.CStr(), static_cast<int32_t>(m_text.Length())) : 0;
    int32_t period = width + m_gap;
    // One period is added or taken per call. With width 200 and gap 25, offset -226 becomes -1 and
    // the second copy lands at 224; a positive offset puts the second copy to the left instead.
    if (m_offset > period)
        m_offset -= period;
    if (m_offset < -period)
        m_offset += period;
    first = m_offset;
    second = m_offset <= 0 ? m_offset + period : m_offset - period;
}

void MarqueeCaption::Draw(const DrawTarget& target, const Rect& clip)
{
    int32_t first = 0;
    int32_t second = 0;
    CopyPositions(first, second);
    BeginDraw(target, clip);
    if (m_font) {
        int16_t height = m_font->LineHeight();
        auto drawAt = [&](int32_t position) {
            auto dx = static_cast<int16_t>(position);
            // The pen is worked out from the bounds before Offset shifts them, or dx would count
            // twice. The closing Offset puts the bounds back for the next copy.
            Point pen(static_cast<int16_t>(m_bounds.left + dx), static_cast<int16_t>(m_bounds.top + height));
            Offset(dx, int16_t{0});
            m_font->DrawString(m_rotation, target, pen, m_text.CStr(), m_colour, m_level, &clip, kStepLimit);
            Offset(static_cast<int16_t>(-dx), int16_t{0});
        };
        drawAt(first);
        // At offset 0 the second copy would start a whole period to the right, past the bounds of
        // a text too wide for them; a still text needs no second copy.
        if (first != 0)
            drawAt(second);
    }
    if (PaletteTable* table = GetAppPaletteTable())
        table->Select(0);
}

String ResolveCaptionText(const String& written)
{
    if (written.Length() == 0 || written.CStr()[0] != '|')
        return written;
    String rest(written.CStr() + 1, written.Length() - 1);
    int32_t number = 0;
    // A bar followed by no number falls back to entry 0; if that lookup fails too, "|abc" shows as
    // "abc".
    if (!ParseInt(rest.CStr(), rest.Length(), &number))
        number = 0;
    StringList* strings = GetAppStringList();
    const char* entry = nullptr;
    uint32_t length = 0;
    if (strings && strings->GetEntry(static_cast<uint16_t>(number), entry, &length) == kNoError && entry)
        return String(entry, length);
    return rest;
}

Drawable* CreateCaptionItem(uint32_t, const Rect* rect, Tokenizer& tokenizer)
{
    String written;
    uint32_t fontId = 0;
    uint16_t justification = 0;
    uint8_t colour = 0;
    if (tokenizer.ReadString(written) != kNoError || tokenizer.ReadUInt32(fontId) != kNoError ||
        tokenizer.ReadUInt16(justification) != kNoError || tokenizer.ReadUInt8(colour) != kNoError)
        return nullptr;
    Application* app = Application::Get();
    Font* font = app ? app->FindFont(static_cast<int32_t>(fontId)) : nullptr;
    if (!font)
        return nullptr;
    String text = ResolveCaptionText(written);
    return new Caption(text.CStr(), font, rect ? *rect : Rect(), justification, colour, 0);
}
