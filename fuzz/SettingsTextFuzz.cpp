// Reads the input as a settings file; a text that reads is written out again and must
// read back to the same text.
#include "platform/Settings.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string once, twice;
    if (!platform::NormalizeSettingsText(std::string_view(reinterpret_cast<const char*>(data), size), once))
        return 0;
    if (!platform::NormalizeSettingsText(once, twice) || once != twice)
        std::abort();
    return 0;
}
