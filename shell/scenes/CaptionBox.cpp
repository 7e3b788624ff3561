#include "shell/scenes/CaptionBox.h"

#include "engine/core/TypeCode.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/Raster.h"
#include "engine/media/graphics/Surface.h"
#include "shell/app/Application.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

namespace {

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;
// Between the box and its target, and between the box and the screen's edges.
constexpr int32_t kGap = 10;
constexpr int32_t kWidestSpan = 500;
// A narrower span beside the target tries above or below it instead.
constexpr int32_t kNarrowSpan = 200;
// Room needed above (the target's top beyond it) or below (its bottom before 360).
constexpr int32_t kRoomAbove = 120;
constexpr int32_t kLowestBottomForBelow = 360;
// The box is this much wider and higher than its text.
constexpr int32_t kMarginX = 12;
constexpr int32_t kMarginY = 6;
// A box above or below whose centre lies in this range is widened to the span, and
// wrapped at the text width.
constexpr int32_t kCentredSpan = 400;
constexpr int32_t kCentredText = 376;
constexpr int32_t kCentreLow = 210;
constexpr int32_t kCentreHigh = 430;
// A short last line is balanced above this span.
constexpr int32_t kBalanceSpan = 240;
constexpr int32_t kNoLineLimit = 90000000;
constexpr int32_t kNoStepLimit = 90000000;
constexpr int32_t kOpaque = 32;

constexpr TypeCode kPictureType = MakeTypeCode("BMPC");
constexpr std::array<const char*, kCaptionFramePieces> kPieceNames = {
    "UI_TL_Textbox.bmc", "UI_ST_Textbox.bmc", "UI_TR_Textbox.bmc", "UI_SR_Textbox.bmc",
    "UI_BR_Textbox.bmc", "UI_SB_Textbox.bmc", "UI_BL_Textbox.bmc", "UI_SL_Textbox.bmc",
};

// Shared by every box, from start-up to shutdown.
std::array<std::unique_ptr<Drawable>, kCaptionFramePieces> g_pieces;

Drawable* Piece(CaptionFramePiece piece)
{
    return g_pieces[static_cast<size_t>(piece)].get();
}

// A corner's natural size; 0 x 0 without the piece.
Rect CornerBounds(CaptionFramePiece piece)
{
    Drawable* drawable = Piece(piece);
    return drawable ? drawable->GetBounds() : Rect();
}

// Wraps the text at the width; the starts go into the container, as many as there are
// lines.
int32_t BreakInto(const Font& font, const char* text, int32_t width, std::vector<int32_t>& lineStarts)
{
    const int32_t lines = font.BreakLines(text, width, kNoLineLimit, nullptr);
    lineStarts.assign(static_cast<size_t>(lines), 0);
    return font.BreakLines(text, width, lines, lineStarts.data());
}

bool IsBlank(char c)
{
    return c == '\t' || c == '\f' || c == '\r' || c == ' ';
}

// The width of the line from its first character that is not blank up to the next
// line's start (the last line: to the end of the text).
int32_t LineWidth(const Font& font, const char* text, int32_t start, int32_t end)
{
    while (start < end && IsBlank(text[start]))
        ++start;
    return font.TextWidth(text + start, end - start);
}

int16_t Coord(int32_t value)
{
    return static_cast<int16_t>(value);
}

} // namespace

CaptionBox::CaptionBox(const char* text, int32_t fontId, const Rect& target, int16_t layer)
    : OvkSprite(layer), m_text(text), m_fontId(fontId)
{
    Application* app = Application::Get();
    const Font* font = app ? app->FindFont(fontId) : nullptr;
    const Rect box = Layout(font, m_text.CStr(), target, m_lineStarts);
    if (!(box == GetBounds())) {
        AddChangeFlags(kChangedBounds);
        m_bounds = box;
    }
}

Rect CaptionBox::Layout(const Font* font, const char* text, const Rect& target, std::vector<int32_t>& lineStarts)
{
    const int32_t xl = target.left, xt = target.top, xr = target.right, xb = target.bottom;
    int32_t l, t = 0, r, b = 0;
    enum class Side { Left, Right, Above, Below } side;

    // Beside the target, on the side with more room.
    if (kScreenWidth - xr < xl) {
        side = Side::Left;
        r = xl - kGap;
        l = kGap;
        if (r - kGap > kWidestSpan)
            l = r - kWidestSpan;
    } else {
        side = Side::Right;
        l = xr + kGap;
        r = kScreenWidth - kGap;
        if (kScreenWidth - kGap - l > kWidestSpan)
            r = l + kWidestSpan;
    }

    // Too narrow beside it: above or below, when there is room there.
    if (r - l < kNarrowSpan) {
        bool moved = false;
        if (kScreenHeight - xb < xt) {
            if (xt > kRoomAbove) {
                side = Side::Above;
                moved = true;
            }
        } else if (xb < kLowestBottomForBelow) {
            side = Side::Below;
            moved = true;
        }
        if (moved) {
            l = std::max(xl, kGap);
            r = std::min(xr, kScreenWidth - kGap);
        }
    }
    const bool aboveOrBelow = side == Side::Above || side == Side::Below;

    const std::string_view whole(text);
    const auto textLength = static_cast<int32_t>(whole.size());
    int32_t lines = 0;
    lineStarts.clear();
    if (font) {
        lines = BreakInto(*font, text, r - l - 2 * kMarginX, lineStarts);

        // A short last line of a few: break again narrower, so the lines even out.
        if (lines >= 2 && lines <= 5 && r - l > kBalanceSpan) {
            const int32_t last = lineStarts[static_cast<size_t>(lines - 1)];
            if (font->TextWidth(text + last, textLength - last) < (r - l) / 3)
                lines = BreakInto(*font, text, r - l - (r - l) / 4 - 2 * kMarginX, lineStarts);
        }

        // A narrow box above or below, near the middle: widened and centred there.
        if (lines > 1 && aboveOrBelow && r - l < kCentredSpan) {
            const int32_t centre = (l + r) / 2;
            if (centre >= kCentreLow && centre <= kCentreHigh) {
                l = centre - kCentredSpan / 2;
                r = centre + kCentredSpan / 2;
                lines = BreakInto(*font, text, kCentredText, lineStarts);
            }
        }
    }

    int32_t widest = 0;
    for (int32_t i = 0; i < lines; ++i) {
        const int32_t end = i + 1 < lines ? lineStarts[static_cast<size_t>(i + 1)] : textLength;
        widest = std::max(widest, LineWidth(*font, text, lineStarts[static_cast<size_t>(i)], end));
    }
    const int32_t height = lines * (font ? font->LineHeight() : 0) + 2 * kMarginY;
    const int32_t width = widest + 2 * kMarginX;

    if (aboveOrBelow) {
        l = (l + r - width) / 2;
        r = l + width;
        if (side == Side::Above) {
            t = xt - height - kGap;
            b = xt - kGap;
        } else {
            t = xb + kGap;
            b = t + height;
        }
    } else {
        t = (xt + xb - height) / 2;
        if (t < kGap)
            t = kGap;
        else if (t + height > kScreenHeight - kGap)
            t = kScreenHeight - kGap - height;
        b = t + height;
        if (side == Side::Left)
            l = r - width;
        else
            r = l + width;
    }

    // Kept on the screen, the bottom and right edges first.
    if (b > kScreenHeight) {
        t -= b - kScreenHeight;
        b = kScreenHeight;
    }
    if (t < 0) {
        b -= t;
        t = 0;
    }
    if (r > kScreenWidth) {
        l -= r - kScreenWidth;
        r = kScreenWidth;
    }
    if (l < 0) {
        r -= l;
        l = 0;
    }
    return Rect(Coord(l), Coord(t), Coord(r), Coord(b));
}

Rect CaptionBox::InnerRect(const Rect& bounds)
{
    const Rect topLeft = CornerBounds(CaptionFramePiece::TopLeft);
    const Rect topRight = CornerBounds(CaptionFramePiece::TopRight);
    const Rect bottomRight = CornerBounds(CaptionFramePiece::BottomRight);
    return Rect(Coord(bounds.left + topLeft.Width()), Coord(bounds.top + topLeft.Height()),
                Coord(bounds.right - topRight.Width()), Coord(bounds.bottom - bottomRight.Height()));
}

void CaptionBox::Draw(const DrawTarget& target, const Rect& clip)
{
    const Rect bounds = GetBounds();
    const Rect inner = InnerRect(bounds);

    // Corners keep their size; sides stretch between them.
    const Rect placements[kCaptionFramePieces] = {
        {},
        {inner.left, bounds.top, inner.right, inner.top},
        {},
        {inner.right, inner.top, bounds.right, inner.bottom},
        {},
        {inner.left, inner.bottom, inner.right, bounds.bottom},
        {},
        {bounds.left, inner.top, inner.left, inner.bottom},
    };
    const Point corners[kCaptionFramePieces] = {
        {bounds.left, bounds.top}, {}, {inner.right, bounds.top}, {}, {inner.right, inner.bottom}, {},
        {bounds.left, inner.bottom}, {},
    };
    for (int i = 0; i < kCaptionFramePieces; ++i) {
        Drawable* piece = g_pieces[static_cast<size_t>(i)].get();
        if (!piece)
            continue;
        piece->SetPaletteSlot(m_frameColorTable);
        if (i % 2 == 0)
            piece->MoveToPoint(corners[i]);
        else
            piece->SetBounds(placements[i]);
        piece->DrawClipped(target, &clip, false);
    }

    PaletteTable* table = GetAppPaletteTable();
    if (table)
        table->Select(m_frameColorTable);

    // The scene shows through the inside at a quarter of its brightness.
    DarkenRect(target, inner, &clip);

    Application* app = Application::Get();
    if (Font* font = app ? app->FindFont(m_fontId) : nullptr) {
        const Rect textRect(Coord(bounds.left + kMarginX), Coord(bounds.top + kMarginY),
                            Coord(bounds.right - kMarginX), Coord(bounds.bottom - kMarginY));
        font->DrawTextInRect(0, target, textRect, m_text.CStr(), kTextColour, kOpaque, m_justification, &clip,
                             kNoStepLimit);
    }

    if (table)
        table->Select(0);
}

void LoadCaptionFrame()
{
    for (size_t i = 0; i < g_pieces.size(); ++i)
        g_pieces[i] = std::make_unique<DrawableImage>(kPictureType, kPieceNames[i]);
}

void FreeCaptionFrame()
{
    for (auto& piece : g_pieces)
        piece.reset();
}

Drawable* GetCaptionFramePiece(CaptionFramePiece piece)
{
    return Piece(piece);
}
