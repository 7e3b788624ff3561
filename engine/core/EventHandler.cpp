#include "engine/core/EventHandler.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Scheduler.h"

EventHandler::EventHandler(bool clicks, bool hover, bool keys, uint16_t focusOrder, uint32_t priority)
    : m_keysOff(keys ? 0 : 1),
      m_hoverOff(hover ? 0 : 1),
      m_clicksOff(clicks ? 0 : 1),
      m_focusOrder(focusOrder),
      m_priority(priority)
{
}

EventHandler::~EventHandler()
{
    if (Scheduler* scheduler = GetAppScheduler())
        scheduler->RemoveTasksFor(this);
    if (m_manager)
        m_manager->Unregister(this);
    // Other managers may still hold this handler as a posted message's target or as
    // their focus, hover or capture (set while it was not registered with them).
    EventManager::ForgetEverywhere(this);
}

bool EventHandler::HandleEvent(const EventMessage&)
{
    return false;
}

bool EventHandler::KeyDown(int16_t, uint16_t)
{
    return false;
}

bool EventHandler::KeyUp(int16_t, uint16_t)
{
    return false;
}

bool EventHandler::HitTest(Point)
{
    return false;
}

bool EventHandler::MouseDown(Point, int16_t, uint16_t, int16_t)
{
    return false;
}

void EventHandler::MouseUp(Point) {}

void EventHandler::MouseTrack(Point) {}

void EventHandler::MouseMovedAnywhere(Point) {}
