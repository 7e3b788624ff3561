/*
 * Turns raw pointer, button and key input into calls on registered handlers and brings messages to
 * them, either directly or through a fixed array of slots emptied by an idle task. One list orders
 * the handlers by priority for offers and hit tests, the other by focus order for Tab. Offers to
 * several handlers go through WalkHandlers, which works on a copied list under a DeletionWatch
 * because a called handler may change the lists. The pressed button, the last pointer position and
 * the chain of live managers are shared by the whole program.
 */
#include "engine/core/EventManager.h"

#include "engine/core/AppServices.h"
#include "engine/core/DeferredDelete.h"
#include "engine/core/EngineClock.h"
#include "engine/core/EventHandler.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/MemoryPool.h"
#include "engine/core/SystemUtils.h"
#include "engine/core/Trace.h"

#include <new>

namespace {

// Shared by all managers, so a press accepted by one makes the others ignore further presses and
// keys until it is reset to 0.
int16_t g_pressedButton = 0;
Point g_lastPointer;
// Head of a chain linked through m_nextLive. ForgetEverywhere needs it to reach managers that a
// dying handler has no pointer to.
EventManager* g_liveManagers = nullptr;

// The cast holds because Register is what fills both lists, and it takes nothing but EventHandler
// objects.
EventHandler* HandlerAt(LLObj* node)
{
    return static_cast<EventHandler*>(node->Item());
}

} // namespace

bool CompareHandlerPriority(Obj* existing, Obj* added)
{
    // True keeps the existing handler in front. The strict comparison makes 10 against 10 false,
    // so the newcomer goes first, while CompareFocusOrder answers true for equals and puts it
    // behind them.
    return static_cast<EventHandler*>(existing)->Priority() > static_cast<EventHandler*>(added)->Priority();
}

bool CompareFocusOrder(Obj* existing, Obj* added)
{
    return static_cast<EventHandler*>(existing)->FocusOrder() <= static_cast<EventHandler*>(added)->FocusOrder();
}

EventManager::EventManager(uint32_t postedCapacity)
    : m_handlers(false, CompareHandlerPriority), m_focusList(false, CompareFocusOrder)
{
    // Joined before the early return below, so that a manager without posted slots is still found
    // by ForgetEverywhere.
    m_nextLive = g_liveManagers;
    g_liveManagers = this;

    void* block = nullptr;
    if (postedCapacity == 0 ||
        PoolAllocate(nullptr, size_t{postedCapacity} * sizeof(PostedSlot), &block) != kNoError)
        return;
    m_posted = static_cast<PostedSlot*>(block);
    // The pool hands out raw memory, so each slot is constructed in place; a claim of 0 marks it
    // free. The capacity is set only afterwards, and if the allocation fails it stays 0, which
    // makes Post drop everything.
    for (uint32_t i = 0; i < postedCapacity; ++i)
        new (&m_posted[i]) PostedSlot{0, EventMessage()};
    m_postedCapacity = postedCapacity;
    m_scheduler = GetAppScheduler();
    if (m_scheduler)
        m_idleTaskId = m_scheduler->AddIdleTask(DeliverPostedTask, this);
}

// Watches form a stack threaded through m_outer, with the manager pointing at the innermost. They
// have to be destroyed in reverse order of creation, which local variables guarantee.
EventManager::DeletionWatch::DeletionWatch(EventManager& manager) : m_manager(&manager), m_outer(manager.m_watch)
{
    manager.m_watch = this;
}

EventManager::DeletionWatch::~DeletionWatch()
{
    // Once marked, m_manager points at a destroyed object, so the watch must not restore anything
    // through it.
    if (!m_deleted)
        m_manager->m_watch = m_outer;
}

EventManager::~EventManager()
{
    // Marked before anything else is torn down, so every delivery further up the call stack finds
    // the flag when control returns to it.
    for (DeletionWatch* watch = m_watch; watch; watch = watch->m_outer)
        watch->m_deleted = true;
    // Unregister takes the head out each time, which ends the loop. It also reads the posted slots
    // through CancelPosted, so the block may be freed only after this.
    while (LLObj* node = m_handlers.Head())
        Unregister(HandlerAt(node));
    if (m_scheduler)
        m_scheduler->RemoveTask(m_idleTaskId);
    PoolFree(m_posted);
    // Walking the links instead of the managers lets the head of the chain be replaced in the same
    // way as an inner one.
    for (EventManager** link = &g_liveManagers; *link; link = &(*link)->m_nextLive) {
        if (*link == this) {
            *link = m_nextLive;
            break;
        }
    }
}

int16_t EventManager::PressedButton()
{
    return g_pressedButton;
}

Point EventManager::LastPointerPosition()
{
    return g_lastPointer;
}

void EventManager::Register(EventHandler* handler)
{
    // A second registration is ignored, since a duplicate entry would be offered the same event
    // twice.
    if (!handler || IsRegistered(handler))
        return;
    m_handlers.Insert(handler);
    if (handler->FocusOrder() != 0)
        m_focusList.Insert(handler);
    handler->m_manager = this;
    ++m_listChanges;
}

void EventManager::Unregister(EventHandler* handler)
{
    if (!handler || !IsRegistered(handler))
        return;
    CancelPosted(handler);
    if (m_hover == handler)
        m_hover = nullptr;
    if (m_capture == handler) {
        // With the button forgotten, the release that follows no longer matches in MouseUp and is
        // ignored. Clearing m_lastButton as well makes the next press begin a new click run.
        m_capture = nullptr;
        m_lastButton = 0;
        g_pressedButton = 0;
    }
    if (m_focus == handler) {
        // Cleared before the call, so that LoseFocus already sees an empty focus and a nested
        // SetFocus does not notify this handler again.
        m_focus = nullptr;
        handler->LoseFocus();
    }
    m_handlers.Remove(handler);
    m_focusList.Remove(handler);
    ++m_listChanges;
    // A handler registered with a second manager points at that one by now, and that link must
    // survive leaving this one.
    if (handler->m_manager == this)
        handler->m_manager = nullptr;
}

bool EventManager::IsRegistered(const EventHandler* handler) const
{
    return handler && m_handlers.Find(handler);
}

std::vector<EventHandler*> EventManager::Handlers() const
{
    std::vector<EventHandler*> handlers;
    handlers.reserve(static_cast<size_t>(m_handlers.Count()));
    for (LLObj* node = m_handlers.Head(); node; node = node->Next())
        handlers.push_back(HandlerAt(node));
    return handlers;
}

bool EventManager::WasUnregistered(EventHandler* handler, uint32_t changesAtStart) const
{
    return m_listChanges != changesAtStart && !IsRegistered(handler);
}

// Visits the handlers registered when the walk began, in priority order, skipping those
// that have left since, until a visit answers true; answers whether one did.
template <class Visit>
bool EventManager::WalkHandlers(Visit visit)
{
    // The loop runs over a copy of the list, so handlers registered during the walk wait for the
    // next one. A visit that must reach everybody returns false each time.
    DeletionWatch watch(*this);
    uint32_t changesAtStart = m_listChanges;
    for (EventHandler* handler : Handlers()) {
        if (WasUnregistered(handler, changesAtStart))
            continue;
        if (visit(handler))
            return true;
        // Tested before the next turn reads any member. The answer true here means stop, not
        // handled; in KeyDown it also keeps the Tab step from running on a deleted manager.
        if (watch.ManagerDeleted())
            return true;
    }
    return false;
}

bool EventManager::Send(const EventMessage& message, EventHandler* target)
{
    DispatchScope dispatch;
    // An explicit target wins over the one in the message, yet the handler receives the message
    // with its target field unchanged.
    EventHandler* receiver = target ? target : message.target;
    if (receiver) {
        if (!IsRegistered(receiver))
            return false;
        return !receiver->MessagesOn() || receiver->HandleEvent(message);
    }
    return WalkHandlers([&](EventHandler* handler) { return handler->MessagesOn() && handler->HandleEvent(message); });
}

void EventManager::Post(const EventMessage& message, EventHandler* target)
{
    // Takes the first free slot, and delivery follows slot order, not posting order. If slots 0 to
    // 2 are taken and slot 0 is cancelled, the next message lands in 0 and goes out before those
    // in 1 and 2.
    for (uint32_t i = 0; i < m_postedCapacity; ++i) {
        PostedSlot& slot = m_posted[i];
        if (slot.claim == 0) {
            slot.claim = 1;
            slot.message = message;
            if (target)
                slot.message.target = target;
            ++m_postedCount;
            return;
        }
    }
}

void EventManager::CancelPosted(const EventHandler* handler)
{
    for (uint32_t i = 0; i < m_postedCapacity; ++i) {
        PostedSlot& slot = m_posted[i];
        // Compares the target alone, so passing null cancels the messages meant for every handler.
        if (slot.claim != 0 && slot.message.target == handler) {
            slot.claim = 0;
            --m_postedCount;
        }
    }
}

void EventManager::DeliverPostedTask(void* manager)
{
    static_cast<EventManager*>(manager)->DeliverPosted();
}

void EventManager::DeliverPosted()
{
    DispatchScope dispatch;
    DeletionWatch watch(*this);
    // Caps the pass at the number of messages waiting when it began, so handlers that post from
    // inside HandleEvent cannot lengthen it.
    uint32_t remaining = m_postedCount;
    for (uint32_t i = 0; i < m_postedCapacity && remaining > 0; ++i) {
        PostedSlot& slot = m_posted[i];
        if (slot.claim == 0)
            continue;
        // Copied and released before sending: the handler may post into this same slot, or delete
        // the manager and with it the whole array.
        EventMessage message = slot.message;
        slot.claim = 0;
        --m_postedCount;
        --remaining;
        Send(message);
        if (watch.ManagerDeleted())
            return;
    }
}

void EventManager::MouseMoved(Point point)
{
    DispatchScope dispatch;
    // Stored first, so handlers called below already read the new position from
    // LastPointerPosition.
    g_lastPointer = point;
    WalkHandlers([&](EventHandler* handler) {
        if (handler->MoveAnywhereOn())
            handler->MouseMovedAnywhere(point);
        return false;
    });

    // After every call out, the capture and the hover are read again: the call may
    // have unregistered their handlers.
    if (EventHandler* capture = m_capture) {
        if (capture->TrackingOn())
            capture->MouseTrack(point);
        if (m_capture != capture || !capture->HoverOn())
            return;
        if (m_hover == capture) {
            if (!capture->HitTest(point) && m_hover == capture) {
                m_hover = nullptr;
                capture->MouseLeave();
            }
        } else if (capture->HitTest(point) && m_capture == capture) {
            if (EventHandler* old = m_hover) {
                m_hover = nullptr;
                old->MouseLeave();
            }
            if (m_capture == capture) {
                m_hover = capture;
                capture->MouseEnter();
            }
        }
        return;
    }

    WalkHandlers([&](EventHandler* handler) {
        if (handler->TrackingOn())
            handler->MouseTrack(point);
        return false;
    });
    if (EventHandler* hover = m_hover) {
        // The current hover stays as long as it is hit, even if a handler of higher priority now
        // covers the same point.
        if (hover->HitTest(point) && m_hover == hover)
            return;
        if (m_hover == hover) {
            m_hover = nullptr;
            if (hover->HoverOn())
                hover->MouseLeave();
        }
    }
    WalkHandlers([&](EventHandler* handler) {
        if (!handler->HoverOn() || !handler->HitTest(point))
            return false;
        m_hover = handler;
        handler->MouseEnter();
        return true;
    });
}

double EventManager::ClickClockNow() const
{
    // Asked for afresh because m_scheduler stays null in a manager without posted slots.
    Scheduler* scheduler = GetAppScheduler();
    return scheduler ? scheduler->Now() : GetTimeSeconds();
}

void EventManager::ApplyClickRule(Point point, double now)
{
    // A press exactly 5 away still continues the run. With a count of 1, a quick press 3 away
    // gives 2, while one 6 away resets to 0 and gives 1. Callers must update m_lastClickPoint only
    // after this, or the distance would be 0.
    if (PointDistance(point, m_lastClickPoint) > 5 || now - m_lastClickTime > GetDoubleClickSeconds())
        m_clickCount = 0;
    ++m_clickCount;
}

void EventManager::MouseDown(Point point, int16_t button, uint16_t modifiers)
{
    DispatchScope dispatch;
    if (g_pressedButton != 0)
        return;
    // Brings tracking and hover to the press point before the press is handed out, in case no move
    // was reported there.
    MouseMoved(point);
    g_pressedButton = button;
    if (button != m_lastButton)
        m_clickCount = 0;
    double now = ClickClockNow();

    // A capture can outlast its button, as ClearHover resets the button but not the capture. The
    // press then goes straight to that handler without a hit test.
    if (EventHandler* capture = m_capture) {
        if (capture->ClicksOn()) {
            ApplyClickRule(point, now);
            m_lastClickPoint = point;
            capture->MouseDown(point, button, modifiers, m_clickCount);
        }
    } else {
        // Only the first handler under the point is offered the press.
        WalkHandlers([&](EventHandler* handler) {
            if (!handler->ClicksOn() || !handler->HitTest(point))
                return false;
            ApplyClickRule(point, now);
            // Set before the call, so the handler finds itself as Capture during MouseDown. The
            // second comparison keeps a capture that was changed meanwhile from being wiped.
            m_capture = handler;
            m_lastClickPoint = point;
            if (!handler->MouseDown(point, button, modifiers, m_clickCount) && m_capture == handler)
                m_capture = nullptr;
            return true;
        });
    }
    m_lastClickTime = now;
}

void EventManager::MouseUp(Point point, int16_t button)
{
    DispatchScope dispatch;
    if (button != g_pressedButton)
        return;
    EventHandler* capture = m_capture;
    m_capture = nullptr;
    if (capture && capture->ClicksOn())
        capture->MouseUp(point);
    m_lastButton = button;
    g_pressedButton = 0;
    // Runs once capture and button are cleared, to give hover back to the others. After a drag
    // from one handler to another, this is what sends MouseEnter to the one under the release
    // point.
    MouseMoved(point);
}

void EventManager::CancelMouse(Point point)
{
    DispatchScope dispatch;
    if (EventHandler* capture = m_capture) {
        MouseMoved(point);
        // The move may have unregistered the handler, so it is called only if it still holds the
        // capture.
        if (m_capture == capture)
            capture->MouseUp(point);
    }
    m_capture = nullptr;
    g_pressedButton = 0;
    // Places the last press at the clock's zero, so the next one starts a new run once the clock
    // has passed the double-click time.
    m_lastClickTime = 0.0;
}

bool EventManager::KeyDown(int16_t key, uint16_t modifiers)
{
    DispatchScope dispatch;
    if (g_pressedButton != 0)
        return false;
    EventHandler* focus = m_focus;
    bool consumed = focus && focus->KeysOn() && focus->KeyDown(key, modifiers);
    // The focus handler, already asked, is not asked twice.
    if (!consumed)
        consumed = WalkHandlers([&](EventHandler* handler) {
            // A handler with a focus order hears keys only while focused; those with order 0 get
            // what the focus leaves over, in priority order.
            return handler != focus && handler->KeysOn() && handler->FocusOrder() == 0 &&
                   handler->KeyDown(key, modifiers);
        });
    // The result stays false even when Tab has moved the focus.
    if (!consumed && key == kKeyTab) {
        if (modifiers & kModShift)
            FocusPrevious();
        else
            FocusNext();
    }
    return consumed;
}

bool EventManager::KeyUp(int16_t key, uint16_t modifiers)
{
    DispatchScope dispatch;
    if (g_pressedButton != 0)
        return false;
    EventHandler* focus = m_focus;
    if (focus && focus->KeysOn() && focus->KeyUp(key, modifiers))
        return true;
    return WalkHandlers([&](EventHandler* handler) {
        return handler != focus && handler->KeysOn() && handler->FocusOrder() == 0 && handler->KeyUp(key, modifiers);
    });
}

void EventManager::SetFocus(EventHandler* handler)
{
    DispatchScope dispatch;
    if (handler == m_focus)
        return;
    if (EventHandler* old = m_focus) {
        m_focus = nullptr;
        old->LoseFocus();
    }
    if (!handler)
        return;
    if (handler->CanTakeFocus()) {
        m_focus = handler;
        handler->GainFocus();
    } else {
        Trace("Tried to set focus to an inactive/unclickable control.  Focus is now empty");
    }
}

void EventManager::ClearFocus()
{
    SetFocus(nullptr);
}

void EventManager::FocusFirst()
{
    if (!m_focusList.Head())
        return;
    // Emptied even if the same handler will be chosen again, because SetFocus returns early for
    // the current focus and GainFocus would not be called. If no handler can take the focus, it
    // stays empty.
    if (EventHandler* old = m_focus) {
        m_focus = nullptr;
        old->LoseFocus();
    }
    for (LLObj* node = m_focusList.Head(); node; node = node->Next()) {
        if (HandlerAt(node)->CanTakeFocus()) {
            SetFocus(HandlerAt(node));
            return;
        }
    }
}

// Each walk visits every node at most once and ends without change when it comes back
// to the focus handler. Forwards without a focus it stops at the end of the list;
// otherwise it wraps around.
void EventManager::FocusStep(bool backwards)
{
    LLObj* head = m_focusList.Head();
    if (!head)
        return;
    Iterator at(m_focusList);
    LLObj* node = m_focus && m_focusList.Find(m_focus, &at) ? at.Current() : head;
    // The count ends the walk when there is no focus, or when the focus is not in this list, since
    // no node then matches it.
    for (int16_t visited = 0; visited < m_focusList.Count(); ++visited) {
        node = backwards ? node->Prev() : node->Next();
        if (!node) {
            if (!backwards && !m_focus)
                return;
            // With A, B, C in the list and the focus on C, a forward step finds no next node and
            // continues at A; backwards from A it continues at C.
            node = backwards ? m_focusList.Tail() : head;
        }
        EventHandler* handler = HandlerAt(node);
        if (handler == m_focus)
            return;
        if (handler->CanTakeFocus()) {
            SetFocus(handler);
            return;
        }
    }
}

void EventManager::FocusNext()
{
    FocusStep(false);
}

void EventManager::FocusPrevious()
{
    FocusStep(true);
}

void EventManager::SetHover(EventHandler* handler)
{
    DispatchScope dispatch;
    if (handler == m_hover)
        return;
    if (EventHandler* old = m_hover) {
        // Cleared before MouseLeave, so a nested call does not send it a second time.
        m_hover = nullptr;
        if (old->HoverOn())
            old->MouseLeave();
    }
    m_hover = handler;
    if (handler)
        handler->MouseEnter();
}

void EventManager::ClearHover()
{
    DispatchScope dispatch;
    if (EventHandler* old = m_hover) {
        m_hover = nullptr;
        if (old->HoverOn())
            old->MouseLeave();
    }
    g_pressedButton = 0;
}

void EventManager::Forget(const EventHandler* handler)
{
    // These references are dropped whether or not the handler is registered, since Post, SetFocus
    // and SetHover accept one without looking it up.
    CancelPosted(handler);
    if (m_focus == handler)
        m_focus = nullptr;
    if (m_hover == handler)
        m_hover = nullptr;
    if (m_capture == handler) {
        m_capture = nullptr;
        g_pressedButton = 0;
    }
    if (IsRegistered(handler)) {
        m_handlers.Remove(const_cast<EventHandler*>(handler));
        m_focusList.Remove(const_cast<EventHandler*>(handler));
        ++m_listChanges;
    }
}

void EventManager::ForgetEverywhere(const EventHandler* handler)
{
    // All managers are visited because m_manager in a handler names just the last one it joined.
    for (EventManager* manager = g_liveManagers; manager; manager = manager->m_nextLive)
        manager->Forget(handler);
}
