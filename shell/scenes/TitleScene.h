#pragma once

#include "shell/scenes/PimScene.h"
#include "shell/scenes/TitleMenu.h"

#include <array>
#include <cstdint>
#include <memory>

class AnimSprite;
class DrawableImage;
class PlayerListBox;
class StaticSprite;
class StdButton;

// The first screen (scene id 1000): the maker's logo once a program run, then the
// title menu over the space backdrop: the saved players and the buttons to challenge,
// see the credits, load, delete, set options, quit and make a new player. The menu's
// rules live in TitleMenu; this scene gives it its pictures, the list box, the dialogs
// and the ways out to the other scenes.
class TitleScene : public PimScene {
public:
    static constexpr int32_t kBuildMenu = 1000;
    static constexpr int16_t kLogoSoundId = 1001;
    static constexpr int32_t kListId = 1507;
    static constexpr int32_t kFirstFont = 19;
    static constexpr int32_t kLastFont = 25;
    static constexpr int32_t kFirstPaletteSlot = 50;
    static constexpr int32_t kLastPaletteSlot = 62;
    static constexpr int32_t kLogoPaletteSlot = 52;
    static constexpr int16_t kQuestionLayer = 16000;
    static constexpr int32_t kButtonCount = 7;

    TitleScene(int32_t layer, bool ownedByLayers, bool spare);
    ~TitleScene() override;

    // The logo's sound, once a program run.
    void Draw(const DrawTarget& target, const Rect& clip) override;
    int32_t PanelStyle() override { return 8; }
    int32_t StatusPlacement() override { return 0; }
    bool HoverHelp(Point) override { return false; }
    intptr_t CaptionPlacement() override { return kCaptionBottom; }
    // Builds the menu, takes the buttons' commands and the list's selection and double
    // clicks; every message counts as handled.
    bool HandleEvent(const EventMessage& message) override;
    // While the logo runs a key or a press skips it.
    bool KeyDown(int16_t key, uint16_t modifiers) override;
    bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount) override;
    bool HitTest(Point point) override;
    bool HitTest(const Point& point) override { return Drawable::HitTest(point); }

    // The logo has ended or been skipped in this program run.
    static bool IsLogoDone();
    // A new program run: the logo and its sound come again (for tests).
    static void ResetRunState();

    AnimSprite* Logo() const { return m_logo; }
    // By command id (1500 to 1506); null before the menu is built.
    StdButton* Button(int32_t commandId) const;
    PlayerListBox* List() const { return m_list.get(); }
    const TitleMenu& Menu() const { return m_menu; }

private:
    class Host;

    void BuildMenu();
    void MakeButtons();
    void MakeList();
    void RemoveLogo();
    void SkipLogo();
    // The list box and the buttons follow the menu after a command or selection.
    void FollowMenu(int32_t oldCount, int32_t oldSelection);

    std::unique_ptr<Host> m_host;
    TitleMenu m_menu;
    std::unique_ptr<DrawableImage> m_mainPicture;
    std::unique_ptr<DrawableImage> m_titlePicture;
    AnimSprite* m_logo = nullptr;
    StaticSprite* m_mainSprite = nullptr;
    StaticSprite* m_titleSprite = nullptr;
    std::array<std::unique_ptr<StdButton>, kButtonCount> m_buttons;
    std::array<StaticSprite*, kButtonCount> m_buttonSprites{};
    std::unique_ptr<PlayerListBox> m_list;
    StaticSprite* m_listSprite = nullptr;
};
