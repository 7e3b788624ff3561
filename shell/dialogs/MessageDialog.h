#pragma once

#include "shell/dialogs/Dialog.h"

#include <array>
#include <cstdint>
#include <memory>

class DrawableImage;
class PanelHost;
class PimScene;
class StaticSprite;
class StdButton;

// The game's question and notice box on the control scene: a caption from the
// application string list over a fixed board, and one to three generic buttons chosen
// by their caption text ids. A button's text fixes what it answers: 40 and 136 answer
// OK (40, also Return), 41, 137 and a button without label Cancel (41, also Escape);
// any other text answers its index + 39. It stands in the place of the index it was
// made with. While it is shown the current scene is suspended and the control scene's
// panel and back button are hidden.
class MessageDialog : public Dialog {
public:
    static constexpr int32_t kNoButton = -1;
    static constexpr int16_t kButtonCentreY = 342;
    static constexpr int16_t kPlaceX[4] = {0, 443, 202, 325};
    static constexpr int32_t kDialogPaletteSlot = 6;
    static constexpr int32_t kCaptionPaletteSlot = 1;
    static constexpr int16_t kOpenSound = 1511;

    // Text ids of -1 make no button; a caption id of 0 leaves the caption's text.
    MessageDialog(const char* layoutName, int32_t dialogId, int32_t captionId, int32_t text1, int32_t text2,
                  int32_t text3, int32_t layer);
    ~MessageDialog() override;

    // An answer first takes the buttons out of the dialog's manager.
    bool HandleEvent(const EventMessage& message) override;
    // Return presses the OK button.
    bool KeyDown(int16_t key, uint16_t modifiers) override;
    void DrawBackground(const DrawTarget& target, const Rect& clip) override;
    void SaveBackground() override {}
    void RestoreBackground() override {}
    void Show(bool all) override;
    void Hide(uint8_t all) override;

    // The button answering with the index (1 OK, 2 Cancel, 3 the third); null when none.
    StdButton* Button(int32_t index) const { return m_buttons[index]; }

private:
    void MakeButton(int32_t index, int32_t textId, int16_t key, int32_t place);
    static PanelHost* Host();

    PimScene* m_controlScene;
    StaticSprite* m_sprite = nullptr;
    std::array<StdButton*, 4> m_buttons{};
    std::array<StaticSprite*, 4> m_buttonSprites{};
    std::unique_ptr<DrawableImage> m_background;
    std::unique_ptr<DrawableImage> m_frame;
    bool m_panelWasShown = false;
    bool m_backWasShown = false;
    bool m_cursorWasShown = false;
};
