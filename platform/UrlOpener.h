#pragma once

#include <string>

namespace platform {

// Whether the address is one the desktop's opener may be given: a web address (http or
// https), so nothing the opener could read as an option or as a local file, without
// control characters.
bool IsOpenableUrl(const std::string& urlUtf8);

// Hands the address to the desktop's opener ("xdg-open" found on PATH) through
// posix_spawn with the address as its one argument, and does not wait for it (the
// children of earlier calls that have ended are reaped here). 0 when it started; EINVAL
// for an address IsOpenableUrl refuses, ENOENT without an opener, else the errno of the
// start.
int OpenUrl(const std::string& urlUtf8);

} // namespace platform
