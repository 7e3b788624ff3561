#pragma once

#include <string>
#include <vector>

// Facts of the running process that a library loaded into it can ask for.
namespace platform {

// The process's command-line arguments, the program's name first, as the kernel keeps
// them (bytes as given, usually UTF-8); empty when they cannot be read.
std::vector<std::string> ProcessArguments();

} // namespace platform
