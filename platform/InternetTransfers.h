#pragma once

#include "platform/InternetSession.h"

namespace platform {

// The transfers of an InternetSession, made by the internet plug-in (Plugins.h) so that
// the internet library loads only when the registration goes on the internet. The
// session checks the host and path before handing them on.
class InternetTransfers {
public:
    virtual ~InternetTransfers() = default;
    virtual bool Fetch(const InternetOptions& options, const std::string& url, size_t maxBytes,
                       std::string& content, std::string& error) = 0;
    virtual InternetSession::StoreResult FtpStore(const InternetOptions& options, const std::string& host, long port,
                                                  const std::string& path, const std::string& bytes, size_t blockSize,
                                                  const InternetSession::StoreEvents& events, std::string& error) = 0;
};

} // namespace platform
