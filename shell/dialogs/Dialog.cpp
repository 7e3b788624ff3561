/*
 * Runs a panel modally by exchanging the application's current event manager for one of its own.
 * The constructor builds the layout's items under that manager and leaves them hidden; Show
 * installs the manager and remembers the previous one, and Hide puts it back. RunModal shows the
 * dialog, steps frames until m_running falls, then hides it. An answer arrives at HandleEvent,
 * which calls EndModal to store the result and clear the flag. Without an animator, Show and Hide
 * also save and repaint the screen beneath.
 */
#include "shell/dialogs/Dialog.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/ResourceBlock.h"
#include "engine/core/Tokenizer.h"
#include "engine/core/TypeCode.h"
#include "engine/media/MediaServices.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/MemorySurface.h"
#include "engine/media/graphics/Raster.h"
#include "engine/media/graphics/ScreenSurface.h"
#include "shell/app/Application.h"
#include "shell/controls/ControlBase.h"
#include "shell/controls/ItemContainer.h"

namespace {

// The bevel of the plain dialog background, outermost line first.
constexpr uint8_t kBevelColours[] = {255, 7, 247, 248};

// While it lives, the manager is the application's current one.
class ManagerSwap {
public:
    explicit ManagerSwap(EventManager* manager) : m_saved(GetAppServices().events)
    {
        GetAppServices().events = manager;
    }
    ~ManagerSwap() { GetAppServices().events = m_saved; }
    ManagerSwap(const ManagerSwap&) = delete;
    ManagerSwap& operator=(const ManagerSwap&) = delete;

private:
    EventManager* m_saved;
};

// Aims the item's command at this dialog's HandleEvent, which compares param1 with its own id. A
// missing item and one that is no ControlBase both fail the cast and are left alone.
void SetButtonMessage(Drawable* item, int32_t type, int32_t dialogId)
{
    if (auto* control = dynamic_cast<ControlBase*>(item)) {
        control->Command().type = type;
        control->Command().param1 = dialogId;
    }
}

} // namespace

Dialog::Dialog(const char* layoutName, int32_t dialogId, Animator* animator, int32_t layer)
    : EventHandler(false, false, false, 0, 0),
      m_animator(animator),
      m_dialogId(dialogId),
      m_layer(layer),
      m_layout(nullptr, ReleaseResource)
{
    const char* text = nullptr;
    uint32_t length = 0;
    void* block = nullptr;
    if (LoadResource(MakeTypeCode(ItemContainer::kItemType), layoutName, &block) == kNoError && block) {
        // Owned from here on, because text points into the block; m_layout is declared before
        // m_items, so the block also outlives the items on destruction.
        m_layout.reset(static_cast<uint8_t*>(block));
        text = static_cast<const char*>(block);
        length = ResourceSize(block);
        Tokenizer tokenizer(text, length);
        Rect bounds;
        if (tokenizer.ReadRect(bounds) == kNoError)
            m_bounds = bounds;
    }
    // Hidden until shown, like its items.
    m_hideCount = 1;
    // In a constructor this reaches Dialog's own SaveBackground, even when a derived class
    // overrides it.
    if (!m_animator)
        SaveBackground();

    m_events = std::make_unique<EventManager>(kPostedMessages);
    m_events->Register(this);
    {
        ManagerSwap swap(m_events.get());
        m_items = std::make_unique<ItemContainer>(text, length, nullptr, true);
    }
    if (m_animator)
        m_items->SetItemsAnimator(m_animator);
    // IsShown reads the container's hide count, so this is what makes the dialog count as hidden.
    m_items->Hide(1);
    SetButtonMessage(m_items->FindItem(1), kResultOk, m_dialogId);
    SetButtonMessage(m_items->FindItem(2), kResultCancel, m_dialogId);
}

Dialog::~Dialog()
{
    // Destroyed while still shown, the dialog would otherwise leave the application pointing at a
    // dead manager. m_appManager is set only between Show and Hide.
    if (m_appManager && GetAppServices().events == m_events.get())
        GetAppServices().events = m_appManager;
    m_items.reset();
}

bool Dialog::HandleEvent(const EventMessage& message)
{
    if (static_cast<int32_t>(message.param1) != m_dialogId)
        return false;
    switch (message.type) {
    case kResultOk:
        if (CanAccept())
            EndModal(kResultOk);
        return true;
    case kResultCancel:
        if (CanCancel())
            EndModal(kResultCancel);
        return true;
    case kResultThird:
        EndModal(kResultThird);
        return true;
    default:
        return false;
    }
}

int32_t Dialog::RunModal()
{
    m_running = true;
    m_result = 0;
    Show(true);
    Application* app = Application::Get();
    while (m_running) {
        if (app && app->IsRunning()) {
            app->FrameStep();
            // The step may have ended the dialog through HandleEvent; asking again avoids one more
            // wait before it closes.
            if (m_running && app->IsRunning())
                app->WaitForNextStep();
            continue;
        }
        // The program is closing: every handler of the dialog hears Cancel.
        EventMessage cancel{};
        cancel.type = kResultCancel;
        cancel.param1 = m_dialogId;
        for (EventHandler* handler : m_events->Handlers())
            m_events->Send(cancel, handler);
        // Set whatever the handlers did: a CanCancel that refuses cannot keep the loop alive here,
        // and the result is 41 in any case.
        m_running = false;
        m_result = kResultCancel;
    }
    Hide(1);
    return m_result;
}

void Dialog::EndModal(int32_t result)
{
    // Nothing is hidden here; RunModal leaves its loop at the next test of the flag and hides the
    // dialog itself.
    m_result = result;
    m_running = false;
    if (m_animator)
        m_animator->Invalidate(GetBounds(), Animator::kAnimatorOnly);
}

void Dialog::AddItem(uint32_t id, Drawable* drawable, bool control)
{
    if (!drawable)
        return;
    drawable->Hide(1);
    m_items->AddItem(drawable, id, control);
}

Drawable* Dialog::FindItem(uint32_t id) const
{
    return m_items->FindItem(id);
}

bool Dialog::IsShown() const
{
    return m_items->HideCount() == 0;
}

void Dialog::DrawBackground(const DrawTarget& target, const Rect& clip)
{
    Rect line = m_bounds;
    // Each pass shrinks the rectangle by one pixel per side. On a tall panel with left 0 and right
    // 5 the lines span 0 to 5, 1 to 4 and 2 to 3; the fourth would span 3 to 2, which is empty and
    // ends the drawing.
    for (uint8_t colour : kBevelColours) {
        if (line.IsEmpty())
            return;
        FrameRect(target, line, colour, &clip);
        line.Set(static_cast<int16_t>(line.left + 1), static_cast<int16_t>(line.top + 1),
                 static_cast<int16_t>(line.right - 1), static_cast<int16_t>(line.bottom - 1));
    }
}

void Dialog::SaveBackground()
{
    // Dropped first, so that a failed save leaves RestoreBackground nothing to paint instead of an
    // outdated picture.
    m_savedBackground.reset();
    Display* display = GetAppDisplay();
    ScreenSurface* back = display ? display->GetBackSurface() : nullptr;
    if (!back || m_bounds.IsEmpty())
        return;
    m_savedBackground = std::make_unique<MemorySurface>(*back, m_bounds, 0);
}

void Dialog::RestoreBackground()
{
    Display* display = GetAppDisplay();
    ScreenSurface* back = display ? display->GetBackSurface() : nullptr;
    if (!back || !m_savedBackground)
        return;
    {
        SurfaceLock lock(*back);
        if (!lock.IsLocked())
            return;
        m_savedBackground->DrawAt(lock.Target(), m_bounds.left, m_bounds.top, nullptr);
    }
    back->AddDirtyRect(m_bounds, ScreenSurface::kEveryPage);
    display->UpdateScreen();
}

void Dialog::SetBounds(const Rect& bounds)
{
    m_bounds = bounds;
    m_items->SetBounds(bounds);
}

void Dialog::SetPaletteSlot(int32_t slot)
{
    m_paletteSlot = slot;
    m_items->SetPaletteSlot(slot);
}

void Dialog::Show(bool all)
{
    if (IsShown())
        return;
    EventManager* appManager = GetAppServices().events;
    if (appManager && appManager != m_events.get()) {
        // The outgoing manager is no longer the current one while the dialog is shown, so its held
        // mouse and hover are dropped now.
        appManager->CancelMouse(Point(-1000, -1000));
        appManager->ClearHover();
        m_appManager = appManager;
    }
    GetAppServices().events = m_events.get();
    m_hideCount = 0;
    m_items->Show(all);
    m_events->FocusFirst();
    if (!m_animator) {
        SaveBackground();
        Redraw(true, nullptr, true);
    }
}

void Dialog::Hide(uint8_t all)
{
    if (!IsShown())
        return;
    m_items->Hide(all);
    ++m_hideCount;
    if (!m_animator)
        RestoreBackground();
    // Another manager may have been installed meanwhile; then it is left in place.
    if (GetAppServices().events == m_events.get())
        GetAppServices().events = m_appManager;
    if (!m_animator && m_appManager)
        m_appManager->MouseMoved(EventManager::LastPointerPosition());
    m_appManager = nullptr;
}

void Dialog::Draw(const DrawTarget& target, const Rect& clip)
{
    DrawBackground(target, clip);
    m_items->DrawClipped(target, &clip, false);
}
