#include "shell/app/GameApp.h"

// The game takes no arguments.
int main()
{
    return RunProgram();
}
