#pragma once

// A scratch file of this fuzzing process for readers that open files by name. It lies in
// $TMPDIR, which ./test.sh points at a folder of each run that it removes afterwards, so
// nothing is left behind, not even after a crash.
#include <cstdlib>
#include <string>
#include <unistd.h>

inline std::string FuzzScratchPath(const char* stem)
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/" + stem + "-" + std::to_string(::getpid());
}
