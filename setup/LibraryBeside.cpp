/*
 * Opens a library for the command-line tools and writes to standard error why it or an export is
 * missing, leaving the exit code to the caller.
 */
#include "setup/LibraryBeside.h"

#include <cstdio>

namespace setup {

bool OpenLibraryBeside(platform::SharedLibrary& library, const std::string& fileName)
{
    std::string message;
    if (platform::OpenLibraryBesideProgram(library, fileName, message))
        return true;
    std::fprintf(stderr, "%s\n", message.c_str());
    return false;
}

void ReportMissingExport(const char* name)
{
    std::fprintf(stderr, "the library has no export %s\n", name);
}

} // namespace setup
