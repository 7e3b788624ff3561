#pragma once

// What the race scene's source files share among themselves.

#include "engine/core/Random.h"
#include "shell/app/GameApp.h"
#include "shell/scenes/ControlScene.h"

#include <cstddef>
#include <cstdint>

namespace race {

template <size_t N>
const char* Pick(const char* const (&lines)[N])
{
    return lines[RandomInRange(0, static_cast<int32_t>(N))];
}

inline GameApp* App()
{
    return GameApp::Get();
}

inline ControlScene* Control()
{
    return App() ? dynamic_cast<ControlScene*>(App()->GetControlScene()) : nullptr;
}

// The help's shared state as at the start of a run.
void ResetHelpState();

// The points of a card kind at the race's level.
int32_t CardPoints(int32_t kind, int32_t level);

} // namespace race
