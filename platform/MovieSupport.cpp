#include "platform/MovieSupport.h"

namespace platform {

bool IsMoviePlayerAvailable()
{
    return false;
}

} // namespace platform
