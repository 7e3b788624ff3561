#pragma once

#include "shell/app/Application.h"

#include <memory>

// The game's application object.
class GameApp : public Application {
public:
    // The game's start-up: the engine start-up, then the game's own. 0 on success.
    ErrorCode Init();
    // Hides the system's cursor over the window, then runs the frame loop.
    void Run() override;
    // The engine cursor goes with the application's activity.
    void Suspend() override;
    void Resume() override;
};

// The program without its entry: a second copy returns 0 at once; otherwise the game
// runs until it quits. Answers the process's exit code.
int RunProgram();

// Makes the game's application, starts it and runs its frame loop.
void RunMainFunction();
