#pragma once

// Puts the makers of the hangar, blueprint, ending, shop and level chooser into the
// shell's table (the flight registers itself through RegisterFlightScene).
void RegisterWorkshopScenes();
