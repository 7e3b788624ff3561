// vistrel: asks libVistrel.so, loaded from beside this program, what an installer or a
// setup script would ask it.
//
//   vistrel app <file name>    is a program of that name running?
//   vistrel window <title>     is a visible window of that title on the desktop?
//   vistrel quicktime          can the movie player be started?
//   vistrel version            the library's fnVistrel and nVistrel
//
// Prints the export's answer. Exit status: 0 when the answer is 1 (and for version),
// 1 when it is 0, 2 for a wrong command line, 3 when the library cannot be loaded.
#include "setup/LibraryBeside.h"

#include "platform/TextEncoding.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kUsageExit = 2;

using TextProbe = int(const char*);
using PlainProbe = int();

int Usage()
{
    std::fputs("usage: vistrel app <file name> | window <title> | quicktime | version\n", stderr);
    return kUsageExit;
}

int Answer(int value)
{
    std::printf("%d\n", value);
    return value == 1 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    std::string command = argv[1];
    bool takesText = command == "app" || command == "window";
    if (takesText ? argc != 3 : (argc != 2 || (command != "quicktime" && command != "version")))
        return Usage();

    platform::SharedLibrary library;
    if (!setup::OpenLibraryBeside(library, "libVistrel.so"))
        return setup::kLibraryMissingExit;

    if (takesText) {
        auto* probe = setup::ExportOf<TextProbe>(library, command == "app" ? "ScanForActiveApp" : "ScanForWindowTitle");
        if (!probe)
            return setup::kLibraryMissingExit;
        // The library speaks the system's Windows-1252; the terminal speaks UTF-8.
        return Answer(probe(platform::Utf8ToCp1252(argv[2]).c_str()));
    }
    if (command == "quicktime") {
        auto* probe = setup::ExportOf<PlainProbe>(library, "CheckForQuickTimeInstalled");
        return probe ? Answer(probe()) : setup::kLibraryMissingExit;
    }
    auto* version = setup::ExportOf<PlainProbe>(library, "fnVistrel");
    auto* variable = setup::ExportOf<int>(library, "nVistrel");
    if (!version || !variable)
        return setup::kLibraryMissingExit;
    std::printf("fnVistrel %d nVistrel %d\n", version(), *variable);
    return 0;
}
