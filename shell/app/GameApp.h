#pragma once

#include "engine/core/DeferredDelete.h"
#include "engine/core/String.h"
#include "shell/app/Application.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class ArchiveSet;
class CursorManager;
class Display;
class Font;
class StaticSprite;
class GameSoundList;
class LayerRegistry;
class PimScene;
class PlayerFile;
class Preferences;
class Puppet;
struct PreferenceTargets;
class SoundPlayer;
class VoiceList;
namespace platform {
class MoviePlayer;
}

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

    static constexpr int kSides = 6;
    static constexpr int32_t kPaletteSlots = 350;
    static constexpr float kFramesPerSecond = 15.0f;
    // The fonts of "FontNames.str" that start-up loads, in order.
    static constexpr int32_t kStartupFonts[4] = {1, 45, 47, 46};
    static constexpr int32_t kStatusFont = 60;

    // The entry of that number of "FontNames.str" as a font added to the font list,
    // answered; nothing (null) when the list has no such entry. A scene keeps the copy it
    // added: the list may hold an older copy of the id that another scene lets go.
    Font* LoadFont(int32_t fontId);

    // The six sides: 0 player one, 1 player two, 2 to 5 the four opponents.
    const String& SideName(int side) const { return m_sideNames[static_cast<size_t>(side)]; }
    void SetSideName(int side, const char* name) { m_sideNames[static_cast<size_t>(side)] = name; }
    int32_t Credits(int side) const { return m_credits[static_cast<size_t>(side)]; }
    void SetCredits(int side, int32_t value) { m_credits[static_cast<size_t>(side)] = value; }
    uint8_t ColourChoice(int side) const { return m_colours[static_cast<size_t>(side)]; }
    void SetColourChoice(int side, uint8_t value) { m_colours[static_cast<size_t>(side)] = value; }
    // The side shown in the second player label.
    int32_t SecondSide() const { return m_secondSide; }
    void SetSecondSide(int32_t side) { m_secondSide = side; }

    // Only for scene ids from 2000 up to 12000: the visit (and the level, unless -1)
    // with the six counters and colour choices goes into the player's record in
    // one-player mode with a player file; in two-player mode the names, counters and
    // colour choices of the two players (and the level, unless -1) go into the
    // preferences, which are saved.
    void RecordActivity(int32_t sceneId, int32_t level);
    // The side's counter (side taken as unsigned 16-bit) gains the amount; the credits
    // sound plays, and whether it did is answered.
    bool AddCredits(int32_t side, int32_t amount);
    // With a name: that player's file (created when missing) and its record's name,
    // counters and colour choices. Null (two players): no player file; the two
    // players' names, counters and colour choices from the preferences.
    void OpenPlayer(const char* name);
    void ClosePlayer();

    // On: the current scene's HelperOn and Suspend. Off: the help character goes, then
    // the current scene's Resume and HelperOff. Nothing when unchanged.
    void SetHelpMode(bool on);
    bool IsHelpMode() const { return m_helpMode; }
    // The help character (made on first use) says the line list; only in help mode.
    // The rectangle has no effect.
    void HelperSay(const char* lineListName, const Rect* rect);
    bool IsHelperTalking() const;
    Puppet* GetHelpCharacter() const { return m_helpCharacter.get(); }

    // A modal notice of the layout "TS_Status.txt" with one OK button: item 3 shows the
    // title, item 4 the message.
    virtual void ShowStatusDialog(const String& title, const String& message);
    // Nothing for 0; entry 38 of the application strings when no printer is there,
    // entry 39 for any other failure.
    void ShowPrinterError(ErrorCode code);
    // A notice over the current scene that stays up while something long runs, drawn
    // at once; HideStatusPanel takes it away.
    void ShowStatusPanel(const String& title, const String& message);
    void HideStatusPanel();
    bool IsStatusPanelShown() const { return m_statusLayout != nullptr; }

    // Plays the movie file of the data folder's movie folder (locally, else under the
    // installation source) full screen; 0 when done or when there is no movie, the
    // movie player's code when it fails.
    ErrorCode PlayMovie(const char* fileName, bool centred);
    // The movie player; null until Init starts it.
    platform::MoviePlayer* GetMoviePlayer() const { return m_moviePlayer.get(); }
    void SetMoviePlayer(std::unique_ptr<platform::MoviePlayer> player);

    // The slot's picture becomes the cursor at once; an empty slot keeps the current one.
    void SetDefaultCursor(uint8_t id);
    // The cursor follows the pointer's moves; a move of more than 16 pixels from the
    // hover anchor makes the point the anchor and arms the hover for 0.1 s from now.
    // Nothing while the current scene blocks input.
    void MouseMove(Point point) override;
    // A press switches help mode off; while the current scene blocks input it goes no
    // further (a click, or Escape, interrupting the scene's sequence when it may).
    void MouseDown(Point point, int16_t button, uint16_t modifiers) override;
    ErrorCode WindowKeyDown(int16_t key, uint16_t modifiers) override;
    using Application::MouseDown;
    // While a movie plays, input goes to it alone: a key press or a left click stops
    // it, and nothing reaches the scenes.
    void MouseUp(Point point, int16_t button) override;
    void WindowKeyUp(int16_t key, uint16_t modifiers) override;
    using Application::MouseUp;
    bool IsMoviePlaying() const { return m_moviePlaying; }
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
    // Makes and activates the backdrop when there is none.
    void CreateStarfield();
    void DeleteStarfield();

    // The services that Init makes, put in place by hand where Init does not run.
    void SetPreferences(std::unique_ptr<Preferences> preferences);
    void SetSoundPlayer(std::unique_ptr<SoundPlayer> player);
    void SetVoiceList(std::unique_ptr<VoiceList> list);
    void SetAppSounds(std::unique_ptr<GameSoundList> sounds);

private:
    void PostHoverWhenDue();
    DeferredPtr<PimScene> MakeTitleScene();
    static void ClearToGreyRamp(Display& display);
    static void LoadColourTables(Display& display);
    ErrorCode StartMovies();
    String FindMovie(const char* fileName) const;
    // The screen, input and sound a movie plays on.
    class MovieScreen;

    bool m_onePlayer = false;
    Point m_hoverAnchor;
    double m_hoverDeadline = -1.0;  // -1 when disarmed
    bool m_fontsLoaded = false;
    bool m_moviesStarted = false;
    bool m_moviePlaying = false;
    bool m_movieStopAsked = false;
    int32_t m_secondSide = 1;
    std::array<String, kSides> m_sideNames;
    std::array<int32_t, kSides> m_credits{};
    std::array<uint8_t, kSides> m_colours{};
    bool m_creatorsRegistered = false;
    void MakeCursors();
    std::unique_ptr<CursorManager> m_cursorManager;
    // The game's four cursors, in the manager's first slots.
    std::array<std::unique_ptr<StaticSprite>, 4> m_cursors;
    bool m_helpMode = false;
    std::unique_ptr<Puppet> m_helpCharacter;
    std::unique_ptr<platform::MoviePlayer> m_moviePlayer;
    // Owned by the current scene's animator while shown.
    StaticSprite* m_statusBackground = nullptr;
    StaticSprite* m_statusLayout = nullptr;
    std::unique_ptr<PlayerFile> m_playerFile;
    // The player was told that the player file's saves fail.
    bool m_saveTroubleTold = false;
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
