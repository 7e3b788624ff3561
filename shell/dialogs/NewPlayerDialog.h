#pragma once

#include "engine/core/String.h"
#include "shell/dialogs/MessageDialog.h"

#include <cstdint>
#include <memory>

class ChosenWheel;
class DrawableImage;
class NoisyEditText;
class StaticSprite;

// The title's question for a new player: a name field and a wheel of eight colours
// beside a tinted figure, over the message dialog board with OK and a cancel button.
// OK can be pressed only while the name is one a player may have (not empty, not
// starting with a blank). The figure's colour table follows the wheel.
class NewPlayerDialog : public MessageDialog {
public:
    static constexpr int32_t kCaptionText = 142;
    static constexpr int32_t kNameFieldId = 7003;
    static constexpr int32_t kNameFont = 47;
    static constexpr uint16_t kNameLength = 128;
    static constexpr int32_t kLayer = 32000;
    static constexpr int16_t kNameLayer = 32001;
    static constexpr int16_t kWheelLayer = 32010;
    static constexpr int32_t kPicturePaletteSlot = 35;
    static constexpr int32_t kColoursPaletteSlot = 36;
    static constexpr int32_t kTintPaletteSlot = 37;
    // The tint table's entry that takes the chosen colour.
    static constexpr int32_t kTintEntry = 22;
    static constexpr int16_t kWheelSound = 1505;

    // The wheel starts on a colour drawn here.
    NewPlayerDialog();
    ~NewPlayerDialog() override;

    // Commands update the OK button; a wheel choice plays its sound and retints.
    bool HandleEvent(const EventMessage& message) override;
    bool HitTest(Point) override { return true; }
    using MessageDialog::HitTest;
    // A press over the wheel goes to the wheel.
    bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount) override;
    // The name field starts empty each time.
    void Show(bool all) override;
    void DrawBackground(const DrawTarget& target, const Rect& clip) override;

    String Name() const;
    uint8_t WheelPosition() const;
    NoisyEditText* NameField() const { return m_name.get(); }
    ChosenWheel* Wheel() const { return m_wheel.get(); }

private:
    void UpdateOkButton();
    static void Tint(int32_t colour);

    std::unique_ptr<DrawableImage> m_picture;
    std::unique_ptr<DrawableImage> m_tintPicture;
    std::unique_ptr<NoisyEditText> m_name;
    StaticSprite* m_nameSprite = nullptr;
    std::unique_ptr<ChosenWheel> m_wheel;
    StaticSprite* m_wheelSprite = nullptr;
};
