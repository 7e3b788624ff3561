/*
 * Registers the makers of three groups of scenes, then hands over to RunProgram and returns its
 * result.
 */
#include "games/GameScenes.h"
#include "shell/app/GameApp.h"
#include "shell/scenes/ShellScenes.h"
#include "workshop/WorkshopScenes.h"

// The game takes no arguments.
int main()
{
    RegisterGameScenes();
    RegisterWorkshopScenes();
    RegisterShellScenes();
    return RunProgram();
}
