#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/TypeCode.h"

#include <cstdint>
#include <string>
#include <vector>

struct UserRecord;

// What the title makes of a new player: the first 'USER' and 'SHIP' records of its
// player file, the name rule of the new-player dialog, and which entry of the player
// list starts selected.
namespace NewPlayer {

inline constexpr TypeCode kShipId = MakeTypeCode("SHIP");
inline constexpr uint32_t kShipSize = 28;
inline constexpr int32_t kFirstSceneId = 2000;
inline constexpr int32_t kFullFuel = 100;

// A name can be confirmed when it is not empty and does not begin with a blank.
bool IsConfirmableName(const char* name);

// The first 'USER' record: the name, nothing visited, level 1 everywhere, last scene
// 2000, counters 100, 0, 0, 0, 0, 0, the tint bytes the wheel position then five 0.
void MakeUserRecord(const char* name, uint8_t wheelPosition, UserRecord& out);

// The first 'SHIP' record (28 bytes): counts and chosen parts 0, colour index c,
// paint colours 1, c, 1, 1, 1, c, byte 23 0, fuel 100 little-endian at 24.
void MakeShipRecord(uint8_t colour, uint8_t (&out)[kShipSize]);

// The ship's colour: 2 + RandomInRange(0, 7), drawn from the game's random source.
uint8_t DrawShipColour();

// Creates (or overwrites the records of) the player file of that name with the two
// first records and saves it. The ship colour is drawn here, once.
ErrorCode Create(const char* name, uint8_t wheelPosition);

// The entry the player list selects when the menu is built: the first whose text
// equals the remembered player name ignoring case, else 0; -1 for an empty list.
int InitialSelection(const std::vector<std::string>& entries, const char* rememberedName);

}  // namespace NewPlayer
