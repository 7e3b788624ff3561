#pragma once

#include "engine/core/EventMessage.h"
#include "engine/media/graphics/Drawable.h"

#include <cstdint>

class Animator;
class EventHandler;

// A drawable that an animator keeps in a layer and redraws when it changes: every
// change raises change flags that the animator turns into dirty rectangles. The
// sprite's position is its bounds' top-left corner minus the position offset. A motion
// moves the position in a straight line to a target in a number of steps, one step
// every delay + 1 ticks, and sends the notify message (type 60, the sprite as its first
// parameter, unless its owner changed it) when it ends.
class OvkSprite : public Drawable {
public:
    static constexpr char kClassPath[] = ":Obj::Drawable::OvkSprite:";
    const char* ClassPath() const override { return kClassPath; }

    // Change flags.
    static constexpr uint32_t kChangedBounds = 1;
    static constexpr uint32_t kChangedLook = 2;
    static constexpr uint32_t kChangedLayer = 4;
    // The old and new rectangles go to every page of the back surface too.
    static constexpr uint32_t kChangedAllPages = 8;

    explicit OvkSprite(int16_t layer);

    void SetBounds(const Rect& bounds) override;
    void Offset(int16_t dx, int16_t dy) override;
    void MoveTo(int16_t x, int16_t y) override;
    void Hide(uint8_t flag) override;
    void Show(bool force) override;
    void SetPaletteSlot(int32_t slot) override;

    virtual const Point& GetPosition() const { return m_positionOffset; }
    virtual void SetPosition(const Point& offset);
    virtual int16_t GetLayer() const { return m_layer; }
    virtual void SetLayer(int16_t layer);
    virtual void ClearChangeFlags() { m_changeFlags = 0; }
    virtual uint32_t GetChangeFlags() const { return m_changeFlags; }
    virtual void AddChangeFlags(uint32_t bits) { m_changeFlags |= bits; }
    // Empty while hidden, else the bounds.
    virtual const Rect& GetUpdateRect();

    // Each out may be null.
    virtual void GetMotion(Point* target, uint32_t* steps, uint32_t* delay, uint32_t* step) const;
    // From the current position; a motion of 0 or 1 step reaches its target at the first
    // step.
    virtual void StartMotion(const Point& target, uint32_t steps, uint32_t delay);
    virtual bool IsMoving() const { return m_moving; }
    // Stops where the sprite is.
    virtual void StopMotion() { m_moving = false; }
    virtual void* GetOwner() const { return m_owner; }
    virtual void SetOwner(void* owner) { m_owner = owner; }
    // One frame of the motion; the animator calls it every frame.
    virtual void Tick(Animator* animator);
    // To the target, not moving, and the notify message sent.
    virtual void EndMotion();
    // Sends the notify message at once through the application's event manager, to the
    // target given, else to the message's own target, else to whoever takes it; nothing
    // when its type is 0.
    virtual void SendNotify(EventHandler* target);
    EventMessage& NotifyMessage() { return m_notify; }

    // The position: the bounds' top-left corner minus the position offset.
    Point Position();

private:
    int16_t m_layer;
    uint32_t m_changeFlags = 0;
    Point m_positionOffset;
    Rect m_updateRect;
    EventMessage m_notify;
    void* m_owner = nullptr;
    bool m_moving = false;
    Point m_target;
    Point m_start;
    uint32_t m_steps = 0;
    uint32_t m_step = 0;
    uint32_t m_delay = 0;
    uint32_t m_ticks = 0;
};
