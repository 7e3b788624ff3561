#include "shell/scenes/NewPlayer.h"

#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/UserRecord.h"

#include "engine/core/ByteOrder.h"
#include "engine/core/Random.h"
#include "engine/core/TextCompare.h"

#include <cstring>

namespace NewPlayer {

namespace {
constexpr int kColourIndex = 16;
constexpr int kPaints = 17;
constexpr int kFuel = 24;
}  // namespace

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

void MakeShipRecord(uint8_t colour, uint8_t (&out)[kShipSize])
{
    std::memset(out, 0, sizeof out);
    out[kColourIndex] = colour;
    const uint8_t paints[6] = {1, colour, 1, 1, 1, colour};
    std::memcpy(out + kPaints, paints, sizeof paints);
    WriteLE32(out + kFuel, static_cast<uint32_t>(kFullFuel));
}

uint8_t DrawShipColour()
{
    return static_cast<uint8_t>(2 + RandomInRange(0, 7));
}

ErrorCode Create(const char* name, uint8_t wheelPosition)
{
    PlayerFile file(name);
    if (file.Status() != kNoError)
        return file.Status();
    UserRecord user;
    MakeUserRecord(name, wheelPosition, user);
    uint8_t ship[kShipSize];
    MakeShipRecord(DrawShipColour(), ship);
    ErrorCode error = user.Write(file);
    if (error == kNoError)
        error = file.WriteRecord(kShipId, ship, kShipSize);
    if (error == kNoError)
        error = file.Flush();
    return error;
}

int InitialSelection(const std::vector<std::string>& entries, const char* rememberedName)
{
    if (entries.empty())
        return -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (rememberedName != nullptr && TextEqualNoCase(entries[i].c_str(), rememberedName))
            return static_cast<int>(i);
    }
    return 0;
}

}  // namespace NewPlayer
