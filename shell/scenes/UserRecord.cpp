/*
 * Converts a player's progress between the struct and a fixed 336-byte image, and moves that image
 * to and from a player file. Fields are placed by explicit offsets, so neither struct padding nor
 * the machine's byte order reaches the file. ToBytes and FromBytes mirror each other: an offset
 * changed in one must change in the other.
 */
#include "shell/scenes/UserRecord.h"

#include "engine/core/ByteOrder.h"
#include "shell/scenes/PlayerFile.h"

#include <cstring>

void UserRecord::SetDefaults()
{
    std::memset(name, 0, sizeof name);
    std::memset(visited, 0, sizeof visited);
    std::memset(levels, 1, sizeof levels);
    std::memset(spare298, 0, sizeof spare298);
    lastSceneId = 0;
    for (int32_t& counter : counters)
        counter = 0;
    counters[0] = 100;
    std::memset(tints, 0, sizeof tints);
    std::memset(spare334, 0, sizeof spare334);
}

void UserRecord::SetName(const char* text)
{
    std::memset(name, 0, sizeof name);
    // The copy stops at 255 characters because strncpy adds no NUL to a text that fills its limit;
    // the zeroed last byte ends it.
    std::strncpy(name, text, sizeof name - 1);
}

void UserRecord::ToBytes(uint8_t (&out)[kSize]) const
{
    std::memcpy(out, name, 256);
    std::memcpy(out + 256, visited, kScenes);
    std::memcpy(out + 277, levels, kScenes);
    std::memcpy(out + 298, spare298, 2);
    WriteLE32(out + 300, static_cast<uint32_t>(lastSceneId));
    for (int i = 0; i < kSides; ++i)
        WriteLE32(out + 304 + 4 * i, static_cast<uint32_t>(counters[i]));
    std::memcpy(out + 328, tints, kSides);
    std::memcpy(out + 334, spare334, 2);
}

void UserRecord::FromBytes(const uint8_t (&in)[kSize])
{
    std::memcpy(name, in, 256);
    name[sizeof name - 1] = 0;  // a damaged file's name still ends within its field
    std::memcpy(visited, in + 256, kScenes);
    std::memcpy(levels, in + 277, kScenes);
    std::memcpy(spare298, in + 298, 2);
    lastSceneId = static_cast<int32_t>(ReadLE32(in + 300));
    for (int i = 0; i < kSides; ++i)
        counters[i] = static_cast<int32_t>(ReadLE32(in + 304 + 4 * i));
    std::memcpy(tints, in + 328, kSides);
    std::memcpy(spare334, in + 334, 2);
}

ErrorCode UserRecord::Read(PlayerFile& file)
{
    SetDefaults();
    uint8_t bytes[kSize];
    // The buffer starts as the encoded defaults, so after a 300-byte record bytes 300 to 335 still
    // decode to default values.
    ToBytes(bytes);
    ErrorCode err = file.ReadRecord(kId, bytes, kSize);
    FromBytes(bytes);
    return err;
}

ErrorCode UserRecord::Write(PlayerFile& file) const
{
    uint8_t bytes[kSize];
    ToBytes(bytes);
    return file.WriteRecord(kId, bytes, kSize);
}
