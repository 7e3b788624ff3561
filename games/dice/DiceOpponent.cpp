/*
 * Runs the puppet at the table through one queue, whose head is what plays now. Gesture, SayQueued
 * and OpponentTapSum add entries through PushQueue, RunQueue starts the head, and LineFinished
 * pops a line once OnVoiceEvent has matched its end. Playing an action also moves the game: its
 * value goes to SetPosture, which changes m_hands, m_body and m_eyes or launches a token, and
 * later gestures are chosen by those fields. OpponentTurn steps through his turn by m_state and
 * waits for the queued taps to bring the scoreboard's sum up to the dice.
 */
#include "engine/core/EventManager.h"
#include "engine/core/String.h"
#include "engine/core/TextCompare.h"
#include "engine/core/Trace.h"
#include "engine/media/sound/SoundFkt.h"
#include "games/dice/DiceScene.h"
#include "games/dice/DiceScoreboard.h"
#include "shell/scenes/EventSequence.h"
#include "shell/scenes/Puppet.h"

#include <cstring>
#include <string>

// The character at the table: his queue of lines and actions, his gestures with the
// posture they leave, his remarks on the game and his own play in one-player mode.

namespace {

// Not a posture: SetPosture answers this value with a token launch, which ties each token to the
// start of a tap action.
constexpr int32_t kTapValue = 16;
constexpr intptr_t kCaptionPlacement = 4;

DiceScene::LineCheck& LineChecker()
{
    static DiceScene::LineCheck check;
    return check;
}

// A voice's name without its extension ("DRPI004.afc" is the line "DRPI004").
std::string LineName(const char* name)
{
    std::string text = name ? name : "";
    const size_t dot = text.find('.');
    return dot == std::string::npos ? text : text.substr(0, dot);
}

} // namespace

// The check is a function's static, so one check serves every DiceScene. RunQueue asks it before
// each line; an empty check lets the line through, and a refusal makes the line count as ended at
// once.
void DiceScene::SetLineCheck(LineCheck check)
{
    LineChecker() = std::move(check);
}

// Queue entries hold bare char pointers, so a text built at run time must outlive its entry.
// m_names keeps the copy, and the same text gives the same pointer again.
const char* DiceScene::Intern(const std::string& text)
{
    return m_names.insert(text).first->c_str();
}

// ---------------------------------------------------------------------------------------
// The queue.

bool DiceScene::PushQueue(const char* text, int32_t kind, int32_t wait, int32_t value)
{
    const VoiceEntry entry{text, kind, static_cast<uint8_t>(wait != 0), value};
    // Wait 0 cuts in only when something is under way; on an empty queue the entry takes the
    // normal path below. A line at the head is stopped and replaced, and the entries behind it
    // stay. Behind an action at the head nothing stays: [Smile2, a line, TapLeft] becomes [Smile2,
    // the new action].
    if (kind == kQueueAction && wait == 0 && !m_queue.IsEmpty()) {
        // An action that does not wait takes the place of what is under way.
        const VoiceEntry head = m_queue.Front();
        if (head.kind == kQueueVoice) {
            if (m_dravulk)
                m_dravulk->StopTalking();
            m_voiceBusy = false;
            m_voiceWait = false;
            ReleaseEntry();
            m_queue.Front() = entry;
            RunQueue();
        } else if (head.kind == kQueueAction) {
            // Everything behind the head goes; the action comes second.
            VoiceQueue<kQueueSize> kept;
            kept.Push(head);
            kept.Push(entry);
            m_queue = kept;
        }
        return true;
    }
    if (!m_queue.Push(entry)) {
        Trace("DiceScene: the queue is full; %s is dropped", text ? text : "(opening)");
        return false;
    }
    // An entry that is alone has nothing ahead of it whose end would start it, so it is started
    // here.
    if (m_queue.Count() == 1)
        RunQueue();
    return true;
}

// Starts the head and returns with it still in the queue; it is popped when its end is reported.
// Openings, unknown kinds and actions that cannot play are popped here, and the loop goes on to
// the next entry.
void DiceScene::RunQueue()
{
    while (!m_queue.IsEmpty()) {
        const VoiceEntry head = m_queue.Front();
        switch (head.kind) {
        case kQueueOpening:
            m_queue.PopFront();
            OpenPlay();
            continue;
        case kQueueVoice: {
            m_voiceWait = head.wait != 0;
            if (m_dravulk)
                m_dravulk->StopTalking();
            // With now set, the talking motion goes straight to the puppet. Through the queue it
            // would land behind the very line it belongs to.
            Gesture(21, true);
            std::strncpy(m_lastLine, head.name ? head.name : "", sizeof m_lastLine - 1);
            bool started = false;
            if (m_dravulk && head.name && (!LineChecker() || LineChecker()(head.name)))
                started = m_dravulk->Say(String(head.name), nullptr, true, kCaptionPlacement);
            m_voiceBusy = started;
            if (!started) {
                // A line that cannot start never ends: it counts as ended at once.
                Trace("DiceScene: the line %s could not start", head.name ? head.name : "");
                LineFinished();
            }
            return;
        }
        case kQueueAction:
            if (PlayAction(head))
                return;
            m_queue.PopFront();
            continue;
        default:
            m_queue.PopFront();
            continue;
        }
    }
}

bool DiceScene::PlayAction(const VoiceEntry& entry)
{
    if (!m_dravulk || !entry.name)
        return false;
    const int32_t before = m_dravulk->DelayedEventCount();
    m_dravulk->PlaySequence(entry.name, true, 0);
    // The posture changes as the action starts, not when it ends, and even if the puppet turns out
    // to lack the sequence: a TapLeft still launches its token.
    if (entry.value != 0)
        SetPosture(entry.value);
    // An action the puppet lacks never reports its end: it counts as ended at once.
    return m_dravulk->DelayedEventCount() > before;
}

// Replaces the lines still to be said with this one. Actions ahead of the first queued line are
// kept and play out first; that line and everything behind it goes. From [TapLeft, line, Smile2]
// only TapLeft is left, and the new line comes second. If a line was at the head, the queue is now
// empty and the new one starts at once.
void DiceScene::SayQueued(const char* voice, int32_t wait)
{
    if (m_dravulk)
        m_dravulk->StopTalking();
    m_remarks.emplace_back(voice ? voice : "");
    // The queue is cut before its first line.
    for (int32_t i = 0; i < m_queue.Count(); ++i) {
        if (m_queue.At(i).kind != kQueueVoice)
            continue;
        VoiceQueue<kQueueSize> kept;
        for (int32_t k = 0; k < i; ++k)
            kept.Push(m_queue.At(k));
        m_queue = kept;
        if (i == 0) {
            // The line under way was stopped.
            m_voiceBusy = false;
            m_voiceWait = false;
        }
        break;
    }
    PushQueue(Intern(voice ? voice : ""), kQueueVoice, wait, 0);
}

// The queue changes only through the blink that Gesture(17, true) pushes with wait 0: it takes the
// place of a line at the head, or drops what waits behind an action at the head.
void DiceScene::ClearQueue()
{
    m_voiceWait = false;
    m_voiceBusy = false;
    if (m_dravulk)
        m_dravulk->StopTalking();
    ReleaseEntry();
    Gesture(17, true);
}

// The order matters: the started line is forgotten and popped before RunQueue starts the next,
// whose own start is recorded afresh. If that next line cannot start, RunQueue calls back in here,
// so several lines may end within one call.
void DiceScene::LineFinished()
{
    m_voiceBusy = false;
    ReleaseEntry();
    m_startedLine.clear();
    m_startedSound = 0;
    m_queue.PopFront();
    RunQueue();
    AdvanceScriptAfterLine();
}

// A param1 of -1 reports a sound's start and -2 its end. If DRPI014 was stopped and DRPI020 is now
// the head, the end of DRPI014 gives either its own name or an empty one, neither matches, and
// DRPI020 stays.
bool DiceScene::OnVoiceEvent(const EventMessage& message)
{
    if (message.param1 == -1) {
        if (const auto* sound = reinterpret_cast<const SoundFkt*>(message.param2)) {
            m_startedLine = LineName(sound->GetName());
            m_startedSound = message.param2;
        }
        return true;
    }
    if (message.param1 != -2)
        return true;
    m_voiceBusy = false;
    ReleaseEntry();
    if (m_queue.IsEmpty() || m_queue.At(0).kind != kQueueVoice)
        return true;
    // Only the end of the head's own line moves the queue on: a stopped line's end must
    // not pop the line that replaced it.
    // The sound itself may be gone by now: it is told by its address only.
    const std::string ended = message.param2 == 0 || message.param2 == m_startedSound ? m_startedLine : std::string();
    if (CompareText(ended.c_str(), LineName(m_queue.At(0).name).c_str(), false) == 0)
        LineFinished();
    return true;
}

// Saves which of the three buttons were on, then turns them off. Call it only while the entry is
// not locked: a second call would save them all as off, and ReleaseEntry would restore just that.
void DiceScene::LockEntry()
{
    m_entryLocked = true;
    m_lockedButtons = {IsButtonEnabled(kPlus), IsButtonEnabled(kMinus), IsButtonEnabled(kEnter)};
    SetEntryButtons(false, false, false);
}

void DiceScene::ReleaseEntry()
{
    if (!m_entryLocked)
        return;
    m_entryLocked = false;
    SetEntryButtons(m_lockedButtons[0], m_lockedButtons[1], m_lockedButtons[2]);
}

// ---------------------------------------------------------------------------------------
// Gestures and posture.

void DiceScene::SetPosture(int32_t value)
{
    // m_hands is 0 for up and 1 for down. m_body is 0 or 1 for the sets of sequences ending in 1
    // and 2; in the second, m_eyes 1 picks the big-eyed ones and 2 the slit-eyed ones. Turning to
    // the second body gives body 1, eyes 2; turning back resets both to 0.
    switch (value) {
    case 1: case 8: case 11: case 13: case 14:
        m_hands = 0;
        break;
    case 2:
        m_body = 1;
        m_eyes = 2;
        break;
    case 3:
        m_body = 0;
        m_eyes = 0;
        break;
    case 4:
        m_eyes = 1;
        break;
    case 9:
        m_hands = 1;
        break;
    case 10:
        m_eyes = 1;
        m_hands = 1;
        break;
    case 12:
        m_eyes = 1;
        m_hands = 0;
        break;
    case 15:
        m_eyes = 2;
        break;
    case kTapValue:
        // A token still jumping out of the launcher would be swept along by the next
        // launch: the tap waits for it.
        if (SideEntering(1))
            ++m_tapsWaiting;
        else
            TapLaunch();
        break;
    default:
        break;
    }
}

// The sum grows only if a token was really launched, so the scoreboard counts tokens and not taps.
void DiceScene::TapLaunch()
{
    if (LaunchToken(1)) {
        m_scoreboard->ShowSum(true, m_tutorialRunning ? 0 : 1);
        m_scoreboard->AddToSum(1);
    }
}

// Most numbers queue one or more actions; from 17 on, many only choose another number by posture
// or chance. The posture is read when the gesture is queued, while its own values take effect when
// the actions play. now is looked at only by 17, 19 and 21.
void DiceScene::Gesture(int32_t number, bool now)
{
    const auto act = [this](const char* name, int32_t value = 0) { PushQueue(name, kQueueAction, 1, value); };
    const auto handsUp = [&] {
        // HandsUp carries no value and so leaves m_hands alone; the action queued after it sets
        // the field, as FingerWiggle does with 8.
        if (m_hands != 0)
            act("HandsUp");
    };
    const auto handsDown = [&] {
        if (m_hands != 1)
            act("HandsDown");
    };
    switch (number) {
    case 1:
        act("PrayHands", 1);
        break;
    case 2:
        if (m_body == 0) {
            act("TurnToTwo", 2);
            act("DefaultBodyEyesBig2");
        }
        break;
    case 3:
        if (m_body == 1) {
            act("TurnToOne", 3);
            act("Default");
        }
        break;
    case 4:
        act("Smile2", 4);
        break;
    case 5:
        act("LookDownRight1");
        act("LookDownRightToUpRight1");
        act("LookBackFromUpRight1");
        break;
    case 6:
        act("LookBigUpRight2");
        act("LookBigUpRightUpLeft2");
        act("LookBigBackFromUpLeft2");
        break;
    case 7:
        act("LookSlitLeft2");
        act("LookSlitBackFromLeft2");
        act("LookSlitRight2");
        act("LookSlitBackFromRight2");
        break;
    case 8:
        handsUp();
        act("FingerWiggle", 8);
        break;
    case 9:
        handsDown();
        act("TableTap1", 9);
        break;
    case 10:
        handsDown();
        act("LeftHandUp", 10);
        act("Think2", 10);
        act("LeftHandDownOnly", 10);
        act("Default2");
        break;
    case 11:
        handsUp();
        act("Whiskers", 11);
        act("Default");
        break;
    case 12:
        handsUp();
        act("Smile2WiggleFingers", 12);
        break;
    case 13:
        handsUp();
        act("Pray1", 13);
        break;
    case 14:
        handsDown();
        act("Surprise1", 14);
        break;
    case 15:
        if (m_eyes == 1)
            act("BigEyesToSlit2", 15);
        break;
    case 17:
        // Without now, the idle gesture keeps out of a busy queue. With now, it goes straight to
        // the blink of 19, which is pushed with wait 0 and cuts in.
        if (!m_queue.IsEmpty() && !now)
            break;
        if (!now && Random(0, 3) == 0) {
            static constexpr int32_t kIdle[] = {18, 8, 9, 1, 3};
            Gesture(kIdle[Random(0, 5)]);
        } else {
            Gesture(19, now);
        }
        break;
    case 18:
        Gesture(m_body == 0 ? 5 : (m_eyes == 1 ? 6 : 7));
        break;
    case 19: {
        const char* blink = m_eyes == 1 ? "BlinkBig2" : m_eyes == 2 ? "BlinkSlit2" : "Blink1";
        PushQueue(blink, kQueueAction, now ? 0 : 1, 0);
        break;
    }
    case 20:
        Gesture(m_body == 0 ? 2 : 3);
        break;
    case 21: {
        const char* talk = m_body == 0 ? "Talk1" : m_eyes == 1 ? "TalkBigEye2" : m_eyes == 2 ? "TalkSlitEye2" : "Talk1";
        if (now) {
            if (m_dravulk)
                m_dravulk->PlaySequence(talk, false, 0);
        } else {
            act(talk);
        }
        break;
    }
    case 22:
        if (Random(0, 3) < 2 && m_body == 1)
            Gesture(Random(0, 3) == 0 ? 7 : 10);
        else
            Gesture(Random(0, 2) == 0 ? 8 : 9);
        break;
    case 23:
        Gesture(m_body == 0 ? 2 : 15);
        break;
    case 24:
        Gesture(m_body == 0 ? 8 : 4);
        break;
    case 25: case 28: case 29: case 38:
        Gesture(24);
        break;
    case 27: case 36:
        if (m_body == 0)
            Gesture(14);
        break;
    case 30: case 33: case 34: case 35:
        Gesture(23);
        break;
    case 31:
        Gesture(9);
        break;
    case 32:
        Gesture(m_body == 0 ? 13 : 15);
        break;
    case 39:
        Gesture(m_body == 0 ? 11 : 12);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------
// Remarks.

void DiceScene::SayOneOf(std::initializer_list<const char*> lines)
{
    // Relies on Random staying below its upper bound: three lines give picks 0 to 2. The list must
    // not be empty.
    const int32_t pick = Random(0, static_cast<int32_t>(lines.size()));
    SayQueued(*(lines.begin() + pick), 1);
}

void DiceScene::SumPraise()
{
    // A count of 2 means the sum came right after two wrong tries, which has its own lines, even
    // in the tutorial.
    if (m_wrongSums == 2) {
        SayOneOf({"DRPI052", "DRPI054", "DRPI056"});
    } else if (!m_tutorialRunning) {
        static constexpr const char* kLines[] = {"DRPI004", "DRPI008", "DRPI182", "DRPI184"};
        const int32_t pick = Random(0, 4);
        if (pick >= 2)
            Gesture(30);
        // The gesture is queued before the line so that it plays first. If an older line is still
        // queued, SayQueued cuts the gesture away together with that line.
        SayQueued(kLines[pick], 1);
    }
    m_wrongSums = 0;
}

// Expects the new total to be in the score already. With two dice, 7 or more left to the target
// gives the general praise, while 6 or fewer gives DRPI084 or DRPI085.
void DiceScene::TotalPraise()
{
    m_wrongTotals = 0;
    const SideRecord& record = m_sides[static_cast<size_t>(m_currentSide)];
    if (record.score == m_target) {
        Gesture(32);
        SayQueued("DRPI158", 1);
    } else if (m_target - record.score > 3 * m_diceCount) {
        if (m_twoPlayer)
            SayOneOf({"DRPI160", "DRPI097A", "DRPI208A"});
        else
            SayOneOf({"DRPI160", "DRPI162", "DRPI164", "DRPI097A", "DRPI208A"});
    } else {
        const bool first = Random(0, 2) == 0;
        if (first && !m_twoPlayer)
            Gesture(33);
        SayQueued(first ? "DRPI084" : "DRPI085", 1);
    }
}

void DiceScene::WrongSum(int32_t difference)
{
    ++m_wrongSums;
    if (m_wrongSums >= 3) {
        // The hint script shows the addition again.
        m_wrongSums = 0;
        m_hints = std::make_unique<EventSequence>(String("DiceInGame.txt"), this);
        m_hints->StartLine((difference > 0 ? 1 : 3) + Random(0, 2));
        return;
    }
    // The lock must come before the line: a line that cannot start ends inside SayQueued, and its
    // release would then come too early and leave the buttons off.
    LockEntry();
    if (difference > 0)
        SayQueued(m_wrongSums == 1 ? "DRPI014" : "DRPI020", 1);
    else
        SayQueued(m_wrongSums == 1 ? "DRPI036" : "DRPI040", 1);
}

void DiceScene::WrongTotal()
{
    ++m_wrongTotals;
    LockEntry();
    if (m_wrongTotals == 1) {
        if (!m_twoPlayer)
            Gesture(35);
        SayOneOf({"DRPI062", "DRPI066A"});
    } else {
        SayQueued("DRPI072A", 1);
    }
}

// Reads his score after the dice were added. With two dice he remarks on 1 to 4 left to go; at 5
// or more, or exactly on the target, he says nothing.
void DiceScene::NearTargetRemark(bool withGesture)
{
    const int32_t left = m_target - m_sides[1].score;
    if (left == 0 || left > 2 * m_diceCount)
        return;
    if (withGesture)
        Gesture(29);
    if (m_sides[0].inPlay && m_sides[0].score != m_target)
        SayOneOf({"DRPI097A", "DRPI090A", "DRPI090B"});
    else
        SayOneOf({"DRPI097A", "DRPI090A"});
}

void DiceScene::EndRemarks(int32_t winner, bool wentOver)
{
    if (m_twoPlayer) {
        if (wentOver && winner == 0)
            SayOneOf({"DRPI168", "DRPI171", "DRPI173"});
        else
            SayOneOf({"DRPI094", "DRPI095", "DRPI097B", "DRPI098"});
        return;
    }
    if (winner == 0 && wentOver) {
        Gesture(36);
        SayOneOf({"DRPI102", "DRPI104", "DRPI095", "DRPI108", "DRPI110"});
    } else if (winner == 0) {
        Gesture(37);
        SayOneOf({"DRPI092", "DRPI094", "DRPI095", "DRPI096", "DRPI097B", "DRPI098", "DRPI100"});
    } else if (wentOver) {
        Gesture(38);
        SayOneOf({"DRPI169", "DRPI170", "DRPI171", "DRPI172", "DRPI173", "DRPI174"});
    } else {
        Gesture(39);
        SayOneOf({"DRPI112", "DRPI114A", "DRPI116", "DRPI118", "DRPI120", "DRPI122"});
    }
}

// ---------------------------------------------------------------------------------------
// His play.

bool DiceScene::OpponentShouldRoll() const
{
    // The margin he wants left before another roll, by level. At level 1 with a target of 20 he
    // rolls on 14 (14 + 6 = 20) and stops on 15. Once the other side is out, being ahead or behind
    // decides, and the margin counts only on a tie.
    static constexpr int32_t kMargin[3] = {2, 6, 8};
    const int32_t mine = m_sides[1].score;
    const int32_t theirs = m_sides[0].score;
    if (mine == m_target)
        return false;
    if (!m_sides[0].inPlay) {
        if (mine > theirs)
            return false;
        if (mine < theirs)
            return true;
    }
    return mine + kMargin[std::clamp(Level(), 0, 2)] <= m_target;
}

// Does one step of his turn for each call, by m_state; states without a case here are left alone.
// It needs one-player mode, no tutorial, and side 1 both current and still in play.
void DiceScene::OpponentTurn()
{
    if (m_twoPlayer || m_tutorialRunning || m_currentSide != 1 || !m_sides[1].inPlay)
        return;
    SideRecord& record = m_sides[1];
    const int32_t dice = record.die1 + record.die2;
    switch (m_state) {
    case kTurnPassed:
        StartShake();
        m_state = kShaking;
        SetDelay(20);
        Gesture(22);
        break;
    case kShaking:
        if (OpponentShouldRoll()) {
            // One value in twenty throws the dice, so he shakes for a varying number of calls.
            if (Random(0, 20) == 0)
                Roll(1, -1, -1);
            break;
        }
        ShowDiceFaces(false);
        FlashButton(kStop1);
        StopSide(1);
        if (!m_sides[0].inPlay)
            EndGame();
        else
            NextTurn();
        break;
    case kEnterSum:
        // Goes on only when nothing is pending and the scoreboard's sum equals the dice, so he
        // never adds up before his last tap has counted.
        if (!m_opponentTapping || m_scoreboard->Sum() != dice || m_pending[1] != 0)
            break;
        m_opponentTapping = false;
        // With a score of 0 the sum is already the total, so the pause and the separate total step
        // are skipped.
        if (record.score == 0) {
            PlaySceneSound(6508);
            ShowOpponentTotal();
            record.score += dice;
            SetScoreCaption(1, record.score);
            ShowScore(1, true);
            NearTargetRemark(true);
            ColourTokens(1);
            m_state = kScored;
            m_scoreboard->SetMode(DiceScoreboard::kResult, 1);
            SetDelay(30);
        } else {
            m_state = kOpponentPause;
            SetDelay(20);
        }
        break;
    case kOpponentPause:
        m_state = kEnterTotal;
        m_scoreboard->SetMode(DiceScoreboard::kEnterTotal, 1);
        SetDelay(30);
        break;
    case kEnterTotal:
        // Must come before the score is raised, as it adds the dice itself. With a score of 7 and
        // dice 3 and 4 it shows 14; afterwards it would show 21.
        ShowOpponentTotal();
        PlaySceneSound(6508);
        record.score += dice;
        SetScoreCaption(1, record.score);
        ShowScore(1, true);
        NearTargetRemark(false);
        ColourTokens(1);
        m_state = kScored;
        m_scoreboard->SetMode(DiceScoreboard::kResult, 1);
        SetDelay(30);
        break;
    default:
        break;
    }
}

// Queues one TapLeft for each token; a negative count means the whole throw. Dice 3 and 4 take 7
// taps and up to 4 actions around them, so the queue needs room for 11 entries. A dropped tap
// launches no token, and kEnterSum waits for the full sum. An action pushed with wait 0 meanwhile
// would drop the taps still queued.
void DiceScene::OpponentTapSum(int32_t count)
{
    const SideRecord& record = m_sides[1];
    if (count < 0)
        count = record.die1 + record.die2;
    m_pending[1] = count;
    m_opponentTapping = true;
    if (m_hands == 0)
        PushQueue("HandsDown", kQueueAction, 1, 0);
    PushQueue("TapLeftStart", kQueueAction, 1, 0);
    for (int32_t i = 0; i < count; ++i)
        PushQueue("TapLeft", kQueueAction, 1, kTapValue);
    PushQueue("TapLeftEnd", kQueueAction, 1, 0);
    PushQueue("LeftHandDown", kQueueAction, 1, 0);
}

void DiceScene::ShowOpponentTotal()
{
    const SideRecord& record = m_sides[1];
    m_scoreboard->SetTotal(record.score + record.die1 + record.die2);
}
