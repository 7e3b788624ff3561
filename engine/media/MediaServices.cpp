/*
 * Keeps one shared services record, built with null pointers at the first call.
 */
#include "engine/media/MediaServices.h"

#include "engine/media/sound/SoundChannelPool.h"

MediaServices& GetMediaServices()
{
    static MediaServices services;
    return services;
}

SoundChannelPool* GetAppSoundPool()
{
    // An unset sound pool gives null too.
    return dynamic_cast<SoundChannelPool*>(GetMediaServices().soundPool);
}
