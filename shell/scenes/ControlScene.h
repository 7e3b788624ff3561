#pragma once

#include "engine/core/String.h"
#include "shell/dialogs/PanelHost.h"
#include "shell/scenes/PimScene.h"

#include <array>
#include <cstdint>
#include <memory>

class DatapadStrip;
class Font;
class GameSoundList;
class ResImage;
class StaticSprite;
class StdButton;
class TransitionSprite;

// The scene always on top (layer 31000): the back button, the players' name and score
// labels, the panel with its slide-out strip, the caption box of every scene and the
// transition between scenes. Scene id 20000; its other scene answers are the defaults.
class ControlScene : public PimScene, public PanelHost {
public:
    static constexpr int32_t kLayer = 31000;
    static constexpr int32_t kBackCommand = 20004;
    static constexpr int32_t kTransitionEnded = 20005;
    static constexpr int16_t kPanelLayer = 20001;
    static constexpr int16_t kTransitionLayer = 31999;
    static constexpr int32_t kBackPaletteSlot = 301;
    static constexpr int32_t kPanelPaletteSlot = 300;
    static constexpr int32_t kScorePaletteSlot = 302;  // 303 the second side
    static constexpr int32_t kGlowPaletteSlot = 304;   // 305 the second side
    static constexpr int32_t kNameFont = 26;
    static constexpr int32_t kScoreFont = 27;
    // The colour of a label's counter, of the application's colour table 1.
    static constexpr uint8_t kCounterColour = 75;
    static constexpr int32_t kQuitAnswer = 40;

    // What asks the quit question and answers 40 (quit), 41 or 42: the message dialog
    // "SingleCaption.txt" with string 124 and the buttons 137 and 136, run modally,
    // unless a test puts another in its place (null brings the dialog back).
    using QuitQuestion = int32_t (*)();
    static void SetQuitQuestion(QuitQuestion question);
    static int32_t AskQuitDialog();
    static constexpr int16_t kModalLayer = 32000;

    ControlScene(int32_t layer, bool ownedByLayers, bool spare);
    ~ControlScene() override;

    bool HandleEvent(const EventMessage& message) override;
    // Control+Q posts the quit question to this scene.
    bool KeyDown(int16_t key, uint16_t modifiers) override;
    static bool IsQuitKey(int16_t key, uint16_t modifiers);
    // The player labels.
    void Draw(const DrawTarget& target, const Rect& clip) override;
    // Over the panel the strip opens; off the strip it closes.
    void AfterHover(Point point) override;

    void StartTransition(const char* animationName);
    void EndTransition();
    void HideBackButton();
    void ShowBackButton();
    void HidePanel();
    void ShowPanel();
    // 0 or 1 glows that side's label, anything else none; the labels redraw.
    void LayoutPlayerLabels(int32_t side);
    // Four-byte colours; null is {128, 128, 128, 0}.
    void TintPlayerLabels(const uint8_t* tintOne, const uint8_t* tintTwo);
    // -1, or the side (0, 1) whose label is drawn at the point.
    int32_t PlayerLabelAt(Point point);
    // Whether the point lies on the shown panel or on the strip while it is out.
    bool IsOverPanel(Point point) const;

    // The back command: the scene the current one leads back to.
    void GoBack();
    // The quit question, one at a time.
    void AskQuit();

    DatapadStrip* Strip() const { return m_strip; }
    TransitionSprite* Transition() const { return m_transition; }
    StaticSprite* BackSprite() const { return m_backSprite; }
    StaticSprite* PanelSprite() const { return m_panel; }
    bool IsPanelShown() const override;
    bool IsBackShown() const;
    // What a message dialog hides while it is up; the player labels stay, as they tell
    // the game's state and a dialog does not change it.
    void SetPanelShown(bool shown) override;
    bool AreLabelsShown() const { return IsPanelShown() || m_labelsKept; }
    bool IsBackButtonShown() const override { return IsBackShown(); }
    void SetBackButtonShown(bool shown) override { shown ? ShowBackButton() : HideBackButton(); }
    void HelpModeOff() override;
    int32_t CurrentSide() const { return m_currentSide; }
    bool IsQuitQuestionOpen() const { return m_quitOpen; }
    GameSoundList* Sounds() const { return m_sounds.get(); }
    // Where the labels of a placement are drawn (count 0 to 2) and the area they cover.
    int32_t LabelPlaces(int32_t placement, std::array<Point, 2>& places) const;
    Rect LabelArea(int32_t placement) const;
    // The label's own picture at a place: its name and counter belong inside it.
    Rect ScoreBounds(Point at) const;
    // A label's name and counter: side 0 player one's, side 1 the application's second
    // side's.
    const char* LabelName(int32_t side) const;
    int32_t LabelCounter(int32_t side) const;

private:
    int32_t CurrentPlacement() const;
    void DrawLabel(const DrawTarget& target, const Rect& clip, Point at, int32_t side);
    bool LabelHit(Point point, Point at) const;
    Rect LabelRect(Point at, int32_t side) const;
    // The left edge of a label's name (its shadow; the name is one pixel right): inside
    // the label, or further left as far as a long name needs to end inside the screen.
    static int16_t NameLeft(Point at, const char* name, Font& font);

    std::unique_ptr<GameSoundList> m_sounds;
    TransitionSprite* m_transition = nullptr;
    std::unique_ptr<StdButton> m_back;
    StaticSprite* m_backSprite = nullptr;
    StaticSprite* m_panel = nullptr;
    Rect m_panelHoverArea;
    DatapadStrip* m_strip = nullptr;
    Point m_glowOffset;
    std::unique_ptr<ResImage> m_glow;
    std::unique_ptr<ResImage> m_score;
    int32_t m_currentSide = -1;
    bool m_quitOpen = false;
    // The panel is hidden for a dialog, the labels kept.
    bool m_labelsKept = false;
};
