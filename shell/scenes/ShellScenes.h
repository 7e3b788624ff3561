#pragma once

// Puts the makers of the shell's own scenes that others build by id (the hub, the
// two-player chooser, the opening, the credits) into the scene-maker table.
void RegisterShellScenes();
