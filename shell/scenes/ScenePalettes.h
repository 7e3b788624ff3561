#pragma once

#include "engine/media/graphics/ColorMath.h"

#include <cstdint>
#include <initializer_list>

// The colour tables a scene loads into the display's palette table by slot and releases
// when it goes. Each does nothing without a display (a scene built before start-up).
void LoadSceneTable(int32_t slot, const char* name);
void ReleaseSceneTables(int32_t first, int32_t last);
// Entry index of the table in the slot; grey {128, 128, 128} when the slot is empty.
ColorEntry SceneTableColour(int32_t slot, int32_t index);
