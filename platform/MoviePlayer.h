#pragma once

#include <memory>
#include <string_view>

namespace platform {

// Where a movie is shown on the 640 x 480 screen: centred at its own size, or in the
// middle box {160, 120, 480, 360}.
enum class MoviePlacement { Centred, MiddleBox };

// Full-screen movies for the game. Play runs the movie to its end on the main thread,
// stopping early at a key press or a left click (which it swallows), and answers 0
// when it is done or there was nothing to play, or the player's own error code.
class MoviePlayer {
public:
    virtual ~MoviePlayer() = default;
    // Starts the player's library; false when it cannot run.
    virtual bool Start() = 0;
    // The path is the engine's text (Windows-1252); volume 0 to 256.
    virtual int Play(std::string_view pathCp1252, MoviePlacement placement, int volume) = 0;
};

// The player this build carries. There is no movie decoder yet: the null player starts,
// shows nothing and answers every movie as a missing one (0).
std::unique_ptr<MoviePlayer> MakeMoviePlayer();

} // namespace platform
