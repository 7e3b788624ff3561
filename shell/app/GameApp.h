#pragma once

#include "shell/app/Application.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class ArchiveSet;
class GameSoundList;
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
    // Hides the system's cursor over the window, then runs the frame loop.
    void Run() override;
    // The engine cursor goes with the application's activity.
    void Suspend() override;
    void Resume() override;

    // Applies preferences (the application's own or the options' working copy) to the
    // display, the sound channels, the application's preferences and the scenes.
    void ApplyPreferences(const Preferences& preferences);
    // What sets the current scene's shared voice volume; until the scene framework sets
    // one, the voice volume reaches no scene.
    void SetVoiceVolumeSink(std::function<void(int32_t)> sink) { m_voiceVolumeSink = std::move(sink); }

    ArchiveSet* GetArchiveSet() const { return m_archives.get(); }
    Preferences* GetPreferences() const { return m_preferences.get(); }
    SoundPlayer* GetSoundPlayer() const { return m_soundPlayer.get(); }
    VoiceList* GetVoiceList() const { return m_voiceList.get(); }
    GameSoundList* GetAppSounds() const { return m_appSounds.get(); }

private:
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
