#pragma once

#include "platform/SharedLibrary.h"

#include <string>

namespace setup {

// Exit code of a command-line tool whose library cannot be loaded or lacks an export.
inline constexpr int kLibraryMissingExit = 3;

// Loads the library file `fileName` from the running program's own folder, as the tools
// beside the libraries do; on failure writes the reason to standard error.
bool OpenLibraryBeside(platform::SharedLibrary& library, const std::string& fileName);

// An export of an open library as a typed pointer; nullptr (and a line on standard
// error) when it is missing.
template <typename T>
T* ExportOf(const platform::SharedLibrary& library, const char* name);

void ReportMissingExport(const char* name);

template <typename T>
T* ExportOf(const platform::SharedLibrary& library, const char* name)
{
    void* address = library.Symbol(name);
    if (!address)
        ReportMissingExport(name);
    return reinterpret_cast<T*>(address);
}

} // namespace setup
