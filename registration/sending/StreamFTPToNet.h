#pragma once

#include "platform/InternetSession.h"

#include <functional>
#include <memory>
#include <string>

class Displayer;

// The registration's internet root: the platform's session with the agent "Kestranex",
// the displayer its status texts go to and the last status.
class VkInternetSession {
public:
    explicit VkInternetSession(Displayer* displayer, platform::InternetOptions options = {});
    platform::InternetSession& Session() { return m_session; }
    // The status text of a transfer status number (INET texts) shown on the displayer
    // with a line break; the status is kept. Nothing turns these on for the FTP road.
    void OnStatusCallback(unsigned long status);
    unsigned long LastStatus() const { return m_lastStatus; }
    // The INET text of the status, "" for a handle made (60).
    static std::string StatusText(unsigned long status);

private:
    platform::InternetSession m_session;
    Displayer* m_displayer;
    unsigned long m_lastStatus = 0;
};

// Stores a registration as a file by anonymous FTP. The location is a web address whose
// first line names the host and folder ("ftp.example.com/incoming/"); the file goes into
// that folder under the target name, in blocks of at most 2048 bytes.
class StreamFTPToNet {
public:
    static constexpr size_t kBlockSize = 2048;
    static constexpr size_t kLocationLimit = 500;

    StreamFTPToNet(std::string location, std::string fileName, Displayer* displayer, bool fetchLocation);

    // The FTP port (the setting "FtpPort", 21 unless set); never taken from the location.
    void SetPort(long port) { m_port = port; }
    void SetOptions(platform::InternetOptions options) { m_options = std::move(options); }
    // Each block as it is handed to the connection.
    void SetBlockObserver(std::function<void(size_t)> observer) { m_blockObserver = std::move(observer); }

    // Sends the content as the file; true when it was written whole and closed.
    bool Send(const std::string& content);

    // Reads the location (at most 500 bytes) and splits it at the first '/': the host
    // before it, the path from it to the first CR or LF. False when it cannot be read,
    // nothing was read, there is no '/', or the host or path is not plain
    // (platform::HostAndPathArePlain).
    static bool FetchLocation(platform::InternetSession& session, const std::string& url, std::string& host,
                              std::string& path);
    // The same split of a location text already read.
    static bool SplitLocation(const std::string& text, std::string& host, std::string& path);

private:
    void Status(int n);

    std::string m_location;
    std::string m_fileName;
    Displayer* m_displayer;
    bool m_fetchLocation;
    long m_port;
    platform::InternetOptions m_options;
    std::function<void(size_t)> m_blockObserver;
};

// "PROD" value, the ten-digit time stamp of `now` and ".reg".
std::string FtpFileName(const std::string& product, int64_t now);
