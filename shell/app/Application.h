#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/EventHandler.h"
#include "engine/core/LinkedList.h"
#include "engine/media/graphics/WindowInput.h"
#include "platform/EventPump.h"

#include <cstdint>
#include <memory>

class Display;
class EventManager;
class Font;
class Loader;
class OvkSprite;
class MemoryPool;
class Scheduler;
class SoundChannelPool;
class StringList;

// What the game hands to the engine's start-up.
struct StartupRequest {
    int32_t displayKind = 3;   // 1 the GDI display (not built: refused), anything else the SDL display
    int32_t instanceMode = 0;  // read by the display window
    int32_t device = 0;
    int32_t sound = 0;         // non-zero asks for the sound system
};

// The engine's application: a singleton reached through Application::Get(), owning
// the engine services, running the frame loop and routing the window's input to the
// event manager. It is also that manager's first handler and receives the scheduled
// messages that name no target. The game's GameApp derives from it.
class Application : public EventHandler, public WindowInput, protected platform::InputSink {
public:
    Application();
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The global application pointer; null when no application exists.
    static Application* Get();

    bool QueryClose() override { return true; }
    // A sound's fade that ended at silence gives its channel back.
    bool HandleEvent(const EventMessage& message) override;
    // The engine start-up; the first failure's code is answered and nothing after it
    // is made.
    virtual ErrorCode Startup(const StartupRequest& request);
    // Frame steps while the running flag is set, waiting between them for input or
    // the next frame instead of spinning.
    virtual void Run();
    virtual void FrameStep();
    void Suspend() override;
    void Resume() override;
    virtual bool SpareQuery() { return true; }
    // Window input, handed to the current event manager.
    ErrorCode WindowKeyDown(int16_t key, uint16_t modifiers) override;
    void WindowKeyUp(int16_t key, uint16_t modifiers) override;
    void MouseMove(Point point) override;
    void MouseDown(Point point, int16_t button, uint16_t modifiers) override;
    void MouseUp(Point point, int16_t button) override;
    // The event handler's own entries of the same names stay visible beside them.
    using EventHandler::MouseDown;
    using EventHandler::MouseUp;
    // The display's software cursor.
    virtual OvkSprite* GetCursor();
    // Nothing when the drawable already is the cursor. A new cursor is shown (forced),
    // hidden once more while the engine cursor is off, handed to the display and moved
    // to the last pointer position.
    virtual void SetCursor(OvkSprite* drawable, bool owned);
    virtual void HideCursor();
    virtual void ShowCursor();
    virtual bool IsCursorVisible();
    // Input through the display's window (the application's own pump without one);
    // the quit request clears the running flag.
    virtual void PumpMessages();
    virtual void AfterIdle() {}
    virtual void IdleTick() {}
    virtual void FrameHookFirst() {}
    virtual void FrameHookThird() {}
    virtual void FrameHookSecond() {}
    virtual void FrameTick() {}
    // One tick of the display's cursor sprite; the game's application updates its scenes'
    // animators instead.
    virtual void UpdateSprites();
    virtual void DrawFrame() {}
    virtual void WaitVerticalBlank();
    virtual bool Flip();
    virtual bool CanFlip();
    virtual ErrorCode CreateDisplay(const StartupRequest& request);
    // The shared blitters under their registry keys.
    virtual void RegisterBlitters();

    // Draws and presents at once, outside the frame clock.
    void DrawFrameNow();
    // The display's back surface as the next free "ScreenDump<n>.bmp" of the writable
    // data folder (what F12 does); kErrGeneric without a back surface.
    static constexpr char kScreenDumpName[] = "ScreenDump";
    ErrorCode WriteScreenDump();
    // The font list, which owns its fonts: AddFont appends; FindFont answers the first
    // font of the id from the head, null when none has it; RemoveFont deletes the
    // first of the id and only traces when none has it.
    void AddFont(Font* font);
    Font* FindFont(int32_t id) const;
    void RemoveFont(int32_t id);
    // The cursor show count: above kEngineCursorShown the engine's software cursor is
    // shown and the system's hidden. Showing needs a cursor image set first and stops
    // at 32000; when the count crosses kEngineCursorShown the two cursors swap.
    static constexpr uint16_t kEngineCursorShown = 16000;
    void ShowEngineCursor();
    void HideEngineCursor();
    uint16_t CursorShowCount() const { return m_cursorShowCount; }
    Point LastPointerPosition() const { return m_lastPointer; }
    // Waits for input or the time of the next frame step.
    void WaitForNextStep();
    // When the next frame step has work to do, on the engine clock: the next frame, a
    // scheduled task falling due, or now while posted messages wait.
    double NextWakeTime() const;

    bool IsRunning() const { return m_running; }
    void SetRunning(bool running) { m_running = running; }
    bool IsSuspended() const override { return m_suspended; }
    bool IsFramePending() const { return m_framePending; }
    void SetFramePending() { m_framePending = true; }
    float FramesPerSecond() const { return m_framesPerSecond; }
    double FrameInterval() const { return m_frameInterval; }
    void SetFrameRate(float framesPerSecond);
    double LastFrameTime() const { return m_lastFrameTime; }
    Display* GetDisplay() const { return m_display.get(); }
    MemoryPool* GetMemoryPool() const { return m_pool.get(); }
    Scheduler* GetScheduler() const { return m_scheduler.get(); }
    Loader* GetLoader() const { return m_loader.get(); }
    // Null when the start-up did not ask for sound.
    SoundChannelPool* GetSoundPool() const { return m_soundPool.get(); }
    // The current manager: a modal dialog's own while it is shown, else the
    // application's.
    EventManager* GetEventManager() const;
    // Replaces the application string list by the list of that resource name, loaded
    // at once (a list that cannot be loaded answers its error at each use).
    void SetStringList(const char* name);
    // Null until set.
    StringList* GetStringList() const { return m_stringList.get(); }

protected:
    // Whether the display has a screen surface to draw into; a frame is dropped
    // while it has none.
    virtual bool HasScreenSurface() const;
    void SetDisplay(std::unique_ptr<Display> display);

    void OnCloseRequest() override;

private:
    bool m_running = false;
    bool m_framePending = false;
    float m_framesPerSecond = 15.0f;
    double m_frameInterval = 1.0 / 15.0;
    double m_lastFrameTime = 0.0;
    std::unique_ptr<Display> m_display;
    bool m_suspended = false;
    std::unique_ptr<MemoryPool> m_pool;
    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<EventManager> m_eventManager;
    std::unique_ptr<Loader> m_loader;
    std::unique_ptr<SoundChannelPool> m_soundPool;
    std::unique_ptr<StringList> m_stringList;
    bool m_cursorSet = false;
    uint16_t m_cursorShowCount = kEngineCursorShown + 1;
    Point m_lastPointer;
    LinkedList m_fonts{true};
};
