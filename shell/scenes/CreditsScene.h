#pragma once

#include "shell/scenes/PimScene.h"

#include <cstdint>
#include <memory>

class AnimSprite;
class CreditsRoll;
class StaticSprite;

// The credits (scene id 15000): pages of the credits roll fading in and out over the
// space backdrop with the scene music. At frame 1150 a character rises from below the
// screen, speaks at 1195 and drops away at 1200. G and S each play a sound once; any
// other key, any click and the end of the roll go back to the title scene.
class CreditsScene : public PimScene {
public:
    static constexpr int32_t kFirstFont = 62;
    static constexpr int32_t kLastFont = 64;
    static constexpr int32_t kBackPaletteSlot = 150;
    static constexpr int32_t kStarsPaletteSlot = 151;
    static constexpr int32_t kIdlePaletteSlot = 152;
    static constexpr int16_t kRollLayer = 1000;
    static constexpr int32_t kRiseFrame = 1150;
    static constexpr int32_t kSpeakFrame = 1195;
    static constexpr int32_t kDropFrame = 1200;
    static constexpr int16_t kSoundId = 15000;
    static constexpr int16_t kGSound = 1505;

    CreditsScene(int32_t layer, bool ownedByLayers, bool spare);
    ~CreditsScene() override;

    // The backdrop shows through.
    void Draw(const DrawTarget&, const Rect&) override {}
    void FrameTick() override;
    int32_t StatusPlacement() override { return 0; }
    bool KeyDown(int16_t key, uint16_t modifiers) override;
    bool HitTest(Point) override { return true; }
    bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount) override;

    CreditsRoll* Roll() const { return m_roll.get(); }
    AnimSprite* IdleCharacter() const { return m_idle; }
    int32_t FrameCounter() const { return m_frames; }
    bool GKeyUsed() const { return m_gUsed; }
    bool SKeyUsed() const { return m_sUsed; }

private:
    // The title scene (1, 0, 0) replaces this one, without transition.
    void ReturnToTitle();

    bool m_gUsed = false;
    bool m_sUsed = false;
    AnimSprite* m_idle = nullptr;
    std::unique_ptr<CreditsRoll> m_roll;
    StaticSprite* m_rollSprite = nullptr;
    int32_t m_frames = 0;
    bool m_leaving = false;
};
