#include "shell/app/GameApp.h"

#include "platform/InstanceLock.h"

ErrorCode GameApp::Init()
{
    StartupRequest request;
    if (ErrorCode err = Startup(request))
        return err;
    platform::Window::Options options;
    options.titleUtf8 = "Zelbrin Math";
    m_window = platform::Window::Open(options);
    if (!m_window)
        return kErrGeneric;
    SetRunning(true);
    return kNoError;
}

void RunMainFunction()
{
    auto app = std::make_unique<GameApp>();
    if (app->Init() != kNoError)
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
