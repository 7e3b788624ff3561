#pragma once

#include <memory>
#include <type_traits>

// Scenes, overlays and controls delete themselves, or the object that owns them, from
// inside their own handlers: a button's command ends its scene, a sprite's tick closes
// the overlay it belongs to. The code that called the handler (the event manager's
// routing, the scheduler's delivery, an animator's tick, the layer registry's walk)
// goes on using those objects after the handler returns.
//
// So each of those callers holds a DispatchScope while it calls out, and the owners of
// such objects delete them with DeleteWhenSafe (or hold them in a DeferredPtr, whose
// reset and destruction go through it): inside any open scope the deletion waits until
// the outermost scope closes, and then runs in the order asked; outside every scope it
// runs at once. An object queued twice is deleted once. Main thread only.
class DispatchScope {
public:
    DispatchScope();
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

    static bool IsOpen();
};

using DeleteFunction = void (*)(void* object);

void DeleteWhenSafe(void* object, DeleteFunction destroy);
// Whether the object waits for the outermost scope to close.
bool IsDeletionPending(const void* object);
// How many objects wait.
size_t PendingDeletionCount();

template <class T>
void DeleteWhenSafe(T* object)
{
    static_assert(!std::is_void_v<T>, "delete through the object's own type");
    if (object)
        DeleteWhenSafe(static_cast<void*>(object), [](void* p) { delete static_cast<T*>(p); });
}

template <class T>
struct DeferredDeleter {
    DeferredDeleter() = default;
    template <class U>
        requires std::is_convertible_v<U*, T*>
    DeferredDeleter(const DeferredDeleter<U>&)
    {
    }
    void operator()(T* object) const { DeleteWhenSafe(object); }
};

// An owner whose reset or destruction inside a dispatch deletes the object only when
// the outermost dispatch returns.
template <class T>
using DeferredPtr = std::unique_ptr<T, DeferredDeleter<T>>;

template <class T, class... Args>
DeferredPtr<T> MakeDeferred(Args&&... args)
{
    return DeferredPtr<T>(new T(std::forward<Args>(args)...));
}
