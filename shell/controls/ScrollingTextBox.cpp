/*
 * Shows word-wrapped text through a fixed box by sliding the text's rectangle up past it. The
 * constructor trims the box to whole lines, SetText measures the text and sets the slider's range,
 * and ScrollToLine moves m_textRect, which Draw hands to the font. The slider is set here but not
 * read, so its value has to be passed to ScrollToLine from outside.
 */
#include "shell/controls/ScrollingTextBox.h"

#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/PaletteTable.h"
#include "shell/app/Application.h"
#include "shell/controls/Slider.h"

#include <algorithm>
#include <limits>

namespace {
constexpr int32_t kNoLimit = std::numeric_limits<int32_t>::max();
}

ScrollingTextBox::ScrollingTextBox(const Rect& rect, const char* text, int32_t fontId, uint8_t colour,
                                   Slider* scroll)
    : m_scroll(scroll), m_box(rect), m_textRect(rect), m_colour(colour)
{
    Application* app = Application::Get();
    m_font = app ? app->FindFont(fontId) : nullptr;
    if (m_font && m_font->LineHeight() > 0)
        m_lineHeight = m_font->LineHeight();
    const int32_t lines = (rect.bottom - rect.top) / m_lineHeight;
    m_box.bottom = static_cast<int16_t>(rect.top + m_lineHeight * lines);
    SetBounds(m_box);
    SetText(text);
}

void ScrollingTextBox::SetText(const char* text)
{
    m_textRect = m_box;
    m_text = String(text ? text : "");
    const int32_t lines = m_font && !m_text.IsEmpty() ? m_font->BreakLines(m_text.CStr(), m_box.Width(), kNoLimit, nullptr) : 0;
    const int32_t textHeight = lines * m_lineHeight;
    m_textRect.bottom = static_cast<int16_t>(m_textRect.top + textHeight);
    m_overflow = std::max(0, textHeight - m_box.Height());
    if (m_scroll) {
        // Hidden pixels are rounded up to lines, plus one because a slider with a page of 1 stops
        // at maximum - 1. With 12-pixel lines, 5 lines in a 36-pixel box hide 24 pixels: the
        // maximum is 3 and the last value 2.
        m_scroll->ChangeMaximum((m_overflow + m_lineHeight - 1) / m_lineHeight + 1);
        m_scroll->SetValue(0);
    }
}

void ScrollingTextBox::ScrollToLine(int32_t line)
{
    const int32_t offset = std::min(line * m_lineHeight, m_overflow);
    const int16_t height = m_textRect.Height();
    m_textRect.left = m_box.left;
    m_textRect.top = static_cast<int16_t>(m_box.top - offset);
    m_textRect.bottom = static_cast<int16_t>(m_textRect.top + height);
}

void ScrollingTextBox::Draw(const DrawTarget& target, const Rect& clip)
{
    if (PaletteTable* table = GetAppPaletteTable())
        table->Select(kTextPaletteSlot);
    if (m_font)
        m_font->DrawTextInRect(0, target, m_textRect, m_text.CStr(), m_colour, 32, Font::kJustifyLeft, &clip, kNoLimit);
}
