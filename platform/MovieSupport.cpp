#include "platform/MovieSupport.h"

namespace platform {

// The game plays its movies through FFmpeg's libraries, which the program links.
bool IsMoviePlayerAvailable()
{
    return true;
}

} // namespace platform
