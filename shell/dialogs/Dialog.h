#pragma once

#include "engine/core/EventHandler.h"
#include "engine/media/graphics/Drawable.h"

#include <cstdint>
#include <memory>

class Animator;
class EventManager;
class ItemContainer;
class MemorySurface;

// A panel built from an 'ITM#' layout that runs modally. It has an event manager of
// its own: the controls of its layout register with it while they are built, and while
// the dialog is shown it is the application's current manager, so only the dialog's
// controls take input. RunModal keeps the application's frame step going until a
// button ends the dialog: 40 OK (item 1, also Return), 41 Cancel (item 2, also Escape),
// 42 a third button; 41 when the application stops meanwhile.
//
// With an animator the dialog is drawn by it; without one the dialog draws itself
// straight onto the screen and saves and restores what lies under it.
class Dialog : public EventHandler, public Drawable {
public:
    static constexpr char kClassPath[] = ":Obj::EventHandler::Dialog:";
    const char* ClassPath() const override { return kClassPath; }
    bool IsClass(const char* classPath) const { return EventHandler::IsClass(classPath); }

    static constexpr int32_t kResultOk = 40;
    static constexpr int32_t kResultCancel = 41;
    static constexpr int32_t kResultThird = 42;
    static constexpr uint32_t kPostedMessages = 64;

    // A missing layout gives an empty dialog. The items start hidden.
    Dialog(const char* layoutName, int32_t dialogId, Animator* animator, int32_t layer);
    ~Dialog() override;

    // 40, 41 and 42 addressed to this dialog (parameter 1 its id) end it, 40 only when
    // CanAccept and 41 only when CanCancel; each of them is handled.
    bool HandleEvent(const EventMessage& message) override;

    virtual int32_t RunModal();
    // Keeps the result and stops the modal loop; with an animator the dialog's place is
    // redrawn.
    virtual void EndModal(int32_t result);
    // Hidden, and taken by the dialog (moved by its top-left).
    virtual void AddItem(uint32_t id, Drawable* drawable, bool control);
    virtual bool CanAccept() { return true; }
    virtual bool CanCancel() { return true; }
    virtual void DrawBackground(const DrawTarget& target, const Rect& clip);
    virtual void SaveBackground();
    virtual void RestoreBackground();
    Drawable* FindItem(uint32_t id) const;

    // Drawable part.
    void SetBounds(const Rect& bounds) override;
    void SetPaletteSlot(int32_t slot) override;
    // Nothing when already shown: the dialog's manager becomes the application's, the
    // items show and the first control that can take the focus takes it.
    void Show(bool all) override;
    // Nothing when already hidden: the items hide and the application's manager comes
    // back.
    void Hide(uint8_t all) override;
    void Draw(const DrawTarget& target, const Rect& clip) override;
    bool HitTest(const Point& point) override { return Drawable::HitTest(point); }
    bool HitTest(Point point) override { return EventHandler::HitTest(point); }

    int32_t DialogId() const { return m_dialogId; }
    int32_t Layer() const { return m_layer; }
    int32_t Result() const { return m_result; }
    bool IsRunning() const { return m_running; }
    bool IsShown() const;
    Animator* GetAnimator() const { return m_animator; }
    EventManager* OwnManager() const { return m_events.get(); }
    ItemContainer* Items() const { return m_items.get(); }

private:
    Animator* m_animator;
    int32_t m_dialogId;
    bool m_running = false;
    int32_t m_layer;
    int32_t m_result = 0;
    // The manager goes after the items, which unregister from it.
    std::unique_ptr<EventManager> m_events;
    EventManager* m_appManager = nullptr;
    std::unique_ptr<uint8_t, void (*)(void*)> m_layout;
    std::unique_ptr<ItemContainer> m_items;
    std::unique_ptr<MemorySurface> m_savedBackground;
};
