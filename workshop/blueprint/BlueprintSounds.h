#pragma once

#include <cstdint>

// The blueprint designer's sounds go through the application's sound player with ids
// from kBlueprintSoundBase, one channel offset each.
inline constexpr int16_t kBlueprintSoundBase = 4000;
inline constexpr int16_t kPaintSound = 1;
inline constexpr int16_t kWireframeSound = 2;
inline constexpr int16_t kRenderSound = 3;
inline constexpr int16_t kPlanSound = 4;
inline constexpr int16_t kInstallSound = 5;
inline constexpr int16_t kPerspectiveSound = 6;
inline constexpr int16_t kSliderOpenSound = 7;
inline constexpr int16_t kSliderCloseSound = 8;
inline constexpr int16_t kRotateSound = 15;

// Plays the 'SOUN' resource of that name at the channel offset.
void PlayBlueprintSound(const char* name, int16_t offset);
