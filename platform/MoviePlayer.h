#pragma once

#include "platform/DisplayDevice.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace platform {

class AudioDevice;

// Where a movie is shown on the 640 x 480 screen: centred at its own size, or in the
// middle box {160, 120, 480, 360}.
enum class MoviePlacement { Centred, MiddleBox };

// The box a movie of that size is shown in: centred at its own size (cut down, in
// proportion, to fit the screen), or the middle box whatever its size.
PixelRect MovieBox(MoviePlacement placement, int32_t movieWidth, int32_t movieHeight);

// What a movie plays on: the program's screen, input and sound, as the caller has them.
class MovieStage {
public:
    virtual ~MovieStage() = default;
    // Shows one picture of RGB565 pixels of the box's size (rows `stride` bytes apart)
    // in the box, on the page the player sees.
    virtual void ShowPicture(const uint16_t* pixels, int32_t stride, const PixelRect& box) = 0;
    // Takes the input that waits; true when a key press or a left click in it (or a
    // request to quit) asks the movie to stop. The input goes no further.
    virtual bool TakeStopInput() = 0;
    // The device the sound goes out on; null plays the movie without sound.
    virtual AudioDevice* Audio() = 0;
};

// Full-screen movies for the game. Play runs the movie to its end on the calling
// thread, on the current clock: each picture is shown at its time (pictures are
// dropped, never the sound, when the machine falls behind), the sound goes out on the
// stage's audio device, and a key press or a left click stops it early. Answers 0 when
// it is done, or the player's own error code (kMovieUnreadable, kMovieDamaged).
class MoviePlayer {
public:
    virtual ~MoviePlayer() = default;
    // Starts the player's library; false when it cannot run.
    virtual bool Start() = 0;
    // The path is the engine's text (Windows-1252); volume 0 to 256.
    virtual int Play(std::string_view pathCp1252, MoviePlacement placement, int volume, MovieStage& stage) = 0;
};

// The player this build carries: the movie plug-in's decoder (loaded by the first
// movie played, so starting the player costs nothing) on the stage's screen and sound.
std::unique_ptr<MoviePlayer> MakeMoviePlayer();

} // namespace platform
