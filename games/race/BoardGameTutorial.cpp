// The race's tutorial: the script "RaceTutorials.txt" drives the scene through `Skeev`'s
// demonstration and the child's first moves; its data events act on the scene.
#include "games/race/BoardGameScene.h"

#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/FadingSprites.h"
#include "games/race/BoardGameSceneInternal.h"
#include "games/race/cards/AdditionCardScene.h"
#include "games/widgets/ActivityWidgets.h"
#include "shell/controls/StdButton.h"
#include "shell/dialogs/MessageDialog.h"
#include "shell/scenes/EventSequence.h"
#include "shell/scenes/Puppet.h"

using namespace race;

namespace {

// The control scene's highlight pictures by number.
constexpr const char* kHighlights[] = {
    "LF_GL_PlayBttn.bmc",        "LF_GL_SpinnerBttn.bmc",       "LF_CD_GL_CreditArea.bmc", "LF_CD_GL_Glorp_Pen.bmc",
    "LF_CD_GL_ProblemArea.bmc", "LF_CD_GL_EnterBttn.bmc",      "LF_GL_CenterPath.bmc",    "LF_GL_VerdisPuzzle.bmc",
};
constexpr int32_t kQuestionDialogId = 16000;
constexpr int32_t kQuestionCaption = 130;
constexpr int32_t kNoText = 137;
constexpr int32_t kYesText = 136;
constexpr double kHighlightDelay = 5.0;
constexpr double kReminderDelay = 7.0;

} // namespace

// The flag keeps hiding and showing in pairs: a second call while the cursor is hidden does
// nothing. Without an application it stays false, so ShowCursorAfterScript has nothing to undo.
void BoardGameScene::HideCursorForScript()
{
    if (GameApp* app = App(); app && !m_cursorHidden) {
        app->HideCursor();
        m_cursorHidden = true;
    }
}

void BoardGameScene::ShowCursorAfterScript()
{
    if (GameApp* app = App(); app && m_cursorHidden) {
        app->ShowCursor();
        m_cursorHidden = false;
    }
}

void BoardGameScene::OpenChooserOrTutorial()
{
    if (m_playedBefore) {
        // RandomInRange leaves out its upper bound, so this draws screen 0 or 1.
        m_skeevScreen = RandomInRange(0, 2);
        Gesture(3);
        OpenChooser();
        return;
    }
    StartFirstVisit();
}

void BoardGameScene::StartFirstVisit()
{
    m_skeevScreen = 1;
    Gesture(3);
    HideCursorForScript();
    BlockInput();
    m_tutorial = true;
    SetInterruptible(true);
    // Data event 8 adds the demonstration card's points to counter 5. With two players that
    // counter belongs to neither side, so its value is kept for EndTutorial to put back.
    m_creditsFiveBefore = App() ? App()->Credits(5) : 0;
    StartTutorialLine(m_twoPlayer ? kLineFirstTwoPlayers : kLineFirstOnePlayer);
}

void BoardGameScene::ReadTutorialScript(const char* text, uint32_t length)
{
    m_sequence = std::make_unique<EventSequence>(text, length, this);
}

void BoardGameScene::StartTutorialLine(int32_t line)
{
    if (m_sequence)
        m_sequence->StartLine(line);
}

void BoardGameScene::ContinueScriptAfterVoice()
{
    // A voice that ends while the script is not waiting must not move it on.
    if (m_sequence && m_sequence->IsWaiting())
        m_sequence->NextEvent(-1);
}

void BoardGameScene::ShowHighlight(int32_t v)
{
    // A number that names no picture shows nothing.
    if (v < 0 || v >= static_cast<int32_t>(std::size(kHighlights)))
        return;
    if (ControlScene* control = Control())
        control->SetBackground(kHighlights[v], kHighlightLayer);
}

void BoardGameScene::OpenTutorialCard()
{
    // The race character's card (player index 2) with the tutorial's own problem.
    // The addition card sets the tutorial's problem itself while the tutorial runs.
    OpenCard(3, kSquareAddition);
}

void BoardGameScene::CardShowsValue(int32_t v)
{
    // The cast gives null when no card is open or the open one is of another kind; the value is
    // then dropped.
    if (auto* card = dynamic_cast<FrogCardScene*>(m_card.get()))
        card->ShowValue(v);
}

void BoardGameScene::CardAddsFrogs(int32_t v)
{
    if (auto* card = dynamic_cast<AdditionCardScene*>(m_card.get()))
        card->AddFrogs(v);
}

// Events 0 to 4 return without asking for the next entry: 0 has reset the script, 2 has started
// another line or declined, and 1, 3 and 4 begin something that takes time (the chooser, a spin, a
// walk). The others break out of the switch and, when the script sent them, move it on at once.
void BoardGameScene::TutorialData(int32_t value, int32_t v, bool fromScript)
{
    switch (value) {
    case 0:
        EndTutorial();
        return;
    case 1:
        ShowCursorAfterScript();
        UnblockInput();
        OpenChooser();
        return;
    case 2:
        AskForTutorial(true);
        return;
    case 3:
        StartSpinning(2);
        return;
    case 4: {
        const int32_t from = m_board->SquareOf(2);
        // On a start square the ring direction is worked out from the start's exit, otherwise from
        // the square the piece stands on.
        const int32_t exit = m_board->IsStart(from) ? m_board->StartExit(2) : from;
        StartWalk(2, kTutorialSquare, m_board->RingDirection(exit, kTutorialSquare), false);
        return;
    }
    case 5:
    case 7:
        CardShowsValue(v);
        break;
    case 6:
        CardAddsFrogs(v);
        break;
    case 8:
        CloseCard();
        Gesture(6);
        // Points and lamp last only as long as the demonstration: EndTutorial resets side 2's
        // lamps and sets counter 5 anew.
        if (GameApp* app = App())
            app->AddCredits(5, CardPoints(kSquareAddition, Level()));
        Lamps(2)->Light(kSquareAddition);
        break;
    case 9:
        Gesture(1);
        Gesture(1);
        break;
    case 10:
    case 13:
        ShowHighlight(v);
        break;
    case 11:
        if (ControlScene* control = Control())
            control->RemoveBackground();
        break;
    case 12:
        // The script goes on at once; the highlight follows five seconds later as event 13, which
        // shares its branch with 10.
        Schedule(kHighlightDelay, EventMessage(kTutorialData, 13, v));
        break;
    default:
        break;
    }
    if (fromScript && m_sequence)
        m_sequence->NextEvent(-1);
}

void BoardGameScene::AskForTutorial(bool fromScript)
{
    if (fromScript) {
        // The script runs with the cursor hidden and input blocked, but the question needs both.
        // They are given back for the modal run and taken away again before the answer is acted
        // on.
        ShowCursorAfterScript();
        UnblockInput();
    }
    const int32_t answer = RunTutorialQuestion();
    if (fromScript) {
        HideCursorForScript();
        BlockInput();
    }
    AnswerTutorialQuestion(answer, fromScript);
}

int32_t BoardGameScene::RunTutorialQuestion()
{
    MessageDialog dialog("SingleCaption.txt", kQuestionDialogId, kQuestionCaption, kNoText, kYesText, -1,
                         ControlScene::kModalLayer);
    return dialog.RunModal();
}

void BoardGameScene::AnswerTutorialQuestion(int32_t answer, bool fromScript)
{
    if (answer != kMsgDialogOk) {
        if (fromScript)
            StartTutorialLine(kLineDeclined);
        else
            m_tutorial = false;
        return;
    }
    m_tutorial = true;
    SetInterruptible(true);
    // Asked for outside the script, the tutorial breaks into a race, so the counter is kept, the
    // race restarted, the cursor hidden and input blocked here. From the script, StartFirstVisit
    // has already done its part.
    if (!fromScript) {
        m_creditsFiveBefore = App() ? App()->Credits(5) : 0;
        StartNextRace(true);
        HideCursorForScript();
        BlockInput();
    }
    StartTutorialLine(kLineTutorial);
    LayoutLabels(1);
}

void BoardGameScene::InterruptSequence()
{
    if (!m_tutorial || ChooserOpen())
        return;
    // The open card, the queue and the talk go first, so that nothing of the demonstration reaches
    // the race EndTutorial starts.
    ClearRace();
    EndTutorial();
}

void BoardGameScene::EndTutorial()
{
    if (ControlScene* control = Control())
        control->RemoveBackground();
    ShowCursorAfterScript();
    UnblockInput();
    SetInterruptible(false);
    if (m_sequence)
        m_sequence->Reset();
    m_tutorial = false;
    // A tutorial cut short before the chooser's Play: the pieces get their walkers here.
    if (ChooserOpen())
        CloseChooser();
    // `Skeev` still has no walker. With the child on 2, a drawn 2 is thrown away and 0, 1 or 3 is
    // taken.
    if (!m_twoPlayer && m_characters[1] < 0) {
        do
            m_characters[1] = RandomInRange(0, 4);
        while (m_characters[1] == m_characters[0]);
    }
    // RaceBoard makes no piece for a character of -1, so both sides are set before StartNextRace.
    m_board->SetCharacter(1, m_characters[0]);
    m_board->SetCharacter(2, m_characters[1]);
    Lamps(2)->Reset();
    if (GameApp* app = App())
        app->SetCredits(5, m_twoPlayer ? m_creditsFiveBefore : m_saved[1]);
    StartNextRace(false);
    // In state 2 Mover gives side 1, so the child opens the race.
    m_state = 2;
    EnableControl(m_spinnerButton, true);
    Schedule(kReminderDelay, EventMessage(kMsgSpinReminder));
    LayoutLabels(0);
    m_fudgeReference = 1;
    m_homeGlows[0]->StartPulse(4);
    ShowDrawable(m_homeGlows[0], true);
    m_playedBefore = true;
}
