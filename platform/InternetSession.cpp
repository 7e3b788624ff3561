/*
 * Carries web reads and FTP stores to a transfers object made by the internet plug-in, after
 * checking where a store goes. The constructor asks for that object once; when none comes, the
 * session still exists and its transfers fail with the plug-in's problem as the reason. The
 * options stay in the session and go along with each call.
 */
#include "platform/InternetSession.h"

#include "platform/InternetTransfers.h"
#include "platform/PluginEntries.h"
#include "platform/Plugins.h"

#include <cctype>

namespace platform {

namespace {

bool IsPlainHostChar(char c)
{
    // The cast keeps isalnum defined for negative chars, and the 0x80 bound shuts out letters that
    // a locale may add.
    return std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80;
}

// The reason given for every transfer when the plug-in cannot be loaded.
std::string Unloadable()
{
    return PluginProblem(Plugin::Internet, std::string(PluginFile(Plugin::Internet)) + " could not be loaded");
}

} // namespace

bool HostAndPathArePlain(const std::string& host, const std::string& path)
{
    if (host.empty() || host.size() > 253 || host[0] == '-' || host[0] == '.')
        return false;
    for (char c : host)
        if (!IsPlainHostChar(c) && c != '-' && c != '.')
            return false;
    // The search finds ".." anywhere, so "/a..b" is refused as well as "/../b".
    if (path.empty() || path[0] != '/' || path.find("..") != std::string::npos)
        return false;
    for (char c : path)
        if (!IsPlainHostChar(c) && c != '/' && c != '.' && c != '_' && c != '-')
            return false;
    return true;
}

InternetSession::InternetSession(InternetOptions options) : m_options(std::move(options))
{
    auto open = reinterpret_cast<entries::OpenInternetTransfersFn>(
        PluginExport(Plugin::Internet, entries::kOpenInternetTransfers));
    // m_transfers stays null when the export is missing or the call gives null, and both transfer
    // methods test for that.
    if (open)
        m_transfers.reset(open());
    m_open = m_transfers != nullptr;
}

InternetSession::~InternetSession() = default;

bool InternetSession::Fetch(const std::string& url, size_t maxBytes, std::string& content, std::string& error)
{
    content.clear();
    error.clear();
    if (!m_transfers) {
        error = Unloadable();
        return false;
    }
    return m_transfers->Fetch(m_options, url, maxBytes, content, error);
}

InternetSession::StoreResult InternetSession::FtpStore(const std::string& host, long port, const std::string& path,
                                                       const std::string& bytes, size_t blockSize,
                                                       const StoreEvents& events, std::string& error)
{
    error.clear();
    // Tested before the plug-in, so a bad location is named as the reason even when nothing could
    // be loaded. Nothing has been sent in either case, hence ConnectFailed.
    if (!HostAndPathArePlain(host, path)) {
        error = "the upload location is not a plain host and folder";
        return StoreResult::ConnectFailed;
    }
    if (!m_transfers) {
        error = Unloadable();
        return StoreResult::ConnectFailed;
    }
    return m_transfers->FtpStore(m_options, host, port, path, bytes, blockSize, events, error);
}

} // namespace platform
