#pragma once

#include "engine/core/Geometry.h"
#include "games/dice/RobotInfo.h"
#include "games/widgets/VoiceQueue.h"
#include "shell/scenes/PimScene.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Caption;
class DiceScoreboard;
class DiceSprite;
class EventSequence;
class FrameImage;
class Puppet;
class SoundPlayList;
class StaticSprite;
class StdButton;

// The dice game: two sides race to a target number without going over it. A side throws
// one die (level 0) or two, enters their sum with + and - (each + shoots a robot token
// onto its score track), from its second scoring turn on enters its new total too, and
// may stop at any moment. A double one stops a side; going over ends the game and loses
// it. The higher score wins the target in credits; a tie pays half of it to each.
class DiceScene : public PimScene {
public:
    enum State : int32_t {
        kWaiting = 0,
        kTurnPassed = 2,
        kShaking = 3,
        kEnterSum = 4,
        kOpponentPause = 5,
        kEnterTotal = 6,
        kScored = 7,
        kGameOver = 8,
        kDoorOpening = 9,
        kTokensFalling = 10,
        kSparkles = 11,
        kAllGone = 12,
    };
    enum Command : int32_t {
        kStop0 = 100,
        kStop1 = 101,
        kPlus = 103,
        kMinus = 104,
        kEnter = 107,
        kCup0 = 112,
        kCup1 = 113,
    };
    enum Notice : int32_t {
        kTrapDoorOpened = 108,
        kCardUp = 110,
        kCardDown = 111,
        kLauncher0 = 114,
        kLauncher1 = 115,
        kTokenDone = 116,
        kPlatformsArrived = 117,
    };
    // The kinds of the character's queue entries.
    enum QueueKind : int32_t {
        kQueueOpening = 0,
        kQueueVoice = 2,
        kQueueAction = 3,
    };
    static constexpr int32_t kQueueSize = 32;
    static constexpr int32_t kMsgStopBlinkOver = 6001;
    static constexpr int32_t kMsgScriptPause = 6002;
    static constexpr int32_t kMsgCredit = 6003;
    static constexpr int32_t kMsgGlowOff = 6004;
    static constexpr int32_t kMsgIdleGesture = 6005;
    static constexpr int32_t kMsgTutorialRequest = 20002;
    static constexpr int32_t kMsgOptions = 20003;
    static constexpr int32_t kMsgLineEnded = 21002;
    static constexpr int32_t kRows = 5;
    static constexpr int32_t kTargets[3] = {10, 30, 50};
    // The hue of each of the eight colour numbers.
    static constexpr uint8_t kTintHue[8] = {128, 1, 201, 212, 142, 68, 170, 42};

    struct SideRecord {
        bool inPlay = true;
        int32_t score = 0;
        int32_t die1 = 0;
        int32_t die2 = 0;
    };

    // random(lo, hi) in [lo, hi); the game's generator unless a test sets another.
    using RandomSource = std::function<int32_t(int32_t, int32_t)>;
    // The answer of the tutorial's offer (40 accepts); the message dialog unless a test
    // answers.
    using OfferAnswer = std::function<int32_t()>;
    // Whether a voice line may start; a refused line counts as missing from the pack.
    using LineCheck = std::function<bool(const char*)>;

    DiceScene(int32_t layer, bool ownedByLayers, bool spare);
    ~DiceScene() override;

    int32_t ExitDestination() override { return kSceneHub; }
    int32_t PanelStyle() override { return 3; }
    int32_t StatusPlacement() override { return 1; }
    intptr_t CaptionPlacement() override { return 1; }
    void FrameTick() override;
    void InterruptSequence() override;
    void HelperOn() override;
    bool HoverHelp(Point point) override;
    bool HandleEvent(const EventMessage& message) override;
    bool OnVoiceEvent(const EventMessage& message) override;
    bool KeyDown(int16_t key, uint16_t modifiers) override;
    bool HitTest(Point point) override;
    bool MouseDown(Point, int16_t, uint16_t, int16_t) override { return false; }

    // The rules.
    void SetLevel(int32_t level);
    void Roll(int32_t kind, int32_t die1, int32_t die2);
    void StartShake();
    void StepEntry(int32_t step);
    void EnterPressed(int32_t side);
    void StopPressed(int32_t side);
    void StopSide(int32_t side);
    void NextTurn();
    void EndGame();
    void ResetRound(int32_t startingSide);
    void SetDelay(int32_t frames) { m_frameDelay = frames; }
    void ShowDiceFaces(bool all);
    void HideAllDice();
    void BuildDice();
    void DeleteDice();
    void LockEntry();
    // The options dialog of this game; on OK with another level a new game at that level.
    void ChangeLevel();
    void ApplyLevelChange(int32_t result, int32_t level);
    // The level the player's record (one player) or the preferences (two) hold.
    int32_t StoredLevel() const;

    // The character: his queue of lines and actions, his gestures and his play.
    bool PushQueue(const char* text, int32_t kind, int32_t wait, int32_t value);
    void PopQueue() { m_queue.PopFront(); }
    void RunQueue();
    void SayQueued(const char* voice, int32_t wait);
    void ClearQueue();
    void Gesture(int32_t number, bool now = false);
    bool OpponentShouldRoll() const;
    void OpponentTurn();
    void OpponentTapSum(int32_t count);
    void ShowOpponentTotal();

    // The tutorial and the hints.
    void DataEvent(int32_t action, int32_t value);
    void TutorialRequest();
    void SetOfferAnswer(OfferAnswer answer) { m_offerAnswer = std::move(answer); }
    static void SetLineCheck(LineCheck check);

    // The tokens.
    bool LaunchToken(int32_t side);
    void RecallToken(int32_t side);
    void ColourTokens(int32_t side);
    void UpdateRowLights(int32_t side);
    void DropTokens(int32_t side);
    void CelebrateTokens(int32_t side);
    void ClearTokens();
    void TokenDone(RobotInfo* token);
    void TokenIdleTick();
    void StepForward(RobotInfo* token);
    void StepBackward(RobotInfo* token);
    void SettleToken(RobotInfo* token);
    // A place's point on the side's track, and on the tilted platform (mirrored numbering).
    static Point PlacePoint(int32_t side, int32_t place);
    static Point RampPoint(int32_t side, int32_t place);
    // The top left of a platform at its place.
    static Point PlatformHome(int32_t side, int32_t row);

    // What the tests and the other parts of the game look at.
    int32_t GetState() const { return m_state; }
    void SetState(int32_t state) { m_state = state; }
    int32_t CurrentSide() const { return m_currentSide; }
    int32_t Target() const { return m_target; }
    int32_t DiceCount() const { return m_diceCount; }
    bool TwoPlayer() const { return m_twoPlayer; }
    bool TutorialRunning() const { return m_tutorialRunning; }
    bool CardShown() const { return m_cardShown; }
    int32_t FrameDelay() const { return m_frameDelay; }
    int32_t DiceBlink() const { return m_diceBlink; }
    bool FirstEntry() const { return m_firstEntry; }
    bool EntryLocked() const { return m_entryLocked; }
    const SideRecord& Side(int32_t side) const { return m_sides[static_cast<size_t>(side)]; }
    // A side's record to set up a position (tests and demonstrations).
    SideRecord& EditSide(int32_t side) { return m_sides[static_cast<size_t>(side)]; }
    int32_t Pending(int32_t side) const { return m_pending[static_cast<size_t>(side)]; }
    int32_t TokenCount(int32_t side) const { return m_tokenCount[static_cast<size_t>(side)]; }
    int32_t SideColour(int32_t side) const { return m_colour[static_cast<size_t>(side)]; }
    DiceScoreboard* Scoreboard() const { return m_scoreboard.get(); }
    StdButton* Button(int32_t id) const;
    bool IsButtonEnabled(int32_t id) const;
    bool IsButtonShown(int32_t id) const;
    bool IsScoreShown(int32_t side) const { return m_scoreShown[static_cast<size_t>(side)]; }
    bool IsGlowShown() const { return m_glowShown; }
    // Which card is up or on its way (0 the players', 1 the character's), and where.
    int32_t CardShowing() const { return m_cardShowing; }
    StaticSprite* CardSprite(int32_t index) const { return m_cards[static_cast<size_t>(index)]; }
    StaticSprite* PlateSprite(int32_t index) const { return m_plates[static_cast<size_t>(index)]; }
    bool IsNameShown() const;
    DiceSprite* TrapDoor() const { return m_trapDoor; }
    DiceSprite* Launcher(int32_t side) const { return m_launchers[static_cast<size_t>(side)]; }
    // The text the last hover help found.
    const char* LastHelp() const { return m_lastHelp; }
    bool IsCoverShown(int32_t side, int32_t row) const;
    int32_t LightFrame(int32_t side, int32_t row) const { return m_lightFrame[static_cast<size_t>(side)][static_cast<size_t>(row)]; }
    bool PlatformShown(int32_t side, int32_t row) const { return m_platformShown[static_cast<size_t>(side)][static_cast<size_t>(row)]; }
    const std::list<std::unique_ptr<RobotInfo>>& TrackTokens() const { return m_track; }
    const std::list<std::unique_ptr<RobotInfo>>& FallingTokens() const { return m_falling; }
    const std::list<std::unique_ptr<RobotInfo>>& CelebratingTokens() const { return m_celebrating; }
    const std::list<std::unique_ptr<RobotInfo>>& SparkleTokens() const { return m_sparkles; }
    const std::list<std::unique_ptr<RobotInfo>>& LeavingTokens() const { return m_leaving; }
    // The character's remarks so far, as they were queued.
    const std::vector<std::string>& Remarks() const { return m_remarks; }
    const VoiceQueue<kQueueSize>& Queue() const { return m_queue; }
    bool VoiceWait() const { return m_voiceWait; }
    bool VoiceBusy() const { return m_voiceBusy; }
    int32_t Eyes() const { return m_eyes; }
    int32_t Body() const { return m_body; }
    int32_t Hands() const { return m_hands; }
    bool VisitedBefore() const { return m_visitedBefore; }
    Puppet* Dravulk() const { return m_dravulk.get(); }
    EventSequence* Tutorial() const { return m_tutorial.get(); }
    EventSequence* Hints() const { return m_hints.get(); }
    int32_t SavedLevel() const { return m_savedLevel; }
    int32_t StopBlinkSide() const { return m_blinkSide; }
    bool StopBlinking() const { return m_blinkFrames >= 0; }
    void SetRandomSource(RandomSource source);
    // Places a standing token of the side on the track (as the scene's demonstrations do).
    RobotInfo* PlaceToken(int32_t side, int32_t place);

private:
    using TokenList = std::list<std::unique_ptr<RobotInfo>>;

    int32_t Random(int32_t lo, int32_t hi) { return m_random(lo, hi); }
    void MakeButtons();
    void MakeTokenImages();
    void LoadColourTables();
    void TintSides();
    void PlatformsArrived();
    void CardUp();
    void LowerCard();
    void SetEntryButtons(bool plus, bool minus, bool enter);
    void EnableButton(int32_t id, bool enable);
    void ShowButton(int32_t id, bool show);
    void ShowScore(int32_t side, bool show);
    void SetScoreCaption(int32_t side, int32_t score);
    void SubmitSum(bool withSound);
    void ScoreTurn(bool totalAsked);
    void AwardWinner(int32_t winner);
    void ScheduleCredits(int32_t param, int32_t count);
    void RemoveGlow();
    void SayOneOf(std::initializer_list<const char*> lines);
    void SumPraise();
    void TotalPraise();
    void WrongSum(int32_t difference);
    void WrongTotal();
    void EndRemarks(int32_t winner, bool wentOver);
    void NearTargetRemark(bool withGesture);
    void SetPosture(int32_t value);
    void TapLaunch();
    bool PlayAction(const VoiceEntry& entry);
    void LineFinished();
    void ReleaseEntry();
    void AdvanceScriptAfterLine();
    void FireNext(bool hints);
    void RunOffer(bool fromScript);
    void StartTutorial();
    void ShowGlow(int32_t picture);
    void ClearDemonstrationScore();
    void OpenAfterScript(int32_t side);
    void FlashButton(int32_t id);
    const char* Intern(const std::string& text);
    void PlaySceneSound(int16_t id, int16_t pan = 0);
    void PlayNamed(const char* name, int16_t id);
    void OpenPlay();
    void HoldInput(bool hold);
    void MakeTableSprites();
    void ResetCards();
    void GlideCard(bool up);
    void TintPlayerLabels();
    void LayoutPlayerLabels(int32_t side);
    void TickTurnFlow();
    void TickTokens();
    void StartNewGame();
    bool SideEntering(int32_t side) const;
    bool SideRetreating(int32_t side) const;
    void Stand(RobotInfo* token);
    void JumpOff(RobotInfo* token, TokenList& from);
    void MoveForward(int32_t side);
    std::vector<RobotInfo*> SideTokens(int32_t side) const;
    void SetTokenLook(RobotInfo* token, int32_t imageIndex, Point at, uint8_t table, int32_t frames);
    void RemoveTokenSprite(RobotInfo* token);
    TokenList* ListOf(const RobotInfo* token);
    void DeleteToken(RobotInfo* token);

    int32_t m_state = kWaiting;
    int32_t m_currentSide = 0;
    int32_t m_target = 10;
    int32_t m_diceCount = 1;
    bool m_twoPlayer = false;
    bool m_tutorialRunning = false;
    bool m_cardShown = false;
    int32_t m_frameDelay = 0;
    int32_t m_diceBlink = 0;
    int32_t m_wrongSums = 0;
    int32_t m_wrongTotals = 0;
    bool m_firstEntry = true;
    bool m_entryLocked = false;
    bool m_glowShown = false;
    TaskId m_glowTask = 0;
    std::array<SideRecord, 2> m_sides{};
    std::array<int32_t, 2> m_pending{};
    std::array<int32_t, 2> m_tokenCount{};
    std::array<int32_t, 2> m_colour{};
    std::array<bool, 2> m_scoreShown{};
    std::array<std::array<int32_t, kRows>, 2> m_lightFrame{};
    std::array<std::array<bool, kRows>, 2> m_platformShown{};
    std::array<int32_t, 2> m_launcherFrames{};
    std::array<RobotInfo*, 2> m_launcherToken{};
    int32_t m_platformFrames = 0;
    int32_t m_cardFrames = 0;
    int32_t m_cardSide = 0;
    bool m_cardGoingUp = false;
    int32_t m_cardKind = 1;
    int32_t m_doorFrames = 0;
    int32_t m_doorLoser = 255;
    std::vector<std::string> m_remarks;
    RandomSource m_random;
    OfferAnswer m_offerAnswer;

    std::unique_ptr<Puppet> m_dravulk;
    VoiceQueue<kQueueSize> m_queue;
    bool m_voiceWait = false;
    bool m_voiceBusy = false;
    // The cursor is hidden by HoldInput: shown again once, by its release or the scene's end.
    bool m_cursorHeld = false;
    int32_t m_eyes = 0;
    int32_t m_body = 0;
    int32_t m_hands = 1;
    char m_lastLine[32] = {};
    // The name of the line whose start was heard last, for matching its end.
    std::string m_startedLine;
    intptr_t m_startedSound = 0;
    std::array<bool, 3> m_lockedButtons{};
    std::set<std::string> m_names;
    bool m_visitedBefore = true;
    bool m_opponentTapping = false;
    int32_t m_tapsWaiting = 0;
    int32_t m_savedLevel = 0;
    int32_t m_blinkFrames = -1;
    int32_t m_blinkSide = 0;
    std::unique_ptr<EventSequence> m_tutorial;
    std::unique_ptr<EventSequence> m_hints;

    TokenList m_track;
    TokenList m_falling;
    TokenList m_sparkles;
    TokenList m_celebrating;
    TokenList m_leaving;

    std::unique_ptr<DiceScoreboard> m_scoreboard;
    std::vector<std::unique_ptr<StdButton>> m_buttons;
    std::vector<StaticSprite*> m_buttonSprites;
    std::vector<std::unique_ptr<Caption>> m_scoreCaptions;
    std::array<StaticSprite*, 2> m_scoreSprites{};
    // Per side and die: the face and the blurred die.
    std::array<std::array<DiceSprite*, 2>, 2> m_dice{};
    std::array<std::array<DiceSprite*, 2>, 2> m_blur{};
    std::array<std::array<DiceSprite*, kRows>, 2> m_platforms{};
    std::array<std::array<DiceSprite*, kRows>, 2> m_lights{};
    std::vector<std::unique_ptr<FrameImage>> m_tokenImages;
    // The equation cards and name plates: 0 the players', 1 the character's.
    std::array<StaticSprite*, 2> m_cards{};
    std::array<StaticSprite*, 2> m_plates{};
    int32_t m_cardShowing = 0;
    std::unique_ptr<Caption> m_nameCaption;
    StaticSprite* m_nameSprite = nullptr;
    DiceSprite* m_trapDoor = nullptr;
    std::array<DiceSprite*, 2> m_launchers{};
    const char* m_lastHelp = "";
    std::array<std::array<StaticSprite*, kRows>, 2> m_covers{};
    std::unique_ptr<SoundPlayList> m_sounds;
    std::vector<int32_t> m_loadedTables;
};
