#include "games/GameScenes.h"
#include "shell/app/GameApp.h"
#include "workshop/WorkshopScenes.h"

// The game takes no arguments.
int main()
{
    RegisterGameScenes();
    RegisterWorkshopScenes();
    return RunProgram();
}
