// scrubbet [argument...]: does what the uninstaller does with libScrubbet.so, loaded
// from beside this program: calls UninstInitialize, then UninstUnInitialize. The
// library reads this program's own command line, so the installation is named as the
// uninstaller names it, e.g.  scrubbet -c/opt/zelbrin-math/uninstall.log
//
// Exit status: 0 when the uninstallation may go on, 1 when the owner cancelled, 3 when
// the library cannot be loaded.
#include "setup/LibraryBeside.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

using UninstCall = int(void*, void*, int32_t);

constexpr int kCancelledExit = 1;

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::puts("Usage: scrubbet [-c<installation folder>/<file>] [argument...]\n"
                  "Does what the uninstaller does with libScrubbet.so: asks whether the saved players\n"
                  "go too, and on yes removes them.");
        return 0;
    }
    platform::SharedLibrary library;
    if (!setup::OpenLibraryBeside(library, "libScrubbet.so"))
        return setup::kLibraryMissingExit;
    auto* initialize = setup::ExportOf<UninstCall>(library, "UninstInitialize");
    auto* uninitialize = setup::ExportOf<UninstCall>(library, "UninstUnInitialize");
    if (!initialize || !uninitialize)
        return setup::kLibraryMissingExit;
    int answer = initialize(nullptr, library.Handle(), 0);
    uninitialize(nullptr, library.Handle(), 0);
    return answer == 0 ? 0 : kCancelledExit;
}
