/*
 * Owns the engine's main parts, publishes them through the service tables and runs the frame loop.
 * Startup builds the parts in order of dependence and the destructor takes them down in an order
 * of its own. Run alternates FrameStep with a wait: each step pumps messages, steps the scheduler,
 * builds a frame when one is due, then draws and flips it, retrying a refused flip in later steps.
 * Window input goes to the current event manager, while mouse moves also switch between the
 * engine's cursor and the system's.
 */
#include "shell/app/Application.h"

#include "engine/core/AppServices.h"
#include "engine/core/EngineClock.h"
#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/Loader.h"
#include "engine/core/MemoryPool.h"
#include "engine/core/Scheduler.h"
#include "engine/core/StringList.h"
#include "engine/core/SystemUtils.h"
#include "engine/core/Trace.h"
#include "engine/media/MediaServices.h"
#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/BlitterRegistry.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/ImageConverters.h"
#include "engine/media/graphics/OvkSprite.h"
#include "engine/media/graphics/ScreenSurface.h"
#include "engine/media/graphics/GdiDisplay.h"
#include "engine/media/graphics/SdlDisplay.h"
#include "engine/media/print/ScreenDump.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundFkt.h"

#include "platform/UserFolders.h"

#include <algorithm>
#include <limits>

namespace {

// Names the application constructed last; null again once that one is destroyed.
Application* g_application = nullptr;

// Process-wide, since a modal dialog runs the frame step from inside another one: a
// frame was built and not yet presented, and that frame has been drawn.
bool g_frameInProgress = false;
bool g_frameDrawn = false;

} // namespace

// The application takes no input of its own as a handler: it is there for messages.
Application::Application() : EventHandler(false, false, false, 0, 0)
{
    g_application = this;
    GetAppServices().application = this;
    // The flags outlive an application, so a frame left unpresented by an earlier one would
    // otherwise keep this one from building its first.
    g_frameInProgress = false;
    g_frameDrawn = false;
}

namespace {

// Clears a service entry only when it still names what is being destroyed.
template <class T>
void ClearService(T*& entry, T* owned)
{
    if (entry == owned)
        entry = nullptr;
}

} // namespace

// Each service entry is cleared before its part is destroyed, so nothing that runs during the
// teardown finds a dead part through the tables. Parts that Startup never reached are null and
// pass through harmlessly.
Application::~Application()
{
    // The engine may have hidden the system's cursor, which has to come back before the display
    // goes.
    ShowSystemCursor();
    ReleaseBlitters();
    m_fonts.Clear();
    AppServices& services = GetAppServices();
    // The pool stops the sound timer before its channels go.
    ClearService(GetMediaServices().soundPool, static_cast<EventHandler*>(m_soundPool.get()));
    m_soundPool.reset();
    // Called even when Startup was not asked for sound or failed before starting it.
    SFxSndChannel::ShutDown();
    ClearService(services.strings, m_stringList.get());
    m_stringList.reset();
    ClearService(services.loader, m_loader.get());
    m_loader.reset();
    // The event manager unregisters this application and frees its posted array, so it
    // goes before the scheduler and the pool.
    ClearService(services.events, m_eventManager.get());
    m_eventManager.reset();
    ClearService(services.scheduler, m_scheduler.get());
    m_scheduler.reset();
    GetMediaServices().display = nullptr;
    m_display.reset();
    ClearService(services.pool, m_pool.get());
    m_pool.reset();
    ClearService(services.application, static_cast<EventHandler*>(this));
    if (g_application == this)
        g_application = nullptr;
}

Application* Application::Get()
{
    return g_application;
}

// Each part is published as soon as it exists, so the ones made after it can find it in the
// services. An error returns at once and leaves the parts already made to the destructor; the
// blitters and the frame rate are then not set up.
ErrorCode Application::Startup(const StartupRequest& request)
{
    AppServices& services = GetAppServices();
    m_pool = std::make_unique<MemoryPool>("Application Default");
    services.pool = m_pool.get();
    m_scheduler = std::make_unique<Scheduler>(16);
    m_scheduler->Resume();
    services.scheduler = m_scheduler.get();
    m_eventManager = std::make_unique<EventManager>(64);
    services.events = m_eventManager.get();
    m_eventManager->Register(this);
    RegisterImageConverters();
    m_loader = std::make_unique<Loader>();
    services.loader = m_loader.get();

    if (ErrorCode err = CreateDisplay(request))
        return err;
    if (request.sound) {
        if (ErrorCode err = SFxSndChannel::StartDirectSound())
            return err;
        m_soundPool = std::make_unique<SoundChannelPool>();
        GetMediaServices().soundPool = m_soundPool.get();
    }
    RegisterBlitters();
    m_lastFrameTime = GetTimeSeconds();
    // 15 frames a second makes a frame due about every 0.067 seconds.
    SetFrameRate(15.0f);
    return kNoError;
}

void Application::RegisterBlitters()
{
    RegisterStandardBlitters();
}

ErrorCode Application::CreateDisplay(const StartupRequest& request)
{
    DisplayConfig config;
    config.kind = request.displayKind;
    config.instanceMode = request.instanceMode;
    config.device = request.device;
    // Kind 1 is the display without page flipping that copies into a window; every
    // other kind the SDL display.
    std::unique_ptr<DisplayWindow> display;
    if (config.kind == 1)
        display = std::make_unique<GdiDisplay>(this);
    else
        display = std::make_unique<SdlDisplay>(this);
    ErrorCode err = display->Open(config);
    // The display is installed even when opening failed, so it is owned and torn down like an
    // opened one while the error goes back to the caller.
    SetDisplay(std::move(display));
    return err;
}

void Application::SetDisplay(std::unique_ptr<Display> display)
{
    // The assignment destroys the former display, so the service entry is renewed right after it.
    m_display = std::move(display);
    GetMediaServices().display = m_display.get();
}

void Application::SetStringList(const char* name)
{
    AppServices& services = GetAppServices();
    // The assignment below destroys the old list, so its entry is withdrawn first; an entry set by
    // someone else is left alone until the new list replaces it.
    ClearService(services.strings, m_stringList.get());
    m_stringList = std::make_unique<StringList>(StringList::kType, name);
    services.strings = m_stringList.get();
}

// The rate must be above 0, as the interval is its inverse in seconds.
void Application::SetFrameRate(float framesPerSecond)
{
    m_framesPerSecond = framesPerSecond;
    m_frameInterval = 1.0 / framesPerSecond;
}

void Application::Run()
{
    while (m_running) {
        FrameStep();
        // A step may have ended the run, and waiting then would only delay the exit.
        if (m_running)
            WaitForNextStep();
    }
}

void Application::PumpMessages()
{
    // Without a display the events are still pumped, so a quit is noticed then too. The result
    // only ever clears m_running and never sets it again.
    bool keepRunning = m_display ? m_display->PumpMessages(*this) : platform::PumpEvents(*this);
    if (!keepRunning)
        m_running = false;
}

void Application::OnCloseRequest()
{
    // The quit is posted instead of ending the loop here, so the step in progress finishes
    // normally.
    if (QueryClose())
        platform::PostQuit();
}

bool Application::HasScreenSurface() const
{
    return m_display && m_display->GetBackSurface();
}

// The current manager may be another than this application's own, which serves as the fallback;
// callers must expect null when neither exists.
EventManager* Application::GetEventManager() const
{
    EventManager* current = GetAppEventManager();
    return current ? current : m_eventManager.get();
}

// Messages, the scheduler and the idle hooks run on every call, even while suspended; only
// building and presenting frames stops then. A nested call from a modal dialog may present the
// frame that the outer one built.
void Application::FrameStep()
{
    PumpMessages();
    if (m_scheduler)
        m_scheduler->Step();
    IdleTick();
    AfterIdle();
    if (m_suspended)
        return;

    double now = GetTimeSeconds();
    // Compared as a due time, the same sum the wait uses, so a wake-up at exactly that
    // time always finds the frame due.
    if (now >= m_lastFrameTime + m_frameInterval && !g_frameInProgress) {
        // A small delay keeps the rhythm, a large one drops the missed frames. With an interval of
        // 0.1 and the last frame at 1.0, a step at 1.15 records 1.1, so the next is due at 1.2; a
        // step at 1.35 records 1.35 instead of catching up.
        if (now - m_lastFrameTime > 2.0 * m_frameInterval)
            m_lastFrameTime = now;
        else
            m_lastFrameTime += m_frameInterval;
        FrameHookFirst();
        FrameHookSecond();
        FrameHookThird();
        FrameTick();
        UpdateSprites();
        m_framePending = true;
        // Blocks building another frame, in nested steps too, until this one is presented or
        // dropped.
        g_frameInProgress = true;
    }

    if (!m_framePending)
        return;
    // With nothing to draw on, the frame is dropped and all three flags cleared; left set, they
    // would stop any later frame from being built.
    if (!HasScreenSurface()) {
        m_framePending = false;
        g_frameDrawn = false;
        g_frameInProgress = false;
        return;
    }
    // A frame waiting for its flip is not drawn a second time.
    if (!g_frameDrawn) {
        DrawFrame();
        g_frameDrawn = true;
    }
    // When the flip is not possible yet, the flags stay as they are and the next step comes back
    // here with the same picture.
    if (CanFlip() && Flip()) {
        g_frameDrawn = false;
        m_framePending = false;
        g_frameInProgress = false;
    }
}

// Gives the time, on the engine's clock, up to which the loop may sleep: now when work is waiting,
// else the earlier of the next frame and the next scheduler task.
double Application::NextWakeTime() const
{
    double now = GetTimeSeconds();
    // Suspended, the scheduler stands still: neither its tasks nor the posted messages
    // it delivers can be due.
    if (m_suspended)
        return now + m_frameInterval;
    if (m_framePending)
        return now;  // a flip to retry
    EventManager* current = GetEventManager();
    // Both managers are asked, because the current one may hide messages posted to this
    // application's own.
    if ((current && current->PostedCount() > 0) || (m_eventManager && m_eventManager->PostedCount() > 0))
        return now;
    double wake = m_lastFrameTime + m_frameInterval;
    if (m_scheduler && !m_scheduler->IsPaused()) {
        double due = m_scheduler->NextDueTime();
        // The scheduler has a clock of its own, so only the distance is carried over: due at 5.0
        // with its clock at 4.8 and the engine's at 100.0 gives 100.2. An infinite due time leaves
        // the frame's time standing.
        if (due < std::numeric_limits<double>::infinity())
            wake = std::min(wake, now + (due - m_scheduler->Now()));
    }
    return wake;
}

void Application::WaitForNextStep()
{
    platform::WaitForEvents(NextWakeTime());
}

void Application::Suspend()
{
    if (m_soundPool)
        m_soundPool->PauseAll(SoundChannelPool::kNeverDisplaced);
    DisableMessages();
    if (m_scheduler)
        m_scheduler->Pause();
    // From here on FrameStep returns before its frame part, and a frame still pending stays so
    // until Resume.
    m_suspended = true;
}

// The last frame time is not touched: after a long pause the first step sees more than two
// intervals gone and starts the rhythm afresh from the present.
void Application::Resume()
{
    EnableMessages();
    if (m_scheduler)
        m_scheduler->Resume();
    if (m_soundPool)
        m_soundPool->ResumeAll(SoundChannelPool::kNeverDisplaced);
    m_suspended = false;
}

ErrorCode Application::WindowKeyDown(int16_t key, uint16_t modifiers)
{
    // F12 alone, or with Caps Lock on, dumps the screen.
    if (key == kKeyF12 && (modifiers & ~kModCapsLock) == 0)
        return WriteScreenDump();
    // A press that made a screen dump has already returned and does not reach the handlers.
    if (EventManager* events = GetEventManager())
        events->KeyDown(key, modifiers);
    return kNoError;
}

void Application::WindowKeyUp(int16_t key, uint16_t modifiers)
{
    // Nothing is filtered here, so the release of F12 is passed on even when its press made a
    // screen dump.
    if (EventManager* events = GetEventManager())
        events->KeyUp(key, modifiers);
}

void Application::MouseMove(Point point)
{
    // Handlers get every move, including repeated points and those that come while suspended; the
    // cursor work below skips both.
    if (EventManager* events = GetEventManager())
        events->MouseMoved(point);
    if (!m_display || m_suspended || point == m_lastPointer)
        return;
    m_lastPointer = point;
    const DisplayMode& mode = m_display->GetMode();
    if (point.x >= 0 && point.x < mode.width && point.y >= 0 && point.y < mode.height) {
        // Tested first so that moving about inside the picture does not raise the count again and
        // again.
        if (m_cursorShowCount <= kEngineCursorShown)
            ShowEngineCursor();
        m_display->SetCursorPosition(point);
        // Presented at the next frame step even when no frame is due.
        m_framePending = true;
    } else if (m_cursorShowCount > kEngineCursorShown) {
        // Reached only while the engine's cursor shows, so further moves outside do not lower the
        // count below the point where the system's cursor took over.
        HideEngineCursor();
    }
}

void Application::MouseDown(Point point, int16_t button, uint16_t modifiers)
{
    if (EventManager* events = GetEventManager())
        events->MouseDown(point, button, modifiers);
}

void Application::MouseUp(Point point, int16_t button)
{
    if (EventManager* events = GetEventManager())
        events->MouseUp(point, button);
}

void Application::UpdateSprites()
{
    if (OvkSprite* cursor = GetCursor())
        cursor->Tick(nullptr);
}

OvkSprite* Application::GetCursor()
{
    return m_display ? m_display->GetCursor() : nullptr;
}

void Application::SetCursor(OvkSprite* drawable, bool owned)
{
    // Setting the present picture again changes nothing, so a different `owned` value has no
    // effect then.
    if (!m_display || drawable == m_display->GetCursor())
        return;
    if (drawable) {
        // Stays true even if the picture is later replaced by null; ShowEngineCursor does nothing
        // before the first real picture.
        m_cursorSet = true;
        drawable->Show(true);
        // The new picture takes the state of the cursor: hidden while the system's cursor
        // shows or a scene has hidden it, so that the show that ends either brings its
        // count back to 0 and not below (a count below 0 hides the cursor for good).
        if (m_cursorShowCount <= kEngineCursorShown || !m_display->IsCursorOn())
            drawable->Hide(0);
    }
    m_display->SetCursorImage(drawable, owned);
    // Places the new picture at the last recorded pointer position, so it does not wait for the
    // next mouse move.
    m_display->SetCursorPosition(m_lastPointer);
}

void Application::HideCursor()
{
    if (m_display)
        m_display->HideCursor(false);
}

void Application::ShowCursor()
{
    if (m_display)
        m_display->ShowCursor(false);
}

bool Application::IsCursorVisible()
{
    return m_display && m_display->IsCursorVisible();
}

// Undoes one ShowEngineCursor. The cursors change places only on the step that brings the count
// down to kEngineCursorShown, so nested shows need as many hides; at 0 a further hide is ignored.
void Application::HideEngineCursor()
{
    if (m_cursorShowCount == 0)
        return;
    if (--m_cursorShowCount == kEngineCursorShown) {
        ShowSystemCursor();
        HideCursor();
    }
}

void Application::ShowEngineCursor()
{
    // At the upper limit further shows are not counted, which keeps the count bounded.
    if (!m_cursorSet || m_cursorShowCount >= 32000)
        return;
    // Only the show that leaves this value swaps the cursors; later ones just raise the count.
    if (m_cursorShowCount == kEngineCursorShown) {
        HideSystemCursor();
        if (!IsCursorVisible())
            ShowCursor();
    }
    ++m_cursorShowCount;
}

void Application::WaitVerticalBlank()
{
    if (m_display)
        m_display->WaitVerticalBlank();
}

bool Application::Flip()
{
    return m_display && m_display->Flip();
}

bool Application::CanFlip()
{
    return m_display && m_display->CanFlip();
}

// Draws and presents at once, outside the frame rhythm: neither the pending flags nor the last
// frame time change, and a failed flip is not retried.
void Application::DrawFrameNow()
{
    DrawFrame();
    WaitVerticalBlank();
    Flip();
}

void Application::AddFont(Font* font)
{
    m_fonts.Append(font);
}

Font* Application::FindFont(int32_t id) const
{
    // The iterator takes a changeable list, hence the cast; the search itself changes nothing.
    // With duplicate ids the first font in the list is found.
    for (Iterator it(const_cast<LinkedList&>(m_fonts)); it.More(); it.Next()) {
        if (it.ItemAs<Font>()->Id() == id)
            return it.ItemAs<Font>();
    }
    return nullptr;
}

void Application::RemoveFont(int32_t id)
{
    // Takes out one font per call, so a second font with the same id would then be found in its
    // place.
    if (Font* font = FindFont(id)) {
        m_fonts.Remove(font);
        return;
    }
    Trace("Tried to Remove a font that doesn't exist.");
}

ErrorCode Application::WriteScreenDump()
{
    // The dump is taken from the back surface, so without a display or surface it ends with an
    // error and writes no file.
    ScreenSurface* screen = m_display ? m_display->GetBackSurface() : nullptr;
    if (!screen)
        return kErrGeneric;
    const std::string base = platform::WritableDataFolder() + kScreenDumpName;
    return SaveImageAsBmp(base.c_str(), *screen);
}

bool Application::HandleEvent(const EventMessage& message)
{
    if (message.type == kMsgSoundMarker && message.param1 == kFadeDoneMarker) {
        auto* sound = reinterpret_cast<SoundFkt*>(message.param2);
        // The message carries the sound as a bare pointer, and the sound may have gone since it
        // was posted. The pool is asked whether it still holds it before anything is read through
        // it.
        if (!m_soundPool || !sound || !m_soundPool->HoldsSound(sound)) {
            Trace("Fade End on invalid sound effect!!");
        } else if (sound->Volume() == 0) {
            Trace("Fade Out - %d %s - removing sound", sound->Id(), sound->GetName() ? sound->GetName() : "");
            // Volume 0 means the sound was faded out and is finished with; a fade that ended at
            // another volume leaves it in the pool. Its id and name are traced before the release,
            // while they can still be read.
            m_soundPool->Release(sound);
        } else {
            Trace("Fade End - %d %s", sound->Id(), sound->GetName() ? sound->GetName() : "");
        }
        // The marker counts as handled even when its sound was not found.
        return true;
    }
    return false;
}
