#include "shell/app/GameApp.h"

#include "engine/core/EngineClock.h"
#include "engine/core/EventManager.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "platform/InstanceLock.h"
#include "platform/SystemUi.h"

#include <cstdint>

ErrorCode GameApp::Init()
{
    StartupRequest request;
    if (ErrorCode err = Startup(request))
        return err;
    EventManager::SetDoubleClickSeconds(platform::DoubleClickMilliseconds() / 1000.0);
    GetScheduler()->SetCapacity(64);
    platform::Window::Options options;
    options.titleUtf8 = "Zelbrin Math";
    m_window = platform::Window::Open(options);
    if (!m_window)
        return kErrGeneric;
    SetRunning(true);
    return kNoError;
}

void GameApp::Run()
{
    platform::ChangeSystemCursorShowCount(-1);
    Application::Run();
}

void GameApp::Suspend()
{
    if (IsSuspended())
        return;
    HideEngineCursor();
    Application::Suspend();
}

void GameApp::Resume()
{
    if (!IsSuspended())
        return;
    Application::Resume();
    ShowEngineCursor();
}

void RunMainFunction()
{
    auto app = std::make_unique<GameApp>();
    ErrorCode err = app->Init();
    // Milliseconds, truncated and kept to their low 32 bits.
    RandomSeed(static_cast<uint32_t>(static_cast<uint64_t>(GetTimeSeconds() * 1000.0)));
    if (err != kNoError)
        return;
    app->Run();
}

int RunProgram()
{
    platform::InstanceLock lock;
    if (!lock.Acquire("VelkinMutex"))
        return 0;
    platform::InstallQuitSignals();
    RunMainFunction();
    return 0;
}
