#pragma once

#include "engine/core/DeferredDelete.h"
#include "games/race/RaceBoard.h"
#include "games/race/RaceCreditLamps.h"
#include "games/widgets/VoiceQueue.h"
#include "shell/scenes/PimScene.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AnimSprite;
class EventSequence;
class FadingStaticSprite;
class Puppet;
class StaticSprite;
class StdButton;
class BoardGameScene;
class CardScene;

// The background events of the race, one at a time: a voice line, a line list and a pose
// of `Skeev` stay at the head until their end is reported (a wait until its time is up);
// every other kind runs and pops itself.
struct BoardEvent {
    enum Kind : int32_t {
        kVoice = 0,
        kLineList = 1,
        kPose = 2,
        kCardSolved = 3,
        kCardFailed = 4,
        kShowAnswer = 5,
        kSkeevWrongTry = 6,
        kNextPlayer = 7,
        kWait = 8,
        kSkeevThinksSolves = 9,
        kSkeevThinksFails = 10,
        kSkeevFails = 11,
        kSkeevSolves = 12,
        kShowSkeevCard = 13,
        kRemoveSkeevCard = 14,
    };
    static constexpr int32_t kCapacity = 32;

    // Appends an entry; when the queue was empty it runs at once. A full queue refuses
    // the entry with a trace (false).
    static bool Push(BoardGameScene& scene, const char* name, int32_t kind, uint8_t flag, int32_t value);
};

// The race board game (scene 9000): one child against `Skeev`, or two children at one
// mouse, spin, walk the track and solve the cards of the squares they land on; the side
// with all five credit pieces lit may walk the inner path, and the first on the centre
// wins the prize.
class BoardGameScene : public PimScene {
public:
    // Scene event types.
    enum : int32_t {
        kMsgArrival = 9000,
        kMsgFishArrived = 9001,
        kMsgPieceOff = 9002,
        kMsgPieceOn = 9003,
        kMsgGlorpCatches = 9004,
        kMsgSetState = 9005,
        kMsgWaitOver = 9006,
        kMsgGlorpIdle = 9007,
        kMsgSkeevIdle = 9008,
        kMsgSpinReminder = 9009,
        kMsgNextRace = 9010,
        kMsgBlink = 9011,
        kMsgCardAnswer = 12000,
        kMsgTutorialRequest = 20002,
    };
    // The tutorial script's events: a voice to queue, a data event {value, v}.
    enum : int32_t { kTutorialVoice = 0, kTutorialData = 1 };
    // The lines of "RaceTutorials.txt": the first visit (one and two players), the
    // child's no to the tutorial, the tutorial asked for.
    enum : int32_t { kLineFirstOnePlayer = 1, kLineFirstTwoPlayers = 2, kLineDeclined = 3, kLineTutorial = 5 };
    // In the tutorial `Skeev` walks to this square, always an addition square then, and
    // spins this.
    static constexpr int32_t kTutorialSquare = 7;
    // The race's character's slot among the application's sides.
    static constexpr int32_t kOpponentSlot = 5;
    static constexpr int32_t kTutorialSpin = 3;
    static constexpr int16_t kHighlightLayer = 2000;
    // The rows of `Skeev`'s mouth while he talks.
    static constexpr int32_t kMouthRows = 4;
    static constexpr int16_t kAmbientLoopFirstId = 21000;
    static constexpr int32_t kAmbientPatches = 5;
    // Above the effects, so that a call or a footstep never takes a loop's channel; paused
    // with the effects while the help character is on.
    static constexpr int16_t kAmbientLoopPriority = 100;
    // Sprite tags of animation ends (type 60).
    enum : int32_t { kTagTongueCaught = 10, kTagTongueDone = 11, kTagGlorpIdle = 12, kTagScreenIn = 13, kTagScreenOut = 14 };
    enum : int32_t { kSpinnerButton = 15, kPlayButton = 9 };
    static constexpr int32_t kOptionsKind = 4;
    static constexpr int32_t kPrize[3] = {135, 250, 380};
    static constexpr const char* kCharacterNames[4] = {"spryna", "igits", "yarpo", "brimble"};

    BoardGameScene(int32_t layer, bool ownedByLayers, bool spare);
    ~BoardGameScene() override;

    int32_t ExitDestination() override { return kSceneHub; }
    int32_t PanelStyle() override { return 2; }
    int32_t StatusPlacement() override { return 1; }
    bool HandleEvent(const EventMessage& message) override;
    bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount) override;
    bool HitTest(Point point) override;
    void FrameTick() override;
    // A line of `Skeev`'s started (-1) or ended (-2).
    bool OnVoiceEvent(const EventMessage& message) override;
    // The ambient loop of the patch under the cursor.
    void MouseMovedAnywhere(Point point) override;

    // Help: the race stops while the help character is on; hovering names what is under
    // the cursor.
    void HelperOn() override;
    void HelperOff() override;
    bool HoverHelp(Point point) override;
    // The list the help character was given last.
    const char* LastHelp() const { return m_lastHelp; }

    // The tutorial. The child's cancel ends it as its last data event does.
    void InterruptSequence() override;
    EventSequence* Sequence() const { return m_sequence.get(); }
    // The tutorial's script from text in place of "RaceTutorials.txt".
    void ReadTutorialScript(const char* text, uint32_t length);
    bool CursorHiddenForScript() const { return m_cursorHidden; }
    void StartTutorialLine(int32_t line);
    // A data event {value, v}; from the script it lets the script go on (but 0 to 4).
    void TutorialData(int32_t value, int32_t v, bool fromScript);
    // The tutorial question (the control scene's request, data event 2): asks, then
    // answers.
    void AskForTutorial(bool fromScript);
    // The question's dialog, run modally: 40 yes, else no.
    virtual int32_t RunTutorialQuestion();
    // 40: the tutorial runs (line 5); any other answer declines it.
    void AnswerTutorialQuestion(int32_t answer, bool fromScript);
    bool PlayedBefore() const { return m_playedBefore; }
    // The first visit's start: `Skeev` on his right screen, the cursor hidden, input
    // blocked and the tutorial's first line (one or two players).
    void StartFirstVisit();

    // The ambience.
    // The patch (0 to 4) whose rectangle, the last that holds the point, or -1.
    static int32_t PatchAt(Point point);
    // The patch whose loop plays now (shared by the race scenes of a run).
    static int32_t AmbientPatch();
    // The run's shared help and ambience state as at the start.
    static void ResetRunState();
    // The fish's next point and swim.
    void SwimFish();
    void SwimFishTo(Point to);
    AnimSprite* Fish() const { return m_fish; }
    // How often the ambience (calls, walkers) has played the sound of that id.
    int32_t AmbientSoundCount(int16_t id) const;
    AnimSprite* GlorpIdle() const { return m_glorpIdle; }
    AnimSprite* Tongue() const { return m_tongue; }

    // The event queue.
    VoiceQueue<BoardEvent::kCapacity>& Queue() { return m_queue; }
    void RunNextEvent();
    void PopAndRunNext();
    // `Skeev`'s line with its poses (0 talking, 1 at his card, 2 none); without `keep`
    // the pending entries are dropped first.
    void QueueVoice(const char* clip, int32_t pose, bool keep);
    // A line list (the cards' help), with its poses even during the tutorial.
    void QueueLineList(const char* list, int32_t pose, bool keep);
    void Gesture(int32_t code);

    // The turn flow; side is 1 or 2.
    void StartTurn(int32_t side);
    void PressSpinner();
    void StartSpinning(int32_t side);
    // The spin of the side in state 6 or 7 (given, or drawn when 0).
    void RunSpin(int32_t forced = 0);
    // The start fudge: the spin lowered or kept.
    int32_t FudgeSpin(int32_t spin, int32_t mover);
    // A click on a square by the side choosing.
    void ChooseSquare(int32_t side, int32_t square);
    void Land(int32_t side);
    void Win(int32_t side);
    void StartNextRace(bool clearFirst);
    void PlayChooser(int32_t command);

    // `Skeev`'s play.
    void SkeevTurn();
    // His target from his square with the spin; the direction goes into `direction`.
    int32_t SkeevTarget(int32_t spin, int32_t& direction);
    // His wrong tries at his card: 0 to 3, 3 meaning he fails.
    static int32_t SkeevWrongTries(int32_t level);

    // A piece of that side stands on the square (its old square left).
    void PutPiece(int32_t side, int32_t square);

    int32_t State() const { return m_state; }
    void SetState(int32_t state) { m_state = state; }
    int32_t Spin() const { return m_spin; }
    void SetSpin(int32_t spin) { m_spin = spin; }
    bool TwoPlayer() const { return m_twoPlayer; }
    int32_t Character(int32_t side) const { return m_characters[static_cast<size_t>(side - 1)]; }
    int32_t SkeevScreen() const { return m_skeevScreen; }
    void SetSkeevScreen(int32_t screen) { m_skeevScreen = screen; }
    bool Tutorial() const { return m_tutorial; }
    void SetTutorial(bool on) { m_tutorial = on; }
    void SetPlayedBefore(bool on) { m_playedBefore = on; }
    RaceBoard* Board() const { return m_board.get(); }
    RaceCreditLamps* Lamps(int32_t side) const { return m_lamps[static_cast<size_t>(side - 1)].get(); }
    // The open card and its square kind.
    CardScene* Card() const { return m_card.get(); }
    // The application's side that plays a card of that player index: 0 the first side,
    // 1 the second side, 2 the race's own character (the tutorial's card).
    int32_t CardSide(int32_t player) const { return player == 0 ? 0 : player == 1 ? SecondSlot() : kOpponentSlot; }
    int32_t CardKind() const { return m_cardKind; }
    SoundPlayList* Sounds() const { return m_sounds.get(); }
    Puppet* Skeev() const { return m_skeev.get(); }
    int32_t SavedCredits(int32_t side) const { return m_saved[static_cast<size_t>(side - 1)]; }
    bool ChooserOpen() const { return m_chooserBackground != nullptr; }
    StdButton* SpinnerButton() const { return m_spinnerButton; }
    // The chooser's button of the character (0 to 3) in side 1's (row 0) or side 2's row.
    StdButton* CharacterButton(int32_t row, int32_t character) const
    {
        return m_characterButtons[static_cast<size_t>(row)][static_cast<size_t>(character)];
    }
    AnimSprite* ScreenLights(int32_t screen) const { return m_screenLights[static_cast<size_t>(screen)]; }
    int32_t FudgeReference() const { return m_fudgeReference; }
    void SetFudgeReference(int32_t value) { m_fudgeReference = value; }
    // The name of the voice line that started last.
    static const std::string& LastLineStarted();

    // The card's answer (event 12000).
    void CardAnswered();
    void CloseCard();
    // The options panel of the race (kind 4); a level changed there starts a new race.
    void RunOptions();
    // The options panel of kind 4, run modally: 40 OK, 41 Cancel.
    virtual int32_t RunOptionsPanel();

private:
    void LoadPictures();
    // Construction's last steps: the chooser for a child who has played before, else the
    // first visit's tutorial line.
    void OpenChooserOrTutorial();
    // Step 1 of a new race: the card, the victory, the queue and his talk go.
    void ClearRace();
    void EndTutorial();
    // The cursor hidden while the script plays, shown again.
    void HideCursorForScript();
    void ShowCursorAfterScript();
    // The script goes on when it waits for a voice.
    void ContinueScriptAfterVoice();
    // The voice at the head has ended (or could not start).
    void VoiceHeadEnded();
    // The open card's answer field shows v; the addition card's frogs.
    void CardShowsValue(int32_t v);
    void CardAddsFrogs(int32_t v);
    void OpenTutorialCard();
    void ShowHighlight(int32_t v);
    // The help character says the list; whether it was a square's help is kept.
    bool SayHelp(const char* list, bool squareHelp);
    bool SquareHelp(int32_t kind);
    int32_t PieceSideAt(Point point) const;
    void RunGlorpIdle();
    void RunSkeevIdle();
    void AmbientTick();
    void PlayWalkerSounds();
    // The looping sound of a patch, or null (and the trace) when the pack lacks it.
    static std::unique_ptr<SoundFkt> MakeAmbientLoop(const char* name, int16_t id);
    void FadeLoop(int32_t patch, int16_t volume, double seconds);
    void PlayAmbientSound(int32_t id);
    // The race's level as the player's record (or the preferences) keep it; -1 without.
    int32_t SavedLevel() const;
    AnimSprite* AddAnim(const char* name, int32_t slot, int16_t layer, bool shown);
    StaticSprite* AddPicture(const char* name, int32_t slot, int16_t layer);
    // Registered for clicks and keys, drawn (and owned) by the animator.
    StaticSprite* AddButton(StdButton* button, int16_t layer);
    void OpenChooser();
    void CloseChooser();
    void ChooseCharacter(int32_t side, int32_t character);
    void LayoutLabels(int32_t side);
    void RemoveReminder();
    void Schedule(double seconds, const EventMessage& message);
    void PassTurn(int32_t side);
    void ShowChoices(int32_t side);
    void StartWalk(int32_t side, int32_t target, int32_t direction, bool flitch);
    void OnArrival();
    void OpenCard(int32_t side, int32_t kind);
    void LightPiece(int32_t side, int32_t kind, bool skeev);
    void BlinkPiece(int32_t side, int32_t kind);
    void SendHome(int32_t side, int32_t to);
    void SkeevCardArrived();
    void SkeevSolves();
    void SkeevFails();
    void SkeevLands();
    void SkeevChooses();
    bool IsQueued(const char* clip) const;
    void ClearQueue();
    int32_t Mover() const { return m_state == 9 || m_state == 7 || m_state == 5 || m_state == 13 ? 2 : 1; }
    bool AllLit(int32_t side) const;
    bool TwoStepsFromCentre(int32_t square) const;
    int32_t SecondSlot() const { return m_twoPlayer ? 1 : kOpponentSlot; }
    void PushBack(int32_t side);

    bool m_twoPlayer = false;
    std::array<int32_t, 2> m_characters{0, -1};
    int32_t m_state = 1;
    int32_t m_spin = 1;
    int32_t m_target = -1;
    int32_t m_direction = 0;
    int32_t m_fudgeReference = 1;
    std::array<int32_t, 2> m_saved{};
    VoiceQueue<BoardEvent::kCapacity> m_queue;
    int32_t m_skeevScreen = 1;
    int32_t m_skeevEvens = 0;
    bool m_tutorial = false;
    bool m_playedBefore = true;
    bool m_cursorHidden = false;
    // Counter 5 as the tutorial found it (two players: not a side's counter).
    int32_t m_creditsFiveBefore = 0;
    // The open card's input as it was before the help character came.
    bool m_cardInputBeforeHelp = false;
    const char* m_lastHelp = "";
    bool m_headRunning = false;
    std::unique_ptr<EventSequence> m_sequence;
    // The board goes before the animator's sprites; the lamps likewise.
    std::unique_ptr<RaceBoard> m_board;
    StaticSprite* m_boardSprite = nullptr;
    std::array<std::unique_ptr<RaceCreditLamps>, 2> m_lamps;
    std::unique_ptr<Puppet> m_skeev;
    std::unique_ptr<SoundPlayList> m_sounds;
    // The ambient loops are the scene's own sounds, outside the list's cache, which would
    // unload a playing loop for the next call or footstep.
    std::array<std::unique_ptr<SoundFkt>, kAmbientPatches> m_ambientLoops;
    // A card may be closed from inside its own handler.
    DeferredPtr<CardScene> m_card;
    int32_t m_cardKind = 0;
    std::vector<int32_t> m_choices;

    std::vector<OvkSprite*> m_sprites;
    std::array<FadingStaticSprite*, 2> m_homeGlows{};
    AnimSprite* m_arrowsFar = nullptr;
    AnimSprite* m_arrowsNear = nullptr;
    AnimSprite* m_flitch = nullptr;
    AnimSprite* m_peaceBall = nullptr;
    AnimSprite* m_victoryBall = nullptr;
    AnimSprite* m_fireworks = nullptr;
    AnimSprite* m_spinner = nullptr;
    AnimSprite* m_spinnerBlur = nullptr;
    AnimSprite* m_tongue = nullptr;
    AnimSprite* m_glorpIdle = nullptr;
    AnimSprite* m_fish = nullptr;
    std::map<int16_t, int32_t> m_ambientCounts;
    std::array<StaticSprite*, 2> m_screens{};
    std::array<AnimSprite*, 2> m_screenLights{};
    StdButton* m_spinnerButton = nullptr;

    // The chooser, while open.
    StaticSprite* m_chooserBackground = nullptr;
    std::vector<OvkSprite*> m_chooserSprites;
    std::array<AnimSprite*, 2> m_selected{};
    std::array<std::array<StdButton*, 4>, 2> m_characterButtons{};
};
