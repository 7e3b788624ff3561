#pragma once

#include <cstdint>

// The engine-wide current tables that every blit and text draw reads: the selected
// palette slot's 16-bit colour table (256 entries) and its blend table of spread
// colours; null when the selected slot is empty. Main thread only.
inline const uint16_t* CurrentColorTable = nullptr;
inline const uint32_t* CurrentBlendTable = nullptr;
