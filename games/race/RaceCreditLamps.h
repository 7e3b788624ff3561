#pragma once

#include "games/race/SquareType.h"

#include <array>
#include <cstdint>

class AnimSprite;
class PimScene;
struct Point;

// One side's row of five credit pieces beside the race board, one piece per card kind
// (addition, subtraction, multiplication, equivalency, geometry: kinds 3 to 7; the
// second geometry card, kind 8, lights the geometry piece). Solving a card lights its
// piece; a side whose five are lit may enter the inner path. At level 0 subtraction and
// multiplication are lit from the start. Every sprite shows the level's frame (1 at
// level 0, 0 at level 1, 2 at level 2) in colour table 177, which the race loads.
class RaceCreditLamps {
public:
    static constexpr int32_t kPaletteSlot = 177;
    static constexpr int32_t kPieces = 5;

    // The background (shown) and the five pieces (hidden) go into the race's animator at
    // the layer; side is 0 or 1.
    RaceCreditLamps(PimScene& race, int16_t layer, int32_t side);
    // The six sprites leave the animator.
    ~RaceCreditLamps();
    RaceCreditLamps(const RaceCreditLamps&) = delete;
    RaceCreditLamps& operator=(const RaceCreditLamps&) = delete;

    void Light(int32_t kind);
    bool IsLit(int32_t kind) const;
    // Every kind lit (at level 0 the two lit from the start count like the others).
    bool AllLit() const;
    // The lit kinds, not counting subtraction and multiplication at level 0.
    int32_t CountLit() const;
    // Shows or hides the kind's piece, its flag unchanged.
    void ShowPiece(int32_t kind, bool show);
    // Every flag cleared, every piece hidden.
    void Reset();
    // The sprites to the level's frame, then the level's rule.
    void Refresh();
    // The background's hit test.
    bool HitTest(const Point& point) const;

    int32_t Side() const { return m_side; }
    AnimSprite* Background() const { return m_background; }
    AnimSprite* Piece(int32_t kind) const;

    // "LF_Credits_PL<side + 1>_bg.amc" and "LF_Credits_0<digit>_PL0<side + 1>.amc".
    static void BackgroundName(int32_t side, char (&name)[32]);
    static void PieceName(int32_t kind, int32_t side, char (&name)[32]);
    // The frame every sprite shows at the level.
    static int32_t FrameOfLevel(int32_t level);

private:
    // 0 to 4 for kinds 3 to 8 (8 shares 7's); -1 for any other kind.
    static int32_t IndexOf(int32_t kind);
    void ApplyLevelRule();

    PimScene& m_race;
    int32_t m_side;
    std::array<uint8_t, kPieces> m_lit{};
    std::array<AnimSprite*, kPieces> m_pieces{};
    AnimSprite* m_background = nullptr;
};
