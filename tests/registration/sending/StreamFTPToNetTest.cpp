/*
 * Exercises the FTP upload from the location text up to the whole FTP road. Pure functions for
 * splitting a location, naming the file and wording a status are checked without a network. The
 * fixture tests start a local server whose HTTP page names the FTP host and folder, send to it,
 * and then compare the uploaded bytes, the block sizes and the lines shown to the user. Those
 * tests are skipped where the server's Python package is missing.
 */
#include "LocalFtpServer.h"

#include "registration/core/Messages.h"
#include "registration/display/Displayer.h"
#include "registration/core/FieldList.h"
#include "registration/sending/Roads.h"
#include "registration/sending/StreamFTPToNet.h"
#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

namespace {

// Each show as one entry, its line break included.
class RecordingDisplayer : public Displayer {
public:
    void Clear() override {}
    void Show(const void* bytes, size_t n, bool lineBreak) override
    {
        lines.emplace_back(static_cast<const char*>(bytes), n);
        if (lineBreak)
            lines.back() += "\r\n";
    }
    void Write(const void*, size_t) override {}
    std::vector<std::string> lines;
};

class StreamFTPToNetTest : public TempFolderTest {
protected:
    StreamFTPToNetTest() : TempFolderTest("zm-ftp-") {}
    void SetUp() override
    {
        // A fatal assertion leaves only the function it stands in, so the wrapper is what stops
        // this SetUp when the base class could not make its folder.
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        m_previous = SetMessageHandler([this](std::string_view, std::string_view text) { boxes.emplace_back(text); });
    }
    void TearDown() override
    {
        SetMessageHandler(m_previous);
        TempFolderTest::TearDown();
    }

    // A server whose location page names its "incoming" folder.
    void StartServer(const std::string& location)
    {
        // GTEST_SKIP returns from this helper alone. Each test that calls it must therefore ask
        // IsSkipped() and return by itself, or it would go on with no server running.
        if (!HaveFtpServer())
            GTEST_SKIP() << "python3-pyftpdlib is not installed";
        std::filesystem::create_directories(dir / "ftp/incoming");
        ASSERT_TRUE(server.Start((dir / "ftp").string(), location));
    }
    std::string LocationUrl() const { return "http://127.0.0.1:" + std::to_string(server.httpPort) + "/location"; }
    StreamFTPToNet Sender(const std::string& url)
    {
        // The last argument chooses what the first one means: with true it is the URL of a page to
        // read the location from, with false it is the FTP host itself, as in StoppedServerFails.
        StreamFTPToNet sender(url, "PVNX0716143005.reg", &displayer, true);
        // The location text may not name a port, so the test server's own port has to be set here.
        sender.SetPort(server.ftpPort);
        platform::InternetOptions options;
        options.connectTimeoutSeconds = 10;
        options.stallSeconds = 10;
        sender.SetOptions(options);
        // The observer captures the fixture and not the sender, so it stays valid when the sender
        // is returned by value.
        sender.SetBlockObserver([this](size_t n) { blocks.push_back(n); });
        return sender;
    }

    SavedEnvironment environment{"XDG_CONFIG_HOME"};
    LocalFtpServer server;
    RecordingDisplayer displayer;
    std::vector<std::string> boxes;
    std::vector<size_t> blocks;

private:
    MessageHandler m_previous;
};

TEST(FtpLocationTest, SplitsHostAndFolderAndRefusesAnythingElse)
{
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        const char* path;
    };
    const Case cases[] = {
        {"ftp.example.com/incoming/\r\n", true, "ftp.example.com", "/incoming/"},
        {"127.0.0.1/reg\nsecond line", true, "127.0.0.1", "/reg"},
        {"ftp.example.com", false, "", ""},
        {"user:pw@ftp.example.com/in/", false, "", ""},
        {"ftp.example.com:2121/in/", false, "", ""},
        {"ftp://ftp.example.com/in/", false, "", ""},
        {"ftp.example.com/in/../../etc/", false, "", ""},
        {"ftp.example.com/in dir/", false, "", ""},
        {"-x.example.com/in/", false, "", ""},
        {"/in/", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string host, path;
        EXPECT_EQ(StreamFTPToNet::SplitLocation(c.text, host, path), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(path, c.path);
        }
    }
}

TEST(FtpLocationTest, FileNameIsProductThenMonthDayHourMinuteSecond)
{
    SavedEnvironment environment{"TZ"};
    // The name is built from local time, so the zone is fixed first; tzset makes the C library
    // take up the change.
    setenv("TZ", "UTC", 1);
    tzset();
    // The time is 16 July 1999, 14:30:05 UTC, which gives 0716, then 143005. The year is not part
    // of the name.
    EXPECT_EQ(FtpFileName("PVNX", 932135405), "PVNX0716143005.reg");
    unsetenv("TZ");
    tzset();
}

TEST(FtpLocationTest, StatusTexts)
{
    // Status 60 is known but has no text, while an unknown status is reported by its number in
    // hexadecimal.
    const std::pair<unsigned long, const char*> cases[] = {
        {10, "Resolving domain name"}, {11, "Found IP address"}, {20, "Connecting to server"},
        {21, "Connected to server"},   {30, "Sending request"},  {31, "Request sent"},
        {40, "Receiving response"},    {50, "Closing Connection"}, {60, ""}, {0x4A, "Got callback 4A"},
    };
    for (auto [status, text] : cases)
        EXPECT_EQ(VkInternetSession::StatusText(status), text) << status;
    RecordingDisplayer displayer;
    VkInternetSession session(&displayer);
    // A status with an empty text shows nothing, so the list below holds only the line for 21.
    session.OnStatusCallback(60);
    session.OnStatusCallback(21);
    EXPECT_EQ(session.LastStatus(), 21u);
    EXPECT_EQ(displayer.lines, std::vector<std::string>{"Connected to server\r\n"});
}

TEST_F(StreamFTPToNetTest, UploadsTheFileIntoTheNamedFolderInBlocks)
{
    StartServer("127.0.0.1/incoming/\r\n");
    if (IsSkipped())
        return;
    std::string content;
    // Every 50th byte is a bare line feed, so a transfer that converted line endings would change
    // the content and fail the comparison.
    for (int i = 0; content.size() < 5000; ++i)
        content += static_cast<char>(i % 50 == 49 ? '\n' : 'A' + i % 26);
    content.resize(5000);
    StreamFTPToNet sender = Sender(LocationUrl());
    ASSERT_TRUE(sender.Send(content)) << (displayer.lines.empty() ? "" : displayer.lines.back());
    // 5000 bytes go out as two full blocks of 2048 and a rest of 904.
    EXPECT_EQ(blocks, (std::vector<size_t>{2048, 2048, 904}));
    EXPECT_EQ(ReadBytes("ftp/incoming/PVNX0716143005.reg"), content);
    // These lines are shown without a line break, unlike the session's status texts, and the last
    // one is a single blank.
    EXPECT_EQ(displayer.lines,
              (std::vector<std::string>{"Checking for internet connection", "Attempting to connect to internet",
                                        "Sending File", "Registration sent...closing connection", " "}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(StreamFTPToNetTest, LocationWithoutASlashCannotBeReached)
{
    StartServer("no folder here\r\n");
    if (IsSkipped())
        return;
    StreamFTPToNet sender = Sender(LocationUrl());
    EXPECT_FALSE(sender.Send("x"));
    EXPECT_EQ(displayer.lines.back(), "Unable to connect to site");
    // No block was observed, so the failure came before any file data was sent.
    EXPECT_TRUE(blocks.empty());
}

TEST_F(StreamFTPToNetTest, LocationNamingAnotherPortOrUserIsRefused)
{
    // The upload went wherever the service's reply said, user names and ports included.
    StartServer("anonymous@127.0.0.1/incoming/\r\n");
    if (IsSkipped())
        return;
    StreamFTPToNet sender = Sender(LocationUrl());
    EXPECT_FALSE(sender.Send("x"));
    EXPECT_EQ(displayer.lines.back(), "Unable to connect to site");
}

TEST_F(StreamFTPToNetTest, StoppedServerFails)
{
    StartServer("127.0.0.1/incoming/\r\n");
    if (IsSkipped())
        return;
    // URL and port are taken while the server still runs, so that both senders aim at an address
    // that worked a moment ago.
    std::string url = LocationUrl();
    int ftpPort = server.ftpPort;
    server.Stop();
    StreamFTPToNet sender = Sender(url);
    EXPECT_FALSE(sender.Send("x"));
    EXPECT_EQ(displayer.lines.back(), "Unable to connect to site");

    // The location read, but the FTP server gone.
    StreamFTPToNet direct("127.0.0.1", "PVNX.reg", &displayer, false);
    direct.SetPort(ftpPort);
    EXPECT_FALSE(direct.Send("x"));
    EXPECT_FALSE(ReadBytes("ftp/incoming/PVNX.reg").size());
}

TEST_F(StreamFTPToNetTest, FtpRoadUploadsTheFieldBlockUnderTheProductsName)
{
    StartServer("127.0.0.1/incoming/\r\n");
    if (IsSkipped())
        return;
    SavedEnvironment zone{"TZ"};
    setenv("TZ", "UTC", 1);
    tzset();
    FieldList fields;
    fields.SetCString(FieldCode("PROD"), "PVNX");
    fields.SetCString(FieldCode("LNAM"), "Okafor");
    fields.SetCString(FieldCode("_CAL"), "5551234");
    int tips = 0;
    // SendByFtp makes its own sender, so the test port can only be set through this hook.
    auto configure = [this](StreamFTPToNet& sender) { sender.SetPort(server.ftpPort); };
    ASSERT_TRUE(SendByFtp(fields, LocationUrl(), &displayer, 932135405, [&] { ++tips; }, configure));
    // _CAL was set in the field list but is not part of the uploaded block.
    EXPECT_EQ(ReadBytes("ftp/incoming/PVNX0716143005.reg"), ">BeginFields\nPROD:PVNX\nLNAM:Okafor\n>EndFields\n");
    EXPECT_EQ(tips, 0);

    server.Stop();
    // The same call now fails; the tips callback, untouched by the successful upload, runs exactly
    // once.
    EXPECT_FALSE(SendByFtp(fields, LocationUrl(), &displayer, 932135405, [&] { ++tips; }, configure));
    EXPECT_EQ(tips, 1) << "the tips dialog after a failed upload";
    EXPECT_EQ(displayer.lines.back(), "") << "the status line is cleared";
    unsetenv("TZ");
    tzset();
}

} // namespace
