#pragma once

#include <cstdint>

// The two-player chooser's rules, apart from its controls.

// The chooser's game buttons and the scenes they start in two-player mode.
inline constexpr int32_t kChooserRaceButton = 11500;
inline constexpr int32_t kChooserDiceButton = 11501;
inline constexpr int32_t kChooserPlaceValueButton = 11502;
inline constexpr int32_t kChooserQuadrelloButton = 11503;
inline constexpr int32_t kChooserNameOne = 11504;
inline constexpr int32_t kChooserNameTwo = 11505;
// The message a game button posts, so the game starts outside the button's handling.
inline constexpr int32_t kChooserPlayMessage = 11000;
// A colour wheel moved; the sender is the wheel, the second parameter its position.
inline constexpr int32_t kWheelMovedMessage = 900;
// The application sound list's sounds for a colour taken and a colour refused.
inline constexpr int16_t kColourTakenSound = 1505;
inline constexpr int16_t kColourRefusedSound = 1506;

// The scene id a game button starts; 0 for any other id.
int32_t ChooserGameScene(int32_t buttonId);

// A typed name replaces the player's name, and resets both credit counters, only when
// it differs from the current name other than by letter case.
bool NameChangeResetsCredits(const char* currentName, const char* typedName);

// Two players never share a colour: a wheel's new position is refused when it is the
// other player's tint.
inline bool WheelColourAllowed(int32_t position, int32_t otherPlayersTint)
{
    return position != otherPlayersTint;
}
