// The rules of Quadrello as queries and moves on the board model.
#include "games/quadrello/HoloBoard.h"

namespace {

// Counted in Ticks from the start of the jump to the hit, and shorter than the jump's own 15 or 21
// steps, so the hit comes while the jumper is still gliding.
constexpr int32_t kHitFramesStraight = 6;
constexpr int32_t kHitFramesDiagonal = 9;
// The diagonal counts are about 1.4 times the straight ones (9 to 13, 15 to 21), close to the
// square root of 2, which keeps the speed of a glide nearly equal in both cases.
constexpr uint32_t kSlideFramesStraight = 9;
constexpr uint32_t kSlideFramesDiagonal = 13;
constexpr uint32_t kJumpFramesStraight = 15;
constexpr uint32_t kJumpFramesDiagonal = 21;

} // namespace

// Looks only at free neighbours and ignores compulsory jumping; IsLegalSlide adds that rule.
bool HoloBoard::CanSlide(int32_t cell) const
{
    if (!IsCell(cell) || Cell(cell).side == 0)
        return false;
    const HoloCell& c = Cell(cell);
    for (int32_t i = 0; i < c.linkCount; ++i) {
        if (Cell(c.links[i].neighbour).side == 0)
            return true;
    }
    return false;
}

bool HoloBoard::CanJump(int32_t cell) const
{
    if (!IsCell(cell) || Cell(cell).side == 0)
        return false;
    const HoloCell& c = Cell(cell);
    const int32_t other = OtherSide(c.side);
    for (int32_t i = 0; i < c.linkCount; ++i) {
        const HoloLink& link = c.links[i];
        // A negative jump target means no cell beyond the neighbour, so it is tested before being
        // used as an index.
        if (link.jumpTarget >= 0 && Cell(link.neighbour).side == other && Cell(link.jumpTarget).side == 0)
            return true;
    }
    return false;
}

bool HoloBoard::HasJump(int32_t side) const
{
    return CountJumpers(side) > 0;
}

int32_t HoloBoard::CountJumpers(int32_t side) const
{
    int32_t count = 0;
    // Side 0 always counts 0, because CanJump refuses empty cells.
    for (const HoloCell& cell : m_cells)
        count += cell.side == side && CanJump(cell.index) ? 1 : 0;
    return count;
}

int32_t HoloBoard::CountSliders(int32_t side) const
{
    int32_t count = 0;
    for (const HoloCell& cell : m_cells)
        count += cell.side == side && CanSlide(cell.index) ? 1 : 0;
    return count;
}

int32_t HoloBoard::LinkSlot(int32_t cell, int32_t other) const
{
    if (!IsCell(cell))
        return -1;
    const HoloCell& c = Cell(cell);
    for (int32_t i = 0; i < c.linkCount; ++i) {
        if (c.links[i].neighbour == other)
            return i;
    }
    return -1;
}

bool HoloBoard::IsLegalSlide(int32_t from, int32_t to) const
{
    if (from == to || !IsCell(from) || !IsCell(to))
        return false;
    // Jumping is compulsory: any jump of the side forbids every slide.
    if (HasJump(Cell(from).side))
        return false;
    // LinkSlot gives -1 for cells that are not linked, so only direct neighbours can be reached.
    return LinkSlot(from, to) >= 0 && Cell(to).side == 0;
}

// Uses the links alone and ignores which pieces stand there. `to` has to be a real cell, since a
// negative value could match a link that has no jump target; both callers in the rules check it.
int32_t HoloBoard::JumpedCell(int32_t from, int32_t to) const
{
    if (!IsCell(from))
        return -1;
    const HoloCell& c = Cell(from);
    for (int32_t i = 0; i < c.linkCount; ++i) {
        if (c.links[i].jumpTarget == to)
            return c.links[i].neighbour;
    }
    return -1;
}

bool HoloBoard::IsLegalJump(int32_t from, int32_t to) const
{
    if (from == to || !IsCell(from) || !IsCell(to) || Cell(from).side == 0)
        return false;
    const int32_t jumped = JumpedCell(from, to);
    // With side 1 on cell 10, side 2 on 11 and cell 12 empty beyond it, 10 to 12 is legal; it is
    // not if 11 is empty or holds side 1.
    return jumped >= 0 && Cell(to).side == 0 && Cell(jumped).side == OtherSide(Cell(from).side);
}

void HoloBoard::TrialMove(int32_t from, int32_t to, int32_t& own, int32_t& other)
{
    // Both counts are zero if either index is no cell, so a caller can read them in any case.
    own = other = 0;
    if (!IsCell(from) || !IsCell(to))
        return;
    const int32_t side = Cell(from).side;
    const int32_t oldFrom = Cell(from).side, oldTo = Cell(to).side;
    Cell(to).side = side;
    Cell(from).side = 0;
    own = CountJumpers(side);
    other = CountJumpers(OtherSide(side));
    Cell(from).side = oldFrom;
    Cell(to).side = oldTo;
}

// Hands the sprite pointer over to the target cell without freeing anything. The target must be
// empty and different from the source, or its sprite pointer would be lost or the piece wiped out.
void HoloBoard::MovePiece(int32_t from, int32_t to, int32_t direction)
{
    m_wrongClicks = 0;
    m_lastDirection = direction;
    HoloCell& source = Cell(from);
    HoloCell& target = Cell(to);
    target.facing = direction;
    target.side = source.side;
    target.sprite = source.sprite;
    source.side = 0;
    source.sprite = nullptr;
}

void HoloBoard::Slide(int32_t from, int32_t to)
{
    // Only the link is checked here, not the rules, so callers ask IsLegalSlide first.
    const int32_t slot = LinkSlot(from, to);
    if (slot < 0 || !IsCell(to))
        return;
    // Side and direction are read before MovePiece, which empties the source cell.
    const int32_t side = Cell(from).side;
    const int32_t direction = Cell(from).links[slot].direction;
    MovePiece(from, to, direction);
    // Odd directions are the diagonal ones and take more steps.
    StartGlide(from, to, kSlideAction, direction, direction % 2 == 1 ? kSlideFramesDiagonal : kSlideFramesStraight);
    if (side == 1 || side == 2) {
        HoloTurnCounters& counters = *m_counters;
        // Counts moves that start where the side's last one ended: after 3 to 4, moving 4 to 5
        // gives 1 and 5 to 4 gives 2, while a move by another piece sets it back to 0.
        counters.repeat[side] = from == counters.lastDestination[side] ? counters.repeat[side] + 1 : 0;
        counters.lastDestination[side] = to;
    }
}

void HoloBoard::Jump(int32_t from, int32_t to)
{
    const int32_t jumped = JumpedCell(from, to);
    if (jumped < 0 || !IsCell(to))
        return;
    const int32_t side = Cell(from).side;
    // LinkSlot cannot fail here, because `jumped` was found among the links of `from`.
    const int32_t direction = Cell(from).links[LinkSlot(from, jumped)].direction;
    m_capturedCell = jumped;
    MovePiece(from, to, direction);
    HoloCell& captured = Cell(jumped);
    // Kept for Tick, which needs the side for the hit sounds and the effect after the cell has
    // been emptied.
    m_capturedSide = captured.side;
    const size_t slot = SideSlot(captured.side);
    if (slot != 0) {
        --m_pieces[slot];
        ++m_captured[slot];
    }
    // The sprite is not removed yet: the captured piece stays visible until the countdown ends and
    // StartCaptureEffect replaces it.
    m_capturedSprite = captured.sprite;
    captured.side = 0;
    captured.sprite = nullptr;
    m_hitCountdown = direction % 2 == 1 ? kHitFramesDiagonal : kHitFramesStraight;
    StartGlide(from, to, kJumpAction, direction, direction % 2 == 1 ? kJumpFramesDiagonal : kJumpFramesStraight);
    if (side == 1 || side == 2) {
        // A capture ends a run of repeated moves, but its destination still counts as the start
        // for the next one.
        m_counters->repeat[side] = 0;
        m_counters->lastDestination[side] = to;
    }
}

void HoloBoard::ClearPaths()
{
    m_shownPaths.clear();
    for (HoloCell& cell : m_cells)
        cell.highlight = false;
    // Raised even if nothing was shown, so a change in the revision does not prove a visible
    // difference.
    ++m_shownRevision;
}

void HoloBoard::MarkCell(int32_t cell, bool clear)
{
    if (clear)
        ClearPaths();
    if (IsCell(cell))
        Cell(cell).highlight = true;
    ++m_shownRevision;
}

void HoloBoard::ShowMovePath(int32_t from, int32_t to)
{
    const bool slide = IsLegalSlide(from, to);
    // The two cases exclude each other, as any jump of the side makes IsLegalSlide false.
    const bool jump = !slide && IsLegalJump(from, to);
    ClearPaths();
    // Both ends are highlighted even for an illegal move; only the paths and the jumped cell
    // depend on the rules.
    MarkCell(from, false);
    MarkCell(to, false);
    if (slide) {
        AddShownPath(from, to);
    } else if (jump) {
        const int32_t jumped = JumpedCell(from, to);
        MarkCell(jumped, false);
        AddShownPath(jumped, from);
        AddShownPath(from, to);
    }
}
