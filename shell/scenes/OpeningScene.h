#pragma once

#include "shell/scenes/OpeningChain.h"
#include "shell/scenes/PimScene.h"

#include <cstdint>
#include <memory>

class AnimSprite;
class DrawableImage;
class Puppet;
class StaticSprite;

// The introduction a new player sees once (scene id 17000): the opening movie, then
// the shop's counter where the shopkeeper greets the player, the help character flies
// in, the control strip is presented and the space map shown, and then the hub. The
// end of each voice line moves it on; a click or Escape skips to the hub at once.
class OpeningScene : public PimScene {
public:
    static constexpr int32_t kFirstSlot = 250;
    static constexpr int32_t kLastSlot = 258;
    static constexpr int32_t kShopkeeperSlot = 252;
    static constexpr int32_t kSpaceSlot = 257;
    static constexpr int32_t kHelperSlot = 4;
    // In front of the counter, whose tables lie at the scene layer + 1 and + 99.
    static constexpr int32_t kHelperLayerBase = 200;
    static constexpr int16_t kMapLayer = 31500;
    static constexpr int16_t kSpaceLayer = 31501;
    static constexpr int16_t kControlPictureLayer = 31999;
    static constexpr size_t kClipNameBytes = 64;

    OpeningScene(int32_t layer, bool ownedByLayers, bool spare);
    ~OpeningScene() override;

    // The movie's end frame while it runs, the shop once shown, else the start frame.
    void Draw(const DrawTarget& target, const Rect& clip) override;
    // Starts the movie once the transition in has ended; bobs the shopkeeper.
    void FrameTick() override;
    int32_t PanelStyle() override { return 6; }
    int32_t StatusPlacement() override { return 0; }
    // Straight to the hub.
    void InterruptSequence() override;
    bool HandleEvent(const EventMessage& message) override;

    // A line that cannot start (no sound and no caption to time) counts as said at
    // once: its name becomes the last clip and its end is posted to the speaker, so
    // the chain never waits for an end that will not come.
    SoundFkt* SayVoice(const char* voiceName, EventHandler* notify, bool caption, intptr_t placement) override;
    SoundFkt* SaySecondVoice(const char* voiceName, EventHandler* notify, bool caption, intptr_t placement) override;

    bool IsShopShown() const { return m_shopShown; }
    bool IsMovieRunning() const { return m_movieRunning; }
    Puppet* Shopkeeper() const { return m_shopkeeper.get(); }
    Puppet* Helper() const { return m_helper.get(); }
    bool IsMapShown() const { return m_map != nullptr; }
    // The last voice clip that started, shared by every opening of the run.
    static const char* LastClip();
    static const OpeningBob& Bob();

private:
    void ShowShop();
    void FollowCue(OpeningCue cue);
    SoundFkt* Said(SoundFkt* sound, const char* voiceName, EventHandler* notify);
    void CloseStrip();

    bool m_shopShown = false;
    bool m_movieRunning = false;
    std::unique_ptr<DrawableImage> m_startFrame;
    std::unique_ptr<DrawableImage> m_endFrame;
    std::unique_ptr<DrawableImage> m_shopBackground;
    AnimSprite* m_tray = nullptr;       // owned by the animator
    AnimSprite* m_conveyor = nullptr;   // owned by the animator
    StaticSprite* m_tableBack = nullptr;
    StaticSprite* m_tableFront = nullptr;
    OvkSprite* m_map = nullptr;
    std::unique_ptr<Puppet> m_shopkeeper;
    std::unique_ptr<Puppet> m_helper;
    // Who said the line whose caption's timer runs: its end is handed on to it.
    EventHandler* m_timedSpeaker = nullptr;
};
