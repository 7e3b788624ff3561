#pragma once

#include "engine/core/EventMessage.h"
#include "engine/core/Geometry.h"
#include "engine/core/LinkedList.h"
#include "engine/core/Scheduler.h"

#include <cstdint>
#include <vector>

class EventHandler;

// Order of the handler list: highest priority first, a new handler before its equals.
bool CompareHandlerPriority(Obj* existing, Obj* added);
// Order of the focus list: ascending focus order, a new handler after its equals.
bool CompareFocusOrder(Obj* existing, Obj* added);

// Routes the pointer, the buttons and the keys to its registered handlers by priority,
// hit test, capture, hover and focus, and carries messages between them: sent at once
// or posted for the next idle pass of the application's scheduler. Main thread only.
//
// Handlers may register, unregister or be deleted from inside any of their
// operations: a walk over the handlers skips those that left meanwhile, found by
// looking them up, never by touching them. The manager itself may be deleted from
// inside a message it delivers (sent to every handler, or posted): the delivery and
// its walk stop there without touching it.
class EventManager {
public:
    // A posted array of that many slots, delivered by an idle task of the application's
    // scheduler (none when the capacity is 0 or there is no scheduler yet); that
    // scheduler must outlive the manager.
    explicit EventManager(uint32_t postedCapacity);
    // Unregisters every handler and removes the idle task.
    virtual ~EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // Before the handlers of equal priority; into the focus list, after its equals,
    // when its focus order is not 0.
    void Register(EventHandler* handler);
    // Drops its posted messages, hover, capture and focus (with LoseFocus), then takes
    // it out of both lists.
    void Unregister(EventHandler* handler);
    bool IsRegistered(const EventHandler* handler) const;

    // Delivers now to the target given, else to the message's target: false when that
    // handler is not registered here, true without delivery when its messages are off,
    // else its HandleEvent result. With no target at all, offered to each handler
    // whose messages are on, in priority order, until one handles it.
    bool Send(const EventMessage& message, EventHandler* target = nullptr);
    // For delivery at the next idle pass; dropped when every posted slot is taken.
    void Post(const EventMessage& message, EventHandler* target = nullptr);
    void CancelPosted(const EventHandler* handler);
    void DeliverPosted();
    uint32_t PostedCount() const { return m_postedCount; }
    uint32_t PostedCapacity() const { return m_postedCapacity; }

    void MouseMoved(Point point);
    // Ignored while another button is down.
    void MouseDown(Point point, int16_t button, uint16_t modifiers);
    void MouseUp(Point point, int16_t button);
    // Ends a capture as if its button had been released.
    void CancelMouse(Point point);
    // Not handled while a mouse button is down. Tab (Shift+Tab) that nobody consumes
    // moves the focus forwards (backwards).
    bool KeyDown(int16_t key, uint16_t modifiers);
    bool KeyUp(int16_t key, uint16_t modifiers);

    // The handler becomes the focus only when its keys and clicks are on; otherwise
    // the focus is left empty.
    void SetFocus(EventHandler* handler);
    void ClearFocus();
    void FocusFirst();
    void FocusNext();
    void FocusPrevious();
    void SetHover(EventHandler* handler);
    // Also forgets the pressed button.
    void ClearHover();

    EventHandler* Focus() const { return m_focus; }
    EventHandler* Capture() const { return m_capture; }
    EventHandler* Hover() const { return m_hover; }
    int16_t ClickCount() const { return m_clickCount; }
    // Registered handlers in priority order.
    std::vector<EventHandler*> Handlers() const;

    // Program-wide: the button held down (0: none), shared by every manager, and where
    // the pointer last moved.
    static int16_t PressedButton();
    static Point LastPointerPosition();
    // Drops every reference of every manager to the handler without calling it (its
    // destructor is running).
    static void ForgetEverywhere(const EventHandler* handler);

private:
    struct PostedSlot {
        uint16_t claim;
        EventMessage message;
    };

    // Lives on the stack of a delivery; the destructor marks every watch still open on
    // this manager, innermost first, so each delivery learns of it without touching
    // the manager again.
    class DeletionWatch {
    public:
        explicit DeletionWatch(EventManager& manager);
        ~DeletionWatch();
        DeletionWatch(const DeletionWatch&) = delete;
        DeletionWatch& operator=(const DeletionWatch&) = delete;
        bool ManagerDeleted() const { return m_deleted; }

    private:
        friend class EventManager;
        EventManager* m_manager;
        DeletionWatch* m_outer;
        bool m_deleted = false;
    };

    static void DeliverPostedTask(void* manager);
    double ClickClockNow() const;
    void ApplyClickRule(Point point, double now);
    bool WasUnregistered(EventHandler* handler, uint32_t changesAtStart) const;
    template <class Visit>
    bool WalkHandlers(Visit visit);
    // FocusNext, or FocusPrevious when backwards.
    void FocusStep(bool backwards);
    void Forget(const EventHandler* handler);

    LinkedOrderedList m_handlers;
    LinkedOrderedList m_focusList;
    EventHandler* m_focus = nullptr;
    EventHandler* m_capture = nullptr;
    EventHandler* m_hover = nullptr;
    int16_t m_lastButton = 0;
    Point m_lastClickPoint;
    // On the scheduler's clock.
    double m_lastClickTime = 0.0;
    int16_t m_clickCount = 0;
    uint32_t m_postedCapacity = 0;
    uint32_t m_postedCount = 0;
    // A block of the application's memory pool.
    PostedSlot* m_posted = nullptr;
    Scheduler* m_scheduler = nullptr;
    TaskId m_idleTaskId = 0;
    // Raised by every registration and unregistration, so walks look handlers up only
    // when the list has changed under them.
    uint32_t m_listChanges = 0;
    EventManager* m_nextLive = nullptr;
    // The innermost delivery under way.
    DeletionWatch* m_watch = nullptr;
};
