// Reads the input as "modem.conf" and as the number lists ("X25NUMS"), and fills the
// dialer's three lists from the numbers as the wizard does.
#include "registration/modem/CountryDialer.h"
#include "registration/modem/ModemContent.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ModemSettings settings;
    ParseModemSettings(text, settings);

    SetTextResource("X25NUMS", text);
    {
        DialerChoice choice;
        for (int list = 1; list <= 3; ++list)
            choice.Select(list, 1);
    }
    ClearTextResources();
    return 0;
}
