#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

// Web look-ups and FTP uploads over libcurl, for the registration's FTP road. libcurl is
// in the internet plug-in (Plugins.h), loaded when the first session is made.
namespace platform {

class InternetTransfers;

struct InternetOptions {
    std::string agent = "Kestranex";
    long connectTimeoutSeconds = 30;
    // A transfer slower than 1 byte a second for this long fails.
    long stallSeconds = 60;
    // Called often during a transfer; answering false cancels it.
    std::function<bool()> keepGoing;
};

class InternetSession {
public:
    explicit InternetSession(InternetOptions options = {});
    ~InternetSession();
    InternetSession(const InternetSession&) = delete;
    InternetSession& operator=(const InternetSession&) = delete;

    // False when the internet plug-in could not be loaded; every transfer then fails
    // with the reason.
    bool IsOpen() const { return m_open; }

    // Reads at most maxBytes of an http or https address (certificates and host names
    // of https verified; redirects only to https from https). False with the reason in
    // error when the address cannot be read or answers with an error status.
    bool Fetch(const std::string& url, size_t maxBytes, std::string& content, std::string& error);

    // What an FTP store reports as it goes.
    struct StoreEvents {
        std::function<void()> sending;                 // the data connection is about to carry the file
        std::function<void(size_t bytes)> block;       // each block handed to the connection
    };
    enum class StoreResult { Stored, ConnectFailed, SendFailed, Cancelled };
    // Stores the bytes as the file at path ("/folder/name") on the host by anonymous FTP
    // in active mode and ASCII type, in blocks of at most blockSize bytes. The host and
    // path must already be checked plain (HostAndPathArePlain). error receives the
    // library's text on failure.
    StoreResult FtpStore(const std::string& host, long port, const std::string& path, const std::string& bytes,
                         size_t blockSize, const StoreEvents& events, std::string& error);

private:
    InternetOptions m_options;
    std::unique_ptr<InternetTransfers> m_transfers;
    bool m_open = false;
};

// Whether the host is a plain host name or address (letters, digits, '-' and '.', not
// beginning with either) and the path plain characters (letters, digits, '/', '.', '_',
// '-') starting with '/', with no ".." in it: nothing that names a user, a port, another
// scheme or a folder above the one meant.
bool HostAndPathArePlain(const std::string& host, const std::string& path);

} // namespace platform
