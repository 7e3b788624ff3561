#pragma once

#include <string>
#include <vector>

namespace platform {

// The bare file names (UTF-8, no folder) of the programs of the running processes, as
// /proc shows them: the name of the executable's link where it can be read, else the
// first word of the process's command line without its folder, else the kernel's short
// name. Processes that end during the walk are left out; an unreadable /proc gives
// false and no names.
bool RunningProgramNames(std::vector<std::string>& names);

// The whole of a small file under /proc; empty when it cannot be opened or a read
// fails (as it does once its process has ended). Never throws.
std::string ReadProcessFile(const std::string& path);

} // namespace platform
