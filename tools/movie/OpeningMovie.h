#pragma once

#include "platform/Canvas.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The content pack's opening movie: its pictures drawn from the art kinds' pictures, its
// soundtrack from the effects' synthesiser, written in each quality of its manifest.
namespace movie {

// A drawn kind's frame as canvas pixels (transparent where the kind keys index 0).
struct Sprite {
    int width = 0;
    int height = 0;
    std::vector<platform::CanvasPixel> pixels;
};

// What the pictures are drawn from: "space" (a backdrop wider than the picture, panned),
// "desk" (a backdrop of the picture's size) and "ship" (an object of two frames whose
// flame flickers).
using SceneArt = std::map<std::string, std::vector<Sprite>>;

struct SceneTiming {
    int width = 320;
    int height = 240;
    int framesPerSecond = 15;
    double seconds = 12;
    std::string title;
    int Pictures() const { return static_cast<int>(seconds * framesPerSecond + 0.5); }
};

// Draws picture n of the movie (at n / frames a second) over the whole canvas.
void DrawOpeningPicture(const SceneTiming& timing, const SceneArt& art, int picture, platform::Canvas& canvas);

// Reads the manifest and writes each of its movies into the folder; false with a
// message when a line is wrong or a movie cannot be written.
bool BuildMovies(const std::filesystem::path& manifest, const std::filesystem::path& folder, std::string& problem);

} // namespace movie
