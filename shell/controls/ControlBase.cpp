#include "shell/controls/ControlBase.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Trace.h"
#include "engine/media/graphics/Animator.h"
#include "shell/app/Application.h"

EventManager* ControlBase::CurrentManager()
{
    Application* app = Application::Get();
    return app ? app->GetEventManager() : GetAppEventManager();
}

ControlBase::ControlBase(const Rect& rect, int32_t id, EventHandler* owner, uint16_t focusOrder)
    : EventHandler(true, false, true, focusOrder, static_cast<uint32_t>(id)), m_owner(owner)
{
    m_bounds = rect;
    // The control itself: a receiver compares it with its control pointers.
    m_command.sender = static_cast<const ControlBase*>(this);
    m_command.type = kMsgControlCommand;
    m_command.param1 = id;
}

ControlBase::~ControlBase() = default;

void ControlBase::Activate()
{
    if (KeysOffCount() > 0)
        EnableKeys();
    else
        Trace("Warning: too many Key activates in ControlBase.");
    if (ClicksOffCount() > 0)
        EnableClicks();
    else
        Trace("Warning: too many Click activates in ControlBase.");
    EventManager* manager = CurrentManager();
    if (FocusOrder() != 0 && manager && !manager->Focus())
        manager->SetFocus(this);
    Invalidate(false, nullptr, true);
}

void ControlBase::Deactivate(bool redraw)
{
    EventManager* manager = CurrentManager();
    if (FocusOrder() != 0 && manager && manager->Focus() == this) {
        manager->FocusNext();
        if (manager->Focus() == this)
            manager->ClearFocus();
    }
    DisableKeys();
    DisableClicks();
    if (redraw)
        Invalidate(false, nullptr, true);
}

void ControlBase::Hide(uint8_t all)
{
    if (all && m_hideCount != 0)
        return;
    ++m_hideCount;
    Deactivate(false);
}

void ControlBase::Show(bool all)
{
    if (!all) {
        --m_hideCount;
        Activate();
        return;
    }
    while (m_hideCount > 0) {
        --m_hideCount;
        Activate();
    }
}

bool ControlBase::HitTest(Point point)
{
    return m_hideCount == 0 && PointInRect(point, GetBounds());
}

bool ControlBase::SendCommand()
{
    EventManager* manager = CurrentManager();
    return manager && manager->Send(m_command, m_owner);
}

void ControlBase::Invalidate(bool now, const Rect* clip, bool addDirty)
{
    if (!m_animator) {
        Redraw(now, clip, addDirty);
        return;
    }
    Rect rect = GetBounds();
    if (clip && !IntersectRects(rect, *clip, rect))
        rect = Rect();
    m_animator->Invalidate(rect, Animator::kAnimatorOnly);
    if (!now)
        return;
    // The rectangle is dirty in every layer's animator, and the layers under the control
    // redraw it in the frame: so do they all, lowest first, or they would paint over the
    // control (a typed letter never seen, a black hole where a switch was touched).
    Application* app = Application::Get();
    if (app)
        app->DrawFrame();
    // An animator outside the application's layers draws the control itself.
    if (!m_animator->DirtyBox().IsEmpty())
        m_animator->Redraw(true);
    if (app) {
        app->WaitVerticalBlank();
        app->Flip();
    }
}
