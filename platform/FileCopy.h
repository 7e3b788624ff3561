#pragma once

#include <string>

namespace platform {

// Copies the file `fromUtf8` over `toUtf8`, replacing a file there in one step: the
// content goes to a new temporary file in the target's folder, which takes the source's
// permission bits (an executable stays executable), reaches the disk, and is renamed
// over the target. A program running from the old target goes on undisturbed, and a
// failed copy leaves the old target (or none) and no partial file. 0 on success, else
// the errno of the step that failed.
int CopyFileReplacing(const std::string& fromUtf8, const std::string& toUtf8);

} // namespace platform
