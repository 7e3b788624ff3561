/*
 * Fills the first user record, draws a ship and writes both to a player file, and also judges
 * names and finds the entry the player list starts on.
 */
#include "shell/scenes/NewPlayer.h"

#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/ShipRecord.h"
#include "shell/scenes/UserRecord.h"

#include "engine/core/TextCompare.h"

#include <cstring>

namespace NewPlayer {

bool IsConfirmableName(const char* name)
{
    return name != nullptr && name[0] != '\0' && name[0] != ' ';
}

void MakeUserRecord(const char* name, uint8_t wheelPosition, UserRecord& out)
{
    out.SetDefaults();
    out.SetName(name);
    out.lastSceneId = kFirstSceneId;
    out.tints[0] = wheelPosition;
}

ErrorCode Create(const char* name, uint8_t wheelPosition)
{
    PlayerFile file(name);
    if (file.Status() != kNoError)
        return file.Status();
    UserRecord user;
    MakeUserRecord(name, wheelPosition, user);
    const ShipRecord ship = ShipRecord::NewShip(ShipRecord::RandomColourIndex());
    // Each step runs only when the one before succeeded, so a failed write is never flushed and
    // the first error is the one returned.
    ErrorCode error = user.Write(file);
    if (error == kNoError)
        error = ship.Write(file);
    if (error == kNoError)
        error = file.Flush();
    return error;
}

int InitialSelection(const std::vector<std::string>& entries, const char* rememberedName)
{
    if (entries.empty())
        return -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        // A null remembered name matches nothing, so the first entry is chosen.
        if (rememberedName != nullptr && TextEqualNoCase(entries[i].c_str(), rememberedName))
            return static_cast<int>(i);
    }
    return 0;
}

}  // namespace NewPlayer
