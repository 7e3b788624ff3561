#include "games/GameScenes.h"
#include "shell/app/GameApp.h"
#include "shell/scenes/ShellScenes.h"
#include "workshop/WorkshopScenes.h"
#include "workshop/flight/AsteroidFieldScene.h"

// The game takes no arguments.
int main()
{
    RegisterGameScenes();
    RegisterWorkshopScenes();
    RegisterFlightScene();
    RegisterShellScenes();
    return RunProgram();
}
