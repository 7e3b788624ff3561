// Decodes the input as a packed bitmap and as a bitmap file, and checks that what was
// decoded is as large as the header says.
#include "registration/graphics/Dib.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, so reading past its end is caught.
    std::vector<uint8_t> bytes(data, data + size);
    CDIB dib;
    for (int form = 0; form < 2; ++form) {
        DibError error = form == 0 ? dib.LoadPacked(bytes.data(), bytes.size()) : dib.LoadFile(bytes.data(), bytes.size());
        if (error != DibError::None) {
            if (dib.IsLoaded())
                std::abort();
            continue;
        }
        if (dib.Pixels().size() != static_cast<size_t>(dib.Width()) * dib.Height())
            std::abort();
    }
    return 0;
}
