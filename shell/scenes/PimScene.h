#pragma once

#include "engine/core/Scheduler.h"
#include "engine/core/String.h"
#include "shell/scenes/LayerView.h"

#include <cstdint>
#include <memory>

class FadingStaticSprite;
class OvkSprite;
class SFxSndChannel;
class SoundFkt;
class SoundPlayList;

// Scene ids: each scene class passes its own. Ids from kFirstRecordedScene up to (not
// including) kFirstUnrecordedScene have a visited byte and a level byte in the
// player's record.
enum SceneId : int32_t {
    kSceneTitle = 1000,
    kSceneHub = 2000,
    kSceneHangar = 3000,
    kSceneBlueprint = 4000,
    kSceneAsteroidFlight = 5000,
    kSceneDice = 6000,
    kScenePlaceValue = 7000,
    kSceneQuadrello = 8000,
    kSceneRace = 9000,
    kSceneShop = 10000,
    kSceneFlightReport = 11000,
    kSceneTwoPlayerChooser = 12000,
    kSceneRaceCards = 13000,
    kSceneSpaceBackdrop = 13000,
    kSceneChecklist = 14000,
    kSceneCredits = 15000,
    kSceneAsteroidLevels = 16000,
    kSceneOpening = 17000,
    kSceneEnding = 18000,
    kSceneControl = 20000,
    // What ExitDestination answers when the scene has no back button.
    kSceneNone = 20001,
};
inline constexpr int32_t kFirstRecordedScene = 2000;
inline constexpr int32_t kFirstUnrecordedScene = 12000;
inline bool IsRecordedScene(int32_t sceneId)
{
    return sceneId >= kFirstRecordedScene && sceneId < kFirstUnrecordedScene;
}
// Resources found missing from now on are put down to the scene of that id.
void NameInMissingResourceLog(int32_t sceneId);

// Where PlayVoice puts the caption. None given (0) and kCaptionScene both take the
// scene's own CaptionPlacement; a placement outside these is refused with a trace and
// the caption goes to the bottom band.
enum CaptionPreset : intptr_t {
    kCaptionDefault = 0,
    kCaptionBottom = 1,
    kCaptionBottomLeft = 2,
    kCaptionBottomRight = 3,
    kCaptionTop = 4,
    kCaptionTopLeft = 5,
    kCaptionTopRight = 6,
    kCaptionScene = 9,
};

// One screen of the game. Beside its layer view it keeps the scene id, the player's
// visited flag and difficulty level for it, and speaks: voice lines on the borrowed
// voice channel (id 1000) or through the sound player (id 1001, the help character),
// each with its caption in the control scene's caption box while captions are on;
// numbers as play lists of number clips; and the scene music from "Music.str".
//
// The voice channel, the caption box and its timer, and the voice volume are shared by
// all scenes. A scene borrows the voice channel in its constructor when none is
// borrowed and hands it back in its destructor, so a scene that changes to another
// drops itself before it builds the next one.
class PimScene : public LayerView {
public:
    static constexpr int16_t kVoiceId = 1000;
    static constexpr int16_t kSecondVoiceId = 1001;
    static constexpr int16_t kVoicePriority = 64;
    static constexpr uint32_t kVoiceBufferBytes = 181248;
    static constexpr int16_t kNumberClipFirstId = 20000;
    static constexpr int16_t kCaptionLayer = 31998;
    static constexpr int16_t kMusicVolume = 80;

    PimScene(int32_t sceneId, int32_t layer, bool ownedByLayers, bool spare);
    ~PimScene() override;

    // Type 21002 with parameter 1 -2 (a spoken line ended, or the caption's time ran
    // out): the voices stop and the caption goes; then every type-21002 message is
    // offered to OnVoiceEvent. Subclasses call this first and stop when it answers true.
    bool HandleEvent(const EventMessage& message) override;

    // Into the registry, and the visit recorded.
    void Activate() override;
    virtual int32_t ExitDestination() { return kSceneNone; }
    virtual int32_t PanelStyle() { return 0; }
    virtual int32_t StatusPlacement() { return 1; }
    virtual void AfterHover(Point) {}
    virtual void HelperOn() {}
    virtual void HelperOff() {}
    virtual bool HoverHelp(Point) { return false; }
    virtual intptr_t CaptionPlacement() { return kCaptionBottom; }
    // Voices and effects (priority 127 and less) pause, the animator stops.
    virtual void Suspend();
    virtual void Resume();
    // -1 stops both voices.
    virtual void StopVoice(int16_t channel);
    virtual bool IsVoicePlaying(int16_t channel);
    virtual bool OnVoiceEvent(const EventMessage&) { return false; }
    virtual void SetVoiceVolume(int16_t volume);
    virtual int16_t GetVoiceVolume();
    virtual void UnblockInput() { m_inputBlocked = false; }
    virtual void BlockInput() { m_inputBlocked = true; }
    virtual void InterruptSequence() {}
    virtual void StartSequence() {}
    // A glowing marker picture over the scene at that layer.
    virtual void SetBackground(const char* pictureName, int16_t layer);
    virtual void RemoveBackground();
    // A character's line on the borrowed voice channel.
    virtual SoundFkt* SayVoice(const char* voiceName, EventHandler* notify, bool caption, intptr_t placement);
    // The help character's line, through the sound player.
    virtual SoundFkt* SaySecondVoice(const char* voiceName, EventHandler* notify, bool caption, intptr_t placement);
    virtual void SayNumber(int32_t number);
    // Appends the clips that say the number, with consecutive ids from firstId;
    // answers the next id.
    virtual int16_t AddNumberClips(int32_t number, SoundPlayList& list, int16_t firstId);

    // The voice line of that name ("<name>.afc", else "<name>.aif", else none) with
    // its caption; answers the sound, or null without one.
    SoundFkt* PlayVoice(int16_t channelId, const char* voiceName, EventHandler* notify, bool caption,
                        intptr_t placement, SFxSndChannel* channel);
    void PlaySceneMusic();
    static void ShowCaptionBox();
    static void HideCaptionBox();

    int32_t SceneId() const { return m_sceneId; }
    int32_t Level() const { return m_level; }
    void SetLevel(int32_t level) { m_level = level; }
    bool Visited() const { return m_visited; }
    bool IsInterruptible() const { return m_interruptible; }
    void SetInterruptible(bool on) { m_interruptible = on; }
    bool IsInputBlocked() const { return m_inputBlocked; }
    FadingStaticSprite* GlowSprite() const { return m_glow; }
    SoundPlayList* NumberList() const { return m_numberList.get(); }

    // The state shared by every scene.
    static SFxSndChannel* BorrowedVoiceChannel();
    static OvkSprite* CaptionBoxOnScreen();
    static TaskId CaptionTimer();
    // The rectangle a preset stands for (0 and kCaptionScene the bottom band); false,
    // with the bottom band, for a value that is no preset.
    static bool CaptionRect(intptr_t placement, Rect& rect);

    // Makes the caption sprite for a text beside a target rectangle; the scene adds it
    // to the control scene's animator. The default (also for null) is the game's
    // caption box in font 1 and colour table 1.
    using CaptionMaker = std::unique_ptr<OvkSprite> (*)(const String& text, const Rect& target);
    static void SetCaptionMaker(CaptionMaker maker);
    // The voice volume of every scene (what SetVoiceVolume sets).
    static void SetSharedVoiceVolume(int16_t volume);

private:
    void ReadPlayerProgress();
    static void BorrowVoiceChannel();
    static void RemoveCaptionBox();
    static void ReleaseVoice(int16_t id);
    // Both voices, the caption timer and the caption box go.
    static void SilenceVoices();
    // The caption's target for a placement given to PlayVoice.
    Rect ChooseCaptionRect(intptr_t placement);

    std::unique_ptr<SoundPlayList> m_numberList;
    FadingStaticSprite* m_glow = nullptr;
    int32_t m_sceneId;
    int32_t m_level = 1;
    bool m_interruptible = false;
    bool m_visited = true;
    bool m_inputBlocked = false;
};
