#pragma once

#include "shell/scenes/PimScene.h"

#include <array>
#include <cstdint>
#include <memory>

class Caption;
class ChosenWheel;
class DrawableImage;
class NoisyEditText;
class StdButton;

// Where two children at one computer type their names, pick colours that differ and
// choose one of the four games to play against each other (scene id 12000). It puts
// the application in two-player mode, with the players from the preferences.
class ActivityChooserScene : public PimScene {
public:
    static constexpr int32_t kFont = 47;
    static constexpr int32_t kFirstSlot = 100;
    static constexpr int32_t kTintOneSlot = 106;
    static constexpr int32_t kTintTwoSlot = 107;
    static constexpr int32_t kColoursSlot = 108;
    static constexpr int32_t kTintEntry = 22;
    static constexpr int16_t kControlLayer = 12002;
    static constexpr int16_t kWheelLayer = 12003;

    ActivityChooserScene(int32_t layer, bool ownedByLayers, bool spare);
    ~ActivityChooserScene() override;

    // The background, then the two tint pictures.
    void Draw(const DrawTarget& target, const Rect& clip) override;
    int32_t ExitDestination() override { return kSceneTitle; }
    int32_t PanelStyle() override { return 8; }
    int32_t StatusPlacement() override { return 0; }

    bool HandleEvent(const EventMessage& message) override;
    // The colour wheels take the clicks.
    bool HitTest(Point point) override;
    bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount) override;

    StdButton* GameButton(int index) const { return m_buttons[index].get(); }
    NoisyEditText* NameField(int player) const { return m_names[player].get(); }
    Caption* CreditCaption(int player) const { return m_credits[player]; }
    ChosenWheel* Wheel(int player) const { return m_wheels[player].get(); }

private:
    void NameChanged(int player);
    void WheelMoved(const void* sender, int32_t position);
    void Recolour(int player, int32_t colour);

    std::unique_ptr<DrawableImage> m_background;
    std::array<std::unique_ptr<DrawableImage>, 2> m_tints;
    std::array<std::unique_ptr<StdButton>, 4> m_buttons;
    std::array<std::unique_ptr<NoisyEditText>, 2> m_names;
    std::array<Caption*, 2> m_credits{};  // owned by the animator
    std::array<std::unique_ptr<ChosenWheel>, 2> m_wheels;
};
