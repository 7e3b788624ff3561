#include "setup/LibraryBeside.h"

#include "platform/ProgramFile.h"
#include "platform/TextEncoding.h"

#include <cstdio>

namespace setup {

bool OpenLibraryBeside(platform::SharedLibrary& library, const std::string& fileName)
{
    std::string program = platform::Cp1252ToUtf8(platform::ProgramFilePath());
    std::string folder = program.substr(0, program.rfind('/') == std::string::npos ? 0 : program.rfind('/'));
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
