#pragma once

#include "shell/dialogs/Dialog.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class AnimSprite;
class AnimSwitch;
class Caption;
class DrawableImage;
class OvkSprite;
class Preferences;
class RadioSwitch;
class ScrollArrows;
class ScrollingTextBox;
class SFxSndChannel;
class SliderHilite;
class StaticSprite;
class StdButton;
struct UserRecord;

// The options screen, a modal panel over the current scene in the control scene's
// animator. Kind 0 (title, hub, workshop) shows the general page (brightness, sound and
// voice volume, print and captions switches, movie quality), over the hub also the four
// activity pages; kind 1 to 4 (a two-player game) the general page and that game's page,
// opened on the game's. An activity page shows a title, a scrolling description and the
// Easy / Medium / Hard choice of the game's level.
//
// Every change goes into working copies of the preferences and of the player's 'USER'
// record; brightness, volumes and captions take effect at once. OK saves and applies the
// copies and writes the record; Cancel applies the stored preferences again. The caller
// keeps the object on its stack: construct, Run, destroy.
class OptionsScene : public Dialog {
public:
    static constexpr int32_t kLayer = 32000;
    static constexpr int32_t kPageCount = 5;
    static constexpr int32_t kFirstTab = 100;
    static constexpr int32_t kPrintSwitch = 200;
    static constexpr int32_t kCaptionsSwitch = 201;
    static constexpr int32_t kScrollArrows = 202;
    static constexpr int32_t kMovieQuality = 203;
    static constexpr int32_t kBrightnessSlider = 1000;
    static constexpr int32_t kSoundSlider = 1001;
    static constexpr int32_t kVoiceSlider = 1002;
    static constexpr int32_t kFirstLevel = 1100;
    static constexpr int32_t kFirstFont = 48;
    static constexpr int32_t kLastFont = 52;
    static constexpr int16_t kVoiceSampleId = 666;
    static constexpr int16_t kSoundSampleId = 20000;

    OptionsScene(int32_t layer, int32_t kind);
    // Nothing is saved here: after Cancel "Options.sdb" keeps what it held.
    ~OptionsScene() override;

    // The current scene suspended while the panel runs modally; 40 OK or 41 Cancel.
    int32_t Run();

    bool HandleEvent(const EventMessage& message) override;
    bool CanAccept() override;
    bool CanCancel() override;
    void DrawBackground(const DrawTarget& target, const Rect& clip) override;
    void Show(bool all) override;
    void Hide(uint8_t all) override;

    int32_t CurrentPage() const { return m_page; }
    // Null where the kind makes no such tab.
    StdButton* Tab(int32_t page) const { return m_tabs[page]; }
    int16_t TabLayer(int32_t page) const;
    bool IsTabDeactivated(int32_t page) const { return m_tabOff[page]; }
    uint8_t* LevelByte() const { return m_levelByte; }
    const Preferences& WorkingPreferences() const { return *m_prefs; }
    const UserRecord& WorkingUser() const { return *m_user; }
    Caption* Title() const { return m_title; }
    ScrollingTextBox* Description() const { return m_description; }
    ScrollArrows* Arrows() const { return m_arrows; }
    SliderHilite* Slider(int32_t index) const { return m_sliders[index]; }
    RadioSwitch* LevelChoice(int32_t level) const { return m_levelSwitches[level]; }
    AnimSprite* LevelLabel(int32_t level) const { return m_levelLabels[level]; }
    Caption* PrintCaption() const { return m_printCaption; }
    Caption* CaptionsCaption() const { return m_captionsCaption; }
    // print no, print yes, subtitles no, subtitles yes
    AnimSprite* Indicator(int32_t index) const { return m_indicators[index]; }
    SFxSndChannel* BorrowedChannel() const { return m_channel; }
    // Whether the page's controls show.
    bool IsPageShown(int32_t page) const;

private:
    // A drawable in the animator (owned by it), hidden; controls also in the dialog's
    // event manager.
    struct Piece {
        OvkSprite* sprite = nullptr;
        Drawable* item = nullptr;
    };
    Piece Place(Drawable* item, int16_t layer, int32_t paletteSlot, bool control);
    AnimSprite* PlaceAnimation(const char* name, int16_t layer, int32_t paletteSlot, int32_t frame);
    Caption* PlaceCaption(int32_t stringId, int32_t fontId, int32_t justification, uint8_t colour, const Rect& rect,
                          int16_t layer, std::vector<Piece>& page);
    void MakeTabs(int32_t kind);
    void MakeGeneralPage();
    void MakeActivityPage();
    void ShowPiece(const Piece& piece);
    void HidePiece(const Piece& piece);
    void ShowPage(int32_t page);
    void HidePage(int32_t page);
    void SetPageContents(int32_t page);
    void ChooseTab(int32_t page);
    void ArrangeTabs();
    void ShowLevelLabels();
    void Switched(bool print);
    void VoiceVolumeChanged(int32_t value);
    uint8_t* LevelOf(int32_t page) const;

    int32_t m_layer;
    StaticSprite* m_sprite = nullptr;
    std::unique_ptr<DrawableImage> m_background;
    std::unique_ptr<DrawableImage> m_generalBackground;
    std::array<SliderHilite*, 3> m_sliders{};
    std::array<AnimSprite*, 4> m_indicators{};
    AnimSwitch* m_printSwitch = nullptr;
    AnimSwitch* m_captionsSwitch = nullptr;
    Caption* m_printCaption = nullptr;
    Caption* m_captionsCaption = nullptr;
    StaticSprite* m_pictureSprite = nullptr;
    std::array<std::unique_ptr<DrawableImage>, kPageCount> m_pictures;
    std::array<RadioSwitch*, 3> m_levelSwitches{};
    std::array<AnimSprite*, 3> m_levelLabels{};
    Caption* m_title = nullptr;
    ScrollArrows* m_arrows = nullptr;
    ScrollingTextBox* m_description = nullptr;
    StdButton* m_movieButton = nullptr;
    std::array<StdButton*, kPageCount> m_tabs{};
    std::array<Piece, kPageCount> m_tabPieces{};
    std::array<bool, kPageCount> m_tabOff{};
    StdButton* m_ok = nullptr;
    StdButton* m_cancel = nullptr;
    std::vector<Piece> m_general;
    std::vector<Piece> m_activity;
    // OK and Cancel.
    std::vector<Piece> m_fixed;
    // Every piece, for the teardown.
    std::vector<Piece> m_all;
    // What could not go into an animator.
    std::vector<std::unique_ptr<Drawable>> m_unplaced;
    int32_t m_page;
    SFxSndChannel* m_channel = nullptr;
    std::unique_ptr<Preferences> m_prefs;
    std::unique_ptr<UserRecord> m_user;
    uint8_t* m_levelByte = nullptr;
    bool m_panelWasShown = false;
    bool m_backWasShown = false;
    int32_t m_slidersMade = 0;
};
