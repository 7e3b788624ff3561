#pragma once

#include "engine/core/String.h"
#include "engine/core/TypeCode.h"
#include "shell/controls/ButtonBase.h"

#include <cstdint>
#include <vector>

class Font;
class FrameImage;
class Tokenizer;

// A switch in a radio group: the buttons built with the same group key, in every screen
// alive at once, form one group, whose chosen member (state 1) is always its first.
// Choosing a button turns the previous one off; a chosen button is not chosen again and
// sends nothing, and unless reselectable it takes no presses. Groups are made by their
// first member and go with their last.
class RadioButton : public Switch {
public:
    // Group keys are process-wide. The shell's screens own the first two: every "Radio"
    // of the layouts is in group 0, the options' level choice in group 1. A scene's own
    // groups take keys from kFirstSceneGroup up, so they never join those.
    static constexpr int16_t kLayoutGroup = 0;
    static constexpr int16_t kOptionsGroup = 1;
    static constexpr int16_t kFirstSceneGroup = 2;

    RadioButton(const Rect& rect, int32_t id, EventHandler* owner, int16_t activationKey, bool state, int16_t groupKey,
                bool reselectable);
    ~RadioButton() override;

    void Draw(const DrawTarget&, const Rect&) override {}
    // The end of a press or of the activation key.
    bool Fire() override { return Choose(); }
    virtual bool Choose();
    // 1 moves this button to the front of its group and turns the old first off; any
    // other value only stores the state.
    void SetChosen(int32_t value);

    bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount) override;
    void MouseUp(Point point) override;
    void MouseLeave() override;

    int16_t GroupKey() const { return m_groupKey; }
    bool IsReselectable() const { return m_reselectable; }
    // The members of the button's group, the chosen one first.
    const std::vector<RadioButton*>& Group() const;
    // How many radio groups exist.
    static size_t GroupCount();

    // One group's members; the list of groups lives in RadioButton.cpp.
    struct GroupList;

private:
    GroupList* m_group = nullptr;
    int16_t m_groupKey;
    bool m_reselectable;
    bool m_mouseDown = false;
};

// The picture-and-label part that RadioSwitch and AnimSwitch share: an eight-frame
// picture (0 to 3 off, 4 to 7 on; normal, rollover, pressed, disabled) and a label
// beside it in the control's font, cut with an ellipsis when too long.
class SwitchPicture {
public:
    SwitchPicture(TypeCode type, const char* animationName, const char* label, Font* font, uint8_t labelColour);
    ~SwitchPicture();
    SwitchPicture(const SwitchPicture&) = delete;
    SwitchPicture& operator=(const SwitchPicture&) = delete;

    // The label offset, and a rect whose right or bottom is 0 sized to the content.
    Rect Layout(const Rect& rect);
    // The frame of the state group plus the look.
    void Draw(const DrawTarget& target, const Rect& clip, const Rect& bounds, int32_t paletteSlot, int32_t frame);
    // The pixel of the frame group a click would give.
    bool HitTest(const Point& point, const Rect& bounds, bool state);

    FrameImage* Image() const { return m_image; }
    Font* GetFont() const { return m_font; }
    const String& Label() const { return m_label; }
    int32_t LabelOffset() const { return m_labelOffset; }
    int32_t labelSide = 0;
    int32_t labelJustification = 0;
    bool rollover = false;

private:
    FrameImage* m_image;
    Font* m_font;
    String m_label;
    uint8_t m_labelColour;
    int32_t m_labelOffset = 0;
};

// The radio button drawn with an eight-frame picture and a label ("Radio" layouts).
class RadioSwitch : public RadioButton {
public:
    RadioSwitch(int32_t id, EventHandler* owner, int16_t activationKey, TypeCode type, const char* animationName,
                bool state, int16_t groupKey, bool reselectable);
    RadioSwitch(const Rect& rect, int32_t id, EventHandler* owner, int16_t activationKey, TypeCode type,
                const char* animationName, const char* label, Font* font, uint8_t labelColour, bool state,
                int16_t groupKey, bool reselectable);

    void Draw(const DrawTarget& target, const Rect& clip) override;
    bool HitTest(const Point& point) override;
    bool HitTest(Point point) override;
    void MouseMovedAnywhere(Point point) override;

    SwitchPicture& Picture() { return m_picture; }
    int32_t CurrentFrame() const;

private:
    SwitchPicture m_picture;
};

// A switch drawn with one eight-frame picture and an optional label.
class AnimSwitch : public Switch {
public:
    AnimSwitch(int32_t id, EventHandler* owner, int16_t activationKey, TypeCode type, const char* animationName,
               bool state);

    void Draw(const DrawTarget& target, const Rect& clip) override;
    bool HitTest(const Point& point) override;
    bool HitTest(Point point) override;
    void MouseMovedAnywhere(Point point) override;
    // Released over the switch, the redraw of the leave already shows the state the
    // click is about to give.
    void MouseLeave() override;

    SwitchPicture& Picture() { return m_picture; }
    int32_t CurrentFrame() const;

private:
    SwitchPicture m_picture;
    bool m_releaseLook = false;
};

// A check box: a two-frame picture (unchecked, checked) and a label right of it.
class CheckBoxHilite : public Switch {
public:
    static constexpr char kClassPath[] =
        ":Obj::Drawable::EventHandler::ControlBase::ButtonBase::Switch::CheckBoxHilite:";
    const char* ClassPath() const override { return kClassPath; }

    CheckBoxHilite(const Rect& rect, int32_t id, EventHandler* owner, int16_t activationKey, const char* label,
                   Font* font, uint8_t labelColour, const char* animationName, bool state);
    ~CheckBoxHilite() override;

    void Draw(const DrawTarget& target, const Rect& clip) override;

    FrameImage* Image() const { return m_image; }

private:
    FrameImage* m_image;
    Font* m_font;
    String m_label;
    uint8_t m_labelColour;
};

// Item creators: "Radio" (type, name, label, font id, state, label colour; group 0,
// reselectable) and "CheckBox" (name, label, font id, state, label colour).
Drawable* CreateRadioItem(uint32_t id, const Rect* rect, Tokenizer& tokenizer);
Drawable* CreateCheckBoxItem(uint32_t id, const Rect* rect, Tokenizer& tokenizer);
