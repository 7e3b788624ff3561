#include "engine/media/MediaServices.h"

MediaServices& GetMediaServices()
{
    static MediaServices services;
    return services;
}
