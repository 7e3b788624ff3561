#pragma once

#include <cstdint>

// The engine's key codes. Keys that type a character arrive as that character (with
// Control held, a control character below 32 arrives as its value plus 64); the keys
// below that type nothing have codes of their own. A key-up reports these codes for
// those keys and the low byte of the system's key code for the others.
inline constexpr int16_t kKeyHome = 1;
// No key types it: buttons and dialogs hand Return on as this code, the activation
// key of OK-style buttons.
inline constexpr int16_t kKeyEnter = 3;
inline constexpr int16_t kKeyEnd = 4;
inline constexpr int16_t kKeyBackspace = 8;
inline constexpr int16_t kKeyTab = 9;
inline constexpr int16_t kKeyDelete = 10;
inline constexpr int16_t kKeyPageUp = 11;
inline constexpr int16_t kKeyPageDown = 12;
inline constexpr int16_t kKeyReturn = 13;
inline constexpr int16_t kKeyF1 = 15;     // F1 to F12 are 15 to 26
inline constexpr int16_t kKeyF10 = 24;
inline constexpr int16_t kKeyF12 = 26;
inline constexpr int16_t kKeyEscape = 27;
inline constexpr int16_t kKeyLeft = 28;
inline constexpr int16_t kKeyRight = 29;
inline constexpr int16_t kKeyUp = 30;
inline constexpr int16_t kKeyDown = 31;

constexpr int16_t FunctionKey(int n) { return static_cast<int16_t>(kKeyF1 + n - 1); }

// Modifier bits. Shift sets both of its bits; test it with (modifiers & kModShift).
inline constexpr uint16_t kModControl = 1;
inline constexpr uint16_t kModAlt = 2;
inline constexpr uint16_t kModShift = 12;
inline constexpr uint16_t kModCapsLock = 16;

// Mouse buttons.
inline constexpr int16_t kButtonLeft = 1;
inline constexpr int16_t kButtonRight = 2;
inline constexpr int16_t kButtonMiddle = 3;
