#pragma once

#include "shell/controls/ControlBase.h"

class SoundPlayList;

// A push button: pressed by the mouse (shown pressed while the pointer stays inside
// during the press, the command sent when it is released inside) or by its activation
// key (a short flash, then the command). Buttons never take the keyboard focus.
class ButtonBase : public ControlBase {
public:
    static constexpr char kClassPath[] = ":Obj::Drawable::EventHandler::ControlBase::ButtonBase:";
    const char* ClassPath() const override { return kClassPath; }

    static constexpr double kFlashSeconds = 0.1;

    ButtonBase(const Rect& rect, int32_t id, EventHandler* owner, int16_t activationKey);

    bool KeyDown(int16_t key, uint16_t modifiers) override;
    bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount) override;
    void MouseUp(Point point) override;
    void MouseEnter() override;
    void MouseLeave() override;

    virtual int16_t GetActivationKey() const { return m_activationKey; }
    virtual void SetActivationKey(int16_t key) { m_activationKey = key; }
    // The list plays the sounds by id; 0 is silence.
    virtual void SetSounds(SoundPlayList* list, int16_t enter, int16_t leave, int16_t click);
    // Shows the pressed look for a tenth of a second, holding the whole program, with
    // the enter, leave and click sounds.
    virtual void Flash();
    // What a completed press does: the command (a switch toggles first).
    virtual bool Fire() { return SendCommand(); }

    bool IsPressed() const { return m_pressed; }
    int16_t PressedButton() const { return m_pressedButton; }

protected:
    void PlaySound(int16_t id);
    SoundPlayList* SoundList() const { return m_sounds; }

    bool m_pressed = false;
    // The mouse button of the press under way; 0 when none.
    int16_t m_pressedButton = 0;
    int16_t m_leaveSound = 0;
    int16_t m_clickSound = 0;

private:
    int16_t m_activationKey;
    SoundPlayList* m_sounds = nullptr;
    int16_t m_enterSound = 0;
};

// A button with two states that flips on every completed press and then sends its
// command; the owner reads the new state.
class Switch : public ButtonBase {
public:
    static constexpr char kClassPath[] = ":Obj::Drawable::EventHandler::ControlBase::ButtonBase::Switch:";
    const char* ClassPath() const override { return kClassPath; }

    Switch(const Rect& rect, int32_t id, EventHandler* owner, int16_t activationKey, bool state);

    bool Fire() override { return Toggle(); }
    virtual bool Toggle();

    bool GetState() const { return m_state; }
    void SetState(bool state) { m_state = state; }

private:
    bool m_state;
};
