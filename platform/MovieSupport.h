#pragma once

namespace platform {

// Whether this build carries a movie player that can play the game's movies.
bool IsMoviePlayerAvailable();

} // namespace platform
