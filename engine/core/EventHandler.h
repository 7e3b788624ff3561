#pragma once

#include "engine/core/EventMessage.h"
#include "engine/core/Geometry.h"
#include "engine/core/Obj.h"

#include <cstdint>

class EventManager;

// Anything that takes input or messages. Six counters switch kinds of input off while
// they are not 0; raising a counter switches its kind off and lowering it switches it
// back on, so disabling nests. Handlers are ordered by priority (higher first); a
// focus order of 0 means the handler never takes the keyboard focus.
class EventHandler : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::EventHandler:";
    const char* ClassPath() const override { return kClassPath; }

    // The flags say whether clicks, hover and keys start on. Messages start on, pointer
    // moves anywhere and tracking start off. The handler is not registered.
    EventHandler(bool clicks, bool hover, bool keys, uint16_t focusOrder, uint32_t priority);
    // Removes the scheduled tasks addressed to it and unregisters it.
    ~EventHandler() override;
    EventHandler(const EventHandler&) = delete;
    EventHandler& operator=(const EventHandler&) = delete;

    // True when handled.
    virtual bool HandleEvent(const EventMessage& message);
    virtual void GainFocus() {}
    virtual void LoseFocus() {}
    // True when consumed. Typed characters arrive here too.
    virtual bool KeyDown(int16_t key, uint16_t modifiers);
    virtual bool KeyUp(int16_t key, uint16_t modifiers);
    // True when the point lies on the handler.
    virtual bool HitTest(Point point);
    // True to capture the mouse until the button is released. clickCount: 1 single,
    // 2 double, 3 triple click.
    virtual bool MouseDown(Point point, int16_t button, uint16_t modifiers, int16_t clickCount);
    // The captured button was released.
    virtual void MouseUp(Point point);
    // Pointer moves while tracking is on.
    virtual void MouseTrack(Point point);
    virtual void MouseMovedAnywhere(Point point);
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}

    EventManager* Manager() const { return m_manager; }

    void EnableMessages() { --m_messagesOff; }
    void DisableMessages() { ++m_messagesOff; }
    bool MessagesOn() const { return m_messagesOff == 0; }
    void EnableMoveAnywhere() { --m_moveAnywhereOff; }
    void DisableMoveAnywhere() { ++m_moveAnywhereOff; }
    bool MoveAnywhereOn() const { return m_moveAnywhereOff == 0; }
    void EnableKeys() { --m_keysOff; }
    void DisableKeys() { ++m_keysOff; }
    bool KeysOn() const { return m_keysOff == 0; }
    void EnableTracking() { --m_trackingOff; }
    void DisableTracking() { ++m_trackingOff; }
    bool TrackingOn() const { return m_trackingOff == 0; }
    void EnableHover() { --m_hoverOff; }
    void DisableHover() { ++m_hoverOff; }
    bool HoverOn() const { return m_hoverOff == 0; }
    void EnableClicks() { --m_clicksOff; }
    void DisableClicks() { ++m_clicksOff; }
    bool ClicksOn() const { return m_clicksOff == 0; }

    // The counters themselves, for code that must not lower one below 0.
    uint16_t KeysOffCount() const { return m_keysOff; }
    uint16_t ClicksOffCount() const { return m_clicksOff; }
    uint16_t HoverOffCount() const { return m_hoverOff; }
    uint16_t TrackingOffCount() const { return m_trackingOff; }

    // Only while both keys and clicks are on.
    bool CanTakeFocus() const { return KeysOn() && ClicksOn(); }

    // Both take effect at the next registration.
    uint16_t FocusOrder() const { return m_focusOrder; }
    void SetFocusOrder(uint16_t order) { m_focusOrder = order; }
    uint32_t Priority() const { return m_priority; }
    void SetPriority(uint32_t priority) { m_priority = priority; }

private:
    friend class EventManager;

    EventManager* m_manager = nullptr;
    uint16_t m_messagesOff = 0;
    uint16_t m_moveAnywhereOff = 1;
    uint16_t m_keysOff;
    uint16_t m_trackingOff = 1;
    uint16_t m_hoverOff;
    uint16_t m_clicksOff;
    uint16_t m_focusOrder;
    uint32_t m_priority;
};
