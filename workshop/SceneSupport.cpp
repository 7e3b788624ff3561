/*
 * Shared look-ups that ask for the application at each call, so that a scene gets null or an empty
 * text when there is none.
 */
#include "workshop/SceneSupport.h"

#include "engine/core/StringList.h"
#include "shell/app/GameApp.h"

#include <strings.h>

SoundPlayer* AppSoundPlayer()
{
    GameApp* app = GameApp::Get();
    return app ? app->GetSoundPlayer() : nullptr;
}

String AppText(int32_t id)
{
    String out;
    GameApp* app = GameApp::Get();
    if (StringList* strings = app ? app->GetStringList() : nullptr)
        strings->Get(static_cast<uint16_t>(id), out);
    return out;
}

bool IsVoiceLine(const char* name, const char* line)
{
    // The null test must come first, as strncasecmp needs two strings.
    return name && strncasecmp(name, line, 7) == 0;
}
