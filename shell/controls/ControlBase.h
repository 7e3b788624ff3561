#pragma once

#include "engine/core/EventHandler.h"
#include "engine/core/EventMessage.h"
#include "engine/media/graphics/Drawable.h"

#include <cstdint>

class Animator;
class EventManager;

// An interactive element of a screen: a drawable that an animator draws and an event
// handler that the application's current event manager routes input to. Its id is
// its priority among the handlers and the first parameter of the command it sends
// (type 10) to its owner, or, without an owner, to whoever takes it. Whoever builds a
// control registers it with the current event manager; the destructor unregisters it.
//
// Activate and Deactivate nest: each Deactivate switches keys and clicks off once more
// and needs an Activate. Hide and Show nest the same way and (de)activate with it.
//
// The two parts each have a hit test: the drawable's (the pixels, for a picture) and
// the handler's (visible and inside the bounds). Call them through DrawableHitTest and
// HandlerHitTest, which dispatch to the overrides.
class ControlBase : public Drawable, public EventHandler {
public:
    static constexpr char kClassPath[] = ":Obj::Drawable::EventHandler::ControlBase:";
    const char* ClassPath() const override { return kClassPath; }
    bool IsClass(const char* classPath) const { return Drawable::IsClass(classPath); }

    ControlBase(const Rect& rect, int32_t id, EventHandler* owner, uint16_t focusOrder);
    ~ControlBase() override;

    // Drawable part.
    void Hide(uint8_t all) override;
    void Show(bool all) override;
    bool HitTest(const Point& point) override { return Drawable::HitTest(point); }
    // Event-handler part: false while hidden, else whether the point is in the bounds.
    bool HitTest(Point point) override;

    bool DrawableHitTest(const Point& point) { return static_cast<Drawable*>(this)->HitTest(point); }
    bool HandlerHitTest(Point point) { return static_cast<EventHandler*>(this)->HitTest(point); }

    virtual void Activate();
    virtual void Deactivate(bool redraw);
    // The activities' names for the pair: a control counts as enabled while both of its
    // counters (keys and clicks) are 0.
    void Enable() { Activate(); }
    void Disable(bool redraw) { Deactivate(redraw); }
    virtual void SetAnimator(Animator* animator) { m_animator = animator; }
    // The command through the current event manager; Send's answer.
    virtual bool SendCommand();

    // With an animator its bounds (clipped) are invalidated there, and with now the
    // animator redraws and the frame is presented at once; without one the control
    // draws itself into the back surface.
    void Invalidate(bool now, const Rect* clip, bool addDirty);

    int32_t Id() const { return static_cast<int32_t>(m_command.param1); }
    EventHandler* Owner() const { return m_owner; }
    void SetOwner(EventHandler* owner) { m_owner = owner; }
    Animator* GetAnimator() const { return m_animator; }
    EventMessage& Command() { return m_command; }
    // The application's current event manager (a modal dialog's own while it is up).
    static EventManager* CurrentManager();
    // Keys and clicks both on.
    bool IsActive() const { return KeysOffCount() == 0 && ClicksOffCount() == 0; }

private:
    Animator* m_animator = nullptr;
    EventMessage m_command;
    EventHandler* m_owner;
};
