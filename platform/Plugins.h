#pragma once

#include <string>

// The plug-ins: the parts of the platform whose libraries are large and seldom needed
// (FFmpeg for the movies; cairo and CUPS for printing; libcurl for the registration's
// internet roads) are shared objects built beside
// the program, so that a start neither loads nor relocates those libraries. A plug-in
// is loaded on its first use and stays loaded for the life of the process, since the
// objects it makes may live as long as their owners.
namespace platform {

enum class Plugin { Movie, Print, Internet };

// The plug-in's file, beside the program.
const char* PluginFile(Plugin plugin);

// The address of the plug-in's export `name`, the plug-in being loaded on first use;
// null when the plug-in cannot be loaded or lacks the export. The first failure of
// each plug-in is written to standard error as PluginProblem says it.
void* PluginExport(Plugin plugin, const char* name);

// The message for a plug-in that cannot be loaded: what goes missing, then the reason.
std::string PluginProblem(Plugin plugin, const std::string& reason);

} // namespace platform
