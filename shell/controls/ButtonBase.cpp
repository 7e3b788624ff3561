/*
 * Runs push buttons and two-state switches from mouse and keyboard. A mouse press makes the button
 * the hover target; entering and leaving then set the pressed look, and the release fires only if
 * the pointer is inside. The activation key flashes the button and fires at once. Both ways end in
 * Fire, which a switch overrides to flip its state first.
 */
#include "shell/controls/ButtonBase.h"

#include "engine/core/EngineClock.h"
#include "engine/core/EventManager.h"
#include "engine/media/sound/SoundPlayList.h"
#include "platform/Clock.h"

ButtonBase::ButtonBase(const Rect& rect, int32_t id, EventHandler* owner, int16_t activationKey)
    : ControlBase(rect, id, owner, 0), m_activationKey(activationKey)
{
}

void ButtonBase::SetSounds(SoundPlayList* list, int16_t enter, int16_t leave, int16_t click)
{
    m_sounds = list;
    m_enterSound = enter;
    m_leaveSound = leave;
    m_clickSound = click;
}

void ButtonBase::PlaySound(int16_t id)
{
    if (m_sounds && id != 0)
        m_sounds->PlayById(id, -1, -1);
}

bool ButtonBase::KeyDown(int16_t key, uint16_t)
{
    // Zero means the button has no activation key, so even an event with key 0 is refused.
    if (m_activationKey == 0 || key != m_activationKey)
        return false;
    Flash();
    // The command may delete this button: nothing of it is touched afterwards.
    Fire();
    return true;
}

bool ButtonBase::MouseDown(Point, int16_t button, uint16_t, int16_t)
{
    m_pressedButton = button;
    EnableHover();
    if (EventManager* manager = Manager())
        manager->SetHover(this);
    return true;
}

void ButtonBase::MouseEnter()
{
    m_pressed = true;
    PlaySound(m_enterSound);
    Invalidate(true, nullptr, true);
}

void ButtonBase::MouseLeave()
{
    m_pressed = false;
    PlaySound(m_leaveSound);
    Invalidate(true, nullptr, true);
}

void ButtonBase::MouseUp(Point)
{
    // Read before the hover is cleared, because MouseLeave resets m_pressed.
    bool inside = m_pressed;
    if (EventManager* manager = Manager())
        manager->ClearHover();
    DisableHover();
    m_pressedButton = 0;
    if (!inside)
        return;
    // The click comes before Fire, since the command may delete the button and its sound list
    // pointer with it.
    PlaySound(m_clickSound);
    Fire();
}

void ButtonBase::Flash()
{
    m_pressed = true;
    PlaySound(m_enterSound);
    Invalidate(true, nullptr, true);
    // Nothing else runs meanwhile; the wait sleeps on the clock instead of spinning.
    double start = GetTimeSeconds();
    platform::CurrentClock().SleepUntil(start + kFlashSeconds);
    m_pressed = false;
    PlaySound(m_leaveSound);
    Invalidate(true, nullptr, true);
    PlaySound(m_clickSound);
}

Switch::Switch(const Rect& rect, int32_t id, EventHandler* owner, int16_t activationKey, bool state)
    : ButtonBase(rect, id, owner, activationKey), m_state(state)
{
}

bool Switch::Toggle()
{
    // Flipped before the command goes out, so an owner that calls GetState while handling it sees
    // the new state.
    m_state = !m_state;
    Invalidate(true, nullptr, true);
    return SendCommand();
}
