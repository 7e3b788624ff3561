// Reads the input as the picture tool's colour tables: a colour table file and a text
// of "r g b" lines. A table read has 256 entries; a text read at most 256 colours.
#include "tools/images/PaletteFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<ColorEntry> colours;
    if (tools::ParseAct(bytes, colours) && colours.size() != 256)
        std::abort();
    std::string error;
    if (tools::ParsePaletteText(bytes, colours, error) ? colours.size() > 256 : error.empty())
        std::abort();
    return 0;
}
