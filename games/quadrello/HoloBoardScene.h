#pragma once

#include "engine/core/Geometry.h"
#include "engine/media/graphics/FrameImage.h"
#include "games/GameScenes.h"
#include "games/quadrello/HoloBoard.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DrawableImage;
class FadingStaticSprite;
class HoloBoardView;
class HoloPieceSprite;
class LineList;
class Puppet;
class StaticSprite;
class StdButton;

// The Quadrello scene: the set-up (board chooser), play and stop (command 8507), the
// clicks that select and move pieces, the turn flow, the end of a game with its
// credits, and Groska's moves.
class HoloBoardScene : public GameSceneStandIn {
public:
    enum HoloState : int32_t {
        kSetup = 0,
        kAwaitSelection = 1,
        kSlideSelected = 2,
        kSliding = 3,
        kJumpSelected = 4,
        kJumping = 6,
        kGameOver = 7,
        kTutorial = 8,
    };
    static constexpr int32_t kMsgOpponentSlide = 8007;
    static constexpr int32_t kMsgOpponentJump = 8008;
    static constexpr int32_t kCountdownAfterSearch = 20;
    static constexpr int32_t kCountdownAfterJump = 5;
    static constexpr int32_t kNoBoard = -1;
    static constexpr int32_t kCmdPlay = 8507;
    static constexpr int32_t kCountdownAfterGame = 40;
    // Clicks on cells are taken on every cell of a board.
    static constexpr int32_t kGameOverSound = 99;

    // random(lo, hi) in [lo, hi); the game's generator unless a test sets another.
    using RandomSource = std::function<int32_t(int32_t, int32_t)>;

    HoloBoardScene(int32_t layer, bool ownedByLayers, bool spare);
    ~HoloBoardScene() override;

    bool HandleEvent(const EventMessage& message) override;
    bool OnVoiceEvent(const EventMessage& message) override;
    // The help character's introduction: the first time in a run, then the short one.
    void HelperOn() override;
    // The help list for what lies under the point, said by the help character.
    bool HoverHelp(Point point) override;
    int32_t StatusPlacement() override { return 2; }
    // Every line first silences both voices, so no two lines overlap.
    SoundFkt* SayVoice(const char* voiceName, EventHandler* notify, bool caption, intptr_t placement) override;
    intptr_t CaptionPlacement() override { return 1; }

    // The yes/no question of the tutorial's offer (caption 125) and the draw (126):
    // true on Yes. A message dialog unless a test sets another.
    using Question = bool (*)(int32_t caption);
    static void SetQuestion(Question question);
    static constexpr int32_t kTutorialQuestion = 125;
    static constexpr int32_t kDrawQuestion = 126;
    static constexpr int32_t kMsgTutorialOffer = 20002;
    // Groska's mouth: three rows (how open) of four frames (how wide), the first closed.
    static constexpr int32_t kMouthTable[12] = {0, 1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9};
    void StartSequence() override;
    void InterruptSequence() override;
    // The tutorial's step on a cue: the start (marker -1) or end (-2) of a line whose
    // first seven characters name it, in any case.
    void TutorialCue(const char* voiceName, bool start);
    static constexpr int32_t kMsgTourStep = 8010;
    static constexpr int32_t kMsgDemoSlide = 8011;
    static constexpr int32_t kMsgGoOn = 8012;
    static constexpr int32_t kMsgStartTutorial = 8009;
    void FrameTick() override;
    void Draw(const DrawTarget& target, const Rect& clip) override;
    bool HitTest(Point point) override;
    bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount) override;

    // Play from the set-up, or stop a game (command 8507).
    void PlayOrStop();
    // A click at a point of the screen.
    void Click(Point point);
    // The first cell whose rectangle holds the point or whose piece shows there; -1.
    int32_t CellAt(Point point) const;
    // The side to move changes; a side without a legal move loses at once.
    void PassTurn();
    // After the options dialog: a game under way stops when the level changed.
    void AfterOptions(int32_t levelBefore);
    // The end of a game won by the side.
    void EndGame(int32_t winner);
    void SetShowMoves(bool on);
    bool ShowMoves() const { return m_showMoves; }
    int32_t CapturesThisTurn() const { return m_captures; }
    int32_t BoardChoice() const { return m_boardChoice; }
    void ChooseBoard(int32_t step);
    const std::vector<int32_t>& BoardNumbers() const { return m_boardNumbers; }
    HoloBoardView* View() const { return m_view; }
    // What Groska said or played, in order: voice ids and line list names.
    const std::vector<std::string>& Said() const { return m_said; }
    int32_t SecondSlot() const { return m_secondSlot; }
    int32_t KindIndex(int32_t side) const { return m_kindIndex[side == 2 ? 2 : 1]; }
    // Steps a side's kind (set-up arrows) and rebuilds the previews.
    void StepKind(int32_t side, int32_t step);
    StdButton* Button(int32_t id) const;
    bool RimShown(int32_t rim) const;
    Puppet* Groska() const { return m_groska.get(); }

    // Resets both sides' repeat counters and last destinations; a board other than the
    // loaded one is parsed into the model ("board%02d.txt"), or a new model is built
    // over the big decorations with both piece sets and pieces, or over the small ones.
    void LoadBoard(int32_t number, bool big);
    void SetBoard(std::unique_ptr<HoloBoard> board);
    void DeleteBoard();

    // Groska's choices for the current side (see HoloOpponent.h).
    void MoveOpponent();
    void MoveOpponentRandom();
    void MoveOpponentJump();

    HoloBoard* Board() const { return m_board.get(); }
    int32_t LoadedBoard() const { return m_loadedBoard; }
    HoloState State() const { return m_state; }
    void SetState(HoloState state) { m_state = state; }
    int32_t CurrentSide() const { return m_currentSide; }
    void SetCurrentSide(int32_t side) { m_currentSide = side; }
    int32_t SelectedCell() const { return m_selectedCell; }
    void SetSelectedCell(int32_t cell) { m_selectedCell = cell; }
    // The piece kinds ('PIEC' names) of side 1 and 2.
    void SetSideKinds(std::string sideOne, std::string sideTwo);
    const HoloTurnCounters& TurnCounters() const { return m_counters; }
    uint16_t PendingOpponentMove() const { return m_pendingMove; }
    // The move the last search scheduled (-1, -1 when none).
    int32_t PendingFrom() const { return m_pendingFrom; }
    int32_t PendingTo() const { return m_pendingTo; }
    void SetRandomSource(RandomSource source);

    // Shared by every Quadrello scene of a run.
    static int32_t OpponentCountdown();
    static void SetOpponentCountdown(int32_t frames);
    static int32_t BlinkTimer();
    // The next run starts afresh: the countdown at 20, the blink timer unarmed and
    // the long help introduction again.
    static void ResetRunState();
    bool EyesEvil() const { return m_eyesEvil; }

private:
    void ScheduleOpponentMove(int32_t type, int32_t from, int32_t to);
    void ClickCell(int32_t cell);
    void SelectionClick(int32_t cell);
    void IllegalClick(int32_t cell);
    void MustJumpLines(bool multiJump);
    void ReactToJump();
    void OnArrival(int32_t cell);
    void ShowTurn(int32_t side);
    // The control scene's label of the side glows (0: none).
    void GlowLabel(int32_t side);
    void Say(const std::string& what, const char* action = nullptr);
    // Groska's eyes by the piece counts, his blink and his gestures while he thinks.
    void GroskaIdles();
    void GestureWhileThinking();
    void AskTutorial();
    void OfferDraw();
    void ResumeLines();
    void RunEndOfGame();
    void Play();
    void Stop();
    void NewView();
    void CancelOpponentMove();
    bool SideCanMove(int32_t side) const;
    int32_t SideColour(int32_t side) const;

    HoloBoardView* m_view = nullptr;  // owned by the animator
    std::vector<int32_t> m_boardNumbers;
    int32_t m_boardChoice = 0;
    int32_t m_captures = 0;
    bool m_showMoves = false;
    int32_t m_secondSlot = 4;
    int32_t m_demoFrom = -1;
    int32_t m_demoTo = -1;
    int32_t m_tourCounter = 0;
    int32_t m_tour[32] = {};
    uint16_t m_tutorialTask = 0;
    std::string m_lineName;  // the line under way
    bool m_eyesEvil = false;
    bool m_hoveredCell = false;  // the first hover over a cell has been
    void Schedule(int32_t type, double seconds, uint16_t repeats, intptr_t p1 = 0, intptr_t p2 = 0);
    std::vector<std::string> m_said;

    // The set-up screen and the turn display.
    void BuildSetup();
    void ShowSetup(bool shown);
    void ShowPiecePreviews();
    void RemovePreviews();
    void ShowRims(int32_t side);
    void DrawIcons(const DrawTarget& target, const Rect& clip);
    void SayList(const char* name);
    // The piece kind ('PIEC' name) of a kind index: 0 the ogre, 1 the worm.
    static const char* KindName(int32_t index);

    std::unique_ptr<DrawableImage> m_background;
    std::unique_ptr<DrawableImage> m_table;
    std::unique_ptr<DrawableImage> m_icons[2];
    Point m_iconCell;
    int16_t m_nameScoreHeight = 0;
    std::vector<std::unique_ptr<StdButton>> m_buttons;
    std::vector<StaticSprite*> m_buttonSprites;  // owned by the animator
    std::vector<StaticSprite*> m_circles;        // owned by the animator
    std::vector<FadingStaticSprite*> m_glows;    // owned by the animator
    OvkSprite* m_rims[4] = {};                   // owned by the animator
    HoloPieceSprite* m_previews[3] = {};         // owned by the animator
    std::unique_ptr<FrameImage> m_previewImages[3];
    int32_t m_kindIndex[3] = {0, 0, 1};
    std::unique_ptr<Puppet> m_groska;
    std::vector<std::pair<std::string, std::unique_ptr<LineList>>> m_lists;

    std::unique_ptr<HoloBoard> m_board;
    int32_t m_loadedBoard = kNoBoard;
    HoloState m_state = kSetup;
    int32_t m_currentSide = 0;
    int32_t m_selectedCell = -1;
    std::string m_kinds[3];
    HoloTurnCounters m_counters;
    uint16_t m_pendingMove = 0;
    int32_t m_pendingFrom = -1;
    int32_t m_pendingTo = -1;
    RandomSource m_random;
};
