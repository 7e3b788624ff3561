// What the board shows: the piece sprites and their animations, the specials, the
// capture effect, the highlights and the links.
#include "games/quadrello/HoloBoard.h"

#include "engine/core/AppServices.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/Image.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/Raster.h"
#include "games/quadrello/HoloPieceSprite.h"
#include "games/quadrello/HoloSounds.h"
#include "shell/scenes/PimScene.h"

#include <algorithm>

namespace {

constexpr uint32_t kSmallBoardWidth = 300;
// Compared with a draw of 0 to 99 on each Tick, so the draws 0 to 4 pass and about one tick in
// twenty looks for a piece to animate.
constexpr int32_t kIdleChance = 5;
constexpr double kFrameSeconds = 1.0 / 15.0;

// a..b inclusive, counting up.
void Run(std::vector<uint16_t>& list, int a, int b)
{
    for (int f = a; f <= b; ++f)
        list.push_back(static_cast<uint16_t>(f));
}

void Repeat(std::vector<uint16_t>& list, int times, int frame)
{
    list.insert(list.end(), static_cast<size_t>(times), static_cast<uint16_t>(frame));
}

// A sequence ends at its length or at its first negative entry, whichever comes first. The result
// may be empty, which PlayList takes as nothing to play.
std::vector<uint16_t> SequenceFrames(const PieceAnimationSet::Sequence& sequence)
{
    std::vector<uint16_t> frames;
    for (int32_t i = 0; i < sequence.length && sequence.frames[static_cast<size_t>(i)] >= 0; ++i)
        frames.push_back(static_cast<uint16_t>(sequence.frames[static_cast<size_t>(i)]));
    return frames;
}

// Accepts a null sprite, so callers can hand over the result of NewSprite unchecked. An empty list
// leaves the sprite's playback as it was.
void PlayList(HoloPieceSprite* sprite, const std::vector<uint16_t>& frames, int32_t mode)
{
    if (sprite && !frames.empty())
        sprite->PlayFrameList(frames.data(), static_cast<int32_t>(frames.size()), mode, -1, 0);
}

} // namespace

HoloPieceSprite* HoloBoard::Sprite(int32_t cell) const
{
    // The downcast holds because the sprites stored in cells here come from NewSprite or
    // StartGlide, which both create a HoloPieceSprite. Keep it so when adding another way to fill
    // a cell.
    return IsCell(cell) ? static_cast<HoloPieceSprite*>(Cell(cell).sprite) : nullptr;
}

void HoloBoard::AddShownPath(int32_t a, int32_t b)
{
    // A pair dropped at the limit leaves the revision alone, since nothing shown has changed.
    if (static_cast<int>(m_shownPaths.size()) >= kMaxShownPaths)
        return;
    // Sorting makes both directions of a move the same Path: (7, 3) and (3, 7) are both stored as
    // low 3, high 7. Cell indexes stay below kMaxCells, so they fit in 16 bits.
    m_shownPaths.push_back(Path{static_cast<int16_t>(std::min(a, b)), static_cast<int16_t>(std::max(a, b))});
    ++m_shownRevision;
}

bool HoloBoard::HasHighlights() const
{
    return std::any_of(m_cells.begin(), m_cells.end(), [](const HoloCell& c) { return c.highlight; });
}

void HoloBoard::MarkSelected(int32_t cell)
{
    // Clearing first drops the shown paths as well as the old highlights, so the selected cell
    // ends up as the only mark.
    MarkCell(cell, true);
}

void HoloBoard::ShowAllMoves(int32_t side)
{
    ClearPaths();
    for (int32_t j = 0; j < CellCount(); ++j) {
        if (Cell(j).side != side || !(CanSlide(j) || CanJump(j)))
            continue;
        // Tests each target cell against the movable piece. While the side has a jump anywhere,
        // IsLegalSlide refuses every pair, so a piece that can merely slide passes the test above
        // but adds nothing.
        for (int32_t k = 0; k < CellCount(); ++k) {
            if (IsLegalSlide(j, k)) {
                MarkCell(j, false);
                MarkCell(k, false);
                AddShownPath(j, k);
            } else if (IsLegalJump(j, k)) {
                const int32_t jumped = JumpedCell(j, k);
                MarkCell(j, false);
                MarkCell(k, false);
                MarkCell(jumped, false);
                // A jump takes two shown paths, one from the jumped cell to the start and one for
                // the whole move, so it uses up the path limit twice as fast as a slide.
                AddShownPath(jumped, j);
                AddShownPath(j, k);
            }
        }
    }
}

Point HoloBoard::SpritePosition(FrameImage* animation, int32_t cell) const
{
    if (!animation || !IsCell(cell))
        return Point();
    const Rect& r = Cell(cell).rect;
    const int32_t w = animation->GetFullWidth(), h = animation->GetFullHeight();
    // For a cell from x 100 to 140 with its bottom at 200 and an animation of 60 by 80, the top
    // left corner is (120 - 30, 200 - 80) = (90, 120). The full size is used, so animations of
    // different heights share the same foot line.
    return Point(static_cast<int16_t>((r.left + r.right) / 2 - w / 2), static_cast<int16_t>(r.bottom - h));
}

FrameImage* HoloBoard::ActionOf(int32_t side, int action, int32_t direction) const
{
    // Null means that the side has no set or the set lacks the action; callers use it to choose a
    // fallback or to leave the sprite alone.
    PieceAnimationSet* set = PieceSet(side);
    return set ? set->Animation(action, direction) : nullptr;
}

void HoloBoard::RemoveSprite(OvkSprite* sprite)
{
    if (!sprite)
        return;
    // Without an animator the board itself is the owner and deletes the sprite. The pointer must
    // not be used after this call either way, so callers clear or replace their copy.
    if (m_scene && m_scene->GetAnimator())
        m_scene->GetAnimator()->RemoveSprite(sprite, true);
    else
        delete sprite;
}

HoloPieceSprite* HoloBoard::NewSprite(FrameImage* animation, int32_t cell, int32_t side, int32_t type)
{
    if (!animation || !IsCell(cell))
        return nullptr;
    const Point at = SpritePosition(animation, cell);
    // Each cell has its own layer: a piece on cell 12 goes to layer 2012.
    auto* sprite = new HoloPieceSprite(animation, &at, static_cast<int16_t>(kFirstPieceLayer + cell), m_blitter.get());
    // Side 1 gets slot 162 and side 2 slot 163.
    sprite->SetPaletteSlot(kSideOnePieceSlot - 1 + side);
    EventMessage& message = sprite->NotifyMessage();
    // The message carries the sprite's address and the cell index. It is assigned as a whole, so
    // target and sender have to be set after it.
    message = EventMessage(type, reinterpret_cast<intptr_t>(sprite), cell);
    message.target = m_scene;
    message.sender = this;
    if (m_scene && m_scene->GetAnimator())
        m_scene->GetAnimator()->AddSprite(sprite, true);
    return sprite;
}

HoloPieceSprite* HoloBoard::SetPieceAnimation(FrameImage* animation, int32_t cell)
{
    if (!IsCell(cell))
        return nullptr;
    HoloCell& c = Cell(cell);
    // The old sprite goes even when the animation is null, and the cell is then left without a
    // sprite. Read anything needed from the old sprite, such as its selection, before calling
    // this.
    RemoveSprite(c.sprite);
    c.sprite = NewSprite(animation, cell, c.side, kMsgGlideEnd);
    return static_cast<HoloPieceSprite*>(c.sprite);
}

HoloPieceSprite* HoloBoard::PlaySpecial(FrameImage* animation, int32_t cell, int32_t type)
{
    if (!IsCell(cell))
        return nullptr;
    HoloCell& c = Cell(cell);
    RemoveSprite(c.sprite);
    auto* sprite = NewSprite(animation, cell, c.side, kMsgSpecialEnd);
    c.sprite = sprite;
    // With no sprite the sequence is built and then ignored by PlayList, so a null animation needs
    // no check here.
    BuildSpecialSequence(sprite, type);
    return sprite;
}

HoloPieceSprite* HoloBoard::StartCaptureEffect(FrameImage* animation, int32_t cell)
{
    // Jump left the captured piece's own sprite standing in m_capturedSprite until the hit. It is
    // removed here, together with an earlier effect, so that the new effect takes its place.
    RemoveSprite(m_capturedSprite);
    m_capturedSprite = nullptr;
    RemoveSprite(m_captureEffect);
    m_captureEffect = NewSprite(animation, cell, m_capturedSide, kMsgCaptured);
    if (m_captureEffect)
        m_captureEffect->NotifyMessage().param1 = reinterpret_cast<intptr_t>(m_captureEffect);
    return m_captureEffect;
}

std::vector<uint16_t> HoloBoard::SpecialSequence(int32_t type) const
{
    // Draws from 0 to n - 1, so r(4) picks one of four variants and r(11) gives a hold of 0 to 10
    // frames.
    auto r = [this](int32_t n) { return m_random ? m_random(0, n) : RandomInRange(0, n); };
    std::vector<uint16_t> list;
    switch (type) {
    case 0:
        switch (r(4)) {
        case 0: Run(list, 0, 16); break;
        case 1: Run(list, 16, 32); break;
        case 2: Run(list, 0, 32); break;
        // Both halves in swapped order: 17 frames from 16 to 32, then 17 from 0 to 16, 34 in all.
        default: Run(list, 16, 32); Run(list, 0, 16); break;
        }
        break;
    case 1: {
        // One to three rounds of the middle part. With two rounds the list has 12 + 1 + 2 * 17 + 5
        // + 1 = 53 frames, the last being frame 0.
        const int c = r(3) + 1;
        Run(list, 32, 43);
        list.push_back(43);
        for (int i = 0; i < c; ++i)
            Run(list, 43, 59);
        Run(list, 59, 63);
        list.push_back(0);
        break;
    }
    case 2:
        // Each variant joins five-frame runs with holds of random length. In case 2 a draw of 6
        // gives frames 15 to 19, six more of frame 19, then 10 to 14: 16 frames.
        switch (r(4)) {
        case 0: Run(list, 0, 4); Repeat(list, r(11), 5); Run(list, 25, 29); break;
        case 1: Run(list, 0, 4); Repeat(list, r(11), 4); Run(list, 5, 9); Repeat(list, r(11), 9); Run(list, 10, 14); break;
        case 2: Run(list, 15, 19); Repeat(list, r(11), 19); Run(list, 10, 14); break;
        default: Run(list, 15, 19); Repeat(list, r(11), 19); Run(list, 20, 24); Repeat(list, r(11), 24); Run(list, 25, 29); break;
        }
        break;
    case 3: {
        // Two to four rounds of frames 4 to 10 between the way in (0 to 3) and the same frames
        // backwards. Three rounds make 4 + 3 * 7 + 4 = 29 frames.
        const int c = r(3) + 2;
        Run(list, 0, 3);
        for (int i = 0; i < c; ++i)
            Run(list, 4, 10);
        for (int f : {3, 2, 1, 0})
            list.push_back(static_cast<uint16_t>(f));
        break;
    }
    default:
        break;
    }
    return list;
}

void HoloBoard::BuildSpecialSequence(HoloPieceSprite* sprite, int32_t type)
{
    PlayList(sprite, SpecialSequence(type), AnimSprite::kOnce);
}

void HoloBoard::StartGlide(int32_t from, int32_t to, int action, int32_t direction, uint32_t steps)
{
    // The piece has moved in the model; its sprite is on `to` now.
    HoloCell& target = Cell(to);
    OvkSprite* old = target.sprite;
    target.sprite = nullptr;
    // Looked up before the old sprite is removed: if the set has no such action, the old sprite
    // goes back to the cell and no glide starts.
    FrameImage* animation = ActionOf(target.side, action, direction);
    if (!animation) {
        target.sprite = old;
        return;
    }
    RemoveSprite(old);
    // Built by hand instead of through NewSprite, because the sprite starts at the position of
    // `from` while its layer and message already belong to `to`.
    const Point start = SpritePosition(animation, from);
    auto* sprite = new HoloPieceSprite(animation, &start, static_cast<int16_t>(kFirstPieceLayer + to), m_blitter.get());
    sprite->SetPaletteSlot(kSideOnePieceSlot - 1 + target.side);
    EventMessage& message = sprite->NotifyMessage();
    message = EventMessage(kMsgGlideEnd, reinterpret_cast<intptr_t>(sprite), to);
    message.target = m_scene;
    message.sender = this;
    if (m_scene && m_scene->GetAnimator())
        m_scene->GetAnimator()->AddSprite(sprite, true);
    target.sprite = sprite;
    // The set cannot be null here, since ActionOf found an animation in it. The frames loop
    // because the length of the glide is set by the steps, not by the sequence.
    PlayList(sprite, SequenceFrames(PieceSet(target.side)->GetSequence(action)), AnimSprite::kLoop);
    sprite->StartMotion(SpritePosition(animation, to), steps, 0);
}

void HoloBoard::SettlePiece(int32_t cell, bool afterJump)
{
    if (!IsCell(cell) || !PieceSet(Cell(cell).side))
        return;
    HoloCell& c = Cell(cell);
    // Read before SetPieceAnimation removes the sprite that holds the selection; it is put back on
    // the new one below.
    const bool selected = Sprite(cell) && Sprite(cell)->IsSelected();
    HoloPieceSprite* sprite = SetPieceAnimation(ActionOf(c.side, kSettle, c.facing), cell);
    // The failed attempt has already removed the old sprite, so the standing pose is tried to keep
    // the piece visible.
    if (!sprite)
        sprite = SetPieceAnimation(ActionOf(c.side, kStand, c.facing), cell);
    if (!sprite)
        return;
    if (selected)
        sprite->ToggleSelected();
    // NewSprite set the glide message; only its type changes, so the sprite and cell it carries
    // stay valid.
    sprite->NotifyMessage().type = afterJump ? kMsgSettledJump : kMsgSettledSlide;
    PlayList(sprite, SequenceFrames(PieceSet(c.side)->GetSequence(kSettle)), AnimSprite::kOnce);
}

void HoloBoard::PlayCaptureSpecial(int32_t cell)
{
    if (!IsCell(cell) || !PieceSet(Cell(cell).side))
        return;
    HoloCell& c = Cell(cell);
    const bool ogre = PieceSet(c.side)->IsOgre();
    FrameImage* animation = ActionOf(c.side, ogre ? kSpecial : kWormSpecial, c.facing);
    if (animation)
        PlaySpecial(animation, cell, ogre ? 1 : 3);
    else
        SetPieceAnimation(ActionOf(c.side, kStand, c.facing), cell);
}

void HoloBoard::PlayVictory()
{
    for (HoloCell& c : m_cells) {
        if (c.side == 0 || !PieceSet(c.side))
            continue;
        // Facing is kept per cell, so each piece dances in the direction of its last move.
        HoloPieceSprite* sprite = SetPieceAnimation(ActionOf(c.side, kVictory, c.facing), c.index);
        const std::vector<uint16_t> frames = SequenceFrames(PieceSet(c.side)->GetSequence(kVictory));
        PlayList(sprite, frames, AnimSprite::kPingPong);
        if (sprite && !frames.empty())
            sprite->SetFrame(std::min<int32_t>(RandomInRange(0, 11), static_cast<int32_t>(frames.size()) - 1));
    }
}

void HoloBoard::Tick()
{
    auto r = [this](int32_t n) { return m_random ? m_random(0, n) : RandomInRange(0, n); };
    // A negative count means that no hit is pending, and the test then stops before the decrement.
    // A count of 6 set by Jump reaches 0 on the sixth Tick.
    if (m_hitCountdown >= 0 && --m_hitCountdown == 0) {
        m_hitCountdown = -1;
        PieceAnimationSet* set = PieceSet(m_capturedSide);
        // This is the kind of the captured piece, not of the jumper, so the sounds are those of an
        // ogre or worm being hit.
        const bool ogre = set && set->IsOgre();
        PlayHoloSound(ogre ? "holo_slugHitsStrider" : "holo_striderHitsSlug", 10);
        PlayHoloSound(ogre ? "holo_strider_flyUp_02" : "holo_slug_flyUp_02", 11);
        // Jump clears only the side and sprite of the captured cell, so the facing of the lost
        // piece can still be read there.
        const int32_t facing = IsCell(m_capturedCell) ? Cell(m_capturedCell).facing : 0;
        FrameImage* animation = ActionOf(m_capturedSide, kHit, facing);
        HoloPieceSprite* effect = StartCaptureEffect(animation, m_capturedCell);
        if (animation && set) {
            EventMessage fall(kMsgBodyFall, ogre ? 1 : 0);
            fall.target = m_scene;
            fall.sender = this;
            // The fall is timed five frames before the end at 15 frames a second: 30 frames give
            // 25 / 15, about 1.67 seconds. Animations shorter than five frames are raised to no
            // delay.
            const double delay = (animation->GetFrameCount() - 5) / 15.0;
            if (Scheduler* scheduler = GetAppScheduler())
                m_fallTask = scheduler->AddTask(std::max(delay, 0.0), 1, fall, m_scene);
            PlayList(effect, SequenceFrames(set->GetSequence(kHit)), AnimSprite::kOnce);
        }
    }
    if (r(100) >= kIdleChance)
        return;
    const int32_t n = CellCount();
    std::vector<int32_t> order(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        order[static_cast<size_t>(i)] = i;
    // A Fisher-Yates shuffle: place i swaps with a place from i to n - 1. The argument of r is at
    // least 1, and an empty board skips the loop.
    for (int32_t i = 0; i < n; ++i)
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(i + r(n - i))]);
    for (int32_t cell : order) {
        HoloCell& c = Cell(cell);
        HoloPieceSprite* sprite = Sprite(cell);
        // Pieces that are playing or gliding are passed over, so a special never cuts off a move.
        // The last test also ensures that the side has a set, which the next line uses unchecked.
        if (!sprite || sprite->IsPlaying() || sprite->IsMoving() || !ActionOf(c.side, kSpecial, c.facing))
            continue;
        const bool ogre = PieceSet(c.side)->IsOgre();
        if (!HoloSoundPlaying(4) && !HoloSoundPlaying(0))
            PlayHoloSound(ogre ? "holo_strider_idle_03" : "holo_slug_idle_02", ogre ? 12 : 13);
        const bool selected = sprite->IsSelected();
        HoloPieceSprite* special = PlaySpecial(ActionOf(c.side, kSpecial, c.facing), cell, ogre ? 0 : 2);
        if (special && selected)
            special->ToggleSelected();
        // One piece per tick at most: the first idle one in the shuffled order.
        return;
    }
}

bool HoloBoard::IsSmall() const
{
    if (m_decorations.empty() || !m_decorations[0]->GetImage())
        return true;
    return m_decorations[0]->GetImage()->Width() < kSmallBoardWidth;
}

void HoloBoard::DrawLinks(const DrawTarget& target, const Rect& clip)
{
    PaletteTable* table = GetAppPaletteTable();
    // The table's selection is shared by the application, so slot 0 is selected again once the
    // links are drawn.
    if (table)
        table->Select(kLinkSlot);
    const bool small = IsSmall();
    for (const Path& path : m_paths) {
        const Point a = Cell(path.low).Centre(), b = Cell(path.high).Centre();
        if (small)
            DrawThickLine(target, a, b, 15, 20, &clip);
        else
            DrawGlowLine(target, a, b, 143, 5, 16, &clip, 0);
    }
    if (table)
        table->Select(0);
    if (m_decorations.empty())
        return;
    // Drawn after the links, so that the spots cover the line ends meeting at the cell centres.
    // Cells outside the clip are skipped.
    for (const HoloCell& cell : m_cells) {
        Rect area;
        if (IntersectRects(cell.HitRect(), clip, area))
            m_decorations[0]->Draw(target, area);
    }
}

void HoloBoard::RemoveSprites()
{
    for (HoloCell& cell : m_cells) {
        RemoveSprite(cell.sprite);
        cell.sprite = nullptr;
    }
    RemoveSprite(m_capturedSprite);
    m_capturedSprite = nullptr;
    RemoveSprite(m_captureEffect);
    m_captureEffect = nullptr;
    // Zero means no pending task. Cancelling it keeps the body-fall message from arriving after
    // the pieces are gone.
    if (m_fallTask != 0) {
        if (Scheduler* scheduler = GetAppScheduler())
            scheduler->RemoveTask(m_fallTask);
        m_fallTask = 0;
    }
}
