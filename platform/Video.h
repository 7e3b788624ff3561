#pragma once

#include <string>

namespace platform {

// Starts SDL's video and event subsystems (once; later calls only report the first
// result). Without a display named in the environment, or when its driver fails, it
// fails, with the reason written to standard error and given back: a program never
// runs unseen by accident. Headless runs (the tests) ask for SDL's dummy or offscreen
// driver through SDL_VIDEODRIVER.
bool InitVideo(std::string* error = nullptr);
void ShutdownVideo();
bool IsVideoStarted();

// True when windows and message boxes can actually be seen: a display server is
// named in the environment and no headless driver was asked for.
bool HasVisibleDisplay();

// The SDL library's run-time version as major * 10000 + minor * 100 + patch.
int RuntimeVersion();

} // namespace platform
