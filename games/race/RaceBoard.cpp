/*
 * Draws the race track and keeps the piece sprites in step with the occupants that the track rules
 * record. The constructor reads the track, then loads the pictures and colour tables that depend
 * on it. A turn runs from StartChoosing, which lights the reachable squares, to StartWalk, which
 * sets off the first Step. Each step's motion ends in a message to the scene, and OnArrival then
 * takes the next step or finishes the walk. The walk's plan, its current square and its sprite are
 * shared by these methods, so one walk runs at a time.
 */
#include "games/race/RaceBoard.h"

#include "engine/core/AppServices.h"
#include "engine/core/DirectionAngle.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Tokenizer.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/FadingSprites.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/PaletteTable.h"
#include "games/race/RaceCreditLamps.h"
#include "games/widgets/ActivityWidgets.h"
#include "shell/scenes/PimScene.h"

#include <cmath>
#include <cstring>

namespace {

constexpr TypeCode kAnimationType = MakeTypeCode("ANMC");
constexpr TypeCode kBoardType = MakeTypeCode("BORD");
constexpr ColorEntry kPathRed{255, 0, 0, 0};

// The colour of each kind's squares, recoloured from the path table's red.
constexpr ColorEntry kKindColours[kSquareTypeCount] = {
    {0, 0, 0, 0},       {0, 0, 0, 0},       {0, 0, 0, 0},     {74, 235, 85, 0},
    {233, 251, 108, 0}, {37, 8, 217, 0},    {136, 9, 195, 0}, {1, 202, 186, 0},
    {1, 202, 186, 0},   {255, 145, 17, 0},  {255, 17, 213, 0}, {0, 0, 0, 0},
};

// Layers above the scene's base layer.
constexpr int16_t kGlowLayer = 6;
constexpr int16_t kRingLayer = 7;
// Ring pieces use layer 7, or 8 for the one in front (see OrderPieces), so 10 keeps a piece on the
// inner path above both.
constexpr int16_t kInnerLayer = 10;

constexpr uint32_t kGlowPulseStep = 4;
constexpr uint32_t kGlowFadeStep = 8;
constexpr uint32_t kCoverFadeStep = 2;
constexpr double kBlinkSeconds = 0.5;

// The colour table of a walker: its walking animation's name with "act" for its last
// three characters.
void WalkerTableName(const String& walkName, char (&name)[40])
{
    std::snprintf(name, sizeof name, "%s", walkName.CStr());
    // A name ending in "walk.amc" becomes one ending in "walk.act". Names are cut at 39 characters
    // by the buffer, and one shorter than three is left as it is.
    const size_t length = std::strlen(name);
    if (length >= 3)
        std::memcpy(name + length - 3, "act", 3);
}

} // namespace

RaceBoard::RaceBoard(PimScene& scene, SoundPlayList* sounds, int16_t baseLayer)
    : m_scene(scene), m_sounds(sounds), m_baseLayer(baseLayer)
{
    m_bounds = Rect(0, 0, 640, 480);
    m_path = std::make_unique<FrameImage>(kAnimationType, "LF_Path.amc");
    m_glowImage = std::make_unique<FrameImage>(kAnimationType, "LF_PathGlows.amc");
    {
        Tokenizer tokenizer(kBoardType, kTrackName);
        m_loadError = Read(tokenizer);
    }
    // Rectangles and walkers are filled into what Read produced, so a failed read skips both and
    // leaves the error in m_loadError.
    if (m_loadError == kNoError) {
        TakeRects();
        LoadWalkers();
    }
    for (int32_t kind = 0; kind < kSquareTypeCount; ++kind)
        RestorePathTable(kind);
    Animator* animator = m_scene.GetAnimator();
    for (FadingAnimSprite*& glow : m_glows) {
        // The glows share one picture whose frames are the squares, so a glow is put on a square
        // just by setting its frame.
        glow = new FadingAnimSprite(m_glowImage.get(), false, nullptr, static_cast<int16_t>(m_baseLayer + kGlowLayer));
        glow->SetPaletteSlot(kGlowSlot);
        animator->AddSprite(glow, true);
    }
}

// The sprites are removed in the body, while the pictures they draw from still exist; the members
// are destroyed only afterwards. The scene's animator must still be alive here.
RaceBoard::~RaceBoard()
{
    ClearPieces();
    Animator* animator = m_scene.GetAnimator();
    for (FadingAnimSprite* glow : m_glows)
        animator->RemoveSprite(glow, true);
    if (PaletteTable* table = GetAppPaletteTable()) {
        for (int32_t kind = 0; kind < kSquareTypeCount; ++kind)
            table->ReleasePalette(kPathSlot + kind);
        for (int32_t i = 0; i < WalkerCount(); ++i)
            table->ReleasePalette(kWalkerSlot + i);
    }
}

void RaceBoard::TakeRects()
{
    const int32_t frames = m_path->GetFrameCount();
    for (int32_t p = 0; p < SquareCount(); ++p) {
        RaceSquare& square = Square(p);
        // Square ids count from 1 and frames from 0: id 1 takes frame 0, and with 40 frames id 41
        // gets an empty rectangle.
        square.rect = square.id - 1 < frames ? m_path->GetFrameRect(square.id - 1) : Rect();
    }
}

void RaceBoard::LoadWalkers()
{
    PaletteTable* table = GetAppPaletteTable();
    for (int32_t i = 0; i < WalkerCount(); ++i) {
        WalkerDef& walker = Walker(i);
        walker.walk = std::make_unique<FrameImage>(kAnimationType, walker.walkName.CStr());
        walker.stand = std::make_unique<FrameImage>(kAnimationType, walker.standName.CStr());
        walker.celebration = std::make_unique<FrameImage>(kAnimationType, walker.celebrationName.CStr());
        char name[40];
        WalkerTableName(walker.walkName, name);
        if (table) {
            // The slot is emptied before it is loaded, so that loading the walkers again replaces
            // the old table.
            table->ReleasePalette(kWalkerSlot + i);
            table->LoadPalette(kWalkerSlot + i, name);
        }
    }
}

void RaceBoard::RestorePathTable(int32_t kind)
{
    PaletteTable* table = GetAppPaletteTable();
    if (!table || kind < 0 || kind >= kSquareTypeCount)
        return;
    const int32_t slot = kPathSlot + kind;
    // The table is read afresh before recolouring, because the recolouring starts from the red in
    // the file; a table already turned to another colour would no longer hold it.
    table->ReleasePalette(slot);
    table->LoadPalette(slot, "LF_Path.act");
    RecolorPaletteRange(slot, 0, 255, kPathRed, kKindColours[kind]);
}

void RaceBoard::SetLamps(int32_t side, const RaceCreditLamps* lamps)
{
    // The lamps are only borrowed; the board reads them and never deletes them.
    m_lamps[static_cast<size_t>(side - 1)] = lamps;
}

bool RaceBoard::PiecesAllLit(int32_t side) const
{
    // The side is checked before it becomes an index. Another side, or one without lamps, counts
    // as not all lit.
    const RaceCreditLamps* lamps = side == 1 || side == 2 ? m_lamps[static_cast<size_t>(side - 1)] : nullptr;
    return lamps && lamps->AllLit();
}

void RaceBoard::SetCharacter(int32_t side, int32_t character)
{
    m_characters[static_cast<size_t>(side - 1)] = character;
}

// The rectangle is a quick first test; the frame's own hit test then decides, since a square need
// not fill its rectangle. The first match in track order wins. The shared picture is left on the
// last frame tested, which Draw does not mind because it sets the frame for every square.
int32_t RaceBoard::HitSquare(const Point& point)
{
    for (int32_t p = 0; p < SquareCount(); ++p) {
        if (!PointInRect(point, Square(p).rect))
            continue;
        m_path->SetFrame(p);
        if (m_path->HitTest(point))
            return p;
    }
    return -1;
}

Point RaceBoard::FootPoint(int32_t position) const
{
    const Rect& r = Square(position).rect;
    // A walker stands at the middle of the square's lower edge: left 100, right 140 and bottom 90
    // give (120, 90).
    return Point(static_cast<int16_t>((r.left + r.right) / 2), r.bottom);
}

int32_t RaceBoard::HeadingOfAngle(float degrees, int32_t current)
{
    if (degrees == kNoDirection)
        return current;
    // Adding 22.5 centres each 45 degree sector on its direction. 0 degrees gives sector 0 and
    // heading 3, and 90 gives sector 2 and heading 1. 180 gives sector 4 and 3 - 4 = -1; the
    // remainder keeps its sign in C++, so 8 is added and the heading is 7.
    const int32_t sector = static_cast<int32_t>(std::floor((degrees + 22.5) / 45.0));
    const int32_t heading = (3 - sector) % 8;
    return heading < 0 ? heading + 8 : heading;
}

int32_t RaceBoard::Heading(int32_t a, int32_t b, int32_t current) const
{
    // The direction of b seen from a.
    return HeadingOfAngle(DirectionAngle(FootPoint(b), FootPoint(a)), current);
}

int16_t RaceBoard::PieceLayer(int32_t position) const
{
    return static_cast<int16_t>(m_baseLayer + (IsInner(position) ? kInnerLayer : kRingLayer));
}

// Makes a new sprite for the side and hands it to the animator; the caller must store the result
// in the square. A side without a valid character gets null, which callers have to accept.
FadingAnimSprite* RaceBoard::MakePiece(int32_t side, int32_t position, Look look, int32_t heading)
{
    const int32_t character = Character(side);
    if (character < 0 || character >= WalkerCount())
        return nullptr;
    WalkerDef& walker = Walker(character);
    FrameImage* image = look == Look::kWalking    ? walker.walk.get()
                        : look == Look::kStanding ? walker.stand.get()
                                                  : walker.celebration.get();
    auto* sprite = new FadingAnimSprite(image, false, nullptr, PieceLayer(position));
    // The offset from the feet to the picture's corner is worked out from the first look made for
    // this walker and kept for the other looks.
    if (!walker.hotSpotKnown) {
        const Rect& bounds = image->GetBounds();
        walker.hotSpot = Point(static_cast<int16_t>(bounds.left - walker.footX),
                               static_cast<int16_t>(bounds.top - walker.footY));
        walker.hotSpotKnown = true;
    }
    sprite->SetPosition(walker.hotSpot);
    const Point foot = FootPoint(position);
    sprite->MoveTo(foot.x, foot.y);
    sprite->SetPaletteSlot(kWalkerSlot + character);
    sprite->SetLevel(32);
    sprite->Show(true);
    // The step is heard in all eight headings: with footstep frame 3 and 10 frames per heading,
    // the sound sits on frames 3, 13 and so on up to 73. A negative frame or sound means a silent
    // walker.
    if (look == Look::kWalking && walker.footstepFrame >= 0 && walker.footstepSound >= 0 && m_sounds) {
        for (int32_t h = 0; h < 8; ++h)
            sprite->AddFrameSound(walker.footstepFrame + h * walker.framesPerHeading, m_sounds,
                                  static_cast<int16_t>(walker.footstepSound), -1, 0);
    }
    EventMessage& notify = sprite->NotifyMessage();
    // The assignment replaces the whole message, so the target has to be set after it. This
    // message is what brings the scene back to OnArrival.
    notify = EventMessage(kArrivalMessage, reinterpret_cast<intptr_t>(sprite));
    notify.target = &m_scene;
    Face(sprite, side, heading);
    m_headings[static_cast<size_t>(side - 1)] = heading;
    m_scene.GetAnimator()->AddSprite(sprite, true);
    return sprite;
}

// Each heading owns a run of framesPerHeading frames, which must not be zero. The phase within the
// run is carried over so that the gait does not jump at a turn: with 10 frames, frame 23 turned to
// heading 5 loops over 50 to 59 and goes on at 53.
void RaceBoard::Face(AnimSprite* sprite, int32_t side, int32_t heading)
{
    const int32_t frames = Walker(Character(side)).framesPerHeading;
    const int32_t phase = sprite->GetFrame() % frames;
    const uint32_t first = static_cast<uint32_t>(heading * frames);
    sprite->Play(AnimSprite::kLoop, first, first + static_cast<uint32_t>(frames - 1), -1, 0);
    sprite->SetFrame(static_cast<int32_t>(first) + phase);
    m_headings[static_cast<size_t>(side - 1)] = heading;
}

void RaceBoard::RemovePiece(FadingAnimSprite*& piece)
{
    if (!piece)
        return;
    // The walker is also the piece of its square; both pointers are cleared so that neither
    // outlives the sprite.
    if (piece == m_walker)
        m_walker = nullptr;
    m_scene.GetAnimator()->RemoveSprite(piece, true);
    piece = nullptr;
}

void RaceBoard::ClearPieces()
{
    for (int32_t p = 0; p < SquareCount(); ++p) {
        RaceSquare& square = Square(p);
        RemovePiece(square.piece);
        RemovePiece(square.secondPiece);
    }
    if (m_walker)
        RemovePiece(m_walker);
}

void RaceBoard::PlacePieces()
{
    for (int32_t p = 0; p < SquareCount(); ++p) {
        RaceSquare& square = Square(p);
        if (square.occupant == 0)
            continue;
        RemovePiece(square.piece);
        const int32_t heading = Heading(p, Neighbour(p, +1), 0);
        square.piece = MakePiece(square.occupant, p, Look::kStanding, heading);
    }
    OrderPieces();
}

void RaceBoard::StartChoosing(int32_t side, int32_t spin, std::vector<int32_t>& reachable)
{
    const int32_t from = SquareOf(side);
    Reachable(side, from, spin, reachable);
    // A copy stays with the board, apart from the caller's list.
    m_choices = reachable;
    for (int32_t i = 0; i < kGlows; ++i) {
        FadingAnimSprite* glow = m_glows[static_cast<size_t>(i)];
        if (i < static_cast<int32_t>(reachable.size())) {
            // The glow's frame doubles as its square number, which StartWalk reads to spare the
            // target's glow. Choices beyond kGlows get no glow.
            glow->SetFrame(reachable[static_cast<size_t>(i)]);
            glow->StartPulse(kGlowPulseStep);
            glow->Show(true);
        }
    }
    // The piece starts hidden and Blink turns it over every half second until StartWalk removes
    // the task.
    if (from >= 0 && Square(from).piece)
        ShowDrawable(Square(from).piece, false);
    if (Scheduler* scheduler = GetAppScheduler())
        scheduler->AddRepeatingTask(kBlinkSeconds, EventMessage(kBlinkMessage, side), &m_scene);
}

void RaceBoard::Blink(int32_t side)
{
    const int32_t at = SquareOf(side);
    if (at >= 0 && Square(at).piece)
        ShowDrawable(Square(at).piece, Square(at).piece->HideCount() != 0);
}

void RaceBoard::StartWalk(const RaceWalk& walk)
{
    // Blinking stops first; a later tick would hide the walker.
    if (Scheduler* scheduler = GetAppScheduler())
        scheduler->RemoveTasksByType(kBlinkMessage, &m_scene);
    m_walk = walk;
    m_walkAt = SquareOf(walk.side);
    if (m_walkAt < 0)
        return;
    // A walk given without an origin starts from where the piece stands.
    if (m_walk.origin < 0)
        m_walk.origin = m_walkAt;
    for (int32_t i = 0; i < kGlows; ++i) {
        FadingAnimSprite* glow = m_glows[static_cast<size_t>(i)];
        if (glow->HideCount() == 0 && glow->GetFrame() != walk.target)
            glow->FadeOut(kGlowFadeStep);
    }
    RaceSquare& square = Square(m_walkAt);
    // The standing piece may be hidden in mid-blink. It is replaced by a fresh, visible walking
    // one that keeps the last heading.
    RemovePiece(square.piece);
    m_walker = MakePiece(walk.side, m_walkAt, Look::kWalking, m_headings[static_cast<size_t>(walk.side - 1)]);
    square.piece = m_walker;
    Step();
}

void RaceBoard::PushBack(int32_t side)
{
    const int32_t at = SquareOf(side);
    RaceWalk walk;
    walk.side = side;
    walk.kind = WalkKind::kPushBack;
    // Positions up to the centre's are pushed forwards and those after it backwards.
    walk.direction = at <= FirstOfKind(kSquareCentre) ? +1 : -1;
    walk.target = Neighbour(at, walk.direction);
    // An occupied square is passed over, and the piece goes one further the same way.
    if (walk.target >= 0 && Square(walk.target).occupant != 0)
        walk.target = Neighbour(walk.target, walk.direction);
    StartWalk(walk);
}

// Starts the motion to one neighbouring square and returns; the rest follows in OnArrival. The
// track's occupants are moved now, not when the sprite gets there, so during the motion SquareOf
// already gives the square ahead.
void RaceBoard::Step()
{
    const int32_t a = m_walkAt;
    const int32_t next = NextStep(m_walk, a);
    if (next < 0 || !m_walker) {
        EndWalk(Look::kStanding);
        return;
    }
    const int32_t side = m_walk.side;
    const int32_t heading = Heading(a, next, m_headings[static_cast<size_t>(side - 1)]);
    Face(m_walker, side, heading);
    const Point target = FootPoint(next);
    // One motion step per 3 pixels keeps the pace even whatever the distance: 60 pixels take 20
    // steps.
    const uint32_t steps = static_cast<uint32_t>(PointDistance(m_walker->Position(), target) / 3);
    m_walker->StartMotion(target, steps, 0);
    // While shown, m_flitch gets the same target and number of steps, so it keeps up with the
    // walker.
    if (m_flitch && m_flitch->HideCount() == 0) {
        const uint32_t first = static_cast<uint32_t>(heading * kFlitchFramesPerHeading);
        m_flitch->Play(AnimSprite::kLoop, first, first + kFlitchFramesPerHeading - 1, -1, 0);
        m_flitch->StartMotion(target, steps, 0);
    }
    bool covered = false;
    bool uncovered = false;
    MoveOccupant(side, a, next, covered, uncovered);
    RaceSquare& to = Square(next);
    RaceSquare& from = Square(a);
    if (covered) {
        // The piece already standing there must be put aside before the walker takes its place, or
        // its pointer would be lost. It fades out but stays alive as the second piece.
        to.secondPiece = to.piece;
        if (to.secondPiece)
            to.secondPiece->FadeOut(kCoverFadeStep);
    }
    to.piece = m_walker;
    from.piece = nullptr;
    // The walker leaves a square it shared, so the piece covered there moves back to first place
    // and fades in.
    if (uncovered) {
        from.piece = from.secondPiece;
        from.secondPiece = nullptr;
        if (from.piece)
            from.piece->FadeIn(kCoverFadeStep);
    }
    m_walkAt = next;
}

RaceTrack::Arrival RaceBoard::OnArrival()
{
    // The feet have moved since the last ordering, so the layers are settled again before the next
    // step.
    OrderPieces();
    const Arrival arrival = Arrive(m_walk, m_walkAt);
    switch (arrival) {
    case Arrival::kStepOn:
        Step();
        break;
    case Arrival::kLanded:
        EndWalk(Look::kStanding);
        break;
    // The walking sprite stays as the piece of its square and merely stops. Clearing m_walker ends
    // the walk without the exchange for a standing piece that EndWalk makes.
    case Arrival::kHome:
        if (m_walker)
            m_walker->Stop();
        if (m_flitch) {
            m_flitch->Stop();
            ShowDrawable(m_flitch, false);
        }
        m_walker = nullptr;
        break;
    }
    return arrival;
}

void RaceBoard::EndWalk(Look look)
{
    m_walk.target = -1;
    if (m_walker && m_walkAt >= 0) {
        RaceSquare& square = Square(m_walkAt);
        const int32_t side = m_walk.side;
        // The walking sprite is exchanged for one with the final look, on the same square and with
        // the same heading. Without a walker the squares stay untouched, but the glows and
        // m_flitch are still put away.
        RemovePiece(square.piece);
        square.piece = MakePiece(side, m_walkAt, look, m_headings[static_cast<size_t>(side - 1)]);
    }
    m_walker = nullptr;
    for (FadingAnimSprite* glow : m_glows) {
        glow->StopPulse();
        ShowDrawable(glow, false);
    }
    if (m_flitch) {
        m_flitch->Stop();
        ShowDrawable(m_flitch, false);
    }
    OrderPieces();
}

void RaceBoard::FlitchFlyTo(int32_t position)
{
    if (!m_flitch || position < 0)
        return;
    // Being shown is what makes Step take it along.
    ShowDrawable(m_flitch, true);
    const Point foot = FootPoint(position);
    m_flitch->MoveTo(foot.x, foot.y);
    m_flitch->Play(AnimSprite::kLoop, 0, static_cast<uint32_t>(-1), -1, 0);
}

void RaceBoard::OrderPieces()
{
    FadingAnimSprite* pieces[2] = {};
    int32_t at[2] = {-1, -1};
    for (int32_t side = 1; side <= 2; ++side) {
        at[side - 1] = SquareOf(side);
        if (at[side - 1] >= 0)
            pieces[side - 1] = Square(at[side - 1]).piece;
    }
    // A covered piece is kept as its square's second piece, so this pass corrects what the lookup
    // by side found on a shared square.
    for (int32_t p = 0; p < SquareCount(); ++p) {
        const RaceSquare& square = Square(p);
        if (square.secondOccupant == 1 || square.secondOccupant == 2) {
            at[square.secondOccupant - 1] = p;
            pieces[square.secondOccupant - 1] = square.secondPiece;
        }
    }
    // Both go back to their plain layer first, which undoes the extra one from an earlier
    // ordering.
    for (int32_t i = 0; i < 2; ++i) {
        if (pieces[i])
            pieces[i]->SetLayer(PieceLayer(at[i]));
    }
    if (!pieces[0] || !pieces[1] || IsInner(at[0]) != IsInner(at[1]))
        return;
    // The piece whose feet are lower on the screen stands in front.
    const int32_t front = pieces[0]->Position().y >= pieces[1]->Position().y ? 0 : 1;
    // With feet at 200 and 180, the piece at 200 gets the higher layer; on a tie side 1 stands in
    // front. Pieces on different paths are already apart by layer and never get here.
    pieces[front]->SetLayer(static_cast<int16_t>(PieceLayer(at[front]) + 1));
}

void RaceBoard::Draw(const DrawTarget& target, const Rect& clip)
{
    // The two starts and the centre are looked up at the first drawing and kept; no path picture
    // is drawn for them.
    if (!m_undrawnKnown) {
        m_undrawn = {FirstOfKind(kSquareStartOne), FirstOfKind(kSquareStartTwo), FirstOfKind(kSquareCentre)};
        m_undrawnKnown = true;
    }
    for (int32_t p = 0; p < SquareCount(); ++p) {
        if (p == m_undrawn[0] || p == m_undrawn[1] || p == m_undrawn[2])
            continue;
        m_path->SetFrame(p);
        // One picture serves all kinds; the slot that RestorePathTable filled for the kind gives
        // the square its colour.
        m_path->SetPaletteSlot(kPathSlot + Square(p).kind);
        m_path->Draw(target, clip);
    }
}
