#pragma once

// Puts the makers of the hangar, blueprint, ending, flight, shop and level chooser into
// the shell's table.
void RegisterWorkshopScenes();
