#pragma once

#include <string>

namespace platform {

// The running program's own file as a full path in Windows-1252 text (escaped where
// needed, Utf8ToCp1252Escaped); "" when the system does not say.
std::string ProgramFilePath();
// The folder of the running program's file as a native (UTF-8) path without a closing
// "/"; "" when the system does not say.
std::string ProgramFolder();

} // namespace platform
