#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Scheduler.h"
#include "games/GameScenes.h"
#include "games/digits/DigitsRules.h"
#include "games/widgets/VoiceQueue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AnimSprite;
class DrawableImage;
class EventSequence;
class FadingAnimSprite;
class FadingStaticSprite;
class MarqueeCaption;
class OvkSprite;
class Puppet;
class SoundFkt;
class SoundPlayList;
class StaticSprite;

// The place-value game (scene 7000): a ball machine draws digit balls, each side drops
// every ball into a place slot (or once into its reject slot) to build a number, and
// the numbers are compared under the round's rule. In one-player mode side 1 is Yemmo,
// whose remarks, gestures and game steps wait their turn in one queue of 64 entries.
// The rules themselves are DigitsRules.h; the pictures, music, help and tutorial are
// DigitsPresentation.cpp and DigitsTutorial.cpp.
class DigitsScene : public GameSceneStandIn {
public:
    // Events of the scene to itself.
    static constexpr int32_t kMsgChooseRule = 15000;
    static constexpr int32_t kMsgOfferBall = 15001;
    static constexpr int32_t kMsgPay = 15002;
    static constexpr int32_t kMsgCircleIn = 15003;
    static constexpr int32_t kMsgCircleOut = 15004;
    static constexpr int32_t kMsgIdle = 15005;
    static constexpr int32_t kMsgGrab = 15006;
    static constexpr int32_t kMsgReminder = 15007;
    static constexpr int32_t kMsgNextBall = 15008;
    static constexpr int32_t kMsgQueueNext = 15009;
    // Kinds of the queue's entries.
    enum EntryKind : int32_t {
        kLine = 0,
        kAction = 1,
        kNextBall = 3,
        kRuleAnnouncement = 4,
        kChallengeNumber = 5,
        kPause = 6,
    };
    static constexpr int32_t kQueueSize = 64;
    static constexpr uint8_t kNoBall = 255;

    DigitsScene(int32_t layer, bool ownedByLayers, bool spare);
    ~DigitsScene() override;

    bool HandleEvent(const EventMessage& message) override;
    bool OnVoiceEvent(const EventMessage& message) override;
    void Draw(const DrawTarget& target, const Rect& clip) override;
    void FrameTick() override;
    bool HitTest(Point point) override;
    bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount) override;
    void MouseUp(Point point) override;
    void MouseMovedAnywhere(Point point) override;
    intptr_t CaptionPlacement() override { return 1; }
    int32_t StatusPlacement() override { return 1; }
    void Suspend() override;
    void Resume() override;
    void HelperOn() override;
    void HelperOff() override;
    bool HoverHelp(Point point) override;
    void InterruptSequence() override;

    // The round.
    void StartRound();
    void ChooseRule();
    void OfferBall();
    void BallsRise();
    void PlaceBall(int32_t side, int32_t slot);
    void EndTurn();
    void EndRound();
    // Yemmo puts his waiting ball into one of his slots.
    void OpponentPlaceBall();
    void ApplyLevel(int32_t level);
    void ResetRound();
    void StartTutorial();
    void TutorialStep(int32_t step, int32_t value);
    // The options panel of kind 1, run modally: 40 OK, 41 Cancel.
    virtual int32_t RunOptionsPanel();

    // The queue.
    void Push(const char* name, int32_t kind, int32_t value = 0);
    // A kind-0 line, unless that line is already queued as a line.
    void SayLine(const char* name);
    void RunQueue();
    const VoiceQueue<kQueueSize>& Queue() const { return m_queue; }

    // What the tests look at and set.
    using RandomSource = digits::RandomSource;
    void SetRandomSource(RandomSource source);
    // The tutorial's question; true answers OK. The message dialog unless set.
    using Question = std::function<bool()>;
    void SetQuestion(Question question) { m_question = std::move(question); }
    const digits::SlotRecord& Slots(int32_t side) const { return m_slots[side == 1 ? 1 : 0]; }
    const std::array<int32_t, 4>& RoundDigits() const { return m_digits; }
    int32_t WaitingDigit(int32_t side) const { return m_waiting[side == 1 ? 1 : 0]; }
    int32_t RoundRule() const { return m_rule; }
    int32_t Challenge() const { return m_challenge; }
    int32_t CurrentSide() const { return m_currentSide; }
    int32_t LastWinner() const { return m_lastWinner; }
    bool TwoPlayers() const { return m_twoPlayer; }
    bool TutorialRunning() const { return m_tutorial; }
    bool LeverArmed() const { return m_leverArmed; }
    bool RouletteRunning() const { return m_roulette; }
    bool BallOffered() const { return m_offered; }
    bool Holding() const { return m_holding; }
    int32_t Places() const { return digits::PlacesOf(Level()); }
    // The round's result caption.
    std::string CaptionText() const;
    // Everything the queue ran as a line or an action, in order.
    const std::vector<std::string>& Said() const { return m_said; }
    const std::string& LastLine() const { return m_lastLine; }
    // The centre of a side's waiting ball, where a press takes it.
    Point WaitingBallPoint(int32_t side) const;
    OvkSprite* WaitingBall(int32_t side) const;
    // The ball placed in a side's slot (null for none).
    OvkSprite* PlacedBall(int32_t side, int32_t slot) const;
    bool CircleShown(int32_t side, int32_t index) const;
    bool RejectLidShown(int32_t side) const;
    bool CageShown() const;
    int32_t HeldRow() const;
    int32_t YemmoEyesFrame() const;
    // The centre of the lever, where a click starts a round.
    Point LeverPoint() const;
    // The hover help's text for a point ("" for none).
    std::string HelpAt(Point point) const;
    EventSequence* Tutorial() const { return m_sequence.get(); }
    Puppet* Yemmo() const { return m_yemmo.get(); }
    SoundFkt* Layer(int32_t k) const { return m_layers[static_cast<size_t>(k)]; }

private:
    struct BallPair {
        AnimSprite* body = nullptr;
        AnimSprite* digit = nullptr;
    };

    // Presentation (DigitsPresentation.cpp).
    void LoadTables();
    void BuildPictures();
    void BuildCircles();
    void RemoveCircles();
    void BuildLevelSprites();
    void RemoveLevelSprites();
    void StartDrums();
    void BuildLayers();
    void StopLayers();
    void FadeInLayer(int32_t k);
    void PlayCue(int16_t id);
    void SetCaption(const std::string& text);
    std::string StringText(int32_t id) const;
    void ShowRuleCaption();
    void ArmLever();
    void ShowLeverHighlight(bool show, bool pulse);
    void LightCircle(int32_t side, int32_t slot, bool on);
    // A shown fading picture stops pulsing or fading and stays at its resting level (a
    // hidden one stays hidden): StopPulse of the sprite itself would hide it.
    static void Rest(FadingStaticSprite* sprite, bool lit);
    void LightTurn(int32_t side);
    void SetCursor(uint8_t id);
    void TintLabels();
    void TurnYemmoTable(bool toPlayer);
    void ShowYemmoSlots();

    // Balls (DigitsBalls.cpp).
    BallPair MakePair(const char* body, const char* digit, int32_t value, Point centre, int16_t layer,
                      int32_t notifyId, bool side1);
    void RemovePair(BallPair& pair);
    void MakeWaitingBall(int32_t side, int32_t notifyId, bool shown);
    void MakePlacedBall(int32_t side, int32_t slot, char variant, bool landing);
    void RemoveAllBalls();
    void RobotCarryOff(int32_t side, int32_t slot, int32_t notifyId);
    void TakeBall(int32_t side, Point point);
    void MoveHeld(Point point);
    void DropHeld(Point point);
    void LookAt(Point point);
    void TickBalls();
    void BlinkBalls();
    void ClearWaiting(int32_t side);

    // Timers and the queue.
    void Schedule(int32_t type, double seconds, intptr_t p1 = 0, intptr_t p2 = 0);
    void Unschedule(int32_t type);
    void RestartReminder(double seconds = 15.0);
    void IdleGesture();
    void Grab();
    void Reminder();
    void RunEntries();
    void SideSaysResult(int32_t winner);
    void ChallengeTick();
    bool RoundComplete() const;
    int32_t Random(int32_t lo, int32_t hi) { return m_random(lo, hi); }
    bool AskTutorial();
    void NotifySprite(int32_t id);
    void ContinueSequence();
    // A line or announcement of the queue has ended (or could not start): the tutorial
    // goes on when it waits for it.
    void VoiceFinished(const VoiceEntry& entry);
    void TutorialDemoPlace(int32_t slot);

    RandomSource m_random;
    Question m_question;
    VoiceQueue<kQueueSize> m_queue;
    bool m_queuePaused = false;
    bool m_queuePending = false;
    std::vector<std::string> m_said;
    std::string m_lastLine;

    digits::SlotRecord m_slots[2];
    std::array<int32_t, 4> m_digits{};
    int32_t m_waiting[2] = {kNoBall, kNoBall};
    int32_t m_rule = 0;
    int32_t m_challenge = -1;
    int32_t m_currentSide = 0;
    int32_t m_lastWinner = -1;
    int32_t m_rounds = 0;
    bool m_twoPlayer = false;
    bool m_tutorial = false;
    bool m_leverArmed = false;
    bool m_roulette = false;
    bool m_offered = false;
    bool m_holding = false;
    bool m_yemmoTook = false;
    bool m_dropped[2] = {};
    bool m_roundOver = false;
    bool m_tableFacing = false;
    bool m_tutorialWaitsAction = false;
    bool m_tutorialWaitsRise = false;
    bool m_inRun = false;
    int32_t m_grabCountdown = 0;
    int32_t m_winnerBlink = 0;
    int32_t m_ballBlink = 0;
    int32_t m_heldSlot = -1;
    int32_t m_heldRow = 0;
    int32_t m_heldDigit = 0;
    int32_t m_demoCount = 0;
    int32_t m_lastDemoSlot = -1;
    Point m_lastPointer;
    TaskId m_reminder = 0;

    BallPair m_placed[2][digits::kSlotsPerSide];
    // Whether a placed pair still plays its landing, before it idles.
    bool m_landing[2][digits::kSlotsPerSide] = {};
    BallPair m_waitingBall[2];
    BallPair m_held;
    std::vector<AnimSprite*> m_robots;  // owned by the animator

    std::unique_ptr<DrawableImage> m_background;
    std::unique_ptr<Puppet> m_yemmo;
    std::unique_ptr<EventSequence> m_sequence;
    std::unique_ptr<SoundPlayList> m_sounds;
    std::unique_ptr<MarqueeCaption> m_caption;
    OvkSprite* m_captionSprite = nullptr;
    std::string m_captionText;
    SoundFkt* m_drums = nullptr;
    std::array<SoundFkt*, 4> m_layers{};

    // Pictures, owned by the animator.
    AnimSprite* m_machine = nullptr;
    StaticSprite* m_machineIdle = nullptr;
    AnimSprite* m_hose = nullptr;
    AnimSprite* m_lever = nullptr;
    FadingStaticSprite* m_leverHighlight = nullptr;
    AnimSprite* m_frontLid = nullptr;
    AnimSprite* m_rearLid = nullptr;
    FadingStaticSprite* m_tableFront[2] = {};
    FadingStaticSprite* m_turnLight[2] = {};
    FadingStaticSprite* m_circles[2][4] = {};
    AnimSprite* m_shells[2] = {};
    AnimSprite* m_tableTurn = nullptr;
    AnimSprite* m_rejectLid[2] = {};
    // Side 1's open lid over its cage in one-player mode, while the table faces the child.
    AnimSprite* m_yemmoOpenLid = nullptr;
    BallPair m_demoHeld;
    StaticSprite* m_cage = nullptr;
    std::vector<int32_t> m_tintSlots;
};
