// Reads the input as a PNG with the picture tool's reader: a picture it takes has
// pixels and a palette of the sizes it states.
#include "fuzz/MemoryFile.h"
#include "tools/images/PngFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MemoryFile file;
    const std::string& path = file.Hold(data, size);
    tools::PngPicture picture;
    std::string error;
    if (!tools::ReadPng(path, picture, error))
        return error.empty() ? (std::abort(), 0) : 0;
    const size_t pixels = size_t{picture.width} * picture.height;
    if (picture.pixels.size() != (picture.indexed ? pixels : 4 * pixels) || picture.palette.size() > 256 ||
        (picture.indexed && picture.alpha.size() != picture.palette.size()))
        std::abort();
    return 0;
}
