#pragma once

#include "shell/app/Application.h"

#include <memory>

class ArchiveSet;

// The game's application object.
class GameApp : public Application {
public:
    // The game's start-up: the engine start-up, then the game's own. 0 on success.
    ErrorCode Init();
    GameApp();
    ~GameApp() override;
    // Hides the system's cursor over the window, then runs the frame loop.
    void Run() override;
    // The engine cursor goes with the application's activity.
    void Suspend() override;
    void Resume() override;

    ArchiveSet* GetArchiveSet() const { return m_archives.get(); }

private:
    std::unique_ptr<ArchiveSet> m_archives;
};

// The program without its entry: a second copy returns 0 at once; otherwise the game
// runs until it quits. Answers the process's exit code: 1 after a failed start-up.
int RunProgram();

// Makes the game's application, starts it and runs its frame loop; the start-up's
// error when it fails.
ErrorCode RunMainFunction();
