/*
 * Measures a text against the caps of a bracket picture and draws the two as one label along x or
 * y. The constructor does the measuring and leaves the bounds at the origin, so the label still
 * has to be placed, for which CentreOn serves. Draw lays the pieces out from the current bounds
 * and reuses the stored thickness and pad, so the frames must keep the sizes they had at
 * construction.
 */
#include "workshop/blueprint/PartLabel.h"

#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/Image.h"
#include "engine/media/graphics/ImageSet.h"
#include "engine/media/graphics/PaletteTable.h"

#include <algorithm>

namespace {

constexpr int32_t kStartCap = 0;
constexpr int32_t kMiddle = 1;
constexpr int32_t kEndCap = 2;
constexpr int32_t kTextSteps = 1000;

} // namespace

PartLabel::PartLabel(const String& text, Font* font, uint8_t textColour, FrameImage* frames, bool vertical)
    : m_text(text), m_font(font), m_colour(textColour), m_frames(frames), m_vertical(vertical)
{
    m_textWidth = m_font ? m_font->TextWidth(m_text.CStr(), static_cast<int32_t>(m_text.Length())) : 0;
    const Point start = FrameSize(kStartCap);
    const Point middle = FrameSize(kMiddle);
    const Point end = FrameSize(kEndCap);
    const int32_t startLength = m_vertical ? start.y : start.x;
    const int32_t endLength = m_vertical ? end.y : end.x;
    m_thickness = m_vertical ? middle.x : middle.y;
    // Each end of the text reaches half way into its cap, so the middle piece only fills what is
    // left. With caps of 20 and a text of 100, between is 80 and the label 120 long, the text
    // lying from 10 to 110.
    const int32_t between = m_textWidth - startLength / 2 - endLength / 2;
    if (between < 0) {
        // With the same caps and a text of 10, between is -10: the length stays 40, the pad is 5
        // and the text lies from 15 to 25, in the centre.
        m_length = startLength + endLength;
        m_pad = -between / 2;
    } else {
        m_length = startLength + endLength + between;
    }
    if (m_vertical)
        SetBounds(Rect(0, 0, static_cast<int16_t>(m_thickness), static_cast<int16_t>(m_length)));
    else
        SetBounds(Rect(0, 0, static_cast<int16_t>(m_length), static_cast<int16_t>(m_thickness)));
}

Point PartLabel::FrameSize(int32_t frame) const
{
    // A missing picture or frame counts as 0 x 0, so without caps the length is just the text's
    // width.
    Image* image = m_frames ? m_frames->GetImageSet()->GetFrame(frame) : nullptr;
    if (!image)
        return Point(0, 0);
    return Point(static_cast<int16_t>(image->Width()), static_cast<int16_t>(image->Height()));
}

void PartLabel::CentreOn(Point centre)
{
    const Rect& bounds = GetBounds();
    MoveTo(static_cast<int16_t>(centre.x - bounds.Width() / 2), static_cast<int16_t>(centre.y - bounds.Height() / 2));
}

void PartLabel::DrawPiece(int32_t frame, const DrawTarget& target, const Rect& place, const Rect& clip)
{
    Image* image = m_frames ? m_frames->GetImageSet()->GetFrame(frame) : nullptr;
    // The middle piece's place is empty when the caps alone make up the length, and it is then
    // left out.
    if (!image || place.IsEmpty())
        return;
    // The images belong to the shared picture, so its palette slot is handed on before each draw.
    image->SetPaletteSlot(m_frames->PaletteSlot());
    image->Draw(target, place, &clip, nullptr, Rect(0, 0, static_cast<int16_t>(image->Width()),
                                                    static_cast<int16_t>(image->Height())),
                Point(0, 0));
}

void PartLabel::Draw(const DrawTarget& target, const Rect& clip)
{
    const Rect& b = GetBounds();
    const Point start = FrameSize(kStartCap);
    const Point end = FrameSize(kEndCap);
    int32_t textStart = 0;
    if (m_vertical) {
        // The caps keep their own size at the two ends; the middle piece takes the rest and the
        // full thickness.
        const auto middleTop = static_cast<int16_t>(b.top + start.y);
        const auto middleBottom = static_cast<int16_t>(b.bottom - end.y);
        DrawPiece(kStartCap, target, Rect(b.left, b.top, static_cast<int16_t>(b.left + start.x), middleTop), clip);
        DrawPiece(kMiddle, target, Rect(b.left, middleTop, b.right, middleBottom), clip);
        DrawPiece(kEndCap, target, Rect(b.left, middleBottom, static_cast<int16_t>(b.left + end.x), b.bottom), clip);
        // Half the start cap plus the pad, matching the constructor's sums: 10 + 0 for the long
        // text above, 10 + 5 for the short one.
        textStart = start.y / 2 + m_pad;
    } else {
        const auto middleLeft = static_cast<int16_t>(b.left + start.x);
        const auto middleRight = static_cast<int16_t>(b.right - end.x);
        DrawPiece(kStartCap, target, Rect(b.left, b.top, middleLeft, static_cast<int16_t>(b.top + start.y)), clip);
        DrawPiece(kMiddle, target, Rect(middleLeft, b.top, middleRight, b.bottom), clip);
        DrawPiece(kEndCap, target, Rect(middleRight, b.top, b.right, static_cast<int16_t>(b.top + end.y)), clip);
        textStart = start.x / 2 + m_pad;
    }
    // Without a font or text the bracket is still drawn.
    if (!m_font || m_text.Length() == 0)
        return;
    // The text's line is centred across the thickness, from textStart along the label.
    const auto inset = static_cast<int16_t>((m_thickness - m_font->LineHeight()) / 2);
    // A thickness of 30 and a line height of 20 give an inset of 5 and a line from 5 to 25.
    const auto lineEnd = static_cast<int16_t>(inset + m_font->LineHeight());
    const Rect place = m_vertical ? Rect(static_cast<int16_t>(b.left + inset), static_cast<int16_t>(b.top + textStart),
                                         static_cast<int16_t>(b.left + lineEnd), b.bottom)
                                  : Rect(static_cast<int16_t>(b.left + textStart), static_cast<int16_t>(b.top + inset),
                                         b.right, static_cast<int16_t>(b.top + lineEnd));
    // The text takes the label's own palette slot, not the frame picture's that the pieces use.
    ScopedPaletteSlot colours(PaletteSlot());
    m_font->DrawTextInRect(m_vertical ? 90 : 0, target, place, m_text.CStr(), m_colour, 32, Font::kJustifyLeft, &clip,
                           kTextSteps);
}
