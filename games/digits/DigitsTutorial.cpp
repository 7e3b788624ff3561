// The place-value game's tutorial (the sequence "DigitsTutorials.txt" and its steps),
// the reset between rounds, the help character's turn and the hover help.
#include "games/digits/DigitsScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TextCompare.h"
#include "engine/media/MediaServices.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/FadingSprites.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "games/widgets/ActivityWidgets.h"
#include "shell/app/GameApp.h"
#include "shell/dialogs/Dialog.h"
#include "shell/dialogs/MessageDialog.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/EventSequence.h"
#include "shell/scenes/Puppet.h"

#include <algorithm>

using namespace digits;

namespace {

// Step 4 puts the demonstration ball here, and step 11 moves it from here to above its slot.
constexpr Point kTutorialHold{325, 245};
// The demonstration fills side 1's table, slot by slot in this order.
constexpr int32_t kDemoSide = 1;
// Indexed by how many slots are already filled. The first two, three or four entries cover exactly
// slots 0 to 1, 0 to 2 or 0 to 3, so one table serves those three table sizes.
constexpr int32_t kDemoSlots[4] = {1, 0, 2, 3};
// Step 19 uses its value as the index. The null entries leave the background cleared, and entry 6
// is also shown by step 16 for a ball in the reject slot.
constexpr const char* kGlows[7] = {nullptr, "DG_GL_Lever.bmc", "DG_GL_Rule.bmc", "DG_GL_Cage.bmc",
                                   nullptr,  "DG_GL_Robot.bmc", "DG_GL_Cages.bmc"};
// Two flaps from frame 0 to frame 5 and back. The second closing skips frames 3 and 1, so the lid
// falls faster. Step 10 passes the length 19 separately, so change both together.
constexpr uint16_t kLidFlap[19] = {0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 4, 2, 0};
// Lives outside the scene, so a new scene in the same run of the program goes straight to the
// second introduction.
bool g_helperIntroduced = false;

GameApp* App()
{
    return GameApp::Get();
}

} // namespace

// True means the tutorial is wanted. A callback in m_question answers in place of the modal
// dialog.
bool DigitsScene::AskTutorial()
{
    if (m_question)
        return m_question();
    MessageDialog dialog("SingleCaption.txt", 16000, 129, 137, 136, MessageDialog::kNoButton, 32000);
    return dialog.RunModal() == Dialog::kResultOk;
}

void DigitsScene::ContinueSequence()
{
    if (!m_sequence)
        return;
    // The flag is cleared before moving on because the next event may be a step that sets it
    // again, as steps 2, 8 and 16 do. Clearing it afterwards would wipe out that new wait.
    m_sequence->SetWaiting(false);
    m_sequence->NextEvent(-1);
}

// Moves the script on when a voice ends, provided a line is running and has been marked as
// waiting. Voices that end at other times are ignored here.
void DigitsScene::VoiceFinished(const VoiceEntry& entry)
{
    if (!m_sequence || !m_sequence->IsLineRunning() || !m_sequence->IsWaiting())
        return;
    // A voice of the script waits for its own line; a step waits for any line.
    if (const auto* voice = dynamic_cast<const VoiceEvent*>(m_sequence->CurrentEvent())) {
        // Another voice may end while the script's own line is still playing, so both the kind and
        // the name must match before the script moves on.
        if (entry.kind != kLine || !entry.name || CompareText(voice->Voice().CStr(), entry.name, false) != 0)
            return;
    }
    ContinueSequence();
}

// Brings the table back to its state before a round. StartTutorial and InterruptSequence both
// begin with it, so whatever they need switched on, such as the armed lever, has to be set after
// this call.
void DigitsScene::ResetRound()
{
    StopLayers();
    for (auto& side : m_circles)
        for (FadingStaticSprite* circle : side)
            Rest(circle, false);
    for (FadingStaticSprite* sprite : {m_tableFront[0], m_tableFront[1]})
        Rest(sprite, true);
    for (FadingStaticSprite* sprite : {m_turnLight[0], m_turnLight[1]})
        Rest(sprite, false);
    // Pending messages are cancelled so that a grab, rule choice or ball offer from the old round
    // can't fire into the cleared one.
    Unschedule(kMsgGrab);
    Unschedule(kMsgChooseRule);
    Unschedule(kMsgNextBall);
    Unschedule(kMsgOfferBall);
    m_roulette = false;
    RemoveAllBalls();
    RemovePair(m_demoHeld);
    for (AnimSprite* robot : m_robots)
        GetAnimator()->RemoveSprite(robot, true);
    // The list is emptied after its sprites leave the animator, so no stale robot pointers remain.
    // Steps 7 and 24 also read an empty list as no robot at work.
    m_robots.clear();
    for (AnimSprite* sprite : {m_frontLid, m_rearLid, m_hose, m_machine, m_lever})
        if (sprite)
            sprite->Stop(), sprite->SetFrame(0);
    ShowLeverHighlight(false, false);
    m_slots[0] = m_slots[1] = EmptyRecord();
    m_waiting[0] = m_waiting[1] = kNoBall;
    m_rule = 0;
    m_challenge = -1;
    SetCaption("");
    m_dropped[0] = m_dropped[1] = false;
    m_yemmoTook = false;
    m_offered = false;
    m_roundOver = false;
    m_leverArmed = false;
    m_queue.Clear();
    m_tutorialWaitsAction = m_tutorialWaitsRise = false;
    // The next demonstration starts again from the first entry of m_digits.
    m_demoCount = 0;
    if (m_yemmo) {
        m_yemmo->StopTalking();
        m_yemmo->PlaySequence("Default", false, 0);
    }
}

void DigitsScene::StartTutorial()
{
    // Starts the demonstration from an empty table with input blocked. Step 0 gives input back at
    // the end of the script, and InterruptSequence does so when it is cut short.
    m_tutorial = true;
    ResetRound();
    // Yemmo shows his table while he demonstrates.
    if (!m_twoPlayer && !m_tableFacing)
        ShowYemmoSlots();
    BlockInput();
    if (m_sequence)
        m_sequence->StartLine(m_twoPlayer ? 5 : 4);
}

// Abandons the script at whatever point it has reached and hands the table to the player: balls
// and glow go, input returns and Yemmo's table is turned back if it was facing.
void DigitsScene::InterruptSequence()
{
    ResetRound();
    UnblockInput();
    RemoveBackground();
    if (m_sequence)
        m_sequence->Reset();
    if (!m_twoPlayer && m_tableFacing)
        TurnYemmoTable(false);
    // Must follow ResetRound, which clears m_leverArmed.
    ArmLever();
    RestartReminder(7.0);
    m_tutorial = false;
}

// Places one ball for side 1 as if a player had dropped it, setting the current side and held
// digit before calling PlaceBall.
void DigitsScene::TutorialDemoPlace(int32_t slot)
{
    m_currentSide = kDemoSide;
    // A ball already offered to side 1 supplies the digit; otherwise the next prepared digit does.
    // The index stops at 3, so with m_demoCount at 5 the digit is still m_digits[3].
    m_heldDigit = m_waiting[kDemoSide] != kNoBall ? m_waiting[kDemoSide]
                                                  : m_digits[static_cast<size_t>(std::min(m_demoCount, 3))];
    m_waiting[kDemoSide] = kNoBall;
    RemovePair(m_demoHeld);
    ClearWaiting(kDemoSide);
    // Remembered for step 16, which comments on this placement.
    m_lastDemoSlot = slot;
    ++m_demoCount;
    PlaceBall(kDemoSide, slot);
    BallPair& placed = m_placed[kDemoSide][slot];
    // With no ball picture in the slot there is no animation to wait for, so the script goes on at
    // once. Otherwise it is not moved on here.
    if (!placed.body || !placed.body->GetContent())
        ContinueSequence();
}

// Runs one numbered step of the script. A case that ends in break falls through to
// ContinueSequence at the bottom, so the script goes on at once. A case that returns leaves the
// script where it is, to be continued by a later event such as the end of a voice. Choosing the
// wrong one either hangs the script or cuts a step short.
void DigitsScene::TutorialStep(int32_t step, int32_t value)
{
    const int32_t places = Places();
    const bool reject = HasRejectSlot(Level());
    const int32_t filled = FilledSlots(m_slots[1], Level());
    // The reject slot counts as one more slot. With three places and a reject slot, three filled
    // slots still leave one, while four leave none. The count is taken on entry, before the step
    // changes anything.
    const bool slotsLeft = filled < places + (reject ? 1 : 0);
    switch (step) {
    case 0:
        m_tutorial = false;
        if (m_sequence)
            m_sequence->Reset();
        ArmLever();
        UnblockInput();
        RestartReminder();
        return;
    case 1:
        // Input has to be open for the question. StartTutorial blocks it again itself, so the
        // other branch does so by hand before it starts its own line.
        UnblockInput();
        if (AskTutorial()) {
            StartTutorial();
        } else {
            BlockInput();
            m_sequence->StartLine(m_twoPlayer ? 3 : 2);
        }
        return;
    case 2:
        StartRound();
        // Marks the line as waiting, so that VoiceFinished can continue it.
        m_sequence->SetWaiting(true);
        return;
    case 3:
        for (FadingStaticSprite* light : m_turnLight)
            if (light)
                light->StartPulse(1);
        break;
    case 4: {
        RemovePair(m_demoHeld);
        if (!slotsLeft)
            break;
        // The ball on show carries the digit waiting for side 1, or the first prepared digit if
        // none waits.
        const int32_t digit = m_waiting[1] != kNoBall ? m_waiting[1] : m_digits[0];
        m_demoHeld = MakePair("DG_Ball_Base.amc", "DG_Ball_Dangle_0%d.amc", digit, kTutorialHold, 24, 107, true);
        break;
    }
    case 5:
        for (FadingStaticSprite* front : m_tableFront)
            if (front)
                front->StartPulse(1);
        break;
    case 6:
        for (FadingStaticSprite* front : m_tableFront)
            if (front)
                front->FadeIn(2);
        if (m_shells[1])
            ShowDrawable(m_shells[1], true), m_shells[1]->SetFrame(1);
        // Levels with a reject slot also show the cage and the open lid. In a one-player game the
        // closed lid of side 1 is hidden, so the two lids don't overlap.
        if (reject) {
            ShowDrawable(m_cage, true);
            if (m_yemmoOpenLid)
                ShowDrawable(m_yemmoOpenLid, true);
            if (m_rejectLid[1] && !m_twoPlayer)
                ShowDrawable(m_rejectLid[1], false);
        }
        break;
    case 7: {
        ClearWaiting(0);
        ClearWaiting(1);
        RemovePair(m_demoHeld);
        RemovePair(m_placed[0][kRejectSlot]);
        RemovePair(m_placed[1][kRejectSlot]);
        // With one player the table is turned away instead of being emptied by robots, and the
        // script is held meanwhile.
        if (!m_twoPlayer) {
            TurnYemmoTable(false);
            return;
        }
        bool first = true;
        for (int32_t s = 0; s < kSlotsPerSide; ++s) {
            if (!m_placed[1][s].body)
                continue;
            RobotCarryOff(1, s, first ? 109 : 106);
            RemovePair(m_placed[1][s]);
            first = false;
        }
        // If first is still true, no ball was found. Without a ball or a robot nothing would come
        // back to continue the script, so it goes on now.
        if (first || m_robots.empty())
            break;
        return;
    }
    case 8:
        SayLine(Level() == 0 ? "YEDT036" : Level() == 1 ? "YEDT039" : "YEDT042");
        m_sequence->SetWaiting(true);
        return;
    case 9:
        for (int32_t i = 0; i < places; ++i) {
            // Circle i comes in at 2.5 * i and goes out 3 later, so neighbours overlap by 0.5:
            // circle 0 leaves at 3, after circle 1 came in at 2.5. The script doesn't wait for
            // them.
            Schedule(kMsgCircleIn, 2.5 * i, i);
            Schedule(kMsgCircleOut, 2.5 * i + 3, i);
        }
        break;
    case 10:
        for (AnimSprite* lid : {m_rejectLid[0], m_rejectLid[1]})
            if (lid && lid->GetContent())
                lid->PlayFrameList(kLidFlap, 19, 1, 0, 0);
        break;
    case 11: {
        m_currentSide = 1;
        if (!slotsLeft)
            break;
        const int32_t k = filled;
        // With three places, one filled slot gives kDemoSlots[1], which is slot 0, and three
        // filled slots give the reject slot. The slotsLeft test above keeps the index below the
        // number of places.
        const int32_t slot = k == places ? kRejectSlot : kDemoSlots[k];
        const int32_t anchor = slot == kRejectSlot ? SlotAnchor(Level(), 3) : SlotAnchor(Level(), slot);
        if (m_circles[1][anchor])
            ShowDrawable(m_circles[1][anchor], true);
        if (!m_demoHeld.body)
            break;
        const Point at = SlotPoint(1, Level(), slot);
        const Rect bounds = m_demoHeld.body->GetBounds();
        // Centres the ball 75 above the slot. For a slot at (400, 300) and a 40 by 40 ball the
        // corner is (380, 205).
        const Point corner(static_cast<int16_t>(at.x - bounds.Width() / 2),
                           static_cast<int16_t>(at.y - 75 - bounds.Height() / 2));
        // Body and digit get the same target and speed arguments so that they travel as one ball.
        m_demoHeld.body->StartMotion(corner, 10, 0);
        m_demoHeld.digit->StartMotion(corner, 10, 0);
        return;
    }
    case 12:
    case 14: {
        m_currentSide = 1;
        if (!slotsLeft)
            break;
        const int32_t slot = filled == places ? kRejectSlot : kDemoSlots[std::min(filled, 3)];
        TutorialDemoPlace(slot);
        return;
    }
    // Comments on the last demonstration placement. The reject slot has its own glow and line, and
    // other slots use what PlacementComment picks. If it picks nothing there is no voice to wait
    // for, so the script goes on.
    case 16: {
        if (m_lastDemoSlot == kRejectSlot) {
            if (kGlows[6])
                SetBackground(kGlows[6], static_cast<int16_t>(GetLayer() + 125));
            SayLine("YEDT088");
        } else if (const char* comment = PlacementComment(kDemoSide, m_lastDemoSlot, places, m_twoPlayer)) {
            SayLine(comment);
        } else {
            break;
        }
        // Each placement is commented once.
        m_lastDemoSlot = -1;
        m_sequence->SetWaiting(true);
        return;
    }
    case 17:
        m_currentSide = 1;
        if (!slotsLeft)
            break;
        ClearWaiting(0);
        ClearWaiting(1);
        // Set before the offer is scheduled, so the flag is already up when that message arrives.
        m_tutorialWaitsRise = true;
        Schedule(kMsgOfferBall, 0.5);
        return;
    case 18:
        ArmLever();
        break;
    case 19:
        RemoveBackground();
        // Values 0 and 4, or one outside 0 to 6, just remove the previous glow.
        if (value >= 0 && value <= 6 && kGlows[value])
            SetBackground(kGlows[value], static_cast<int16_t>(GetLayer() + 125));
        break;
    case 20:
        m_waiting[0] = 1 + Random(0, 9);
        MakeWaitingBall(0, 0, true);
        if (m_waitingBall[0].body)
            m_waitingBall[0].body->Play(2, 20, 99, -1, 0), m_waitingBall[0].digit->Play(2, 20, 99, -1, 0);
        break;
    case 21:
        ClearWaiting(0);
        m_waiting[0] = kNoBall;
        break;
    case 22:
        RemoveBackground();
        break;
    case 23: {
        constexpr const char* kActions[4] = {nullptr, "EyesDown", "FaceSmile", "ShakeFist"};
        // Entry 0 is null, so 0 is turned away along with values past the table, and the script
        // simply continues.
        if (value < 1 || value > 3)
            break;
        m_tutorialWaitsAction = true;
        Push(kActions[value], kAction);
        return;
    }
    case 24: {
        ClearWaiting(0);
        ClearWaiting(1);
        RemovePair(m_demoHeld);
        bool first = true;
        for (int32_t s = 0; s < kSlotsPerSide; ++s) {
            if (!m_placed[1][s].body)
                continue;
            // The first ball gets 109 only if no robot is out yet. Robots still at work from an
            // earlier step make it 106, like the balls after it.
            RobotCarryOff(1, s, first && !m_robots.empty() ? 106 : (first ? 109 : 106));
            RemovePair(m_placed[1][s]);
            first = false;
        }
        // Emptying the record makes the filled count start from 0 again, so later placement steps
        // find free slots.
        m_slots[1] = EmptyRecord();
        StopLayers();
        if (first || m_robots.empty())
            break;
        return;
    }
    default:
        // Steps 13, 15 and any above 24 do nothing.
        return;
    }
    ContinueSequence();
}

// ---- the help character ----

void DigitsScene::HelperOn()
{
    if (SoundChannelPool* pool = GetAppSoundPool()) {
        pool->PauseAll(127);
        pool->Pause(kVoiceId);
    }
    // The animator stands still while the helper talks; HelperOff starts it again and resumes the
    // sounds.
    GetAnimator()->Stop();
    if (GameApp* app = App()) {
        app->HelperSay(g_helperIntroduced ? "HL_DG_Intro2.str" : "HL_DG_Intro1.str", nullptr);
        // Set after the first introduction has been requested, so a call without an application
        // object doesn't use it up.
        g_helperIntroduced = true;
    }
}

void DigitsScene::HelperOff()
{
    GetAnimator()->Start();
    if (SoundChannelPool* pool = GetAppSoundPool())
        pool->ResumeAll(127);
}

// Returns the help text for the topmost match, or an empty string. The tests run in order of
// priority and the first hit wins, so moving one changes which help shows where areas overlap.
std::string DigitsScene::HelpAt(Point point) const
{
    // A missing or hidden sprite doesn't count as hit. The const_cast is there because GetBounds
    // can't be called on a const sprite.
    auto over = [point](const OvkSprite* sprite) {
        return sprite && sprite->HideCount() == 0 && PointInRect(point, const_cast<OvkSprite*>(sprite)->GetBounds());
    };
    if (over(m_machine))
        return "HL_DG_Machine.str";
    const int32_t level = Level();
    static constexpr const char* kEmptyHelp[4] = {"HL_DG_OnesEmpty.str", "HL_DG_TensEmpty.str",
                                                  "HL_DG_HundredsEmpty.str", "HL_DG_ThousandsEmpty.str"};
    static constexpr const char* kFullHelp[4] = {"HL_DG_OnesFull.str", "HL_DG_TensFull.str", "HL_DG_HundredsFull.str",
                                                 "HL_DG_ThousandsFull.str"};
    for (int32_t side = 0; side < 2; ++side) {
        // In a one-player game side 1's slots can't be seen while Yemmo's table is turned away, so
        // they give no help.
        if (side == 1 && !m_twoPlayer && !m_tableFacing)
            continue;
        for (int32_t i = 0; i < PlacesOf(level); ++i) {
            const int32_t anchor = SlotAnchor(level, i);
            if (!over(m_circles[side][anchor]))
                continue;
            // Slots run from the highest place to the ones. With three places, slot 0 gives 2
            // (hundreds) and slot 2 gives 0 (ones).
            const int32_t placeValue = std::clamp(PlacesOf(level) - 1 - i, 0, 3);
            return m_slots[side][static_cast<size_t>(i)] == kEmpty ? kEmptyHelp[placeValue] : kFullHelp[placeValue];
        }
        if (HasRejectSlot(level)) {
            // The reject slot is tested by a box reaching 30 from its anchor on each side, not by
            // a circle sprite.
            const Point at = AnchorPoint(side, kRejectSlot);
            const Rect box(static_cast<int16_t>(at.x - 30), static_cast<int16_t>(at.y - 30),
                           static_cast<int16_t>(at.x + 30), static_cast<int16_t>(at.y + 30));
            if (PointInRect(point, box))
                return m_slots[side][kRejectSlot] == kEmpty ? "HL_DG_RejectEmpty.str" : "HL_DG_RejectFull.str";
        }
    }
    if (over(m_shells[0]))
        return "HL_DG_PlayerShells.str";
    if (over(m_shells[1]))
        return "HL_DG_Player2Shells.str";
    // Tested before the lever itself, so where the two overlap an armed lever explains pulling it
    // and not the rules.
    if (m_leverArmed && over(m_leverHighlight))
        return "HL_DG_Lever.str";
    if (over(m_lever)) {
        if (m_leverArmed)
            return "HL_DG_Rules.str";
        return m_rule == kRuleHighest ? "HL_DG_RuleHighest.str"
               : m_rule == kRuleLowest ? "HL_DG_RuleLowest.str"
                                       : "HL_DG_RuleEquals.str";
    }
    for (int32_t side = 0; side < 2; ++side) {
        if (!over(m_waitingBall[side].body))
            continue;
        // With one player, side 0 counts as current whoever's turn it is, so the ball is named by
        // its owner. With two players it is named by whose turn it is.
        const bool current = side == (m_twoPlayer ? m_currentSide : 0);
        if (!m_twoPlayer)
            return current ? "HL_DG_PlayerBall.str" : "HL_DG_YemmoBall.str";
        return current ? "HL_DG_ChallengeBall.str" : "HL_DG_OpponentBall.str";
    }
    // Yemmo's bounds count only within the upper right area, x from 320 and y down to 320.
    if (PointInRect(point, Rect(320, 0, 640, 320)) && m_yemmo && PointInRect(point, m_yemmo->GetBounds()))
        return "HL_DG_Yemmo.str";
    GameApp* app = App();
    if (auto* control = dynamic_cast<ControlScene*>(app ? app->GetControlScene() : nullptr)) {
        const int32_t label = control->PlayerLabelAt(point);
        // Label 1 is a second player's score in a two-player game and Yemmo's otherwise.
        if (label == 0 || (label == 1 && m_twoPlayer))
            return "HL_DG_PlayerScore.str";
        if (label == 1)
            return "HL_DG_YemmoScore.str";
    }
    return "";
}

// Returns whether there is help at the point, so the caller can tell a hit from empty ground.
bool DigitsScene::HoverHelp(Point point)
{
    const std::string help = HelpAt(point);
    if (help.empty())
        return false;
    if (GameApp* app = App())
        app->HelperSay(help.c_str(), nullptr);
    return true;
}
