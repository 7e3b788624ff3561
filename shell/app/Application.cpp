#include "shell/app/Application.h"

#include "engine/core/EngineClock.h"
#include "engine/media/MediaServices.h"
#include "engine/media/graphics/Display.h"

namespace {

Application* g_application = nullptr;

// Process-wide, since a modal dialog runs the frame step from inside another one: a
// frame was built and not yet presented, and that frame has been drawn.
bool g_frameInProgress = false;
bool g_frameDrawn = false;

} // namespace

Application::Application()
{
    g_application = this;
    g_frameInProgress = false;
    g_frameDrawn = false;
}

Application::~Application()
{
    GetMediaServices().display = nullptr;
    m_display.reset();
    if (g_application == this)
        g_application = nullptr;
}

Application* Application::Get()
{
    return g_application;
}

ErrorCode Application::Startup(const StartupRequest& request)
{
    if (ErrorCode err = CreateDisplay(request))
        return err;
    RegisterBlitters();
    m_lastFrameTime = GetTimeSeconds();
    SetFrameRate(15.0f);
    return kNoError;
}

ErrorCode Application::CreateDisplay(const StartupRequest&)
{
    return kNoError;
}

void Application::SetDisplay(std::unique_ptr<Display> display)
{
    m_display = std::move(display);
    GetMediaServices().display = m_display.get();
}

void Application::SetFrameRate(float framesPerSecond)
{
    m_framesPerSecond = framesPerSecond;
    m_frameInterval = 1.0 / framesPerSecond;
}

void Application::Run()
{
    while (m_running) {
        FrameStep();
        if (m_running)
            WaitForNextStep();
    }
}

void Application::PumpMessages()
{
    if (!platform::PumpEvents(*this))
        m_running = false;
}

void Application::OnCloseRequest()
{
    if (QueryClose())
        platform::PostQuit();
}

bool Application::HasScreenSurface() const
{
    return m_display && m_display->GetBackSurface();
}

void Application::FrameStep()
{
    PumpMessages();
    IdleTick();
    AfterIdle();
    if (m_suspended)
        return;

    double now = GetTimeSeconds();
    // Compared as a due time, the same sum the wait uses, so a wake-up at exactly that
    // time always finds the frame due.
    if (now >= m_lastFrameTime + m_frameInterval && !g_frameInProgress) {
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
        g_frameInProgress = true;
    }

    if (!m_framePending)
        return;
    if (!HasScreenSurface()) {
        m_framePending = false;
        g_frameDrawn = false;
        g_frameInProgress = false;
        return;
    }
    if (!g_frameDrawn) {
        DrawFrame();
        g_frameDrawn = true;
    }
    if (CanFlip() && Flip()) {
        g_frameDrawn = false;
        m_framePending = false;
        g_frameInProgress = false;
    }
}

double Application::NextWakeTime() const
{
    double now = GetTimeSeconds();
    if (m_suspended)
        return now + m_frameInterval;
    if (m_framePending)
        return now;  // a flip to retry
    return m_lastFrameTime + m_frameInterval;
}

void Application::WaitForNextStep()
{
    platform::WaitForEvents(NextWakeTime());
}

void Application::Suspend()
{
    m_suspended = true;
}

void Application::Resume()
{
    m_suspended = false;
}

ErrorCode Application::WindowKeyDown(int16_t, uint16_t)
{
    return kNoError;
}

void Application::WindowKeyUp(int16_t, uint16_t) {}

void Application::MouseMove(Point) {}

void Application::MouseDown(Point, int16_t, uint16_t) {}

void Application::MouseUp(Point, int16_t) {}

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

void Application::DrawFrameNow()
{
    DrawFrame();
    WaitVerticalBlank();
    Flip();
}
