#include "setup/LibraryBeside.h"

#include "platform/ProcessInfo.h"

#include <cstdio>

namespace setup {

bool OpenLibraryBeside(platform::SharedLibrary& library, const std::string& fileName)
{
    std::string folder = platform::ProgramFolder();
    std::string error;
    if (!folder.empty() && library.Open(folder + "/" + fileName, &error))
        return true;
    std::fprintf(stderr, "cannot load %s: %s\n", fileName.c_str(), folder.empty() ? "program folder unknown" : error.c_str());
    return false;
}

void ReportMissingExport(const char* name)
{
    std::fprintf(stderr, "the library has no export %s\n", name);
}

} // namespace setup
