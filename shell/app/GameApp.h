#pragma once

#include "engine/core/DeferredDelete.h"
#include "shell/app/Application.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class ArchiveSet;
class CursorManager;
class StaticSprite;
class GameSoundList;
class LayerRegistry;
class PimScene;
class PlayerFile;
class Preferences;
struct PreferenceTargets;
class SoundPlayer;
class VoiceList;

// The game's application object.
class GameApp : public Application {
public:
    // The game's start-up: the engine start-up, then the game's own. 0 on success.
    ErrorCode Init();
    GameApp();
    ~GameApp() override;

    // The global application as the game's; null when there is none or it is another.
    static GameApp* Get();
    // Hides the system's cursor over the window, then runs the frame loop.
    void Run() override;
    // The engine cursor goes with the application's activity.
    void Suspend() override;
    void Resume() override;
    // The layer registry's views: idle ticks, frame ticks, sprite updates and one
    // redraw a frame, then the display presents.
    void IdleTick() override;
    void FrameTick() override;
    void UpdateSprites() override;
    void DrawFrame() override;

    // Only for scene ids from 2000 up to 12000: the visit (and the level, unless -1)
    // goes into the player's record in one-player mode with a player file, or (level
    // and names) into the preferences, saved, in two-player mode.
    void RecordActivity(int32_t sceneId, int32_t level);

    // The slot's picture becomes the cursor at once; an empty slot keeps the current one.
    void SetDefaultCursor(uint8_t id);
    // The cursor follows the pointer's moves; a move of more than 16 pixels from the
    // hover anchor makes the point the anchor and arms the hover for 0.1 s from now.
    // Nothing while the current scene blocks input.
    void MouseMove(Point point) override;
    // The hover (type 20000, the anchor in parameter 1 as x << 16 | y), which FrameTick
    // posts to the application once the armed time has passed: in help mode the current
    // scene's hover help and else the control scene's, then in any mode the current
    // scene's and the control scene's AfterHover. Other messages go to the base.
    bool HandleEvent(const EventMessage& message) override;
    static constexpr int32_t kHoverMessage = 20000;
    static constexpr double kHoverDelay = 0.1;
    static constexpr int32_t kHoverDistance = 16;
    // Null before Init.
    CursorManager* GetCursorManager() const { return m_cursorManager.get(); }
    void SetCursorManager(std::unique_ptr<CursorManager> manager);

    // Applies preferences (the application's own or the options' working copy) to the
    // display, the sound channels, the application's preferences and the scenes.
    void ApplyPreferences(const Preferences& preferences);
    // What sets the scenes' shared voice volume (PimScene's, unless replaced).
    void SetVoiceVolumeSink(std::function<void(int32_t)> sink) { m_voiceVolumeSink = std::move(sink); }

    ArchiveSet* GetArchiveSet() const { return m_archives.get(); }
    Preferences* GetPreferences() const { return m_preferences.get(); }
    SoundPlayer* GetSoundPlayer() const { return m_soundPlayer.get(); }
    VoiceList* GetVoiceList() const { return m_voiceList.get(); }
    GameSoundList* GetAppSounds() const { return m_appSounds.get(); }
    LayerRegistry* GetLayerRegistry() const { return m_layers.get(); }
    // One player with a player file, or two players without one.
    bool IsOnePlayer() const { return m_onePlayer; }
    void SetOnePlayer(bool onePlayer) { m_onePlayer = onePlayer; }
    // Null in two-player mode.
    PlayerFile* GetPlayerFile() const { return m_playerFile.get(); }
    void SetPlayerFile(std::unique_ptr<PlayerFile> file);
    // The scene drawn above every other, and the current one; both owned, deleted after
    // the dispatch under way when replaced from inside one.
    PimScene* GetControlScene() const { return m_controlScene.get(); }
    void SetControlScene(DeferredPtr<PimScene> scene);
    PimScene* GetCurrentScene() const { return m_currentScene.get(); }
    void SetCurrentScene(DeferredPtr<PimScene> scene);
    // The one way the current scene changes: the control scene freezes the screen into
    // the transition (when one is named), the old scene leaves the layers and goes back
    // through `old` (null when the layers owned it) or is deleted, and the new one (which
    // the application takes over) is activated and the control scene adapted to it.
    void SetScene(PimScene* scene, const char* transition, PimScene** old);
    // The shared space backdrop, kept between scenes that show it.
    PimScene* GetStarfield() const { return m_starfield.get(); }
    void SetStarfield(DeferredPtr<PimScene> starfield);
    void DeleteStarfield();
    // The help character's mode.
    void SetHelpMode(bool on) { m_helpMode = on; }
    bool IsHelpMode() const { return m_helpMode; }

    // The services that Init makes, put in place by hand where Init does not run.
    void SetPreferences(std::unique_ptr<Preferences> preferences);
    void SetSoundPlayer(std::unique_ptr<SoundPlayer> player);
    void SetVoiceList(std::unique_ptr<VoiceList> list);

private:
    void PostHoverWhenDue();

    bool m_onePlayer = false;
    Point m_hoverAnchor;
    double m_hoverDeadline = -1.0;  // -1 when disarmed
    bool m_creatorsRegistered = false;
    void MakeCursors();
    std::unique_ptr<CursorManager> m_cursorManager;
    // The game's four cursors, in the manager's first slots.
    std::array<std::unique_ptr<StaticSprite>, 4> m_cursors;
    bool m_helpMode = false;
    std::unique_ptr<PlayerFile> m_playerFile;
    std::unique_ptr<LayerRegistry> m_layers;
    DeferredPtr<PimScene> m_currentScene;
    DeferredPtr<PimScene> m_controlScene;
    DeferredPtr<PimScene> m_starfield;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<ArchiveSet> m_archives;
    std::unique_ptr<SoundPlayer> m_soundPlayer;
    std::unique_ptr<VoiceList> m_voiceList;
    std::unique_ptr<GameSoundList> m_appSounds;
    std::function<void(int32_t)> m_voiceVolumeSink;
};

// The program without its entry: a second copy returns 0 at once; otherwise the game
// runs until it quits. Answers the process's exit code: 1 after a failed start-up.
int RunProgram();

// Makes the game's application, starts it and runs its frame loop; the start-up's
// error when it fails.
ErrorCode RunMainFunction();
