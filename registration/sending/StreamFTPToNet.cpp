/*
 * Uploads a registration file by FTP and reports each stage to the owner. Send opens a session,
 * has the server and folder fetched from a web page when asked to, and then stores the content
 * there. Progress goes to the status line, while some failures open a message box instead. The
 * displayer may be null, in which case the status texts are dropped but the message boxes still
 * appear.
 */
#include "registration/sending/StreamFTPToNet.h"

#include "platform/Settings.h"
#include "registration/core/FieldCode.h"
#include "registration/core/Messages.h"
#include "registration/core/Profile.h"
#include "registration/core/StringTable.h"
#include "registration/core/TimeStamp.h"
#include "registration/display/Displayer.h"
#include "registration/modem/Timer.h"

#include <cstdlib>

namespace {

const FieldCode kFtpGroup{"RFTP"};
const FieldCode kInetGroup{"INET"};

// The position of a text is also its number in the lookup, so entries must keep their places.
const char* const kFtpTexts[] = {
    "",
    "Checking for internet connection",
    "Unable to open an internet connection",
    "Unable to connect to site",
    "Attempting to connect to internet",
    "Unable to connect to internet",
    "Sending File",
    "Registration sent...closing connection",
    "FTP Send Failed",
    "Bad URL",
    "Internet Session could not be created",
};

std::string FtpText(int n)
{
    return LookupLocalString(kFtpTexts[n], n, kFtpGroup);
}

long PortSetting()
{
    std::string value;
    platform::ReadSettingString(platform::SettingsRoot::User, kProfileKey, "FtpPort", value);
    long port = std::atol(value.c_str());
    // Text that is no number reads as 0, and so gives 21, the standard FTP port, as does anything
    // outside 1 to 65535.
    return port > 0 && port < 65536 ? port : 21;
}

} // namespace

VkInternetSession::VkInternetSession(Displayer* displayer, platform::InternetOptions options)
    : m_session(std::move(options)), m_displayer(displayer)
{
}

std::string VkInternetSession::StatusText(unsigned long status)
{
    struct Known {
        unsigned long status;
        int n;
        const char* text;
    };
    static const Known kKnown[] = {
        {10, 1, "Resolving domain name"}, {11, 2, "Found IP address"},  {20, 3, "Connecting to server"},
        {21, 4, "Connected to server"},   {30, 5, "Sending request"},   {31, 6, "Request sent"},
        {40, 7, "Receiving response"},    {50, 8, "Closing Connection"},
    };
    // The empty text tells OnStatusCallback to leave the line as it is.
    if (status == 60)
        return {};
    for (const Known& k : kKnown)
        if (k.status == status)
            return LookupLocalString(k.text, k.n, kInetGroup);
    // Unlisted numbers are shown in hexadecimal, 255 as FF.
    return FormatNumberMessage(LookupLocalString("Got callback %lX", 10, kInetGroup), static_cast<long>(status));
}

void VkInternetSession::OnStatusCallback(unsigned long status)
{
    // Recorded even when nothing is shown for it.
    m_lastStatus = status;
    std::string text = StatusText(status);
    if (!text.empty() && m_displayer)
        m_displayer->ShowText(text, true);
}

StreamFTPToNet::StreamFTPToNet(std::string location, std::string fileName, Displayer* displayer, bool fetchLocation)
    : m_location(std::move(location)), m_fileName(std::move(fileName)), m_displayer(displayer),
      m_fetchLocation(fetchLocation), m_port(PortSetting())
{
}

void StreamFTPToNet::Status(int n)
{
    if (m_displayer)
        m_displayer->ShowText(FtpText(n), false);
}

// Splits at the first slash, which stays with the path, and ends the path at the line break:
// "host/incoming" followed by a second line gives "host" and "/incoming". Without a slash the
// outputs are untouched; when the final check fails they are already filled, so use them only on
// true.
bool StreamFTPToNet::SplitLocation(const std::string& text, std::string& host, std::string& path)
{
    size_t slash = text.find('/');
    if (slash == std::string::npos)
        return false;
    host = text.substr(0, slash);
    size_t end = text.find_first_of("\r\n", slash);
    path = text.substr(slash, end == std::string::npos ? std::string::npos : end - slash);
    // The location is the service's answer: only a plain host and folder may come from it.
    return platform::HostAndPathArePlain(host, path);
}

bool StreamFTPToNet::FetchLocation(platform::InternetSession& session, const std::string& url, std::string& host,
                                   std::string& path)
{
    std::string text, error;
    // The error text is dropped, since Send shows one status text for every failure here. An empty
    // answer counts as a failure too.
    if (!session.Fetch(url, kLocationLimit, text, error) || text.empty())
        return false;
    return SplitLocation(text, host, path);
}

bool StreamFTPToNet::Send(const std::string& content)
{
    Status(1);
    // A copy, so that the idle pump set below does not stay in the sender's own options.
    platform::InternetOptions options = m_options;
    // The waits of the transfer run the program's idle pump, where the status dialog's
    // Cancel is heard.
    if (!options.keepGoing)
        options.keepGoing = [] { return !IdlePump(nullptr); };
    VkInternetSession internet(m_displayer, std::move(options));
    if (!internet.Session().IsOpen()) {
        ShowRegistrationMessage("", FtpText(10));
        return false;
    }
    // Without a location page, the location is the server itself and the file goes into its root
    // folder.
    std::string server = m_location, target = "/" + m_fileName;
    if (m_fetchLocation) {
        std::string host, path;
        if (!FetchLocation(internet.Session(), m_location, host, path)) {
            Status(3);
            return false;
        }
        server = host;
        // Exactly one slash joins folder and name: "/incoming" and "/incoming/" lead to the same
        // target.
        target = path + (path.empty() || path.back() != '/' ? "/" : "") + m_fileName;
    }
    Status(4);
    // Checked before the store, so an empty server name is reported as a bad URL and no connection
    // is tried.
    if (server.empty()) {
        ShowRegistrationMessage("", FtpText(9));
        return false;
    }
    platform::InternetSession::StoreEvents events;
    // Called back from within FtpStore, so the text changes when the sending starts and not before
    // the connection.
    events.sending = [this] { Status(6); };
    events.block = m_blockObserver;
    std::string error;
    auto result = internet.Session().FtpStore(server, m_port, target, content, kBlockSize, events, error);
    switch (result) {
    case platform::InternetSession::StoreResult::Stored:
        Status(7);
        // The blank replaces the text just shown, so the line does not go on speaking of a closing
        // connection.
        if (m_displayer)
            m_displayer->ShowText(" ", false);
        return true;
    case platform::InternetSession::StoreResult::ConnectFailed:
        // The session's own error text is preferred; the general one stands in when it is empty.
        if (m_displayer)
            m_displayer->ShowText(error.empty() ? FtpText(5) : error, false);
        return false;
    case platform::InternetSession::StoreResult::Cancelled:
        // The owner asked for it: nothing to report.
        return false;
    case platform::InternetSession::StoreResult::SendFailed:
        ShowRegistrationMessage("", error.empty() ? FtpText(8) : error);
        return false;
    }
    return false;
}

// The time comes from the caller, so the same product and time stamp give the same name.
std::string FtpFileName(const std::string& product, int64_t now)
{
    char stamp[kTimeStampSize];
    return product + MakeTimeStamp(now, stamp) + ".reg";
}
