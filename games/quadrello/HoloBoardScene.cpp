/*
 * Runs the holographic board game from setup through play to the end of the game, with Groska as
 * computer opponent, commentator and tutorial guide. FrameTick drives the timed part: it counts
 * down to Groska's moves and to the end of a game, while clicks enter through MouseDown and button
 * and animation messages through HandleEvent. A move sets m_state to kSliding or kJumping, and
 * OnArrival then settles the piece, continues a multi-jump, passes the turn or ends the game. The
 * tutorial hangs on the spoken lines, whose start and end are matched by name to start
 * demonstrations. The countdowns and the introduction flag are file-wide, so they outlast a scene
 * until ResetRunState.
 */
#include "games/quadrello/HoloBoardScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Loader.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/DrawableImage.h"
#include "games/quadrello/HoloBoardView.h"
#include "games/quadrello/HoloOpponent.h"
#include "games/quadrello/HoloPieceSprite.h"
#include "games/quadrello/HoloSounds.h"
#include "shell/app/GameApp.h"
#include "shell/controls/StdButton.h"
#include "shell/dialogs/MessageDialog.h"
#include "shell/scenes/ControlScene.h"
#include "shell/app/Preferences.h"
#include "shell/scenes/LineList.h"
#include "shell/scenes/OptionsScene.h"
#include "shell/scenes/UserRecord.h"
#include "shell/scenes/Puppet.h"
#include "shell/scenes/ScenePalettes.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundFkt.h"
#include "shell/sound/SoundPlayer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Frames left before Groska acts. FrameTick counts it down on his turn, and after a game the same
// counter measures the wait until RunEndOfGame.
int32_t g_opponentCountdown = HoloBoardScene::kCountdownAfterSearch;
// Groska's blink: frames to the next one, 0 while unarmed.
int32_t g_blinkTimer = 0;
// The help character has given the long introduction in this run.
bool g_introduced = false;
// When set, this answers the yes/no questions in Ask in place of the modal dialog.
HoloBoardScene::Question g_question = nullptr;

constexpr const char* kBigDecorations = "bigboard.txt";
constexpr const char* kSmallDecorations = "smallboard.txt";
constexpr TypeCode kSoundType = MakeTypeCode("SOUN");
constexpr int16_t kSoundPriority = 32;
constexpr int32_t kMaxBoards = 50;
// Extra credits for the winner, indexed by difficulty level 0 to 2.
constexpr int32_t kBonus[3] = {50, 100, 200};
// The piece kinds, ogre first and worm second as the captured icons are.
constexpr const char* kKinds[2] = {"ogre.txt", "worm.txt"};
constexpr TypeCode kPictureType = MakeTypeCode("BMPC");
constexpr int32_t kPlayFont = 12;
constexpr int32_t kOptionsKind = 2;
// This slot and kTableSlot must match entries in kSceneTables, because the two pictures are drawn
// with the palettes loaded there.
constexpr int32_t kBackgroundSlot = 150;
constexpr int32_t kTableSlot = 155;
struct SceneTable {
    int32_t slot;
    const char* name;
};
// The constructor loads these entries and the destructor releases them one at a time, since the
// slot numbers jump from 156 to 167. The glow palette is loaded twice, into two separate slots.
constexpr SceneTable kSceneTables[] = {
    {150, "HO_Background.act"},   {151, "HO_Check.act"},  {152, "HO_Select_Interface.act"},
    {153, "HO_Select_Glow.act"},  {154, "HO_Select_Glow.act"}, {155, "HO_Table.act"},
    {156, "HO_Groska.act"},       {167, "HO_Rim.act"},    {168, "HO_Colors.act"},
};

SoundPlayer* Player()
{
    GameApp* app = GameApp::Get();
    return app ? app->GetSoundPlayer() : nullptr;
}

// Without an application object the scene behaves as a one-player game.
bool OnePlayer()
{
    GameApp* app = GameApp::Get();
    return !app || app->IsOnePlayer();
}

} // namespace

// The offset added to kSceneQuadrello becomes the sound's id. HoloSoundPlaying and FadeHoloSound
// find a sound by that same offset, so callers must pass the one they played it with.
void PlayHoloSound(const char* name, int32_t offset)
{
    if (SoundPlayer* player = Player())
        player->Play(kSoundType, name, static_cast<int16_t>(kSceneQuadrello + offset), kSoundPriority);
}

bool HoloSoundPlaying(int32_t offset)
{
    SoundPlayer* player = Player();
    return player && player->Pool() && player->Pool()->IsPlaying(static_cast<int16_t>(kSceneQuadrello + offset));
}

// Fades to volume 0 and hands the present pan back, so the sound doesn't shift sideways while it
// dies away.
void FadeHoloSound(int32_t offset)
{
    SoundPlayer* player = Player();
    SoundChannelPool* pool = player ? player->Pool() : nullptr;
    if (!pool)
        return;
    const auto id = static_cast<int16_t>(kSceneQuadrello + offset);
    pool->FadeSound(id, 0, pool->GetPan(id), 1.0);
}

namespace {

} // namespace

int32_t HoloBoardScene::OpponentCountdown()
{
    return g_opponentCountdown;
}

void HoloBoardScene::SetOpponentCountdown(int32_t frames)
{
    g_opponentCountdown = frames;
}

int32_t HoloBoardScene::BlinkTimer()
{
    return g_blinkTimer;
}

// Puts the file-wide state back to its starting values, so the next help call gives the long
// introduction again.
void HoloBoardScene::ResetRunState()
{
    g_opponentCountdown = kCountdownAfterSearch;
    g_blinkTimer = 0;
    g_introduced = false;
}

// Stops the voice before starting the new one, so a new line replaces the old one instead of
// overlapping it.
SoundFkt* HoloBoardScene::SayVoice(const char* voiceName, EventHandler* notify, bool caption, intptr_t placement)
{
    StopVoice(-1);
    return PimScene::SayVoice(voiceName, notify, caption, placement);
}

// The first call in a run gives the long introduction and later ones the short. The flag is set
// even when there is no application to speak through.
void HoloBoardScene::HelperOn()
{
    if (GameApp* app = GameApp::Get())
        app->HelperSay(g_introduced ? "HL_HO_Intro2.str" : "HL_HO_Intro1.str", nullptr);
    g_introduced = true;
}

void HoloBoardScene::SetQuestion(Question question)
{
    g_question = question;
}

namespace {

// Returns true only for an OK answer; closing the dialog any other way counts as no. RunModal
// holds the caller until the dialog is closed, unless g_question supplies the answer.
bool Ask(int32_t caption)
{
    if (g_question)
        return g_question(caption);
    MessageDialog dialog("SingleCaption.txt", 0, caption, 137, 136, MessageDialog::kNoButton, ControlScene::kModalLayer);
    return dialog.RunModal() == Dialog::kResultOk;
}

// Sends the message through the event manager instead of calling HandleEvent from inside the
// current handler. Without an event manager nothing is sent.
void PostToSelf(EventHandler* self, int32_t type)
{
    EventMessage message(type);
    message.target = self;
    if (EventManager* events = GetAppEventManager())
        events->Post(message, self);
}

} // namespace

// Palettes are loaded before the pictures that refer to their slots, and the board list and side
// kinds are ready before the setup screen and first small board are built.
HoloBoardScene::HoloBoardScene(int32_t layer, bool ownedByLayers, bool spare)
    : GameSceneStandIn(kSceneQuadrello, 1, layer, ownedByLayers, spare), m_random(RandomInRange)
{
    if (GameApp* app = GameApp::Get()) {
        // Slot for side 2's credits: 4 in a one-player game, 1 when a second person plays. EndGame
        // and OfferDraw pay into it.
        m_secondSlot = app->IsOnePlayer() ? 4 : 1;
        app->SetSecondSide(m_secondSlot);
    }
    if (GameApp* app = GameApp::Get())
        app->LoadFont(kPlayFont);
    SetBounds(Rect(0, 0, 640, 480));
    for (const SceneTable& table : kSceneTables)
        LoadSceneTable(table.slot, table.name);
    m_background = std::make_unique<DrawableImage>(kPictureType, "HO_Background.bmc");
    m_background->SetPaletteSlot(kBackgroundSlot);
    m_table = std::make_unique<DrawableImage>(kPictureType, "HO_Table.bmc");
    m_table->SetPaletteSlot(kTableSlot);
    // Tries board00.txt to board49.txt and keeps the numbers that exist. Gaps are allowed, which
    // is why m_boardChoice is an index into this list and not a board number.
    for (int32_t n = 0; n < kMaxBoards; ++n) {
        char grid[32];
        std::snprintf(grid, sizeof grid, "board%02d.txt", static_cast<int>(n));
        Loader* loader = GetAppLoader();
        if (loader && loader->HasEntry(MakeTypeCode("BORD"), grid))
            m_boardNumbers.push_back(n);
    }
    SetSideKinds(KindName(0), KindName(1));
    BuildSetup();
    if (!m_boardNumbers.empty())
        LoadBoard(m_boardNumbers[0], false);
    ShowPiecePreviews();
    if (m_groska)
        m_groska->SetMouthTable(4, 3, kMouthTable);
    if (OnePlayer()) {
        Say("HO_Welcome.txt");
        // The first visit: Groska introduces himself and offers to show the game.
        if (!Visited()) {
            if (GameApp* app = GameApp::Get())
                app->HideCursor();
            // Input stays blocked and the cursor hidden until AskTutorial or InterruptSequence
            // undoes both.
            BlockInput();
            Say("HO_TU_SP_FirstTime.str");
        }
    }
}

// The pending move is cancelled first because its message is addressed to this scene. Groska is
// silenced before he is destroyed, and the view is removed along with the board it shows.
HoloBoardScene::~HoloBoardScene()
{
    CancelOpponentMove();
    DeleteBoard();
    RemovePreviews();
    if (m_groska)
        m_groska->StopTalking();
    m_lists.clear();
    m_groska.reset();
    // The sprites that show the controls go before the controls.
    if (GetAnimator()) {
        for (OvkSprite* sprite : GetAnimator()->Sprites())
            GetAnimator()->RemoveSprite(sprite, false);
    }
    // The buttons are unregistered while they still exist; clearing the list first would leave the
    // event manager with pointers to destroyed buttons.
    if (EventManager* events = GetAppEventManager()) {
        for (const auto& button : m_buttons)
            events->Unregister(button.get());
    }
    m_buttons.clear();
    for (const SceneTable& table : kSceneTables)
        ReleaseSceneTables(table.slot, table.slot);
    if (GameApp* app = GameApp::Get())
        app->RemoveFont(kPlayFont);
}

// An index other than 1 yields the ogre, so an unexpected value still names a usable kind.
const char* HoloBoardScene::KindName(int32_t index)
{
    return kKinds[index == 1 ? 1 : 0];
}

// An empty source restores RandomInRange, so m_random can be called without a test. Callers here
// rely on an exclusive upper bound: m_random(0, 4) is used directly as an index into four entries.
void HoloBoardScene::SetRandomSource(RandomSource source)
{
    m_random = source ? std::move(source) : RandomSource(RandomInRange);
}

// The kinds are stored at 1 and 2 to match the side numbers. They take effect when a big board
// next loads its piece sets, so Play calls this before LoadBoard.
void HoloBoardScene::SetSideKinds(std::string sideOne, std::string sideTwo)
{
    m_kinds[1] = std::move(sideOne);
    m_kinds[2] = std::move(sideTwo);
}

// Takes ownership of the board. The old view and board go first, and the new board is given the
// scene's own m_counters, which FrameTick reads to detect repeated positions or moves.
void HoloBoardScene::SetBoard(std::unique_ptr<HoloBoard> board)
{
    DeleteBoard();
    m_board = std::move(board);
    if (m_board) {
        m_board->SetTurnCounters(&m_counters);
        NewView();
    }
}

// The view was built on the raw board pointer, so it is removed before the board is destroyed.
// Resetting m_loadedBoard makes the next LoadBoard do its work even for the same number.
void HoloBoardScene::DeleteBoard()
{
    if (m_view && GetAnimator())
        GetAnimator()->RemoveSprite(m_view, true);
    m_view = nullptr;
    m_board.reset();
    m_loadedBoard = kNoBoard;
}

// Replaces the view for the present board. Without an animator m_view stays null, so users of it
// must test it.
void HoloBoardScene::NewView()
{
    if (m_view && GetAnimator())
        GetAnimator()->RemoveSprite(m_view, true);
    m_view = nullptr;
    if (!m_board || !GetAnimator())
        return;
    m_view = new HoloBoardView(m_board.get());
    GetAnimator()->AddSprite(m_view, true);
}

// The size is chosen only when no board exists; an existing board just parses the new grid and
// keeps its size and decorations. To change between the small preview and the big playing board,
// call DeleteBoard first, as Play and Stop do.
void HoloBoardScene::LoadBoard(int32_t number, bool big)
{
    m_counters = HoloTurnCounters();
    // The turn counters above are reset even when the same board is asked for again and nothing
    // else is done.
    if (number == m_loadedBoard)
        return;
    char grid[32];
    std::snprintf(grid, sizeof grid, "board%02d.txt", static_cast<int>(number));
    if (m_board) {
        m_board->ParseGrid(grid);
        NewView();
    } else if (big) {
        SetBoard(std::make_unique<HoloBoard>(grid, kBigDecorations, this));
        m_board->LoadPieceSets(m_kinds[1].c_str(), m_kinds[2].c_str());
        m_board->PlaceStartPieces();
    } else {
        SetBoard(std::make_unique<HoloBoard>(grid, kSmallDecorations, this));
    }
    // Must come after SetBoard, whose DeleteBoard call resets the number to kNoBoard.
    m_loadedBoard = number;
    if (GetAnimator())
        GetAnimator()->Invalidate(Rect(0, 0, 640, 480), Animator::kAllPages);
}

// Groska's move is chosen now but carried out later, when the scheduled message reaches
// HandleEvent. The chosen piece is marked at once, so the player can see what is about to move.
void HoloBoardScene::ScheduleOpponentMove(int32_t type, int32_t from, int32_t to)
{
    // The random part is 0 to 10, which gives a delay of 1.0 to 2.0 seconds; a draw of 4 gives (10
    // + 4) * 0.1 = 1.4.
    const double delay = (10 + m_random(0, 11)) * 0.1;
    EventMessage message(type, from, to);
    message.target = this;
    message.sender = this;
    if (Scheduler* scheduler = GetAppScheduler())
        m_pendingMove = scheduler->AddTask(delay, 1, message, this);
    m_pendingFrom = from;
    m_pendingTo = to;
    m_board->MarkCell(from, false);
    // The moving state is set before the piece moves. It keeps FrameTick from choosing a second
    // move and makes Click reject the player during the delay.
    m_state = type == kMsgOpponentJump ? kJumping : kSliding;
}

// Level 0 moves at random. Levels 1 and 2 search for a slide, but leave the choice to
// MoveOpponentRandom when a jump is available.
void HoloBoardScene::MoveOpponent()
{
    if (!m_board)
        return;
    const int32_t side = m_currentSide;
    // Cells not held by the moving side grow one older each time Groska chooses a move.
    for (int32_t i = 0; i < m_board->CellCount(); ++i) {
        if (m_board->Cell(i).side != side)
            ++m_board->Cell(i).age;
    }
    const int32_t level = Level();
    if (level == 0) {
        MoveOpponentRandom();
        return;
    }
    if (level != 1 && level != 2)
        return;
    // A jump must be taken when there is one, so the slide search would have nothing legal to
    // offer.
    if (m_board->HasJump(side)) {
        MoveOpponentRandom();
        return;
    }
    g_opponentCountdown = kCountdownAfterSearch;
    std::vector<int32_t> sources, targets;
    BuildRandomOrders(m_board->CellCount(), sources, targets, m_random);
    const HoloChoice best = ChooseOpponentSlide(*m_board, side, level, sources, targets);
    if (best.from < 0)
        return;
    // The chosen cell's age is set back below zero, much further at level 2, before the move is
    // scheduled.
    m_board->Cell(best.from).age = level == 1 ? -1 : -100;
    ScheduleOpponentMove(kMsgOpponentSlide, best.from, best.to);
}

// Walks the cells in the orders BuildRandomOrders fills in and takes the first legal pair. If the
// side has a jump anywhere, slides are not considered at all.
void HoloBoardScene::MoveOpponentRandom()
{
    if (!m_board)
        return;
    const int32_t side = m_currentSide;
    std::vector<int32_t> sources, targets;
    BuildRandomOrders(m_board->CellCount(), sources, targets, m_random);
    g_opponentCountdown = kCountdownAfterSearch;
    const bool jump = m_board->HasJump(side);
    for (int32_t s : sources) {
        if (m_board->Cell(s).side != side || !(jump ? m_board->CanJump(s) : m_board->CanSlide(s)))
            continue;
        for (int32_t t : targets) {
            if (jump ? m_board->IsLegalJump(s, t) : m_board->IsLegalSlide(s, t)) {
                ScheduleOpponentMove(jump ? kMsgOpponentJump : kMsgOpponentSlide, s, t);
                return;
            }
        }
    }
}

// Continues a multi-jump with the piece in m_selectedCell, which OnArrival left there. It jumps
// straight away instead of scheduling a message, and uses its own countdown before the next step.
void HoloBoardScene::MoveOpponentJump()
{
    if (!m_board)
        return;
    g_opponentCountdown = kCountdownAfterJump;
    std::vector<int32_t> sources, targets;
    BuildRandomOrders(m_board->CellCount(), sources, targets, m_random);
    for (int32_t t : targets) {
        if (!m_board->IsLegalJump(m_selectedCell, t))
            continue;
        m_board->ShowMovePath(m_selectedCell, t);
        m_board->Jump(m_selectedCell, t);
        m_state = kJumping;
        return;
    }
}

// A name with a dot is treated as a list and other names as a single voice line. The gesture in
// action is used for single lines only; for a list it is ignored.
void HoloBoardScene::Say(const std::string& what, const char* action)
{
    m_said.push_back(what);
    // Single lines are voice ids; lists (".txt", ".str") are Groska's line lists.
    if (what.find('.') != std::string::npos) {
        SayList(what.c_str());
    } else if (m_groska) {
        const String gesture(action ? action : "");
        m_groska->Say(String(what.c_str()), action ? &gesture : nullptr, true, kCaptionScene);
    }
}

// Safe to call with nothing pending, because 0 stands for no task. The id is cleared so a finished
// or removed task isn't removed again.
void HoloBoardScene::CancelOpponentMove()
{
    if (m_pendingMove != 0) {
        if (Scheduler* scheduler = GetAppScheduler())
            scheduler->RemoveTask(m_pendingMove);
        m_pendingMove = 0;
    }
}

// In a one-player game both colours derive from the player's choice: choice 3 gives 19 for side 1
// and 67 for side 2. With two players each side uses its own choice plus 16.
int32_t HoloBoardScene::SideColour(int32_t side) const
{
    GameApp* app = GameApp::Get();
    if (!app)
        return 16;
    if (app->IsOnePlayer())
        return app->ColourChoice(0) + (side == 2 ? 64 : 16);
    return app->ColourChoice(side == 2 ? 1 : 0) + 16;
}

bool HoloBoardScene::SideCanMove(int32_t side) const
{
    // A slide is legal only when the side has no jump, so a jump or a slidable piece
    // is a legal move.
    return m_board && (m_board->HasJump(side) || m_board->CountSliders(side) > 0);
}

// Labels count from 0 and sides from 1. Stop passes side 0, which reaches the control scene as -1.
void HoloBoardScene::GlowLabel(int32_t side)
{
    if (GameApp* app = GameApp::Get()) {
        if (auto* control = dynamic_cast<ControlScene*>(app->GetControlScene()))
            control->LayoutPlayerLabels(side - 1);
    }
}

// The shared step for a change of turn: it sets m_currentSide, which the colour, the move checks
// and FrameTick depend on. It leaves m_state alone, so the caller sets that.
void HoloBoardScene::ShowTurn(int32_t side)
{
    m_currentSide = side;
    GlowLabel(side);
    if (side == 1)
        PlayHoloSound("holo_yourTurn_01", 4);
    else if (side == 2)
        PlayHoloSound("holo_groskasTurn", 4);
    ShowRims(side);
    if (m_view)
        m_view->TintForPlayer(SideColour(side));
}

// Works during setup only; a running game keeps its board.
void HoloBoardScene::ChooseBoard(int32_t step)
{
    if (m_state != kSetup || m_boardNumbers.empty())
        return;
    const int32_t count = static_cast<int32_t>(m_boardNumbers.size());
    // The second remainder keeps the index in range when stepping back. With 5 boards, 0 - 1 gives
    // -1, then -1 + 5 = 4, the last one.
    m_boardChoice = ((m_boardChoice + step) % count + count) % count;
    PlayHoloSound("holo_boardSelect_02", 0);
    LoadBoard(m_boardNumbers[static_cast<size_t>(m_boardChoice)], false);
}

// The view wears a fixed tint while all moves are shown, and gets the current side's colour back
// afterwards. The flag changes even with no board or view to draw on.
void HoloBoardScene::SetShowMoves(bool on)
{
    m_showMoves = on;
    if (!m_board || !m_view)
        return;
    if (on) {
        m_view->TintForPlayer(47);
        m_board->ShowAllMoves(m_currentSide);
    } else {
        m_view->ClearPaths();
        m_view->TintForPlayer(SideColour(m_currentSide));
    }
}

// m_tutorialTask holds the latest task only, and that is the one InterruptSequence can remove.
void HoloBoardScene::Schedule(int32_t type, double seconds, uint16_t repeats, intptr_t p1, intptr_t p2)
{
    EventMessage message(type, p1, p2);
    message.target = this;
    message.sender = this;
    if (Scheduler* scheduler = GetAppScheduler())
        m_tutorialTask = scheduler->AddTask(seconds, repeats, message, this);
}

// A running game is stopped first. Stop sets kSetup, so kTutorial has to be set after it.
void HoloBoardScene::StartSequence()
{
    if (m_state != kSetup)
        Stop();
    BlockInput();
    m_state = kTutorial;
    if (GameApp* app = GameApp::Get())
        app->HideCursor();
    SayList(OnePlayer() ? "HO_TU_SP_Script.str" : "HO_TU_TP_Script.str");
}

// Undoes what StartSequence and the cues set up: input, cursor, speech, the scheduled step and the
// demonstration board. It can be called when no tutorial is running.
void HoloBoardScene::InterruptSequence()
{
    RemoveBackground();
    UnblockInput();
    if (GameApp* app = GameApp::Get())
        app->ShowCursor();
    if (m_groska)
        m_groska->StopTalking();
    if (m_tutorialTask != 0) {
        if (Scheduler* scheduler = GetAppScheduler())
            scheduler->RemoveTask(m_tutorialTask);
        m_tutorialTask = 0;
    }
    if (m_state != kSetup)
        Stop();
}

// A param1 of -1 tells of a line's start and -2 of its end. It returns false in both cases, so the
// message isn't claimed.
bool HoloBoardScene::OnVoiceEvent(const EventMessage& message)
{
    // The sound is gone by the time its end is told: its name is kept from its start.
    if (message.param1 == -1) {
        const auto* sound = reinterpret_cast<const SoundFkt*>(message.param2);
        m_lineName = sound && sound->GetName() ? sound->GetName() : "";
        TutorialCue(m_lineName.c_str(), true);
    } else if (message.param1 == -2 && !m_lineName.empty()) {
        // The name is taken out and cleared before the cue runs, because a cue may start another
        // line that stores its own name. A second end message then finds it empty and does
        // nothing.
        const std::string name = std::move(m_lineName);
        m_lineName.clear();
        TutorialCue(name.c_str(), false);
    }
    return false;
}

// Ties the demonstration to Groska's speech: a few lines act at their start or end, and others
// pass through without effect. Steps that need time call HoldLines, and a scheduled message later
// releases him through ResumeLines.
void HoloBoardScene::TutorialCue(const char* voiceName, bool start)
{
    // The first seven characters of the line's name, in any case.
    auto is = [voiceName](const char* cue) {
        // A suffix is ignored, so GRHT037a matches GRHT037, while a name shorter than seven
        // characters fails at its terminating zero.
        for (int i = 0; i < 7; ++i) {
            if (voiceName[i] == 0 || std::tolower(static_cast<unsigned char>(voiceName[i])) !=
                                         std::tolower(static_cast<unsigned char>(cue[i])))
                return false;
        }
        return true;
    };
    if (start) {
        if (is("GRHT037") && m_board) {
            ShowTurn(1);
            // Looks for side 1's first legal jump and shows its path while the line is spoken; the
            // jump itself follows when the line ends. If there is none, both cells stay -1 and no
            // path is shown.
            m_demoFrom = m_demoTo = -1;
            for (int32_t f = 0; f < m_board->CellCount() && m_demoFrom < 0; ++f) {
                if (m_board->Cell(f).side != 1 || !m_board->CanJump(f))
                    continue;
                for (int32_t t = 0; t < m_board->CellCount(); ++t) {
                    if (m_board->IsLegalJump(f, t)) {
                        m_demoFrom = f;
                        m_demoTo = t;
                        break;
                    }
                }
            }
            if (m_demoFrom >= 0)
                m_board->ShowMovePath(m_demoFrom, m_demoTo);
        }
        return;
    }
    if (is("GRHT012")) {
        ShowSetup(false);
        DeleteBoard();
        m_currentSide = 1;
        m_captures = 0;
        // This state lets FrameTick animate the board, which it would not do in kTutorial. It also
        // isn't one of the states in which Groska moves, so he doesn't start playing when
        // ShowTurn(2) makes it his turn.
        m_state = kSlideSelected;
        RemovePreviews();
        if (!m_boardNumbers.empty())
            LoadBoard(m_boardNumbers[0], true);
        if (m_board)
            m_board->ClearPaths();
    } else if (is("GRHT024")) {
        ShowTurn(2);
    } else if (is("GRHT042") || is("GRHC006")) {
        HandleEvent(EventMessage(kMsgControlCommand, kCmdPlay));
    } else if (is("GRHT021")) {
        AskTutorial();
    } else if (is("GRHT028") && m_board) {
        // Groska waits with his next line until the tour has gone round.
        m_tourCounter = 0;
        // One tick for each piece of side 2 that can slide, plus a last one to pick the
        // demonstration move. Three such pieces give four ticks, half a second apart.
        Schedule(kMsgTourStep, 0.5, static_cast<uint16_t>(m_board->CountSliders(2) + 1));
        if (m_groska)
            m_groska->HoldLines();
    } else if (is("GRHT034")) {
        if (m_groska) {
            m_groska->PlaySequence("Gesture", false, 0);
            m_groska->HoldLines();
        }
        Schedule(kMsgDemoSlide, 0.5, 1, m_demoFrom, m_demoTo);
    } else if (is("GRHT037") && m_board && m_board->IsLegalJump(m_demoFrom, m_demoTo)) {
        m_board->Jump(m_demoFrom, m_demoTo);
        Schedule(kMsgGoOn, 2.0, 1);
        if (m_groska)
            m_groska->HoldLines();
    } else if (is("GRHO086") || is("GRHO088")) {
        OfferDraw();
    } else if (is("GRHT016")) {
        InterruptSequence();
    }
}

// Gives cursor and input back before asking, since the player needs both to answer.
void HoloBoardScene::AskTutorial()
{
    if (GameApp* app = GameApp::Get())
        app->ShowCursor();
    UnblockInput();
    if (Ask(kTutorialQuestion))
        PostToSelf(this, kMsgStartTutorial);
}

void HoloBoardScene::OfferDraw()
{
    // Only a game under way can end in a draw.
    if (!m_board || m_state == kSetup || m_state == kGameOver || m_state == kTutorial)
        return;
    if (!Ask(kDrawQuestion))
        return;
    // Each side keeps its captures, without a bonus.
    if (GameApp* app = GameApp::Get()) {
        // CapturedCount(side) counts the pieces that side has lost, so side 1's losses are
        // credited to side 2 and the other way round.
        app->AddCredits(m_secondSlot, m_board->CapturedCount(1));
        app->AddCredits(0, m_board->CapturedCount(2));
    }
    // The play command is a toggle. As the game is still under way here, it stops it and returns
    // to setup.
    EventMessage stop(kMsgControlCommand, kCmdPlay);
    stop.target = this;
    if (EventManager* events = GetAppEventManager())
        events->Post(stop, this);
}

// Does nothing unless Groska is holding his lines, so it may be called more than once.
void HoloBoardScene::ResumeLines()
{
    if (m_groska && m_groska->IsHoldingLines())
        m_groska->SayLines(nullptr, false);
}

// A changed level ends the running game, since the opponent and the bonus both depend on it. An
// unchanged level lets the game go on.
void HoloBoardScene::AfterOptions(int32_t levelBefore)
{
    if (m_state != kSetup && Level() != levelBefore)
        Stop();
}

void HoloBoardScene::PlayOrStop()
{
    if (m_state == kSetup)
        Play();
    else
        Stop();
}

// Replaces the small preview with the big board and gives side 2 the first turn, which in a
// one-player game is Groska's.
void HoloBoardScene::Play()
{
    PlayHoloSound("holo_beginPlay", 0);
    ShowSetup(false);
    // LoadBoard builds a big board only when none exists, so the preview has to go first.
    DeleteBoard();
    // Against Groska the kinds always differ: if the player has kind 1, he gets (1 + 1) % 2 = 0.
    if (OnePlayer())
        m_kindIndex[2] = (m_kindIndex[1] + 1) % 2;
    SetSideKinds(KindName(m_kindIndex[1]), KindName(m_kindIndex[2]));
    RemovePreviews();
    m_captures = 0;
    m_selectedCell = -1;
    m_state = kAwaitSelection;
    const int32_t number = m_boardNumbers.empty() ? 0 : m_boardNumbers[static_cast<size_t>(m_boardChoice)];
    LoadBoard(number, true);
    ShowTurn(2);
    if (m_board)
        m_board->ClearPaths();
    // A side that cannot move at the start loses at once.
    if (m_board && !SideCanMove(2))
        EndGame(1);
}

// Returns to setup from any state, with the first board shown as the preview and m_boardChoice in
// step with it.
void HoloBoardScene::Stop()
{
    // A move still scheduled would otherwise be carried out on the preview board, since its
    // handler checks only that a board exists.
    CancelOpponentMove();
    DeleteBoard();
    m_boardChoice = 0;
    if (!m_boardNumbers.empty())
        LoadBoard(m_boardNumbers[0], false);
    m_currentSide = 0;
    ShowRims(0);
    GlowLabel(0);
    m_selectedCell = -1;
    m_state = kSetup;
    m_captures = 0;
    ShowSetup(true);
    ShowPiecePreviews();
}

// Returns -1 when no cell is hit. A piece counts as part of its cell even where it stands out
// beyond the cell's rectangle; when cells overlap, the lowest index wins.
int32_t HoloBoardScene::CellAt(Point point) const
{
    if (!m_board)
        return -1;
    for (int32_t i = 0; i < m_board->CellCount(); ++i) {
        const HoloCell& cell = m_board->Cell(i);
        if (PointInRect(point, cell.rect) || (cell.sprite && cell.sprite->HitTest(point)))
            return i;
    }
    return -1;
}

bool HoloBoardScene::HitTest(Point point)
{
    return CellAt(point) >= 0;
}

// Leaves the click unhandled while input is blocked, as during the tutorial. Otherwise it is
// consumed even if Click ignores it.
bool HoloBoardScene::MouseDown(Point point, int16_t, uint16_t, int16_t)
{
    if (IsInputBlocked())
        return false;
    Click(point);
    return true;
}

void HoloBoardScene::Click(Point point)
{
    // Tested before the turn, so the player hears the refusal during Groska's delayed move too,
    // and not only while a piece is gliding.
    if (m_state == kSliding || m_state == kJumping) {
        PlayHoloSound("holo_illegalMove", 3);
        return;
    }
    if (OnePlayer() && m_currentSide == 2)
        return;
    if (m_state != kAwaitSelection && m_state != kSlideSelected && m_state != kJumpSelected)
        return;
    const int32_t cell = CellAt(point);
    // A click anywhere it is accepted turns the move display off, even one that misses the cells.
    if (m_showMoves)
        SetShowMoves(false);
    // Every cell of the board takes clicks, however many the board holds.
    if (cell < 0)
        return;
    ClickCell(cell);
}

// On refusal m_state stays as it was, which IllegalClick uses to tell whether the click picked
// another piece. A cell of the other side, or an empty one, is ignored silently; an own piece that
// can't move gets a spoken line.
void HoloBoardScene::SelectionClick(int32_t cell)
{
    const HoloCell& c = m_board->Cell(cell);
    if (c.side != m_currentSide)
        return;
    const bool jump = m_board->CanJump(cell);
    if (!jump && !m_board->CanSlide(cell)) {
        Say("GRHO066");
        return;
    }
    PlayHoloSound("holo_pieceSelected", 0);
    if (HoloPieceSprite* sprite = m_board->Sprite(cell))
        sprite->ToggleSelected();
    m_selectedCell = cell;
    m_state = jump ? kJumpSelected : kSlideSelected;
    m_board->MarkSelected(cell);
}

// The first wrong click brings a general reminder, and later ones say whether one or several
// pieces can jump. With no jump available he says nothing. The two-player wording is used only
// when anyPlayerMode is true and two people are playing.
void HoloBoardScene::MustJumpLines(bool anyPlayerMode)
{
    const int32_t jumpers = m_board->CountJumpers(m_currentSide);
    const bool two = anyPlayerMode && !OnePlayer();
    if (m_board->WrongClicks() > 1) {
        if (jumpers > 1)
            Say(two ? "HO_TP_IG_MustJumpMutli.str" : "HO_SP_IG_MustJumpMutli.str");
        else if (jumpers == 1)
            Say(two ? "HO_TP_IG_MustJumpOne.str" : "HO_SP_IG_MustJumpOne.str");
    } else if (jumpers > 0) {
        Say("HO_SP_IG_MustJumpPrep.str");
    }
}

// Drops the selection and then tries the same click as a new one, so clicking another movable
// piece switches to it without the refusal sound. It still counts as a wrong click.
void HoloBoardScene::IllegalClick(int32_t cell)
{
    // The highlight is toggled off while m_selectedCell still names the piece; the lines below
    // clear it.
    if (HoloPieceSprite* sprite = m_board->Sprite(m_selectedCell); sprite && sprite->IsSelected())
        sprite->ToggleSelected();
    m_state = kAwaitSelection;
    m_captures = 0;
    m_selectedCell = -1;
    m_board->ClearPaths();
    m_board->CountWrongClick();
    SelectionClick(cell);
    if (m_state != kAwaitSelection)
        return;
    PlayHoloSound("holo_illegalMove", 3);
    MustJumpLines(false);
}

// Handles a click according to what is selected. A legal move starts here and is completed by
// OnArrival, so the turn doesn't pass yet.
void HoloBoardScene::ClickCell(int32_t cell)
{
    switch (m_state) {
    case kAwaitSelection:
        SelectionClick(cell);
        break;
    case kSlideSelected:
        if (!m_board->IsLegalSlide(m_selectedCell, cell)) {
            IllegalClick(cell);
            break;
        }
        PlayHoloSound("holo_destinationSquare", 0);
        m_board->ShowMovePath(m_selectedCell, cell);
        m_board->Slide(m_selectedCell, cell);
        // The piece is looked up under its destination, because Slide has already moved it there
        // on the board.
        if (HoloPieceSprite* sprite = m_board->Sprite(cell))
            sprite->ToggleSelected();
        m_state = kSliding;
        break;
    case kJumpSelected:
        if (m_board->IsLegalJump(m_selectedCell, cell)) {
            PlayHoloSound("holo_destinationSquare", 0);
            // Counted before ReactToJump, which picks its remark by this number; the count also
            // marks that a multi-jump has begun.
            ++m_captures;
            m_board->ShowMovePath(m_selectedCell, cell);
            m_board->Jump(m_selectedCell, cell);
            if (HoloPieceSprite* sprite = m_board->Sprite(cell))
                sprite->ToggleSelected();
            // ReactToJump asks whether the piece can jump again from its new cell, so this has to
            // be updated first.
            m_selectedCell = cell;
            m_state = kJumping;
            ReactToJump();
        } else if (m_captures > 0) {
            // In the middle of a multi-jump the same piece must go on.
            m_board->CountWrongClick();
            MustJumpLines(true);
        } else {
            IllegalClick(cell);
        }
        break;
    default:
        break;
    }
}

// Comments on the player's jump. If the chain is over, one player gets a line from a list, and two
// players get a remark about one time in four. If it can go on, the first and second captures have
// their own lines and further ones pass in silence.
void HoloBoardScene::ReactToJump()
{
    // With one side wiped out he keeps quiet, since OnArrival is about to end the game.
    if (m_board->PieceCount(1) == 0 || m_board->PieceCount(2) == 0)
        return;
    const bool again = m_board->CanJump(m_selectedCell);
    if (!again) {
        if (OnePlayer())
            Say("HO_PlayerTakePiece.txt");
        else if (m_random(0, 4) == 0)
            Say("GRHO002");
        return;
    }
    static constexpr const char* kFirst[4] = {"GRHO010", "GRHO010a", "GRHO015", "GRHO015a"};
    static constexpr const char* kSecond[3] = {"GRHO012", "GRHO012a", "GRHO110a"};
    static constexpr const char* kGestures[4] = {nullptr, "Gesture", "Pound Right Arm", "Pound Left Arm"};
    // The line and the gesture are drawn separately. The first gesture entry is null, so about one
    // time in four he speaks without one.
    if (m_captures == 1) {
        const char* line = kFirst[m_random(0, 4)];
        Say(line, kGestures[m_random(0, 4)]);
    } else if (m_captures == 2) {
        Say(kSecond[m_random(0, 3)], "Pound Both Arms");
    }
}

// Completes a move when the piece has finished gliding. Arrivals after the game has ended or been
// stopped are ignored.
void HoloBoardScene::OnArrival(int32_t cell)
{
    if (m_state == kSetup || m_state == kGameOver || !m_board)
        return;
    const bool jumped = m_state == kJumping;
    m_board->SettlePiece(cell, jumped);
    if (m_board->PieceCount(1) == 0 || m_board->PieceCount(2) == 0) {
        EndGame(m_board->PieceCount(1) > 0 ? 1 : 2);
        return;
    }
    // The same side goes on with the same piece and m_captures is kept. On Groska's turn this
    // state makes FrameTick call MoveOpponentJump; for a player it limits ClickCell to jumps.
    if (jumped && m_board->CanJump(cell)) {
        m_state = kJumpSelected;
        m_selectedCell = cell;
        m_board->MarkSelected(cell);
        return;
    }
    if (HoloPieceSprite* sprite = m_board->Sprite(cell); sprite && sprite->IsSelected())
        sprite->ToggleSelected();
    PassTurn();
}

// Clears the selection and capture count before handing over. If the next side is stuck, the side
// that has just moved wins.
void HoloBoardScene::PassTurn()
{
    m_state = kAwaitSelection;
    m_captures = 0;
    m_selectedCell = -1;
    const int32_t next = OtherSide(m_currentSide);
    ShowTurn(next);
    m_board->ClearPaths();
    // A side left without a legal move loses, as when its last piece is taken.
    if (!SideCanMove(next))
        EndGame(OtherSide(next));
}

// Pays the winner and starts the victory display; the return to setup follows when FrameTick has
// counted g_opponentCountdown down to 0. It needs a board, which its callers have checked.
void HoloBoardScene::EndGame(int32_t winner)
{
    const int32_t level = Level();
    // At level 1, a winner who took 12 pieces gets 12 + 100 = 112 credits. A level outside 0 to 2
    // adds no bonus.
    const int32_t bonus = level >= 0 && level <= 2 ? kBonus[level] : 0;
    if (GameApp* app = GameApp::Get()) {
        if (winner == 1)
            app->AddCredits(0, m_board->CapturedCount(2) + bonus);
        else
            app->AddCredits(m_secondSlot, m_board->CapturedCount(1) + bonus);
    }
    m_state = kGameOver;
    g_opponentCountdown = kCountdownAfterGame;
    m_board->ClearPaths();
    PieceAnimationSet* set = m_board->PieceSet(winner);
    // Falls back to the kind's name when no piece set is loaded; rfind with position 0 tests
    // whether it begins with "ogre".
    const bool ogre = set ? set->IsOgre() : m_kinds[winner].rfind("ogre", 0) == 0;
    const bool one = m_board->PieceCount(winner) == 1;
    PlayHoloSound(ogre ? (one ? "holo_strider_cheer_01" : "holo_strider_victory_lp")
                       : (one ? "holo_slug_cheer_04" : "holo_slug_victory_lp"),
                  kGameOverSound);
    m_board->PlayVictory();
}

// Keeps Groska's face alive on each unpaused frame, in setup as well as in play.
void HoloBoardScene::GroskaIdles()
{
    if (!m_groska)
        return;
    // His face changes only between his lines, so a line's mouth is never cut short.
    const bool talking = m_groska->IsTalking();
    if (m_board && !talking) {
        const int32_t one = m_board->PieceCount(1), two = m_board->PieceCount(2);
        // His eyes turn evil when side 1 leads in pieces and neutral when it trails. On a tie they
        // stay as they are, and m_eyesEvil keeps a sequence from being replayed on every frame.
        if (one > two && !m_eyesEvil) {
            m_eyesEvil = true;
            m_groska->PlaySequence("MakeEyesEvil", false, 0);
        } else if (one < two && m_eyesEvil) {
            m_eyesEvil = false;
            m_groska->PlaySequence("MakeEyesNeutral", false, 0);
        }
    }
    if (g_blinkTimer > 0 && --g_blinkTimer > 0)
        return;
    // A blink that falls due while he talks or the tutorial state is on is dropped, but the timer
    // below is still set again.
    if (g_blinkTimer == 0 && !talking && m_state != kTutorial)
        m_groska->PlaySequence(m_eyesEvil ? "BlinkEvil" : "Blink", false, 0);
    // The next blink is 60 to 120 frames away. Starting from 0, the first one comes at once.
    g_blinkTimer = 60 + m_random(0, 61);
}

// He squints about half the time when his eyes are evil. The varied gestures need a real choice of
// moves; with one slidable piece or none he just taps.
void HoloBoardScene::GestureWhileThinking()
{
    if (!m_groska || !m_board)
        return;
    if (m_eyesEvil && m_random(0, 2) == 0)
        m_groska->PlaySequence("Squint", false, 0);
    static constexpr const char* kThinking[3] = {"Scratch", "Tap Right Hand", "Tap Left Hand"};
    m_groska->PlaySequence(m_board->CountSliders(2) > 1 ? kThinking[m_random(0, 3)] : "Tap Right Hand", false, 0);
}

// The result is announced before the stop command, because stopping deletes the board whose pieces
// are counted here.
void HoloBoardScene::RunEndOfGame()
{
    FadeHoloSound(kGameOverSound);
    if (OnePlayer())
        Say(m_board->PieceCount(1) == 0 ? "HO_GroskaWinsGame.txt" : "HO_PlayerWinsGame.txt");
    // In kGameOver the toggle means stop. Send is used here, with a direct call to HandleEvent as
    // the fallback, so the scene returns to setup even without an event manager.
    EventMessage stop(kMsgControlCommand, kCmdPlay);
    stop.target = this;
    if (EventManager* events = GetAppEventManager())
        events->Send(stop, this);
    else
        HandleEvent(stop);
}

// The order matters: pauses come first, then Groska's face, then the board's animation, and last
// the countdown to his move.
void HoloBoardScene::FrameTick()
{
    // Help mode and a stopped animator freeze everything, the countdowns included.
    if (GameApp* app = GameApp::Get(); app && app->IsHelpMode())
        return;
    if (GetAnimator() && GetAnimator()->StopCount() > 0)
        return;
    GroskaIdles();
    if (m_state == kSetup || m_state == kTutorial || !m_board)
        return;
    m_board->Tick();
    if (m_state == kGameOver) {
        if (g_opponentCountdown > 0 && --g_opponentCountdown == 0)
            RunEndOfGame();
        return;
    }
    if (!OnePlayer() || m_currentSide != 2 || (m_state != kAwaitSelection && m_state != kJumpSelected))
        return;
    // When the wait is over he either continues a multi-jump or chooses a new move. The functions
    // that move him set the countdown again.
    if (g_opponentCountdown <= 0) {
        if (m_state == kJumpSelected)
            MoveOpponentJump();
        else
            MoveOpponent();
        // Reached when a counter gets to ten. Both are set back to 0, so the remark isn't repeated
        // on the following turns.
        if (m_counters.repeat[1] > 9 || m_counters.repeat[2] > 9) {
            m_counters.repeat[1] = m_counters.repeat[2] = 0;
            Say("HO_TimeForADraw.txt");
        }
        return;
    }
    // The wait doesn't run while someone is speaking, so he finishes his line before he moves.
    if (IsVoicePlaying(kVoiceId) || (m_groska && m_groska->IsTalking()))
        return;
    // True only on the first counted frame, since the value drops right after; he therefore
    // gestures once per wait.
    if (g_opponentCountdown == kCountdownAfterSearch)
        GestureWhileThinking();
    --g_opponentCountdown;
}

// The base class sees each message first. Here the return value tells whether the message was
// recognised, even when the present state makes it do nothing.
bool HoloBoardScene::HandleEvent(const EventMessage& message)
{
    if (GameSceneStandIn::HandleEvent(message))
        return true;
    switch (message.type) {
    case kMsgControlCommand:
        switch (message.param1) {
        case 8500: case 8501: case 8502: case 8503:
            // 8500 and 8501 step side 1 forward and back, 8502 and 8503 do the same for side 2. An
            // even number means forward.
            if (m_state == kSetup)
                StepKind(message.param1 < 8502 ? 1 : 2, message.param1 % 2 == 0 ? 1 : -1);
            return true;
        case 8504: case 8505:
            ChooseBoard(message.param1 == 8504 ? -1 : 1);
            return true;
        case 8506:
            SetShowMoves(!m_showMoves);
            return true;
        case kCmdPlay:
            PlayOrStop();
            return true;
        default:
            return false;
        }
    case kMsgDifficultyButton: {
        // Read before the dialog runs, so AfterOptions can tell whether the level has changed.
        const int32_t before = Level();
        OptionsScene options(OptionsScene::kLayer, kOptionsKind);
        options.Run();
        // The dialog keeps the level in the player's record (one player) or in the
        // preferences (two players).
        if (GameApp* app = GameApp::Get()) {
            const size_t index = static_cast<size_t>(kSceneQuadrello / 1000);
            if (app->IsOnePlayer() && app->GetPlayerFile()) {
                UserRecord record;
                record.Read(*app->GetPlayerFile());
                SetLevel(record.levels[index]);
            } else if (!app->IsOnePlayer() && app->GetPreferences()) {
                SetLevel(app->GetPreferences()->levels[index]);
            }
        }
        AfterOptions(before);
        return true;
    }
    case HoloBoard::kMsgGlideEnd:
        OnArrival(static_cast<int32_t>(message.param2));
        return true;
    case HoloBoard::kMsgSettledJump:
        if (m_board && m_state != kGameOver)
            m_board->PlayCaptureSpecial(static_cast<int32_t>(message.param2));
        return true;
    case HoloBoard::kMsgSettledSlide:
        if (m_board && m_state != kGameOver) {
            const int32_t cell = static_cast<int32_t>(message.param2);
            // The highlight is read before the standing animation is set and put on the returned
            // sprite afterwards, so the selection survives the change.
            const bool selected = m_board->Sprite(cell) && m_board->Sprite(cell)->IsSelected();
            const HoloCell& c = m_board->Cell(cell);
            if (PieceAnimationSet* set = m_board->PieceSet(c.side)) {
                HoloPieceSprite* sprite = m_board->SetPieceAnimation(set->Animation(HoloBoard::kStand, c.facing), cell);
                if (sprite && selected)
                    sprite->ToggleSelected();
            }
        }
        return true;
    case HoloBoard::kMsgCaptured:
        if (m_board && m_board->CaptureEffect()) {
            HoloPieceSprite* effect = m_board->CaptureEffect();
            // Set before the fade begins, so that its end arrives as kMsgFadedOut, where the
            // sprite is removed.
            effect->NotifyMessage().type = HoloBoard::kMsgFadedOut;
            PlayHoloSound("holo_creatureDisappear_02", 9);
            effect->StartFading();
        }
        return true;
    case HoloBoard::kMsgFadedOut:
        if (m_board && m_board->CaptureEffect()) {
            if (GetAnimator())
                GetAnimator()->RemoveSprite(m_board->CaptureEffect(), true);
            // The board still points to the removed sprite until this call.
            m_board->ForgetCaptureEffect();
        }
        return true;
    case HoloBoard::kMsgBodyFall:
        PlayHoloSound(message.param1 != 0 ? "holo_strider_bodyfall_02" : "holo_slug_bodyfall_02",
                      message.param1 != 0 ? 7 : 8);
        if (m_board)
            m_board->ClearPendingFall();
        return true;
    case HoloBoard::kMsgSpecialEnd:
        return true;
    case kMsgTourStep:
        if (m_board) {
            // The list is rebuilt on every tick, and m_tourCounter picks the piece to mark this
            // time.
            std::vector<int32_t> sliders;
            for (int32_t c = 0; c < m_board->CellCount(); ++c)
                if (m_board->Cell(c).side == 2 && m_board->CanSlide(c))
                    sliders.push_back(c);
            const int32_t count = static_cast<int32_t>(sliders.size());
            // m_tour holds 32 cells, so pieces beyond that are not marked, and the random choice
            // below is limited in the same way.
            if (m_tourCounter < count && m_tourCounter < 32) {
                m_tour[m_tourCounter] = sliders[static_cast<size_t>(m_tourCounter)];
                m_board->MarkCell(m_tour[m_tourCounter], false);
            } else {
                m_board->ClearPaths();
                // Picks one of the marked pieces and stores its first legal slide in m_demoFrom
                // and m_demoTo, for the demonstration that a later line sets off. With no slidable
                // piece, -1 skips the search.
                const int32_t piece = count > 0 ? m_tour[m_random(0, std::min(count, 32))] : -1;
                for (int32_t t = 0; piece >= 0 && t < m_board->CellCount(); ++t) {
                    if (m_board->IsLegalSlide(piece, t)) {
                        m_demoFrom = piece;
                        m_demoTo = t;
                        m_board->ShowMovePath(piece, t);
                        break;
                    }
                }
                // The tour has gone round: Groska goes on with his lines.
                ResumeLines();
            }
            ++m_tourCounter;
        }
        return true;
    case kMsgDemoSlide:
        if (m_board && m_board->IsLegalSlide(static_cast<int32_t>(message.param1), static_cast<int32_t>(message.param2)))
            m_board->Slide(static_cast<int32_t>(message.param1), static_cast<int32_t>(message.param2));
        // Scheduled even if the slide wasn't legal; otherwise Groska would go on holding his
        // lines.
        Schedule(kMsgGoOn, 2.0, 1);
        return true;
    case kMsgGoOn:
        // The task has fired, so InterruptSequence has nothing left to remove.
        m_tutorialTask = 0;
        ResumeLines();
        return true;
    case kMsgStartTutorial:
        StartSequence();
        return true;
    case kMsgTutorialOffer:
        AskTutorial();
        return true;
    case kMsgOpponentSlide:
    case kMsgOpponentJump: {
        // The scheduled task has run. Clearing its id keeps CancelOpponentMove from removing a
        // task that is gone.
        m_pendingMove = 0;
        if (!m_board)
            return true;
        const int32_t from = static_cast<int32_t>(message.param1), to = static_cast<int32_t>(message.param2);
        m_board->ShowMovePath(from, to);
        if (message.type == kMsgOpponentSlide) {
            m_board->Slide(from, to);
            m_state = kSliding;
        } else {
            m_board->Jump(from, to);
            m_selectedCell = to;
            m_state = kJumping;
            if (m_board->PieceCount(1) == 0)
                Say("HO_GroskaWinsGame.txt");
        }
        return true;
    }
    default:
        return false;
    }
}

// Draws from back to front: background, table, the board's links, then the icons on top.
void HoloBoardScene::Draw(const DrawTarget& target, const Rect& clip)
{
    GameSceneStandIn::Draw(target, clip);
    if (m_background)
        m_background->Draw(target, clip);
    if (m_table)
        m_table->Draw(target, clip);
    if (m_board)
        m_board->DrawLinks(target, clip);
    DrawIcons(target, clip);
}
