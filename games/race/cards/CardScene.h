#pragma once

#include "shell/scenes/PimScene.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class AnimSprite;
class AnswerEntryField;
class RadioSwitch;
class BoardGameScene;
class Caption;
class ControlBase;
class DrawableImage;
class FrameImage;
class StaticSprite;
class StdButton;

// The common part of the race's cards (scene 13000): an overlay over the board that poses
// one problem to the side whose piece landed on a card square. It owns the background,
// the Enter and Help buttons, the wrong-try marks, the title, points and name captions
// and the dialogue with the race: each Enter press (up to three) is sent to the race at
// once as event 12000, and the race judges it through the operations below.
//
// The race closes a card through its queued result, sometimes from inside the card's own
// handler; it holds the card in a DeferredPtr, so the card outlives the handler.
class CardScene : public PimScene {
public:
    enum : int32_t { kEnterButton = 12500, kHelpButton = 12501, kFirstOwnId = 12502 };
    static constexpr int32_t kMaxTries = 3;
    // The sound of a wrong answer in the race's sound list.
    static constexpr int16_t kWrongSound = 9554;
    // Colour-table slots of the base; 204 holds the card's text colours, 206 and up
    // belong to the card.
    enum : int32_t {
        kEnterSlot = 200,
        kHelpSlot = 201,
        kWrongSlot = 202,
        kSquiggleSlot = 203,
        kTextSlot = 204,
        kBackgroundSlot = 205,
    };
    // Where the cards keep their own problem help ("HL_SR_GCAdd.str" and the like).
    static constexpr Rect kProblemHelpRect{396, 298, 620, 459};

    // `background` null: "LF_CD_Background.bmc" with "LF_CD_Interface.act".
    CardScene(BoardGameScene& race, int32_t player, const char* background, int32_t layer, bool keep, bool second);
    ~CardScene() override;

    virtual bool IsAnswerRight() { return true; }
    virtual void OnWrongAnswer() {}
    virtual int32_t TitleStringId() { return 31; }
    virtual int32_t Points() { return 1; }
    virtual void DisableInput();
    virtual void EnableInput();
    virtual void ShowAnswer() {}
    // A help line list of the race's character under way is cut short; answers the kind
    // of the race queue's head (0 when it is empty).
    int32_t StopRaceHelpLine();

    void Draw(const DrawTarget& target, const Rect& clip) override;
    bool HandleEvent(const EventMessage& message) override;
    bool HitTest(Point point) override;
    bool HoverHelp(Point point) override;
    // Cuts a help line short and takes the click.
    bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount) override;
    void MouseUp(Point) override {}

    // Gives the base's colour tables back at once (the race then restores its own tables
    // in slots 200 and 201); the destructor does it when it was not done.
    void ReleaseTables();

    BoardGameScene& Race() const { return m_race; }
    int32_t Player() const { return m_player; }
    int32_t Tries() const { return m_tries; }
    // The race takes a right answer's try back.
    void UncountTry() { m_tries = m_tries > 0 ? m_tries - 1 : 0; }
    bool ControlsRegistered() const { return m_registered; }
    bool InputDisabled() const { return !m_registered; }
    const char* HelpList() const { return m_helpList; }
    StdButton* EnterButton() const { return m_enter; }
    StdButton* HelpButton() const { return m_help; }
    Caption* PointsCaption() const { return m_points; }
    Caption* TitleCaption() const { return m_title; }
    Caption* NameCaption() const { return m_name; }
    // The race's level (0 to 2): a card's problem and points follow it, never the card
    // scene's own level.
    int32_t RaceLevel() const;
    // Whether the race's tutorial runs.
    bool RaceTutorial() const;
    // Whether the help character is switched on or the card's animator is stopped: the
    // cards' frame ticks then rest.
    bool Resting();

protected:
    // The title, points and name captions at the card's layer, in colour table 204.
    void BuildCaptions();
    void SetHelpList(const char* list) { m_helpList = list; }
    // A table of the card's own, given back with the card.
    void LoadTable(int32_t slot, const char* name);
    // The control is owned by the card, drawn by its animator at that layer in that
    // colour table (the sprite that draws it keeps the table it finds) and, when asked,
    // registered with the event manager.
    template <class Control>
    Control* AddControl(std::unique_ptr<Control> control, int16_t layer, bool registered, int32_t slot)
    {
        Control* raw = control.get();
        raw->SetPaletteSlot(slot);
        AdoptControl(std::move(control), layer, registered);
        return raw;
    }
    // The controls unregistered (registered) when they are (not) registered now, as the
    // flag says; the subclasses' DisableInput and EnableInput call it with their own.
    void SetRegistered(const std::vector<ControlBase*>& controls, bool on) const;
    // Redraws the card's area.
    void Redraw(const Rect& rect);
    // The button clicks through the race's sound list.
    void GiveSound(StdButton& button, int16_t click) const;
    // The race's sound-list entry.
    void PlayRaceSound(int16_t id) const;
    // The named 'SOUN' through the application's sound player with that id.
    static void PlayNamed(const char* name, int16_t id);
    // Text in colour table 204: right-aligned to end at `right`, or centred on `centre`,
    // with its baseline at y.
    static void DrawTextRight(const DrawTarget& target, const Rect& clip, int32_t font, const char* text, int16_t right,
                              int16_t baseline, uint8_t colour, uint8_t shadow);
    static void DrawTextCentred(const DrawTarget& target, const Rect& clip, int32_t font, const char* text,
                                int16_t centre, int16_t baseline, uint8_t colour, uint8_t shadow);
    // Justification 0 from x, 1 centred on x, 2 ending at x.
    static void DrawTextFrom(const DrawTarget& target, const Rect& clip, int32_t font, const char* text, int16_t x,
                             int32_t justification, int16_t baseline, uint8_t colour, uint8_t shadow);
    // The frog plays one of the three swell lists once; answers which (0 to 2), for
    // the sound the card plays with it.
    static int32_t SwellFrog(AnimSprite& frog);
    // The card's answer field (two characters, in font 59), owned and drawn at the
    // card's layer + 3; registered and given the focus when `live`. Its text is in the
    // background's table in the answer's ink unless a table and colours are given.
    struct FieldInk {
        int32_t slot;
        uint8_t text;
        uint8_t selection;
    };
    AnswerEntryField* AddAnswerField(const Rect& rect, int32_t id, bool live, const FieldInk* ink = nullptr);
    // The card's own commands (12502 up), after a help line is cut short; whether the
    // id was the card's.
    virtual bool OnCommand(int32_t) { return false; }
    // The less, greater and equal switches (12502 to 12504, "LF_CD_Less.amc" and its
    // siblings) in a radio group of the card's own, at layer 0 in that table.
    std::array<RadioSwitch*, 3> AddRelationSwitches(int16_t group, int32_t slot);
    // Enter follows whether the field holds text.
    void FieldChanged(const AnswerEntryField& field);
    // The field emptied and Enter disabled, after a wrong answer.
    void ClearAnswer(AnswerEntryField& field);
    // Over the problem: the help character says the list; elsewhere the base's help.
    bool ProblemHoverHelp(Point point, const char* list);
    // The entry of the slot's table nearest to the colour (255 without a table).
    static uint8_t NearestColour(int32_t slot, uint8_t red, uint8_t green, uint8_t blue);
    // A frame `width` pixels thick just inside the rectangle.
    static void DrawFrame(const DrawTarget& target, const Rect& clip, const Rect& rect, int32_t width, uint8_t colour);

private:
    void AdoptControl(std::unique_ptr<ControlBase> control, int16_t layer, bool registered);
    void PressEnter();
    void PressHelp();

    BoardGameScene& m_race;
    int32_t m_player;
    int32_t m_tries = 0;
    const char* m_helpList = nullptr;
    bool m_registered = true;
    bool m_tablesReleased = false;
    std::vector<int32_t> m_tables;
    std::unique_ptr<DrawableImage> m_background;
    std::unique_ptr<DrawableImage> m_squiggle;
    std::unique_ptr<FrameImage> m_marks;
    std::vector<std::unique_ptr<ControlBase>> m_controls;
    std::vector<StaticSprite*> m_controlSprites;
    StdButton* m_enter = nullptr;
    StdButton* m_help = nullptr;
    Caption* m_title = nullptr;
    Caption* m_points = nullptr;
    Caption* m_name = nullptr;
};
