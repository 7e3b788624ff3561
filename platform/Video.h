#pragma once

#include <string>

namespace platform {

// Starts SDL's video and event subsystems (once; later calls only report the first
// result). With no display to reach, or when the real driver fails, SDL's dummy driver
// is used so that the program runs headless. False, with the reason, when SDL cannot
// start at all.
bool InitVideo(std::string* error = nullptr);
void ShutdownVideo();
bool IsVideoStarted();

// True when windows and message boxes can actually be seen: a display server is
// named in the environment and no headless driver was asked for.
bool HasVisibleDisplay();

// The SDL library's run-time version as major * 10000 + minor * 100 + patch.
int RuntimeVersion();

} // namespace platform
