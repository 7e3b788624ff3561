// Reads the input as the registration program's dialog layouts ("Dialogs.txt") and
// looks up what it gave.
#include "registration/dialogs/DialogTemplate.h"

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    DialogLibrary library;
    std::string error;
    library.Parse(in, &error);
    for (const DialogTemplate& dialog : library.Templates())
        library.Find(dialog.name);
    library.Find(100);
    library.FindIcon(1);
    return 0;
}
