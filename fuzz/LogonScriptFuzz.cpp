// Reads the input as the logon script's fixed lines with "modem.conf" settings put in
// their places, then sends every line of the installed script (the scrambled ones
// unscrambled) to a line that answers with the input, as the X.25 logon does.
#include "registration/core/Utilities.h"
#include "registration/modem/ModemContent.h"
#include "registration/modem/X25.h"

#include "MemoryDevice.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ModemSettings settings;
    ParseModemSettings(text, settings);
    InstallLogonScript(text, settings);
    MemoryDevice device(data, size);
    for (int line = 0; line < 24; ++line) {
        char buffer[kLineBufferSize];
        GetCStringInd(buffer, X25::kLogonScript, line);
        if (std::memchr(buffer, 0, sizeof buffer) == nullptr)
            std::abort();
        device.SendIndirect(X25::kLogonScript, line, '\r', false);
        device.SendIndirect(X25::kLogonScript, line, '\r', true);
    }
    ClearTextResources();
    return 0;
}
