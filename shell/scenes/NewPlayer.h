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

inline constexpr int32_t kFirstSceneId = 2000;

// A name can be confirmed when it is not empty and does not begin with a blank.
bool IsConfirmableName(const char* name);

// The first 'USER' record: the name, nothing visited, level 1 everywhere, last scene
// 2000, counters 100, 0, 0, 0, 0, 0, the tint bytes the wheel position then five 0.
void MakeUserRecord(const char* name, uint8_t wheelPosition, UserRecord& out);

// Creates (or overwrites the records of) the player file of that name with the two
// first records (the ship's from ShipRecord::NewShip) and saves it. The ship colour is
// drawn here, once.
ErrorCode Create(const char* name, uint8_t wheelPosition);

// The entry the player list selects when the menu is built: the first whose text
// equals the remembered player name ignoring case, else 0; -1 for an empty list.
int InitialSelection(const std::vector<std::string>& entries, const char* rememberedName);

}  // namespace NewPlayer
