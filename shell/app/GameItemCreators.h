#pragma once

// The item creators that the game's layouts name, registered by the game's start-up
// before any layout is read and removed again at exit.
void RegisterGameItemCreators();
void UnregisterGameItemCreators();
