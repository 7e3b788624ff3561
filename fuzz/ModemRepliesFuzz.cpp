// Reads the input as what the modem and the packet network answer: the modem's result
// codes (each line of the input matched against the result table) and the replies the
// logon waits for, each line in turn the text awaited in the rest of the input.
#include "registration/modem/HayesResults.h"

#include "MemoryDevice.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::string_view rest = text; !rest.empty();) {
        size_t end = rest.find('\r');
        std::string_view line = rest.substr(0, end);
        int row = -1;
        int code = MatchResultCode(line, row);
        if (row >= 0)
            ResultVerbose(row);
        (void)code;
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    // The first line is the text awaited, the rest the line's bytes.
    size_t end = text.find('\n');
    if (end != std::string_view::npos && end > 0) {
        MemoryDevice device(data + end + 1, size - end - 1);
        long result = device.WaitForString(text.substr(0, end), 1000000, 0);
        if (result != 0 && result != CommDevice::kAborted && result != CommDevice::kTimedOut &&
            result != CommDevice::kFailed)
            std::abort();
    }
    return 0;
}
