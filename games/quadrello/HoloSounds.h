#pragma once

#include <cstdint>

// Quadrello's sound effects: each on a channel of its own, the scene's sound id plus
// the offset.
void PlayHoloSound(const char* name, int32_t offset);
bool HoloSoundPlaying(int32_t offset);
void FadeHoloSound(int32_t offset);
