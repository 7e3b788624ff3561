#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts the program file `programUtf8` with the arguments (its own path goes first as
// their zeroth) in `workingFolderUtf8`, with this process's environment, through
// posix_spawn: no shell sees the arguments. Does not wait for it. 0 when it started,
// with its process id in *processId when asked; else the errno of the failure (a file
// that is not executable, a missing working folder).
int StartProgram(const std::string& programUtf8, const std::vector<std::string>& arguments,
                 const std::string& workingFolderUtf8, int* processId = nullptr);

// Runs the program (found on PATH when the name has no '/') with the arguments, its
// output going where this process's goes, and waits for it: its exit status, or -1
// when it could not be started or did not exit normally.
int RunProgramAndWait(const std::string& programUtf8, const std::vector<std::string>& arguments);

// The full path of the program that PATH finds for the name (or the name itself when it
// holds a '/' and is executable); "" when there is none.
std::string FindProgramOnPath(const std::string& nameUtf8);

} // namespace platform
