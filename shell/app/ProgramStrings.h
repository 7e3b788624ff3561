#pragma once

#include <cstdint>

// The program's own string resources by number (the texts the game shows when its
// archives cannot be had); an unknown number answers "".
const char* ProgramString(int32_t id);

inline constexpr int32_t kStringDataFolder = 2;
inline constexpr int32_t kStringInstallFromCd = 3;
inline constexpr int32_t kStringCannotOpenFiles = 4;
inline constexpr int32_t kStringNoSound = 6;
inline constexpr int32_t kStringNeed16BitColour = 7;
inline constexpr int32_t kStringErrorCaption = 8;
inline constexpr int32_t kStringNeedDirectX = 11;
inline constexpr int32_t kStringGraphicsFailure = 12;
inline constexpr int32_t kStringCannotSetMode = 13;
inline constexpr int32_t kStringMoviesFolder = 1005;
