#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/TypeCode.h"

#include <cstdint>

class PlayerFile;

// A player's progress, the 'USER' record of a player file: 336 bytes, integers
// little-endian:
//   0    player name, 256 bytes, NUL-terminated
//   256  visited flags, one byte per scene id / 1000 (0 to 20)
//   277  difficulty levels 0 to 2, one byte per scene id / 1000
//   298  2 bytes not used (kept as read)
//   300  last scene id recorded (signed 32-bit)
//   304  six credit counters (signed 32-bit), one per side
//   328  six tint bytes (the sides' colour choices)
//   334  2 bytes not used (kept as read)
struct UserRecord {
    static constexpr TypeCode kId = MakeTypeCode("USER");
    static constexpr uint32_t kSize = 336;
    static constexpr int kScenes = 21;
    static constexpr int kSides = 6;

    char name[256];
    uint8_t visited[kScenes];
    uint8_t levels[kScenes];
    uint8_t spare298[2];
    int32_t lastSceneId;
    int32_t counters[kSides];
    uint8_t tints[kSides];
    uint8_t spare334[2];

    // Name empty, nothing visited, every level 1, counter 0 = 100 and the others 0,
    // tints 0.
    UserRecord() { SetDefaults(); }
    void SetDefaults();
    // Sets the name, cut to 255 characters.
    void SetName(const char* text);

    void ToBytes(uint8_t (&out)[kSize]) const;
    // A name without its NUL in the 256 bytes is cut to 255 characters.
    void FromBytes(const uint8_t (&in)[kSize]);

    // The defaults, then the file's 'USER' record over them: a field the record does
    // not have (a missing or shorter record) keeps its default. The player file's error
    // is answered, the record filled either way.
    ErrorCode Read(PlayerFile& file);
    ErrorCode Write(PlayerFile& file) const;
};
