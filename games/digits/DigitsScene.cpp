// The place-value game's round flow: the lever, the rule, the balls offered, the end of a
// turn and of a round with its prize, Yemmo's queue of lines and gestures, his timers
// and his moves.
#include "games/digits/DigitsScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Random.h"
#include "engine/core/StringList.h"
#include "engine/core/TextCompare.h"
#include "games/widgets/ActivityWidgets.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/FadingSprites.h"
#include "shell/app/GameApp.h"
#include "shell/controls/Caption.h"
#include "shell/dialogs/MessageDialog.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/EventSequence.h"
#include "shell/scenes/OptionsScene.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/Puppet.h"
#include "shell/scenes/UserRecord.h"
#include "shell/app/Preferences.h"

#include <algorithm>
#include <cstring>

using namespace digits;

namespace {

GameApp* App()
{
    return GameApp::Get();
}

// The index is taken modulo N, so a draw outside the list still picks an entry of it. Callers pass
// Random(0, N) for their list, whose upper bound is excluded: Random(0, 3) gives 0, 1 or 2 for the
// three reminders.
template <size_t N>
const char* Pick(const char* const (&lines)[N], int32_t index)
{
    return lines[static_cast<size_t>(index) % N];
}

constexpr const char* kRoundStartOne[] = {"YEDI002", "YEDI004", "YEDI008", "YEDI010", "YEDI012", "YEDI014"};
constexpr const char* kRoundStartTwo[] = {"YEDI004", "YEDI008", "YEDI010", "YEDI012"};
constexpr const char* kYemmoWon[] = {"YEDI058", "YEDI060", "YEDI062", "YEDI064", "YEDI066", "YEDI066A", "YEDI068"};
constexpr const char* kTieLines[] = {"YEDI069", "YEDI070", "YEDI074"};
constexpr const char* kChildWon[] = {"YEDI046", "YEDI048", "YEDI048A", "YEDI049",
                                     "YEDI049A", "YEDI050", "YEDI052", "YEDI054"};
constexpr const char* kTwoPlayerWon[] = {"YEDP002", "YEDP004", "YEDP004A"};
constexpr const char* kReturned[] = {"YEDI032", "YEDI036", "YEDI038"};
constexpr const char* kReminders[] = {"YEDI026", "YEDI028", "YEDI030"};

// A null name equals nothing, not even another null, so entries and lines can be compared without
// a check first.
bool Is(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}

} // namespace

void DigitsScene::SetRandomSource(RandomSource source)
{
    // Random() calls m_random without testing it, so an empty source falls back to the game's
    // generator here.
    m_random = source ? std::move(source) : RandomSource(RandomInRange);
}

// ---- the queue ----

void DigitsScene::Push(const char* name, int32_t kind, int32_t value)
{
    // A queue with entries is already being worked through, so only a push onto an empty queue
    // starts it. An entry the queue refuses is dropped without notice.
    const bool wasEmpty = m_queue.IsEmpty();
    if (!m_queue.Push(VoiceEntry{name, kind, 1, value}))
        return;
    if (wasEmpty && !m_inRun)
        RunQueue();
}

void DigitsScene::SayLine(const char* name)
{
    // A spoken line stays at the front until its voice ends, so this also finds the line being
    // said now, not just those still to come.
    for (int32_t i = 0; i < m_queue.Count(); ++i) {
        const VoiceEntry& entry = m_queue.At(i);
        if (entry.kind == kLine && entry.name && CompareText(entry.name, name, false) == 0)
            return;
    }
    Push(name, kLine);
}

void DigitsScene::RunQueue()
{
    // A request made during a pause is only remembered; Resume carries it out.
    if (m_queuePaused) {
        m_queuePending = true;
        return;
    }
    // Entries pushed while an entry runs wait for this loop rather than start a second.
    if (m_inRun)
        return;
    m_inRun = true;
    RunEntries();
    m_inRun = false;
}

// Runs entries until one has to wait. A line, rule announcement, gesture or pause that has started
// stays at the front, and its end event removes it and calls RunQueue again: OnVoiceEvent for
// voices, kMsgPuppetEvent for gestures, kMsgQueueNext for pauses. What needs no wait is removed
// here and the loop goes on.
void DigitsScene::RunEntries()
{
    while (!m_queue.IsEmpty()) {
        // A copy, because the entry is removed from the queue before VoiceFinished gets it.
        const VoiceEntry entry = m_queue.Front();
        switch (entry.kind) {
        case kLine: {
            m_said.emplace_back(entry.name);
            // OpponentLineAfterMove reads this later to find the second half of a pair.
            m_lastLine = entry.name;
            bool started = false;
            if (m_yemmo) {
                m_yemmo->StopTalking();
                m_yemmo->PlaySequence("Default", false, 0);
                started = m_yemmo->Say(String(entry.name), nullptr, true, kCaptionScene);
            }
            // A line that cannot start has ended: the entries behind it go on.
            if (started)
                return;
            m_queue.PopFront();
            VoiceFinished(entry);
            continue;
        }
        case kAction:
            m_said.emplace_back(entry.name);
            if (Is(entry.name, "GrabBall"))
                m_grabCountdown = entry.value;
            // With a puppet the gesture stays at the front until its end is reported; without one
            // nothing would report it, so it is removed at once.
            if (m_yemmo) {
                m_yemmo->PlaySequence(entry.name, true, 0);
                return;
            }
            m_queue.PopFront();
            continue;
        case kNextBall:
            m_queue.PopFront();
            if (m_machine) {
                ShowDrawable(reinterpret_cast<OvkSprite*>(m_machineIdle), false);
                m_machine->Play(1, 0, 1000, 0, 0);
            }
            PlayCue(7000);
            Schedule(kMsgNextBall, 2.0);
            RestartReminder();
            return;
        case kRuleAnnouncement: {
            char voice[] = "TVDI075";
            // Replaces the last digit of the name: rule 0 gives TVDI075, rule 1 TVDI076 and rule 2
            // TVDI077. The clamp keeps any other value within these three.
            voice[6] = static_cast<char>('5' + std::clamp(entry.value, 0, 2));
            m_said.emplace_back(voice);
            if (SayVoice(voice, this, true, kCaptionScene))
                return;
            m_queue.PopFront();
            VoiceFinished(entry);
            continue;
        }
        case kChallengeNumber:
            m_queue.PopFront();
            SayNumber(entry.value);
            continue;
        case kPause:
            Schedule(kMsgQueueNext, entry.value);
            return;
        default:
            // An entry of an unknown kind is removed, since nothing would ever end it and it would
            // block those behind it.
            m_queue.PopFront();
            continue;
        }
    }
}

void DigitsScene::Suspend()
{
    GameSceneStandIn::Suspend();
    // Only the start of further entries is held back. An entry that ends meanwhile is still
    // removed by its event, and the next one waits for Resume.
    m_queuePaused = true;
}

void DigitsScene::Resume()
{
    GameSceneStandIn::Resume();
    m_queuePaused = false;
    // Without a remembered request the front entry may still be running, and starting the queue
    // would play it a second time.
    if (m_queuePending) {
        m_queuePending = false;
        RunQueue();
    }
}

// ---- timers ----

void DigitsScene::Schedule(int32_t type, double seconds, intptr_t p1, intptr_t p2)
{
    EventMessage message(type, p1, p2);
    message.target = this;
    message.sender = this;
    if (Scheduler* scheduler = GetAppScheduler())
        scheduler->AddTask(seconds, 1, message, this);
}

void DigitsScene::Unschedule(int32_t type)
{
    if (Scheduler* scheduler = GetAppScheduler())
        scheduler->RemoveTasksByType(type, this);
}

void DigitsScene::RestartReminder(double seconds)
{
    // The pending reminder is removed first, so activity moves the one reminder further away
    // instead of adding another.
    Unschedule(kMsgReminder);
    Schedule(kMsgReminder, seconds);
}

void DigitsScene::IdleGesture()
{
    GameApp* app = App();
    const bool quiet = !(app && app->IsHelperTalking());
    if (m_queue.IsEmpty() && quiet && (GetAnimator()->StopCount() == 0)) {
        // The draw is made only when the lever is not armed, which matters to a scripted random
        // source. Then one draw in four scratches, unless the tutorial runs; all other cases
        // blink.
        if (m_leverArmed || Random(0, 3) != 0 || m_tutorial)
            Push("Blink", kAction);
        else
            Push(Random(0, 2) == 0 ? "ScratchHead" : "ScratchChin", kAction);
        Push("Default", kAction);
    }
    // Scheduled again whether or not a gesture was made, so the chain goes on. The draw gives 0 to
    // 8, so the wait is 3.5 to 7.5 seconds.
    Schedule(kMsgIdle, 3.5 + 0.5 * Random(0, 9));
}

void DigitsScene::Grab()
{
    // m_yemmoTook stays set from the grab to the end of the turn, so a late timer cannot queue a
    // second grab for the same ball.
    if (m_twoPlayer || m_tutorial || m_yemmoTook || m_waiting[1] == kNoBall)
        return;
    // Yemmo waits for a free moment: while entries are queued, a ball is held or a voice plays, he
    // tries again each second.
    if (!m_queue.IsEmpty() || m_holding || IsVoicePlaying(-1)) {
        Schedule(kMsgGrab, 1.0);
        return;
    }
    // He hesitates less often once m_dropped[0] is set: one draw in four instead of one in two.
    if (Random(0, m_dropped[0] ? 4 : 2) == 0)
        Push(Random(0, 2) == 0 ? "ScratchHead" : "ScratchChin", kAction);
    if (Random(0, 2) == 0)
        SayLine(Random(0, 2) == 0 ? "YEDI020A" : "YEDI022A");
    // The 12 becomes m_grabCountdown when the gesture starts, and FrameTick then clears his
    // waiting ball's picture after 12 ticks. The digit enters his record only when the gesture
    // ends, in OpponentPlaceBall.
    Push("GrabBall", kAction, 12);
    m_yemmoTook = true;
}

void DigitsScene::Reminder()
{
    // Scheduled before the tests below, so a reminder that has to stay silent does not end the
    // chain.
    Schedule(kMsgReminder, 25.0);
    GameApp* app = App();
    const bool quiet = !(app && app->IsHelperTalking());
    if (IsInputBlocked() || m_holding || m_tutorial || !m_queue.IsEmpty() || IsVoicePlaying(-1) || !quiet ||
        !(GetAnimator()->StopCount() == 0))
        return;
    if (m_leverArmed)
        SayLine("YEDI056");
    else if (!RoundComplete())
        SayLine(Pick(kReminders, Random(0, 3)));
}

// ---- the round ----

bool DigitsScene::RoundComplete() const
{
    return SideComplete(m_slots[0], Level()) && SideComplete(m_slots[1], Level());
}

void DigitsScene::StartRound()
{
    RestartReminder();
    // One player always starts. With two players side 0 starts the first round, a draw decides
    // after a tie, and otherwise the last winner starts, because EndRound left that side in
    // m_currentSide.
    if (!m_twoPlayer)
        m_currentSide = 0;
    else if (m_currentSide == kTie || m_rounds == 0)
        m_currentSide = m_rounds == 0 ? 0 : Random(0, 2);
    ++m_rounds;
    if (ControlScene* control = dynamic_cast<ControlScene*>(App() ? App()->GetControlScene() : nullptr))
        control->LayoutPlayerLabels(m_twoPlayer ? m_currentSide : -1);
    m_leverArmed = false;
    m_winnerBlink = m_ballBlink = 0;
    m_dropped[0] = m_dropped[1] = false;
    m_yemmoTook = false;
    m_offered = false;
    // From here until ChooseRule runs two seconds later, ChallengeTick changes the shown rule on
    // every tick.
    m_roulette = true;
    m_roundOver = false;
    ShowLeverHighlight(false, false);
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t slot = 0; slot < kRejectSlot; ++slot)
            LightCircle(side, slot, false);
    SetCaption("");
    m_digits = m_tutorial ? std::array<int32_t, 4>{5, 7, 9, 2} : DrawDigits(m_random);
    BuildLayers();
    // The previous round goes: the robots carry off side 0's balls.
    for (int32_t s = 0; s < kSlotsPerSide; ++s)
        if (m_slots[0][static_cast<size_t>(s)] != kEmpty)
            RobotCarryOff(0, s, 106);
    RemoveAllBalls();
    if (!m_robots.empty())
        PlayCue(7009);
    // The records are cleared only now because the carry-off loop above reads them to find which
    // slots hold balls.
    m_slots[0] = m_slots[1] = EmptyRecord();
    if (!m_twoPlayer && m_tableFacing && !m_tutorial)
        TurnYemmoTable(false);
    if (m_lever)
        m_lever->Play(1, 0, 1000, 0, 0);
    Schedule(kMsgChooseRule, 2.0);
}

void DigitsScene::ChooseRule()
{
    // Stopped before the choice, or the next ChallengeTick would step m_rule on and overwrite it.
    m_roulette = false;
    m_rule = digits::ChooseRule(Level(), m_tutorial, m_random);
    if (m_rule == kRuleChallenge)
        m_challenge = MakeChallengeNumber(Places(), m_random);
    ShowRuleCaption();
    Push("TVDI075", kRuleAnnouncement, m_rule);
    // The announcement, the number, a pause of 3 seconds and then the opening remark follow one
    // another in the queue. OfferBall below does not wait for them.
    if (m_rule == kRuleChallenge) {
        Push("", kChallengeNumber, m_challenge);
        Push("", kPause, 3);
    }
    OfferBall();
    if (m_frontLid && !m_tutorial)
        m_frontLid->Play(1, 0, 1000, 0, 0);
    if (m_rearLid)
        m_rearLid->Play(1, 0, 1000, 0, 0);
    if (!m_tutorial) {
        SayLine(m_twoPlayer ? Pick(kRoundStartTwo, Random(0, 4)) : Pick(kRoundStartOne, Random(0, 6)));
        // The line may already be gone if it could not start, so the count is tested before the
        // last entry is read.
        if (m_queue.Count() > 0 && Is(m_queue.At(m_queue.Count() - 1).name, "YEDI008"))
            Push("FaceSmile", kAction);
    }
}

void DigitsScene::OfferBall()
{
    // The count of filled slots is also the index of the next digit. With tutorial digits 5, 7, 9,
    // 2 and two slots filled, k is 2 and the ball is a 9. Both sides get the same digit, and the
    // limit of 3 keeps the index inside the four digits.
    const int32_t k = std::min(FilledSlots(m_slots[m_currentSide == 1 ? 1 : 0], Level()), 3);
    m_waiting[0] = m_waiting[1] = m_digits[static_cast<size_t>(k)];
    for (int32_t side = 0; side < 2; ++side) {
        if (side == 0 && m_tutorial)
            m_waiting[0] = kNoBall;
        else
            MakeWaitingBall(side, side == 0 ? 102 : (m_twoPlayer ? 105 : 104), false);
    }
    m_heldSlot = -1;
    if (m_hose && m_hose->GetContent()) {
        m_hose->Play(1, 0, 1000, 0, 0);
    } else {
        BallsRise();
    }
}

void DigitsScene::BallsRise()
{
    for (int32_t side = 0; side < 2; ++side) {
        BallPair& pair = m_waitingBall[side];
        if (!pair.body)
            continue;
        ShowDrawable(pair.body, true);
        ShowDrawable(pair.digit, true);
        pair.body->Play(1, 0, 19, 0, 0);
        pair.digit->Play(1, 0, 19, 0, 0);
    }
    m_offered = true;
    PlayCue(7003);
    if (m_rearLid)
        m_rearLid->Play(1, 0, 1000, 0, 0);
    const int32_t k = std::min(FilledSlots(m_slots[m_currentSide == 1 ? 1 : 0], Level()), 3);
    FadeInLayer(k);
    if (!m_twoPlayer && !m_tutorial) {
        // A grab left from an earlier ball, such as a one-second retry, must not fire early for
        // this one.
        Unschedule(kMsgGrab);
        Schedule(kMsgGrab, 5.0);
    }
    if (!m_tutorial)
        LightTurn(m_currentSide);
}

void DigitsScene::PlaceBall(int32_t side, int32_t slot)
{
    SetCursor(2);
    const int32_t digit = m_heldDigit;
    m_slots[side][static_cast<size_t>(slot)] = static_cast<int8_t>(digit);
    LightCircle(side, slot, true);
    if (m_tableFront[side] && m_tableFront[side]->HideCount() == 0)
        m_tableFront[side]->FadeIn(2);
    if (m_rejectLid[side] && slot == kRejectSlot)
        m_rejectLid[side]->Play(-1, 0, 1000, 0, 0);
    if (side == 0 || m_twoPlayer || m_tutorial)
        MakePlacedBall(side, slot, 'A', true);
    // One placement in five gets a remark, but not the one that completes the round, where the
    // result lines follow.
    if (!m_tutorial && !RoundComplete() && Random(0, 5) == 0) {
        if (m_twoPlayer) {
            SayLine("YEDP018");
        } else {
            SayLine("YEDI102");
            Push("FaceSmile", kAction);
        }
    }
    // Against Yemmo the turn ends with the later of the two drops. If his is still to come,
    // OpponentPlaceBall ends the turn instead.
    if (!m_twoPlayer && side == 0 && !m_tutorial && !m_dropped[1])
        return;
    EndTurn();
}

void DigitsScene::OpponentPlaceBall()
{
    if (m_waiting[1] == kNoBall)
        return;
    const int32_t digit = m_waiting[1];
    const int32_t slot = OpponentSlot(m_slots[1], Level(), digit, m_rule, m_challenge, m_random);
    if (slot < 0)
        return;
    m_slots[1][static_cast<size_t>(slot)] = static_cast<int8_t>(digit);
    m_waiting[1] = kNoBall;
    ClearWaiting(1);
    // These entries are pushed while GrabBall is still at the front, so they queue behind it and
    // start only after the handler removes it.
    if (!RoundComplete()) {
        Push("Default", kAction);
        SayLine(OpponentLineAfterMove(m_lastLine, m_random));
    }
    m_dropped[1] = true;
    if (m_dropped[0])
        EndTurn();
    if (!m_tutorial)
        RestartReminder();
}

void DigitsScene::EndTurn()
{
    m_dropped[0] = m_dropped[1] = false;
    m_yemmoTook = false;
    m_offered = false;
    const int32_t other = m_currentSide == 1 ? 0 : 1;
    // The other side still has its ball of this pair, so play passes over without a new draw. When
    // neither waits, play returns to the side that began the pair: 0, then 1, then 0 again with
    // the next ball.
    if (m_twoPlayer && m_waiting[other] != kNoBall) {
        m_currentSide = other;
        m_offered = true;
        if (ControlScene* control = dynamic_cast<ControlScene*>(App() ? App()->GetControlScene() : nullptr))
            control->LayoutPlayerLabels(m_currentSide);
        m_ballBlink = 39;
        LightTurn(m_currentSide);
        return;
    }
    // No further ball is drawn; FrameTick sees the full slots and calls EndRound.
    if (RoundComplete())
        return;
    if (m_twoPlayer) {
        m_currentSide = other;
        if (ControlScene* control = dynamic_cast<ControlScene*>(App() ? App()->GetControlScene() : nullptr))
            control->LayoutPlayerLabels(m_currentSide);
    }
    // The next ball goes through the queue so that it comes after the remarks already waiting.
    if (!m_tutorial)
        Push("", kNextBall);
}

std::string DigitsScene::CaptionText() const
{
    return m_captionText;
}

namespace {

// The first "%s" of the pattern becomes the text and the first "%u" (or "%d") the number;
// nothing else of a pattern from the archives is read as a format.
std::string Fill(const std::string& pattern, const std::string& text, int32_t number)
{
    std::string out = pattern;
    if (const size_t at = out.find("%s"); at != std::string::npos)
        out.replace(at, 2, text);
    size_t at = out.find("%u");
    if (at == std::string::npos)
        at = out.find("%d");
    if (at != std::string::npos)
        out.replace(at, 2, std::to_string(number));
    return out;
}

} // namespace

void DigitsScene::ShowRuleCaption()
{
    if (m_rule == kRuleChallenge)
        SetCaption(Fill(StringText(188), "", m_challenge));
    else
        SetCaption(StringText(m_rule == kRuleHighest ? 190 : 189));
}

void DigitsScene::EndRound()
{
    // Keeps FrameTick from ending the same round again while its slots are still full, which would
    // schedule the prize twice.
    m_roundOver = true;
    m_winnerBlink = 75;
    const int32_t places = Places();
    // Places 7, 2 and 5 make 725; a digit in the reject slot changes nothing.
    const int32_t numbers[2] = {SideNumber(m_slots[0], places), SideNumber(m_slots[1], places)};
    const int32_t winner = RoundWinner(m_rule, numbers[0], numbers[1], m_challenge);
    m_lastWinner = winner;
    std::string result;
    if (winner == kTie) {
        result = StringText(118);
    } else if (!m_twoPlayer) {
        result = StringText(winner == 0 ? 116 : 117);
    } else {
        GameApp* app = App();
        const std::string name = app ? app->SideName(winner).CStr() : "";
        result = Fill(StringText(122), name, 0);
    }
    if (winner != kTie) {
        const int32_t ruleText = m_rule == kRuleHighest ? 119 : m_rule == kRuleLowest ? 120 : 121;
        // The phrase naming the winner becomes the text inside the rule's sentence. The number is
        // the winner's own, or the challenge number under that rule. A tie keeps its plain text.
        result = Fill(StringText(ruleText), result, m_rule == kRuleChallenge ? m_challenge : numbers[winner]);
    }
    SetCaption(result);

    if (m_lever)
        m_lever->SetFrame(0);
    // This may be kTie, which is no side: StartRound then draws one, and until then code that
    // indexes by side must map it to 0 or 1.
    m_currentSide = winner;
    m_offered = false;
    if (m_machine)
        m_machine->Play(1, 0, 1000, 0, 0);
    ArmLever();
    if (!m_twoPlayer)
        TurnYemmoTable(true);
    // Only a winning child's balls are remade, without the reject ball. The test also keeps kTie
    // from being used as an index into m_slots.
    if (winner == 0 || (m_twoPlayer && winner == 1)) {
        for (int32_t s = 0; s < kSlotsPerSide; ++s)
            if (m_slots[winner][static_cast<size_t>(s)] != kEmpty && s != kRejectSlot)
                MakePlacedBall(winner, s, 'C', false);
    }
    if (!m_tutorial) {
        // Each payment is its own timed message, so the credits rise in steps. At level 1 a winner
        // gets four payments of 5, and a tie gives two to each side.
        for (const Payment& payment : PrizePayments(Level(), winner))
            Schedule(kMsgPay, payment.seconds, payment.side, payment.amount);
    }
    SideSaysResult(winner);
}

void DigitsScene::SideSaysResult(int32_t winner)
{
    const char* line = nullptr;
    if (m_twoPlayer) {
        line = winner == kTie ? "YEDP008" : Pick(kTwoPlayerWon, Random(0, 3));
    } else if (winner == 1) {
        line = Pick(kYemmoWon, Random(0, 7));
        Push("Victory", kAction);
        Push(Random(0, 2) == 0 ? "FaceSmile" : "FaceShock", kAction);
    } else if (winner == kTie) {
        line = Pick(kTieLines, Random(0, 3));
    } else {
        line = Pick(kChildWon, Random(0, 8));
    }
    // Gestures pushed before SayLine play before the words and those after it follow them.
    // YEDI048A gives FaceAngry, AngryEyes, the line, then ShakeFist.
    if (Is(line, "YEDI046") || Is(line, "YEDI050"))
        Push("FaceSmile", kAction);
    else if (Is(line, "YEDI048") || Is(line, "YEDI048A") || Is(line, "YEDI049"))
        Push("FaceAngry", kAction);
    else if (Is(line, "YEDI049A") || Is(line, "YEDP002"))
        Push("RollEyes", kAction);
    else if (Is(line, "YEDP004") || Is(line, "YEDI070"))
        Push("FaceShock", kAction);
    if (Is(line, "YEDI048A") || Is(line, "YEDI049"))
        Push("AngryEyes", kAction);
    SayLine(line);
    if (Is(line, "YEDI048A"))
        Push("ShakeFist", kAction);
    if (m_queue.Count() > 0 && Is(m_queue.At(m_queue.Count() - 1).name, "YEDI064"))
        Push("RollEyes", kAction);
}

void DigitsScene::ChallengeTick()
{
    if (!m_roulette)
        return;
    // Display only: ChooseRule sets the rule that counts. At level 0 the challenge can therefore
    // flash by although it is never chosen there.
    m_rule = (m_rule + 1) % 3;
    if (m_rule == kRuleChallenge)
        m_challenge = MakeChallengeNumber(Places(), m_random);
    ShowRuleCaption();
}

// ---- events ----

bool DigitsScene::HandleEvent(const EventMessage& message)
{
    if (GameSceneStandIn::HandleEvent(message))
        return true;
    switch (message.type) {
    case SequenceEvent::kVoiceType:
        // param1 carries a pointer, so it is looked up in the running sequence before it is read
        // as a voice event.
        if (m_sequence && m_sequence->Contains(reinterpret_cast<const void*>(message.param1))) {
            RestartReminder();
            const auto* voice = reinterpret_cast<const VoiceEvent*>(message.param1);
            // The name lives in the sequence's event as long as the sequence does.
            SayLine(voice->Voice().CStr());
            return true;
        }
        return false;
    case SequenceEvent::kDataType:
        if (m_sequence && message.sender == m_sequence.get()) {
            TutorialStep(static_cast<int32_t>(message.param1), static_cast<int32_t>(message.param2));
            return true;
        }
        return false;
    case kMsgSpriteNotice:
        NotifySprite(static_cast<int32_t>(message.param1));
        return true;
    case kMsgPuppetEvent:
        if (message.param1 != 0)
            return false;
        // A gesture's end that arrives while something else is at the front must not remove that
        // entry.
        if (m_queue.IsEmpty() || m_queue.Front().kind != kAction)
            return true;
        // Yemmo's move is made before GrabBall is removed. On an emptied queue his first push
        // would start running at once, and RunQueue below would start the same entry again.
        if (Is(m_queue.Front().name, "GrabBall") && !m_twoPlayer && !m_tutorial)
            OpponentPlaceBall();
        m_queue.PopFront();
        if (m_tutorialWaitsAction) {
            m_tutorialWaitsAction = false;
            // The sequence may push onto the queue just emptied. With m_inRun set, Push only
            // stores the entry and the single RunQueue below starts it.
            m_inRun = true;
            ContinueSequence();
            m_inRun = false;
        }
        RunQueue();
        return true;
    case kMsgChooseRule:
        ChooseRule();
        return true;
    case kMsgOfferBall:
    case kMsgNextBall:
        OfferBall();
        return true;
    case kMsgPay:
        if (GameApp* app = App()) {
            app->AddCredits(CreditSlot(static_cast<int32_t>(message.param1), m_twoPlayer),
                            static_cast<int32_t>(message.param2));
            // The labels show the new counters.
            if (auto* control = dynamic_cast<ControlScene*>(app->GetControlScene()))
                control->LayoutPlayerLabels(m_twoPlayer ? m_currentSide : -1);
        }
        return true;
    case kMsgCircleIn:
    case kMsgCircleOut:
        for (int32_t side = 0; side < 2; ++side)
            LightCircle(side, static_cast<int32_t>(message.param1), message.type == kMsgCircleIn);
        return true;
    case kMsgIdle:
        IdleGesture();
        return true;
    case kMsgGrab:
        Grab();
        return true;
    case kMsgReminder:
        Reminder();
        return true;
    case kMsgQueueNext:
        // Only a pause is ended here, so a late timer cannot cut off a line or gesture.
        if (!m_queue.IsEmpty() && m_queue.Front().kind == kPause) {
            m_queue.PopFront();
            RunQueue();
        }
        return true;
    case kMsgHostHead:
        if (!m_tutorial) {
            RestartReminder();
            if (AskTutorial())
                StartTutorial();
        }
        return true;
    case kMsgDifficultyButton: {
        const int32_t before = Level();
        // The waiting balls are hidden while the modal panel is open, and shown again below only
        // if they had been offered and the round goes on.
        for (int32_t side = 0; side < 2; ++side)
            if (m_waitingBall[side].body)
                ShowDrawable(m_waitingBall[side].body, false), ShowDrawable(m_waitingBall[side].digit, false);
        const int32_t result = RunOptionsPanel();
        int32_t level = before;
        if (GameApp* app = App()) {
            const size_t index = static_cast<size_t>(kScenePlaceValue / 1000);
            // The panel returns only which button closed it, so the level is read back from where
            // it is kept: the player's record for one player, the preferences for two.
            if (app->IsOnePlayer() && app->GetPlayerFile()) {
                UserRecord record;
                record.Read(*app->GetPlayerFile());
                level = record.levels[index];
            } else if (!app->IsOnePlayer() && app->GetPreferences()) {
                level = app->GetPreferences()->levels[index];
            }
        }
        // Only OK with a different level abandons the round; the same level or Cancel leaves it as
        // it was.
        if (result == 40 && level != before) {
            ResetRound();
            ApplyLevel(level);
            ArmLever();
        } else {
            for (int32_t side = 0; side < 2; ++side)
                if (m_waitingBall[side].body && m_offered)
                    ShowDrawable(m_waitingBall[side].body, true), ShowDrawable(m_waitingBall[side].digit, true);
        }
        return true;
    }
    default:
        return false;
    }
}

int32_t DigitsScene::RunOptionsPanel()
{
    OptionsScene options(OptionsScene::kLayer, 1);
    return options.Run();
}

bool DigitsScene::OnVoiceEvent(const EventMessage& message)
{
    if (message.param1 != -2)
        return false;
    // A voice that ends while neither a line nor an announcement is at the front, such as a spoken
    // number whose entry is already gone, leaves the queue alone.
    if (m_queue.IsEmpty() || (m_queue.Front().kind != kLine && m_queue.Front().kind != kRuleAnnouncement))
        return true;
    const VoiceEntry ended = m_queue.Front();
    m_queue.PopFront();
    // As after a gesture, lines the tutorial pushes here are only stored, and RunQueue below
    // starts the first of them once.
    m_inRun = true;
    VoiceFinished(ended);
    m_inRun = false;
    RunQueue();
    return true;
}

void DigitsScene::FrameTick()
{
    GameSceneStandIn::FrameTick();
    // While the animator is stopped nothing below advances, so the grab countdown, the changing
    // rule and the end of the round wait too.
    if (!(GetAnimator()->StopCount() == 0))
        return;
    if (m_caption && m_captionSprite) {
        m_caption->Advance();
        GetAnimator()->Invalidate(m_caption->GetBounds(), Animator::kAnimatorOnly);
    }
    if (m_yemmo)
        m_yemmo->TickDelayedEvents();
    TickBalls();
    if (m_grabCountdown > 0 && --m_grabCountdown == 0 && !m_twoPlayer && !m_tutorial)
        ClearWaiting(1);
    ChallengeTick();
    BlinkBalls();
    // The end of a round is found here by looking at the slots, whichever side filled the last
    // one. The tutorial does not end its round this way.
    if (!m_tutorial && !m_leverArmed && !m_roundOver && RoundComplete())
        EndRound();
}

bool DigitsScene::HitTest(Point)
{
    return true;
}
