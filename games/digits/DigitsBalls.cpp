// The place-value game's balls: the waiting, held and placed pairs of sprites, dragging
// a ball to a slot, the robots that carry balls away, the idle bounces and the blinks.
#include "games/digits/DigitsScene.h"

#include "engine/core/AppServices.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/FadingSprites.h"
#include "engine/media/graphics/FrameImage.h"
#include "games/widgets/ActivityWidgets.h"
#include "shell/scenes/Puppet.h"

#include <cmath>
#include <cstdio>

using namespace digits;

namespace {

constexpr TypeCode kAnimation = MakeTypeCode("ANMC");
constexpr int32_t kBallSlot = 174;
// Side 0's ball rises out of the base in front of the child's table, side 1's between the tables.
constexpr Point kWaitingPoint[2] = {{317, 388}, {495, 252}};
// The dangling ball's frames lie in rows of ten, one row for each way of swinging: row 3 covers
// frames 30 to 39.
constexpr int32_t kFramesPerRow = 10;
constexpr const char* kReturnedLines[] = {"YEDI032", "YEDI036", "YEDI038"};

// Gives 0 for a null sprite as well as for one without content, so callers can use it as a test
// for something to play.
int32_t FrameCountOf(AnimSprite* sprite)
{
    FrameImage* image = sprite ? sprite->GetContent() : nullptr;
    return image ? static_cast<int32_t>(image->GetFrameCount()) : 0;
}

void CentreOn(AnimSprite* sprite, Point centre, bool threeQuarters)
{
    if (!sprite)
        return;
    const Rect bounds = sprite->GetBounds();
    // Right and bottom are computed from left and top plus the full size, so halving an odd size
    // loses nothing: a width of 51 centred on 100 runs from 75 to 126.
    Rect placed(static_cast<int16_t>(centre.x - bounds.Width() / 2), static_cast<int16_t>(centre.y - bounds.Height() / 2),
                static_cast<int16_t>(centre.x - bounds.Width() / 2 + bounds.Width()),
                static_cast<int16_t>(centre.y - bounds.Height() / 2 + bounds.Height()));
    if (threeQuarters)
        placed.ShrinkToThreeQuarters();
    sprite->SetBounds(placed);
}

} // namespace

// The body name is used as it stands, while the digit name is a format that receives the value.
// The digit lies one layer above the body. Both are played together, so only the body reports
// back, giving one notification per pair; a notifyId of 0 silences the body too.
DigitsScene::BallPair DigitsScene::MakePair(const char* body, const char* digit, int32_t value, Point centre,
                                            int16_t layer, int32_t notifyId, bool side1)
{
    BallPair pair;
    char name[64];
    std::snprintf(name, sizeof name, digit, static_cast<int>(value));
    pair.body = new AnimSprite(kAnimation, body, nullptr, static_cast<int16_t>(GetLayer() + layer));
    pair.digit = new AnimSprite(kAnimation, name, nullptr, static_cast<int16_t>(GetLayer() + layer + 1));
    for (AnimSprite* sprite : {pair.body, pair.digit}) {
        sprite->SetPaletteSlot(kBallSlot);
        GetAnimator()->AddSprite(sprite, true);
        CentreOn(sprite, centre, side1);
    }
    if (notifyId != 0) {
        pair.body->NotifyMessage().param1 = notifyId;
        pair.body->NotifyMessage().target = this;
    } else {
        pair.body->NotifyMessage().type = 0;
    }
    pair.digit->NotifyMessage().type = 0;
    return pair;
}

// Resetting the pair to empty makes a second call harmless, which lets the other methods clear a
// place without asking whether it is occupied.
void DigitsScene::RemovePair(BallPair& pair)
{
    for (AnimSprite* sprite : {pair.body, pair.digit})
        if (sprite)
            GetAnimator()->RemoveSprite(sprite, true);
    pair = BallPair();
}

void DigitsScene::ClearWaiting(int32_t side)
{
    RemovePair(m_waitingBall[side == 1 ? 1 : 0]);
}

Point DigitsScene::WaitingBallPoint(int32_t side) const
{
    return kWaitingPoint[side == 1 ? 1 : 0];
}

OvkSprite* DigitsScene::WaitingBall(int32_t side) const
{
    return m_waitingBall[side == 1 ? 1 : 0].body;
}

OvkSprite* DigitsScene::PlacedBall(int32_t side, int32_t slot) const
{
    if (slot < 0 || slot >= kSlotsPerSide)
        return nullptr;
    return m_placed[side == 1 ? 1 : 0][slot].body;
}

void DigitsScene::MakeWaitingBall(int32_t side, int32_t notifyId, bool shown)
{
    ClearWaiting(side);
    // While the current side holds its ball, TakeBall has already emptied m_waiting, so the digit
    // comes from m_heldDigit instead. The side is used directly as an index here and must be 0 or
    // 1.
    const int32_t digit = side == m_currentSide && m_holding ? m_heldDigit : m_waiting[side];
    if (digit == kNoBall)
        return;
    BallPair pair = MakePair("DG_Popup_Front_Base.amc", "DG_Popup_Front_%d.amc", digit, kWaitingPoint[side],
                             static_cast<int16_t>(side == 0 ? 16 : 15), notifyId, side == 1);
    if (!shown) {
        pair.body->Hide(1);
        pair.digit->Hide(1);
    }
    m_waitingBall[side] = pair;
}

// Rebuilds the picture of one slot from m_slots, so the record has to be changed before the call.
// An empty slot only loses its old picture. A landing ball reports 108 when its animation ends,
// and NotifySprite then calls this again for the idle picture.
void DigitsScene::MakePlacedBall(int32_t side, int32_t slot, char variant, bool landing)
{
    BallPair& pair = m_placed[side][slot];
    RemovePair(pair);
    // NotifySprite finds the landed ball by this flag, because notification 108 doesn't carry a
    // side or slot.
    m_landing[side][slot] = landing;
    const int32_t digit = m_slots[side][static_cast<size_t>(slot)];
    if (digit == kEmpty)
        return;
    const Point at = SlotPoint(side, Level(), slot);
    const int16_t layer = static_cast<int16_t>(side == 0 ? 20 : 16);
    if (landing) {
        char name[32];
        std::snprintf(name, sizeof name, "DG_Ball_Land_%d.amc", static_cast<int>(digit));
        pair = MakePair(name, "DG_Ball_Land_%d.amc", digit, at, layer, 108, side == 1);
        pair.body->AddFrameSound(1, m_sounds.get(), 7005, 100, 0);
        pair.body->AddFrameSound(7, m_sounds.get(), 7006, 100, 0);
        // In the reject slot the ball stops at frame 5 and so never reaches the sound on frame 7;
        // cue 7004 is played in that case.
        const int32_t last = slot == kRejectSlot ? 5 : 1000;
        pair.body->Play(1, 0, static_cast<uint32_t>(last), 0, 0);
        pair.digit->Play(1, 0, static_cast<uint32_t>(last), 0, 0);
        if (slot == kRejectSlot)
            PlayCue(7004);
        return;
    }
    char base[40];
    char face[40];
    std::snprintf(base, sizeof base, "DG_Idle_%c_Base.amc", variant);
    // The doubled percent sign leaves a placeholder for MakePair to fill: variant B first gives
    // DG_Idle_B_%d.amc, and digit 7 then makes it DG_Idle_B_7.amc.
    std::snprintf(face, sizeof face, "DG_Idle_%c_%%d.amc", variant);
    pair = MakePair(base, face, digit, at, layer, 0, side == 1);
}

// Clears pictures, landing flags and the waiting and held balls. The digits recorded in m_slots
// and the robots still under way are left as they are.
void DigitsScene::RemoveAllBalls()
{
    for (auto& side : m_placed)
        for (BallPair& pair : side)
            RemovePair(pair);
    for (auto& side : m_landing)
        for (bool& landing : side)
            landing = false;
    ClearWaiting(0);
    ClearWaiting(1);
    RemovePair(m_held);
    m_holding = false;
    m_waiting[0] = m_waiting[1] = kNoBall;
}

void DigitsScene::RobotCarryOff(int32_t side, int32_t slot, int32_t notifyId)
{
    const Point at = SlotPoint(side, Level(), slot);
    auto* robot = new AnimSprite(kAnimation, "DG_RobotFall.amc", nullptr, static_cast<int16_t>(GetLayer() + 22));
    robot->SetPaletteSlot(kBallSlot);
    GetAnimator()->AddSprite(robot, true);
    CentreOn(robot, at, side == 1);
    robot->NotifyMessage().param1 = notifyId;
    robot->NotifyMessage().target = this;
    // NotifySprite removes a recorded robot once it has stopped playing. A robot without frames is
    // never played, so it is taken out here and not recorded.
    if (FrameCountOf(robot) > 0) {
        robot->Play(1, 0, 1000, 0, 0);
        m_robots.push_back(robot);
    } else {
        GetAnimator()->RemoveSprite(robot, true);
    }
}

void DigitsScene::TakeBall(int32_t side, Point point)
{
    LightTurn(side);
    if (m_tableFront[side]) {
        m_tableFront[side]->StartPulse(1);
    }
    m_holding = true;
    SetCursor(1);
    m_lastPointer = point;
    // The digit has to be copied before the waiting entry is emptied; DropHeld needs it again if
    // the ball goes back.
    m_heldDigit = m_waiting[side];
    m_waiting[side] = kNoBall;
    ClearWaiting(side);
    // The held ball keeps its full size for side 1 as well, unlike the waiting and placed balls of
    // that side, which are drawn at three quarters.
    m_held = MakePair("DG_Ball_Base.amc", "DG_Ball_Dangle_0%d.amc", m_heldDigit, point, 24, 107, false);
    m_held.body->Play(2, 0, kFramesPerRow - 1, -1, 0);
    m_held.digit->Play(2, 0, kFramesPerRow - 1, -1, 0);
    m_heldRow = 0;
    m_heldSlot = -1;
    m_ballBlink = 0;
}

// Follows the pointer in a fixed order: centre the ball on it, look for a slot under the ball,
// switch the lights and lids if the slot has changed, then snap to the slot. Because the search
// comes before the snap, it is the pointer and not the snapped picture that decides when the ball
// leaves a slot.
void DigitsScene::MoveHeld(Point point)
{
    const int32_t side = m_twoPlayer ? m_currentSide : 0;
    const int32_t dx = point.x - m_lastPointer.x;
    const int32_t dy = point.y - m_lastPointer.y;
    m_lastPointer = point;
    CentreOn(m_held.body, point, false);
    CentreOn(m_held.digit, point, false);
    // Without a picture the search uses a rectangle of one pixel at the pointer, so dropping still
    // works.
    const Rect ball = m_held.body ? m_held.body->GetBounds() : Rect(point.x, point.y, point.x + 1, point.y + 1);
    const int32_t slot = SlotUnderBall(ball, side, Level(), m_slots[side]);
    // Acting only on a change keeps the sounds from starting over at every small movement. The old
    // slot is closed or dimmed before the new one is opened or lit.
    if (slot != m_heldSlot) {
        if (m_heldSlot == kRejectSlot) {
            if (m_rejectLid[side])
                m_rejectLid[side]->Play(-1, 0, 1000, 0, 0);
            PlayCue(7011);
        } else if (m_heldSlot >= 0) {
            LightCircle(side, m_heldSlot, false);
        }
        if (slot == kRejectSlot) {
            if (m_rejectLid[side])
                m_rejectLid[side]->Play(1, 0, 1000, 0, 0);
            PlayCue(7012);
        } else if (slot >= 0) {
            LightCircle(side, slot, true);
            PlayCue(7008);
        }
        m_heldSlot = slot;
    }
    int32_t row = BallRow(dx, dy);
    if (slot >= 0) {
        const Point at = SlotPoint(side, Level(), slot);
        CentreOn(m_held.body, at, side == 1);
        CentreOn(m_held.digit, at, side == 1);
        row = 0;
    }
    m_heldRow = row;
    for (AnimSprite* sprite : {m_held.body, m_held.digit}) {
        if (!sprite)
            continue;
        const int32_t frame = sprite->GetFrame();
        if (frame / kFramesPerRow != row) {
            sprite->Play(2, static_cast<uint32_t>(row * kFramesPerRow), static_cast<uint32_t>(row * kFramesPerRow + 9), -1, 0);
            // Keeps the phase of the swing when the row changes: frame 27 moving to row 4
            // continues at 47. It must follow Play, which is given the new row's range.
            sprite->SetFrame(row * kFramesPerRow + frame % kFramesPerRow);
        }
    }
}

void DigitsScene::DropHeld(Point point)
{
    // Brings m_heldSlot up to the point of release, which may differ from the last reported
    // movement.
    MoveHeld(point);
    const int32_t side = m_twoPlayer ? m_currentSide : 0;
    const int32_t slot = m_heldSlot;
    RemovePair(m_held);
    m_holding = false;
    m_heldSlot = -1;
    if (slot >= 0) {
        m_dropped[side] = true;
        // Once the child has placed a ball, Yemmo's grab is brought forward if he hasn't taken his
        // own yet. The earlier task is removed first so that he doesn't grab twice.
        if (!m_twoPlayer && !m_yemmoTook && m_waiting[1] != kNoBall) {
            Unschedule(kMsgGrab);
            Schedule(kMsgGrab, 0.5);
        }
        PlaceBall(side, slot);
        SetCursor(0);
        return;
    }
    // With m_holding already false, MakeWaitingBall reads the digit from m_waiting, so it has to
    // be put back before the call.
    m_waiting[side] = m_heldDigit;
    MakeWaitingBall(side, 103, true);
    PlayCue(7007);
    SetCursor(0);
    if (m_queue.IsEmpty())
        SayLine(kReturnedLines[Random(0, 3)]);
}

int32_t DigitsScene::HeldRow() const
{
    return m_holding ? m_heldRow : -1;
}

void DigitsScene::LookAt(Point point)
{
    if (!m_yemmo)
        return;
    const int index = m_yemmo->FindSprite("Eyes");
    auto* eyes = index >= 0 ? dynamic_cast<AnimSprite*>(m_yemmo->SpriteObject(index)) : nullptr;
    if (!eyes)
        return;
    // The eyes leave the frames of Yemmo's action and show the frame of the direction.
    eyes->Stop();
    eyes->SetUseFrameList(false);
    const Rect bounds = eyes->GetBounds();
    if (PointInRect(point, bounds)) {
        eyes->SetFrame(0);
        return;
    }
    const double cx = (bounds.left + bounds.right) / 2.0, cy = (bounds.top + bounds.bottom) / 2.0;
    // The vertical difference is reversed because screen coordinates grow downwards, which makes
    // the angle run anticlockwise from the right. A pointer straight above gives 90, closest to 95
    // at index 2, so frame 3 is shown; frame 0 is kept for a pointer on the eyes themselves.
    double angle = std::atan2(cy - point.y, point.x - cx) * 180.0 / 3.14159265358979;
    if (angle < 0)
        angle += 360.0;
    constexpr double kDirections[8] = {0, 40, 95, 140, 190, 225, 270, 315};
    int32_t best = 0;
    double bestDistance = 1e9;
    for (int32_t i = 0; i < 8; ++i) {
        double d = std::fabs(angle - kDirections[i]);
        // Measures the shorter way round the circle: 350 degrees lies 10 from direction 0, not
        // 350.
        d = std::min(d, 360.0 - d);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    eyes->SetFrame(best + 1);
}

int32_t DigitsScene::YemmoEyesFrame() const
{
    const int index = m_yemmo ? m_yemmo->FindSprite("Eyes") : -1;
    auto* eyes = index >= 0 ? dynamic_cast<AnimSprite*>(m_yemmo->SpriteObject(index)) : nullptr;
    return eyes ? eyes->GetFrame() : -1;
}

// Gives each resting, visible ball a one in three chance per call of bouncing one to three times.
// Balls already playing are skipped, so a landing isn't cut off, and body and digit get the same
// count to stay in step.
void DigitsScene::TickBalls()
{
    for (int32_t side = 0; side < 2; ++side) {
        for (BallPair& pair : m_placed[side]) {
            if (!pair.body || pair.body->IsPlaying() || pair.body->HideCount() != 0)
                continue;
            if (Random(0, 3) != 0)
                continue;
            const int32_t frames = FrameCountOf(pair.body);
            if (frames < 2)
                continue;
            const int32_t times = 1 + Random(0, 3);
            pair.body->Play(3, 0, static_cast<uint32_t>(frames - 1), times, 0);
            pair.digit->Play(3, 0, static_cast<uint32_t>(frames - 1), times, 0);
        }
    }
}

void DigitsScene::BlinkBalls()
{
    auto blink = [](BallPair& pair, bool show) {
        if (pair.body)
            ShowDrawable(pair.body, show);
        if (pair.digit)
            ShowDrawable(pair.digit, show);
    };
    // The winner's blink goes first, and the waiting ball's counter stands still until it has run
    // out.
    if (m_winnerBlink > 0) {
        --m_winnerBlink;
        const bool show = m_winnerBlink == 0 || (m_winnerBlink / 5) % 2 == 0;
        for (int32_t side = 0; side < 2; ++side) {
            if (m_lastWinner != kTie && m_lastWinner != side)
                continue;
            // Against Yemmo his balls blink only while his table faces the child.
            if (side == 1 && !m_twoPlayer && !m_tableFacing)
                continue;
            for (int32_t s = 0; s < kRejectSlot; ++s)
                blink(m_placed[side][s], show);
        }
        return;
    }
    if (m_ballBlink > 0) {
        --m_ballBlink;
        // The picture changes every five calls and ends visible. Starting from 39, counts 38 to 35
        // are hidden, 34 to 30 shown, and so on down to 4 to 0, which are shown.
        const bool show = m_ballBlink == 0 || (m_ballBlink / 5) % 2 == 0;
        blink(m_waitingBall[m_currentSide == 1 ? 1 : 0], show);
    }
}

bool DigitsScene::MouseDown(Point point, int16_t, uint16_t, int16_t)
{
    if (m_tutorial)
        return true;
    RestartReminder();
    const int32_t side = m_twoPlayer ? m_currentSide : 0;
    if (side != 0 && side != 1)
        return true;
    OvkSprite* mine = m_waitingBall[side].body;
    OvkSprite* theirs = m_waitingBall[1 - side].body;
    if (m_offered && !m_holding && mine && mine->HideCount() == 0 && PointInRect(point, mine->GetBounds())) {
        TakeBall(side, point);
        return true;
    }
    // Reaching for the other side's ball makes the waiting ball of the current side blink instead.
    if (theirs && theirs->HideCount() == 0 && PointInRect(point, theirs->GetBounds())) {
        m_ballBlink = 39;
        return true;
    }
    // Placed balls can't be picked up again; touching one during the round only brings a spoken
    // line.
    for (int32_t s = 0; s < kSlotsPerSide; ++s) {
        OvkSprite* placed = m_placed[side][s].body;
        if (placed && !m_roundOver && PointInRect(point, placed->GetBounds())) {
            SayLine("YEDI040");
            break;
        }
    }
    return true;
}

void DigitsScene::MouseUp(Point point)
{
    if (m_tutorial)
        return;
    RestartReminder();
    if (m_holding) {
        DropHeld(point);
        return;
    }
    // The lever works on release, and only when no ball was in hand, so dropping a ball over it
    // doesn't start a round.
    if (m_leverArmed && m_lever && PointInRect(point, m_lever->GetBounds()))
        StartRound();
}

void DigitsScene::MouseMovedAnywhere(Point point)
{
    if (m_tutorial)
        return;
    RestartReminder();
    LookAt(point);
    if (m_holding)
        MoveHeld(point);
}
