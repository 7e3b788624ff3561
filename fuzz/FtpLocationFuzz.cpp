// Reads the input as the reply that gives the FTP server's location and splits it into
// host and path as the sender does; what it accepts is a plain host and path.
#include "registration/sending/StreamFTPToNet.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string host, path;
    if (StreamFTPToNet::SplitLocation(text, host, path)) {
        if (host.empty() || host.find_first_of(" \r\n/@:") != std::string::npos || path.empty() ||
            path[0] != '/' || path.find("..") != std::string::npos || path.find_first_of(" \r\n") != std::string::npos)
            std::abort();
    }
    return 0;
}
