/*
 * Carries out the scripted actions of the dice game's tutorial and hint script. An event sequence
 * hands a data event to DataEvent, which changes the board and then normally asks the script for
 * its next event through FireNext; an action that starts a line, sets a timer or gives the turn
 * back leaves the script where it stands. RunOffer asks whether to play the demonstration,
 * StartTutorial begins it, and InterruptSequence or a closing action ends it. m_tutorialRunning
 * and the interruptible flag are shared by these paths and are cleared together when play opens
 * again.
 */
#include "engine/core/AppServices.h"
#include "engine/core/Scheduler.h"
#include "engine/core/String.h"
#include "engine/media/graphics/ColorMath.h"
#include "games/dice/DiceScene.h"
#include "games/dice/DiceScoreboard.h"
#include "games/widgets/ActivityWidgets.h"
#include "games/widgets/DiceSprite.h"
#include "shell/app/GameApp.h"
#include "shell/controls/StdButton.h"
#include "shell/dialogs/MessageDialog.h"
#include "shell/scenes/EventSequence.h"
#include "shell/scenes/Puppet.h"
#include "shell/sound/SoundPlayer.h"

// The tutorial that the character offers on a first visit and plays through on request,
// and the hint script after a third wrong sum: both are event sequences whose voice
// events are his lines and whose data events are the scripted actions below.

namespace {

constexpr int16_t kGlowLayer = 31999;
constexpr uint8_t kNeutralTable = 173;
constexpr uint8_t kLeavingTable = 174;
constexpr uint8_t kHisTokens = 176;

// Indexed by the picture number of ShowGlow, which accepts 1 to 6, so entry 0 is a placeholder.
// Numbers 2 and 6 show the same plus button glow.
constexpr const char* kGlowPictures[] = {
    nullptr, "PG_GL_Dice.bmc", "PG_GL_PlusBttn.bmc", "PG_GL_EnterBttn.bmc", "PG_GL_TargetNumber.bmc",
    "PG_GL_StopBttn.bmc", "PG_GL_PlusBttn.bmc",
};

} // namespace

void DiceScene::FireNext(bool hints)
{
    EventSequence* script = hints ? m_hints.get() : m_tutorial.get();
    if (script)
        script->NextEvent(-1);
}

// Advances a script only when it is both running a line and waiting, so the end of an unrelated
// spoken line doesn't skip an event. The tutorial is asked first, and at most one script moves per
// call.
void DiceScene::AdvanceScriptAfterLine()
{
    if (m_tutorial && m_tutorial->IsLineRunning() && m_tutorial->IsWaiting())
        m_tutorial->NextEvent(-1);
    else if (m_hints && m_hints->IsLineRunning() && m_hints->IsWaiting())
        m_hints->NextEvent(-1);
}

void DiceScene::FlashButton(int32_t id)
{
    if (StdButton* button = Button(id))
        button->Flash();
}

void DiceScene::ShowGlow(int32_t picture)
{
    // The number comes from script data, so this check is what keeps the index inside
    // kGlowPictures.
    if (picture < 1 || picture > 6)
        return;
    m_glowShown = true;
    if (GameApp* app = GameApp::Get())
        if (PimScene* control = app->GetControlScene())
            control->SetBackground(kGlowPictures[picture], kGlowLayer);
}

void DiceScene::RemoveGlow()
{
    m_glowShown = false;
    // A pending kMsgGlowOff is dropped as well, otherwise the timer of this glow could still fire
    // after a later one has been put up.
    if (Scheduler* scheduler = GetAppScheduler())
        scheduler->RemoveTasksByType(kMsgGlowOff, this);
    if (GameApp* app = GameApp::Get())
        if (PimScene* control = app->GetControlScene())
            control->RemoveBackground();
}

void DiceScene::StartTutorial()
{
    // A click or Escape on the held scene cuts the demonstration short.
    SetInterruptible(true);
    m_tutorialRunning = true;
    m_currentSide = 0;
    if (m_tutorial)
        m_tutorial->StartLine(m_twoPlayer ? 6 : 3);
}

// Reached in two ways: from action 2 of the script on a first visit, and from TutorialRequest. The
// script holds the input, so it is released while the dialog runs and held again afterwards. A
// refusal inside the script goes on with the script's refusal line, while a refusal on request
// returns to the game without touching the round.
void DiceScene::RunOffer(bool fromScript)
{
    if (fromScript)
        HoldInput(false);
    int32_t result = kMsgDialogCancel;
    // A callable in m_offerAnswer takes the place of the modal dialog and supplies its result.
    if (m_offerAnswer) {
        result = m_offerAnswer();
    } else {
        MessageDialog offer("SingleCaption.txt", 16000, 128, 137, 136, MessageDialog::kNoButton, 31000);
        result = offer.RunModal();
    }
    if (fromScript)
        HoldInput(true);
    SetPaletteRangeHsl(kNeutralTable, 1, 253, -1, 0, -1);
    SetPaletteRangeHsl(kLeavingTable, 1, 253, -1, 0, -1);
    const bool accepted = result == kMsgDialogOk;
    if (!fromScript) {
        if (!accepted)
            return;
        m_tutorialRunning = true;
        m_launcherFrames = {};
        m_doorFrames = 0;
        ResetRound(1);
        ClearTokens();
        ClearQueue();
        // On request the input isn't held yet, so it is held here before the demonstration; the
        // script path did that right after the dialog.
        HoldInput(true);
        HideAllDice();
        StartTutorial();
        return;
    }
    if (accepted) {
        if (m_twoPlayer) {
            ClearTokens();
            ResetRound(-1);
        } else {
            HideAllDice();
        }
        StartTutorial();
    } else {
        m_tutorialRunning = false;
        ResetRound(-1);
        if (m_tutorial)
            m_tutorial->StartLine(m_twoPlayer ? 5 : 2);
    }
}

void DiceScene::TutorialRequest()
{
    if (m_platformFrames > 0 || m_tutorialRunning)
        return;
    RemoveGlow();
    RunOffer(false);
}

// Ends either script at once and leaves an empty board with side 0 to move. The tutorial is only
// reset, so it can be started again, whereas the hint script is destroyed; users of m_hints
// therefore have to test it for null.
void DiceScene::InterruptSequence()
{
    ResetRound(1);
    ClearTokens();
    ClearQueue();
    RemoveGlow();
    HoldInput(false);
    HideAllDice();
    if (m_tutorial)
        m_tutorial->Reset();
    m_hints.reset();
    m_blinkFrames = -1;
    SetInterruptible(false);
    m_state = kTurnPassed;
    m_currentSide = 0;
    m_tutorialRunning = false;
    m_scoreboard->SetMode(DiceScoreboard::kHidden, 0);
}

// Action 25 gives its demonstration points to side 1 only, so side 0's score and caption aren't
// touched here.
void DiceScene::ClearDemonstrationScore()
{
    m_scoreboard->SetScore(0);
    m_sides[1].score = 0;
    SetScoreCaption(1, 0);
    ShowScore(1, false);
    m_tokenCount[1] = 0;
    UpdateRowLights(1);
}

// The side only selects which cup is enabled. m_currentSide isn't set here; action 0 sets it
// before the call.
void DiceScene::OpenAfterScript(int32_t side)
{
    HoldInput(false);
    StartShake();
    m_tutorialRunning = false;
    SetInterruptible(false);
    m_state = kShaking;
    EnableButton(side == 0 ? kCup0 : kCup1, true);
}

void DiceScene::DataEvent(int32_t action, int32_t value)
{
    // An action that clears next takes over the job of continuing the script. The hints flag is
    // set by actions 18, 29 and 30, which advance the hint script instead of the tutorial. An
    // unknown action changes nothing but still moves on, so it can't stall the script.
    bool next = true;
    bool hints = false;
    switch (action) {
    case 0:
        if (m_cardShown)
            LowerCard();
        ShowButton(kEnter, false);
        ClearTokens();
        HideAllDice();
        ClearDemonstrationScore();
        m_currentSide = 0;
        m_scoreboard->SetMode(DiceScoreboard::kHidden, 0);
        OpenAfterScript(0);
        next = false;
        break;
    case 1:
        NextTurn();
        StartShake();
        m_state = kShaking;
        m_tutorialRunning = false;
        SetInterruptible(false);
        next = false;
        break;
    case 2:
        m_visitedBefore = true;
        RunOffer(true);
        // RunOffer has already started a line of its own, and advancing here as well would skip
        // past its beginning.
        next = false;
        break;
    case 3:
        EnableButton(kCup0, true);
        EnableButton(kCup1, true);
        m_blinkSide = 1;
        break;
    case 4:
        EnableButton(kCup1, true);
        FlashButton(kCup1);
        ResetRound(0);
        // The script is advanced before side 1 gets the turn and the shake starts, so next is
        // cleared below to prevent a second advance.
        FireNext(false);
        m_currentSide = 1;
        StartShake();
        next = false;
        break;
    case 5: {
        EnableButton(kCup1, true);
        FlashButton(kCup1);
        m_currentSide = 1;
        // Thrown again while it is a double one.
        int32_t die1 = 0;
        int32_t die2 = 0;
        do {
            die1 = Random(0, 6) + 1;
            // With a single die die2 stays 0, so the loop ends after one throw.
            die2 = m_diceCount == 2 ? Random(0, 6) + 1 : 0;
        } while (die1 == 1 && die2 == 1);
        Roll(0, die1, die2);
        break;
    }
    case 6:
        UpdateRowLights(1);
        EnableButton(kPlus, true);
        OpponentTapSum(-1);
        break;
    case 7:
        FlashButton(kEnter);
        EnterPressed(1);
        break;
    case 8:
        PlayNamed("ui_keystroke_01", 0);
        ShowOpponentTotal();
        break;
    case 9:
        EnableButton(kStop1, true);
        ShowButton(kStop1, true);
        m_blinkSide = 1;
        m_blinkFrames = 0;
        if (Scheduler* scheduler = GetAppScheduler())
            scheduler->AddTask(5.0, 1, EventMessage(kMsgStopBlinkOver), this);
        break;
    case 10:
        Roll(0, 4, 3);
        break;
    case 11:
        EnableButton(kPlus, true);
        OpponentTapSum(8);
        break;
    case 12:
        EnableButton(kMinus, true);
        FlashButton(kMinus);
        // A negative count stands for tokens being taken back: -1 for the single one here, minus
        // the whole sum in action 18. Both set it before calling RecallToken.
        m_pending[static_cast<size_t>(m_currentSide)] = -1;
        RecallToken(m_currentSide);
        m_scoreboard->DecrementSum();
        break;
    case 13: {
        const size_t s = static_cast<size_t>(m_currentSide);
        for (DiceSprite* face : m_dice[s])
            if (face)
                ShowDrawable(face, false);
        EnableButton(m_currentSide == 0 ? kCup0 : kCup1, true);
        break;
    }
    case 14:
        if (Scheduler* scheduler = GetAppScheduler())
            scheduler->AddTask(static_cast<double>(value), 1, EventMessage(kMsgScriptPause), this);
        next = false;
        break;
    case 15:
        Roll(0, 6, 6);
        break;
    case 16:
        // The loop relies on DeleteToken taking the token out of m_track; if it stayed in the
        // list, this would never end.
        while (!m_track.empty())
            DeleteToken(m_track.front().get());
        m_state = kAllGone;
        break;
    case 17:
        m_state = kTurnPassed;
        m_scoreboard->SetMode(DiceScoreboard::kHidden, m_currentSide);
        break;
    case 18: {
        // A sum below zero counts as nothing entered. A sum of 7 leaves -7 pending and recalls the
        // tokens, while 0 skips the recall and the script just goes on.
        const int32_t sum = std::max(m_scoreboard->Sum(), 0);
        m_pending[static_cast<size_t>(m_currentSide)] = -sum;
        if (sum != 0) {
            RecallToken(m_currentSide);
            m_scoreboard->SetSum(0);
        }
        hints = true;
        break;
    }
    case 19:
        HoldInput(false);
        ResetRound(1);
        OpenAfterScript(1);
        next = false;
        break;
    case 20:
        // There is room for one saved level, so action 20 has to be followed by action 21 before
        // it is used again.
        m_savedLevel = Level();
        SetLevel(value);
        break;
    case 21:
        SetLevel(m_savedLevel);
        break;
    case 22:
        m_currentSide = 1;
        Roll(0, 2, 0);
        break;
    case 23:
        EnableButton(kPlus, true);
        OpponentTapSum(3);
        break;
    case 24:
        Roll(0, 6, 0);
        break;
    case 25: {
        static constexpr int32_t kDemonstration[3] = {3, 13, 23};
        for (DiceSprite* light : m_lights[1])
            if (light)
                light->SetFrame(0);
        m_tokenCount[1] = 0;
        // The clamp keeps the level inside the table. Level 1 gives 13 tokens on places 0 to 12,
        // and the scoreboard and the side's score are set to the same 13.
        const int32_t count = kDemonstration[std::clamp(Level(), 0, 2)];
        for (int32_t place = 0; place < count; ++place) {
            if (RobotInfo* token = PlaceToken(1, place))
                if (token->sprite)
                    token->sprite->SetPaletteSlot(kHisTokens);
        }
        UpdateRowLights(1);
        m_scoreboard->SetScore(count);
        m_sides[1].score = count;
        break;
    }
    case 26:
        // At level 0 the script goes straight on. Above it an extra line is queued and the script
        // is marked as waiting, which is the condition AdvanceScriptAfterLine needs to continue
        // it.
        if (Level() != 0) {
            SayQueued("DRPT032A", 1);
            if (m_tutorial)
                m_tutorial->SetWaiting(true);
            next = false;
        }
        break;
    case 27:
        ShowGlow(value);
        break;
    case 28:
        RemoveGlow();
        break;
    case 29:
        SetEntryButtons(false, false, false);
        hints = true;
        break;
    case 30:
        SetEntryButtons(true, true, true);
        hints = true;
        break;
    default:
        break;
    }
    if (next)
        FireNext(hints);
}
