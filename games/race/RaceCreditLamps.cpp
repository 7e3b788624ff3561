/*
 * Keeps one side's credits twice, as flags that answer the rule questions and as sprites that show
 * them. A kind becomes an index from 0 to 4 before either array is touched, so a kind without a
 * piece is ignored or answered with false or null. The sprites are added to the scene's animator
 * on construction and taken out on destruction, so the scene and its animator must outlive this
 * object.
 */
#include "games/race/RaceCreditLamps.h"

#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/FrameImage.h"
#include "games/widgets/ActivityWidgets.h"
#include "shell/scenes/PimScene.h"

#include <cstdio>

namespace {

constexpr TypeCode kAnimationType = MakeTypeCode("ANMC");

// The piece digit of each kind 3 to 7 in the pieces' names.
constexpr char kPieceDigits[RaceCreditLamps::kPieces] = {'1', '2', '5', '4', '3'};

// The digit of side 0 or 1 in the names: "1" or "2".
char SideDigit(int32_t side)
{
    return side == 0 ? '1' : '2';
}

} // namespace

RaceCreditLamps::RaceCreditLamps(PimScene& race, int16_t layer, int32_t side) : m_race(race), m_side(side)
{
    Animator* animator = m_race.GetAnimator();
    const int32_t frame = FrameOfLevel(m_race.Level());
    char name[32];
    BackgroundName(side, name);
    m_background = new AnimSprite(kAnimationType, name, nullptr, layer);
    m_background->SetPaletteSlot(kPaletteSlot);
    m_background->SetFrame(frame);
    animator->AddSprite(m_background, true);
    for (int32_t i = 0; i < kPieces; ++i) {
        PieceName(kSquareAddition + i, side, name);
        auto* piece = new AnimSprite(kAnimationType, name, nullptr, layer);
        piece->SetPaletteSlot(kPaletteSlot);
        piece->SetFrame(frame);
        piece->Hide(1);
        animator->AddSprite(piece, true);
        m_pieces[static_cast<size_t>(i)] = piece;
    }
    // Comes last because Light shows the sprite it finds in m_pieces, so the pieces must already
    // be stored.
    ApplyLevelRule();
}

RaceCreditLamps::~RaceCreditLamps()
{
    Animator* animator = m_race.GetAnimator();
    for (AnimSprite* piece : m_pieces)
        animator->RemoveSprite(piece, true);
    animator->RemoveSprite(m_background, true);
}

int32_t RaceCreditLamps::IndexOf(int32_t kind)
{
    // Folded before the range check, which would otherwise refuse kind 8; as kind 7 it gives 7 - 3
    // = 4.
    if (kind == kSquareGeometryTwo)
        kind = kSquareGeometryOne;
    if (kind < kSquareAddition || kind > kSquareGeometryOne)
        return -1;
    return kind - kSquareAddition;
}

int32_t RaceCreditLamps::FrameOfLevel(int32_t level)
{
    return level == 0 ? 1 : level == 1 ? 0 : 2;
}

void RaceCreditLamps::BackgroundName(int32_t side, char (&name)[32])
{
    std::snprintf(name, sizeof name, "LF_Credits_PL%c_bg.amc", SideDigit(side));
}

void RaceCreditLamps::PieceName(int32_t kind, int32_t side, char (&name)[32])
{
    // Kind 5 for side 1 has index 2, so the name is LF_Credits_05_PL02.amc. A kind without a piece
    // gets the digit 0 instead of an index outside the table.
    const int32_t index = IndexOf(kind);
    std::snprintf(name, sizeof name, "LF_Credits_0%c_PL0%c.amc", index < 0 ? '0' : kPieceDigits[index],
                  SideDigit(side));
}

AnimSprite* RaceCreditLamps::Piece(int32_t kind) const
{
    const int32_t index = IndexOf(kind);
    return index < 0 ? nullptr : m_pieces[static_cast<size_t>(index)];
}

void RaceCreditLamps::Light(int32_t kind)
{
    const int32_t index = IndexOf(kind);
    if (index < 0)
        return;
    m_lit[static_cast<size_t>(index)] = 1;
    ShowDrawable(m_pieces[static_cast<size_t>(index)], true);
}

bool RaceCreditLamps::IsLit(int32_t kind) const
{
    const int32_t index = IndexOf(kind);
    return index >= 0 && m_lit[static_cast<size_t>(index)] != 0;
}

bool RaceCreditLamps::AllLit() const
{
    for (uint8_t lit : m_lit) {
        if (!lit)
            return false;
    }
    return true;
}

int32_t RaceCreditLamps::CountLit() const
{
    int32_t count = 0;
    const bool levelZero = m_race.Level() == 0;
    for (int32_t kind = kSquareAddition; kind <= kSquareGeometryOne; ++kind) {
        // These two are given, not earned, so the count at level 0 runs from 0 to 3, while AllLit
        // still asks for five flags.
        if (levelZero && (kind == kSquareSubtraction || kind == kSquareMultiplication))
            continue;
        count += IsLit(kind) ? 1 : 0;
    }
    return count;
}

void RaceCreditLamps::ShowPiece(int32_t kind, bool show)
{
    if (AnimSprite* piece = Piece(kind))
        ShowDrawable(piece, show);
}

void RaceCreditLamps::Reset()
{
    // The level 0 gifts go out as well; Refresh has to follow before AllLit can count them again.
    m_lit.fill(0);
    for (AnimSprite* piece : m_pieces)
        ShowDrawable(piece, false);
}

void RaceCreditLamps::Refresh()
{
    const int32_t frame = FrameOfLevel(m_race.Level());
    m_background->SetFrame(frame);
    for (AnimSprite* piece : m_pieces)
        piece->SetFrame(frame);
    // This only adds lights: pieces lit by the level 0 rule stay lit at a higher level unless
    // Reset runs first.
    ApplyLevelRule();
}

bool RaceCreditLamps::HitTest(const Point& point) const
{
    return m_background->HitTest(point);
}

void RaceCreditLamps::ApplyLevelRule()
{
    if (m_race.Level() != 0)
        return;
    Light(kSquareSubtraction);
    Light(kSquareMultiplication);
}
