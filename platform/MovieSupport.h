#pragma once

namespace platform {

// Whether this build carries a movie player that can play the game's movies. The game's
// movie interface has only its null player so far, which plays nothing.
bool IsMoviePlayerAvailable();

} // namespace platform
