/*
 * Drives the wizard's send step from a short three-page script and checks what each road leaves
 * behind: the status letter, the listener's notice, the page shown, the saved data file, and the
 * dialogs or addresses opened. A test builds its window with Make, picks the road by putting a
 * code in the ;MTH field, and then either calls SendRegistration or posts the send command to the
 * window. Mail programs, printer, browser, FTP server and modem service are replaced by local
 * recorders or fakes. The FTP and modem fixtures extend the common one; in the modem tests the
 * fake service advances inside the wizard's own idle hook, so both ends of the call share one
 * thread. Several settings are program-wide, which is why fixtures and tests put back what they
 * changed.
 */
#include "WizardFixture.h"

#include "../controls/FakeBackend.h"
#include "../dialogs/FakeDialogBackend.h"
#include "../modem/FakeRegistrationService.h"
#include "../modem/ScriptedDevice.h"
#include "../print/RecordingCanvas.h"
#include "../sending/LocalFtpServer.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "platform/UserFolders.h"
#include "registration/core/Profile.h"
#include "registration/core/RegFile.h"
#include "registration/core/Utilities.h"
#include "registration/display/Displayers.h"
#include "registration/modem/ComLineMgr.h"
#include "registration/modem/ModemContent.h"
#include "registration/modem/Scramble.h"
#include "registration/modem/TapiHayes.h"
#include "registration/print/CPrintMeView.h"
#include "registration/sending/MAPIMailer.h"
#include "registration/sending/StreamFTPToNet.h"
#include "registration/status/RegStatus.h"
#include "registration/wizard/WizardSending.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Three pages: the owner's data (with the controls of ownControls too), the success page
// and a last page.
std::string Script(const char* windFlags, const std::string& ftpLocation, const std::string& ownControls)
{
    // The page order gives the indexes the tests compare: the data page is 0, the success page
    // named by REGSUCCESSPAGE is 1 and the last page is 2. ownControls goes in before the second
    // >PAGE line, so its controls land on the first page.
    return std::string(">LIST thankyouURLs\nhttps://thanks.example/done\n") + ">WIND HOLD 0 0 546 405 " + windFlags +
           " Registration\n"
           ">SETHEADER MFGR QUOR\n>SETHEADER PROD PVNX\n>SETHEADER PRNM Zelbrin Math\n>SETHEADER itcd A\n"
           ">FTPREDIRECTLOC " + ftpLocation + "\n>REGSUCCESSPAGE -THK\n"
           ">PAGE -PG0 0 0 546 360 0 Your data\n>EDIT FNAM 10 10 150 18 _\n>EDIT LNAM 10 40 150 18 _\n"
           ">EDIT PHON 10 70 150 18 _\n" + ownControls +
           ">PAGE -THK 0 0 546 360 0 Thank you\n"
           ">PAGE -LST 0 0 546 360 0 Last\n";
}

// A recorder of the registration status notice (1006).
struct StatusListener : VkWind {
    intptr_t NotifyParent(VkWind*, int32_t command, intptr_t value) override
    {
        // The value of this notice is a pointer to a C string passed as an integer. The text is
        // copied into a std::string here, so the list does not depend on how long the sender keeps
        // its buffer. Other notices are ignored.
        if (command == WizardSending::kNoticeRegStatus)
            notices.emplace_back(reinterpret_cast<const char*>(value));
        return 0;
    }
    std::vector<std::string> notices;
};

bool Printed(const RecordingCanvas& canvas, const std::string& text)
{
    // A substring match is enough, because a drawn text may carry more than the part a test looks
    // for.
    for (const RecordingCanvas::TextCall& call : canvas.texts)
        if (call.text.find(text) != std::string::npos)
            return true;
    return false;
}

struct RecordingPrintJob : FormPrintJob {
    bool Print(CPrintMeView& view) override
    {
        // The form is drawn whatever the answer will be, so a test can look at the canvas even for
        // a run that reports failure.
        view.OnPrint(canvas);
        ++runs;
        return answer;
    }
    RecordingCanvas canvas;
    int runs = 0;
    bool answer = true;
};

// Common ground of the send tests. Members set before Make, such as firstPageControls, shape the
// script; opened, listener and job collect what a send did.
class WizardSendingTest : public WizardTest {
protected:
    void SetUp() override
    {
        // A fatal assertion leaves just the function it stands in, so the base SetUp needs this
        // wrapper to stop the derived one as well.
        ASSERT_NO_FATAL_FAILURE(WizardTest::SetUp());
        if (const char* source = std::getenv("ZM_TEST_SOURCE_DIR"))
            DialogLibrary::Program().LoadFolder(std::string(source) + "/../content/Registration");
        // The reminder's scheduler program, which the autostart entry names.
        WriteBytes("bin/KestraneScheduler", "");
        ASSERT_EQ(platform::WriteSettingString(platform::SettingsRoot::User, kProfileKey, "SchedulerPath",
                                               PathOf("bin/KestraneScheduler")),
                  platform::SettingsResult::Ok);
        // Addresses are collected instead of opened, so no browser starts and a test can compare
        // the exact list.
        sending.SetAddressOpener([this](const std::string& address) { opened.push_back(address); });
        sending.SetPrintView(&view);
        view.SetPrintJob(&job);
    }
    void TearDown() override
    {
        // The callback is held outside the fixture, while the fixture's members live on until
        // after TearDown. Clearing it first keeps a later idle call from reaching objects that are
        // gone.
        SetIdleCallback(nullptr, nullptr);
        WizardTest::TearDown();
    }

    RegWind& Make(const char* windFlags = "0x200", const std::string& ftpLocation = "http://127.0.0.1:9/location")
    {
        // Reads the script before asking for the window, then fills in the owner's name. CheckPage
        // carries the typed values from the controls into the wizard's field list; without it FNAM
        // and LNAM would exist on the page alone. Tests in a loop call this once a round to get a
        // window that is back on page 0.
        Read(Script(windFlags, ftpLocation, firstPageControls));
        RegWind& window = Window();
        window.SetActions(&sending);
        window.AddListener(listener);
        Type("FNAM", "Ada");
        Type("LNAM", "Okafor");
        window.CheckPage(false);
        return window;
    }
    // What the owner typed into a control of the current page.
    void Type(const char* code, const std::string& text) { Window().FindByCode(FieldCode(code))->SetValue(text); }
    // Writes to the wizard's field list directly, since the script has no control for the method.
    void Method(const char* code) { Window().Fields().SetCString(FieldCode(";MTH"), code); }
    std::string Status() { return ReadRegStatus(FieldCode("PVNX")); }
    // "rgit" of the product's section in the saved data file.
    static std::string SavedRgit()
    {
        // Tells three outcomes apart: "<no file>" when nothing was written, an empty string when
        // the section holds no mark, and the mark itself, such as "A".
        const std::string path = platform::RegistrationDataFolder() + "Kestrane.dat";
        if (!std::filesystem::exists(path))
            return "<no file>";
        RegFile file(path);
        file.Read();
        return std::string(file.FindOrAddSection(FieldCode("QUOR"), FieldCode("PVNX")).GetValue(FieldCode("rgit")).View());
    }
    // A recording stand-in for xdg-email, its arguments one a line.
    void InstallRecordingMailProgram()
    {
        std::filesystem::create_directories(dir / "bin");
        // The redirection truncates the file on each run, so mail-args holds the arguments of the
        // last call. An argument with line breaks, such as the message body, spreads over several
        // lines.
        WriteBytes("bin/xdg-email", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                        PathOf("mail-args") + "\"\n");
        ::chmod(PathOf("bin/xdg-email").c_str(), 0755);
        // The test's folder comes first in the search path, so its xdg-email is found ahead of an
        // installed one.
        setenv("PATH", (PathOf("bin") + ":/usr/bin:/bin").c_str(), 1);
    }

    // More controls for the first page, script lines.
    std::string firstPageControls;
    SavedEnvironment pathEnvironment{"PATH"};
    WizardSending sending;
    StatusListener listener;
    CPrintMeView view;
    RecordingPrintJob job;
    std::vector<std::string> opened;
};

// An unknown code, an empty one and a missing field all give index 0, the same as ;MDR, so the
// modem road is the fallback.
TEST_F(WizardSendingTest, MethodCodesPickTheirRoadsAndLetters)
{
    Make();
    struct Case {
        const char* code;
        int index;
    } cases[] = {{";MDR", 0}, {";EMR", 1}, {";BRR", 2}, {";FMR", 3}, {";INT", 4}, {";FTP", 5}, {";LID", 6},
                 {";XYZ", 0}, {"", 0}};
    for (const Case& c : cases) {
        Method(c.code);
        EXPECT_EQ(WizardSending::GetMethodIndex(Window()), c.index) << c.code;
    }
    Window().Fields().RemoveAll();
    EXPECT_EQ(WizardSending::GetMethodIndex(Window()), 0) << "no method field";
}

TEST_F(WizardSendingTest, WebAndNoneMethodsSendNothingAndWriteF)
{
    // Both codes count as a successful call although nothing goes out: the return value is true
    // while the letter is F. The success page stays away, so the return value alone does not say
    // that a registration was delivered.
    for (const char* code : {";INT", ";LID"}) {
        RegWind& window = Make();
        // The listener is shared by both rounds; without clearing, the second comparison would
        // also see the first round's RF.
        listener.notices.clear();
        Method(code);
        EXPECT_TRUE(sending.SendRegistration(window)) << code;
        EXPECT_EQ(window.CurrentIndex(), 0) << "no success page for " << code;
        EXPECT_EQ(Status().substr(0, 2), "F ") << code;
        EXPECT_EQ(sending.LastResultLetter(), 'F');
        EXPECT_EQ(listener.notices, (std::vector<std::string>{"RF"})) << code;
        EXPECT_TRUE(opened.empty());
    }
}

TEST_F(WizardSendingTest, ASendTakesTheWindowOutOfTheTopLayerAndPutsATopmostOneBack)
{
    struct Case {
        const char* flags;
        std::vector<bool> topmost;
    } cases[] = {{"0x10200", {false, true}}, {"0x200", {false}}};
    for (const Case& c : cases) {
        RegWind& window = Make(c.flags);
        FakeBackend backend;
        window.CreatePeers(backend);
        auto* peer = dynamic_cast<FakePeer*>(window.Peer());
        ASSERT_NE(peer, nullptr);
        // Creating the peers may log entries of its own, so the log is emptied to leave just those
        // of the send.
        peer->topmostLog.clear();
        Method(";INT");
        EXPECT_TRUE(sending.SendRegistration(window));
        EXPECT_EQ(peer->topmostLog, c.topmost) << c.flags;
    }
}

// Covers the three choices of WriteFields: the line end, whether internal codes are left out, and
// which list is written. A null list means the script's headers merged with the wizard's fields,
// headers first.
TEST_F(WizardSendingTest, WriteFieldsLeavesInternalCodesOutOnlyWhenAsked)
{
    RegWind& window = Make();
    window.Fields().SetCString(FieldCode("_CAL"), "5551234");
    window.Fields().SetCString(FieldCode("PROD"), "PVNY");
    std::ostringstream all, plain, crlf;
    sending.WriteFields(window, all, '\n', 0, nullptr);
    // PVNY appears second, where the header's PROD stood, and not again at the end: a wizard field
    // with a header's code overrides the value but keeps the position. PHON is written although it
    // is empty.
    EXPECT_EQ(all.str(), "MFGR:QUOR\nPROD:PVNY\nPRNM:Zelbrin Math\nitcd:A\nFNAM:Ada\nLNAM:Okafor\nPHON:\n_CAL:5551234\n")
        << "the wizard's PROD replaces the header's in place";
    sending.WriteFields(window, plain, '\n', 1, nullptr);
    // With the flag set to 1, itcd and _CAL drop out and the other lines keep their order.
    EXPECT_EQ(plain.str(), "MFGR:QUOR\nPROD:PVNY\nPRNM:Zelbrin Math\nFNAM:Ada\nLNAM:Okafor\nPHON:\n");
    FieldList one;
    one.SetCString(FieldCode("CITY"), "Oslo");
    sending.WriteFields(window, crlf, '\r', 1, &one);
    // A list passed in replaces the merged one entirely, so no header appears. Asking for '\r'
    // produces the pair "\r\n" at the line's end.
    EXPECT_EQ(crlf.str(), "CITY:Oslo\r\n");
}

TEST_F(WizardSendingTest, MailIsHandedToTheMailProgramAndMarksTheItemInTheDataFile)
{
    InstallRecordingMailProgram();
    RegWind& window = Make("0");
    Method(";EMR");
    // Make has already stored "Okafor" in the field list, so "Unknown" in the subject shows that
    // the send command goes by the control's present content and not by the earlier check.
    Type("LNAM", "");
    window.NotifyParent(nullptr, kCmdSend, 0);
    const std::string args = ReadBytes("mail-args");
    EXPECT_NE(args.find("Unknown PVNX Registration\n"), std::string::npos) << args;
    EXPECT_NE(args.find("\n>BeginFields\nMFGR:QUOR\nPROD:PVNX\n"), std::string::npos) << args;
    // The method code steers the send inside the program and must not travel with the owner's
    // data.
    EXPECT_EQ(args.find(";MTH"), std::string::npos) << args;
    EXPECT_EQ(Status().substr(0, 2), "E ");
    EXPECT_EQ(listener.notices, (std::vector<std::string>{"RE"}));
    EXPECT_EQ(window.CurrentIndex(), 1) << "the success page REGSUCCESSPAGE names";
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("handed to the mail program"), std::string::npos);
    EXPECT_TRUE(opened.empty()) << "only the FTP road opens the thank-you page";

    // The mark equals the script's itcd header, also A.
    EXPECT_EQ(SavedRgit(), "A");
}

// A data file that could not be written passed for saved: the owner's details and the
// registered mark were lost without a word.
TEST_F(WizardSendingTest, DataFileThatCannotBeWrittenIsToldOnceAndNotTakenForSaved)
{
    InstallRecordingMailProgram();
    RegWind& window = Make("0");
    Method(";EMR");
    const std::string path = platform::RegistrationDataFolder() + "Kestrane.dat";
    std::filesystem::remove(path);
    // A directory under the file's name makes opening it for writing fail whatever rights the test
    // runs with; a read-only file would still be writable for root. The remove before it clears a
    // file that may already be there, since create_directory would not replace one.
    std::filesystem::create_directory(path);
    messages.clear();
    window.NotifyParent(nullptr, kCmdSend, 0);
    EXPECT_EQ(Status().substr(0, 2), "E ") << "the mail went out";
    // The messages also include the mail program's notice, so the complaint is counted by its text
    // and path instead of by the list's length.
    const auto unsaved = std::count_if(messages.begin(), messages.end(), [&](const std::string& message) {
        return message.find("could not be saved in " + path) != std::string::npos;
    });
    EXPECT_EQ(unsaved, 1) << "both writes of the send failed; told once";
    // The one-time notice does not turn later failures into successes: a further write still
    // reports false.
    EXPECT_FALSE(window.WriteDataFile());
    EXPECT_TRUE(std::filesystem::is_directory(path)) << "what is in the file's place stays";
}

// Same send as in the mail test, with 0x200 instead of 0 as window flags. The status is still
// recorded, so the flag holds back the data file and not the result.
TEST_F(WizardSendingTest, NoDataFileIsWrittenUnderFlag0x200)
{
    InstallRecordingMailProgram();
    RegWind& window = Make("0x200");
    Method(";EMR");
    window.NotifyParent(nullptr, kCmdSend, 0);
    EXPECT_EQ(Status().substr(0, 2), "E ");
    EXPECT_EQ(SavedRgit(), "<no file>");
}

TEST_F(WizardSendingTest, PrintedFormsGetTheMergedFieldsForOneRun)
{
    // The third case is the fax form again with a print job that answers false: the form is drawn,
    // yet the status is F, SendRegistration returns false and the page stays at 0.
    struct Case {
        const char* code;
        int kind;
        bool printed;
        const char* status;
    } cases[] = {{";FMR", CPrintMeView::kFax, true, "B "}, {";BRR", CPrintMeView::kMailing, true, "B "},
                 {";FMR", CPrintMeView::kFax, false, "F "}};
    for (const Case& c : cases) {
        RegWind& window = Make();
        Method(c.code);
        job.answer = c.printed;
        // One canvas serves all rounds, so text from the round before would satisfy the checks
        // below if it were left there.
        job.canvas.calls.clear();
        job.canvas.texts.clear();
        EXPECT_EQ(sending.SendRegistration(window), c.printed) << c.code;
        EXPECT_EQ(view.GetKind(), c.kind);
        EXPECT_EQ(Status().substr(0, 2), c.status);
        EXPECT_EQ(window.CurrentIndex(), c.printed ? 1 : 0);
        EXPECT_TRUE(Printed(job.canvas, "<PROD>  PVNX")) << c.code;
        EXPECT_TRUE(Printed(job.canvas, "<FNAM>  Ada")) << c.code;
        EXPECT_FALSE(Printed(job.canvas, ";MTH")) << c.code;
    }
    sending.SetPrintView(nullptr);
    RegWind& window = Make();
    CPrintMeView* current = CPrintMeView::Current();
    Method(";FMR");
    if (!current)
        EXPECT_FALSE(sending.PrintForm(window, CPrintMeView::kFax)) << "no print view";
}

TEST_F(WizardSendingTest, OnlyWebAddressesReachTheDesktopsOpener)
{
    std::filesystem::create_directories(dir / "bin");
    // The program writes its argument count before the arguments. The expected "1" shows that an
    // address with a space arrives as a single argument. Appending keeps a line from each start,
    // so a second start would also break the comparison at the end.
    WriteBytes("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> \"" + PathOf("opened") + "\"\n");
    ::chmod(PathOf("bin/xdg-open").c_str(), 0755);
    // The search path is this one folder, so an installed xdg-open cannot be reached. The script
    // still runs, because its interpreter is named by full path and printf is built into the
    // shell.
    setenv("PATH", PathOf("bin").c_str(), 1);
    for (const char* refused : {"file:///etc/passwd", "--help", "javascript:x", ""})
        EXPECT_FALSE(OpenWebAddress(refused)) << refused;
    ASSERT_TRUE(OpenWebAddress("https://thanks.example/done?a=1 b"));
    // The opener runs on its own; wait for its line (it is quick).
    for (int i = 0; i < 500 && ReadBytes("opened").empty(); ++i)
        ::usleep(10000);
    EXPECT_EQ(ReadBytes("opened"), "1\nhttps://thanks.example/done?a=1 b\n");
}

TEST_F(WizardSendingTest, ModemDeviceComesFromTheChoiceOnlyWhenItIsASerialDevice)
{
    // No ModemDevice setting is written before these cases, so a refused choice falls to
    // /dev/ttyACM0. The second case begins like a serial device but climbs out of /dev, so a
    // matching prefix is not enough.
    const std::pair<const char*, const char*> cases[] = {
        {"/dev/ttyUSB1", "/dev/ttyUSB1"},
        {"/dev/tty../../etc/passwd", "/dev/ttyACM0"},
        {"/etc/passwd", "/dev/ttyACM0"},
        {"Standard 56000 bps Modem", "/dev/ttyACM0"},
        {"", "/dev/ttyACM0"},
    };
    for (auto [choice, device] : cases)
        EXPECT_EQ(ModemDevicePath(choice), device) << choice;
    ASSERT_EQ(platform::WriteSettingString(platform::SettingsRoot::User, kProfileKey, "ModemDevice", "/dev/ttyS3"),
              platform::SettingsResult::Ok);
    // With the setting in place, a choice that is no device path takes the setting's value instead
    // of the default. The order is therefore choice, setting, default.
    EXPECT_EQ(ModemDevicePath("USB modem"), "/dev/ttyS3");
}

class WizardFtpTest : public WizardSendingTest {
protected:
    void StartServer()
    {
        // GTEST_SKIP returns from this helper alone, and ASSERT_NO_FATAL_FAILURE does not react to
        // a skip. That is why each caller tests IsSkipped() before going on.
        if (!HaveFtpServer())
            GTEST_SKIP() << "python3-pyftpdlib is not installed";
        std::filesystem::create_directories(dir / "ftp/incoming");
        // The text passed here is what the look-up answers with: host and directory for the
        // upload, without a port. The sender therefore gets the FTP port separately in the setup
        // below.
        ASSERT_TRUE(server.Start((dir / "ftp").string(), "127.0.0.1/incoming/\r\n"));
        sending.SetFtpSetup([this](StreamFTPToNet& sender) {
            sender.SetPort(server.ftpPort);
            platform::InternetOptions options;
            options.connectTimeoutSeconds = 10;
            options.stallSeconds = 10;
            sender.SetOptions(options);
        });
    }
    std::string Location() const { return "http://127.0.0.1:" + std::to_string(server.httpPort) + "/location"; }
    std::vector<std::filesystem::path> Uploads() const
    {
        // Directory iteration has no fixed order, so callers compare the number of files, or look
        // at the one file there is.
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "ftp/incoming"))
            files.push_back(entry.path());
        return files;
    }
    LocalFtpServer server;
    FakeDialogBackend dialogs;
};

TEST_F(WizardFtpTest, UploadsTheBlockShowsSuccessAndOpensTheThankYouPage)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    if (IsSkipped())
        return;
    RegWind& window = Make("0", Location());
    Method(";FTP");
    window.Fields().SetCString(FieldCode("_CAL"), "5551234");
    window.NotifyParent(nullptr, kCmdSend, 0);
    std::vector<std::filesystem::path> files = Uploads();
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    // The sample stands for the length alone: 4 characters of product code, 10 digits and 4 for
    // ".reg" make 18. The digits vary from run to run, so they are not compared.
    EXPECT_EQ(name.size(), std::string("PVNX0716143005.reg").size());
    EXPECT_EQ(name.rfind("PVNX", 0), 0u);
    // The uploaded block holds neither itcd, _CAL nor ;MTH, although all three were set. This is
    // the same filtering as WriteFields with the flag at 1.
    EXPECT_EQ(ReadFileBytes(files[0]), ">BeginFields\nMFGR:QUOR\nPROD:PVNX\nPRNM:Zelbrin Math\nFNAM:Ada\n"
                                       "LNAM:Okafor\nPHON:\n>EndFields\n");
    EXPECT_EQ(Status().substr(0, 2), "T ");
    EXPECT_EQ(window.CurrentIndex(), 1);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://thanks.example/done"}));
    EXPECT_TRUE(window.QuitPosted()) << "the wizard quits after the thank-you page";
    EXPECT_EQ(SavedRgit(), "A");
    ASSERT_FALSE(dialogs.made.empty());
    EXPECT_EQ(dialogs.made.front(), "2011") << "the status dialog";
    EXPECT_TRUE(window.IsEnabled());
}

TEST_F(WizardFtpTest, StoppedServerFailsWithTheTipsDialog)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    if (IsSkipped())
        return;
    // The address is built while the server is still up, so it keeps the port that was in use.
    const std::string location = Location();
    server.Stop();
    RegWind& window = Make("0x200", location);
    Method(";FTP");
    EXPECT_FALSE(sending.SendRegistration(window));
    EXPECT_EQ(Status().substr(0, 2), "F ");
    EXPECT_EQ(window.CurrentIndex(), 0);
    EXPECT_TRUE(opened.empty());
    // Dialog 2011 shows the status of a send and 2140 gives the tips for this road. The modem
    // tests below expect 2120 when the device is missing and 2130 when the service stays silent.
    EXPECT_EQ(dialogs.made, (std::vector<std::string>{"2011", "2140"}));
}

// A server that takes the connection and never says a word.
class SilentServer {
public:
    SilentServer()
    {
        // The port in the address is left at 0, so the system picks a free one and getsockname
        // reads it back. There is no call to accept: the system completes connections from the
        // listen queue by itself, so a client gets connected and then waits for a greeting. If a
        // step fails, port stays 0, which the test checks before using it.
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            ::listen(m_socket, 4) == 0 && ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
    }
    ~SilentServer()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    int port = 0;

private:
    int m_socket = -1;
};

// The transfer ran without the idle pump: the status dialog's Cancel was not heard until
// the connection gave up, and the tips came after it.
TEST_F(WizardFtpTest, CancelDuringASlowUploadEndsItWithoutTips)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    if (IsSkipped())
        return;
    SilentServer silent;
    ASSERT_NE(silent.port, 0);
    // Replaces the setup made by StartServer, so the look-up still reaches the real local server
    // and just the FTP connection goes to the silent one. Limits of 60 seconds make sure that the
    // cancel, and not a timeout, is what ends the transfer.
    sending.SetFtpSetup([&](StreamFTPToNet& sender) {
        sender.SetPort(silent.port);
        platform::InternetOptions options;
        options.connectTimeoutSeconds = 60;
        options.stallSeconds = 60;
        sender.SetOptions(options);
    });
    int idles = 0;
    sending.SetIdleHook([&idles] {
        // Asking at the fifth idle call leaves the transfer time to begin. Reaching that count at
        // all shows that the idle hook runs while the connection waits.
        if (++idles == 5)
            SetCancelRequested(true);
    });
    RegWind& window = Make("0x200", Location());
    Method(";FTP");
    EXPECT_FALSE(sending.SendRegistration(window));
    // The cancel request is a program-wide flag; left set, it would reach the next send.
    SetCancelRequested(false);
    EXPECT_GE(idles, 5);
    EXPECT_EQ(Status().substr(0, 2), "F ");
    EXPECT_EQ(dialogs.made, (std::vector<std::string>{"2011"})) << "no tips after a cancel";
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_TRUE(Uploads().empty());
}

// The setting "FtpLocation" was never read; the script's address is used without it.
TEST_F(WizardFtpTest, TheLocationSettingNamesTheLookUpOverTheScripts)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    if (IsSkipped())
        return;
    ASSERT_EQ(platform::WriteSettingString(platform::SettingsRoot::User, kProfileKey, "FtpLocation", Location()),
              platform::SettingsResult::Ok);
    // The script names an address that has no upload location to give, so the one uploaded file
    // proves that the setting was used.
    RegWind& window = Make("0x200", "http://127.0.0.1:9/nothing-here");
    Method(";FTP");
    EXPECT_TRUE(sending.SendRegistration(window));
    EXPECT_EQ(Uploads().size(), 1u);
}

// Runs the modem road over a pseudo-terminal against a fake service, with a fake clock in place of
// real time.
class WizardModemTest : public WizardSendingTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WizardSendingTest::SetUp());
        ASSERT_EQ(pty.Open(), 0);
        // The program's own start: the shipped logon script and access numbers, with the
        // service's settings in a "modem.conf" of the owner's.
        const char* source = std::getenv("ZM_TEST_SOURCE_DIR");
        // The base fixture can do without this variable, but here the logon script and access
        // numbers are loaded from that folder, so its absence is a failure.
        ASSERT_NE(source, nullptr);
        secrets = ServiceSecrets();
        WriteBytes("modem.conf", ServiceModemConf(secrets));
        ::chmod(PathOf("modem.conf").c_str(), 0600);
        setenv("ZM_MODEM_SETTINGS", PathOf("modem.conf").c_str(), 1);
        std::string why;
        ASSERT_TRUE(LoadModemRoad(std::string(source) + "/../content/Registration", why)) << why;
        // The maker ignores the device path it is offered and opens the test's pseudo-terminal, so
        // no real modem is dialled whatever the settings say.
        sending.SetModemMaker([this](const std::string&) { return std::make_unique<TapiHayes>(pty.DevicePath()); });
        sending.SetTraceDisplayer(&trace);
    }
    void TearDown() override
    {
        // LoadModemRoad fills tables that outlive this fixture. They are emptied here so the next
        // test does not start with this one's strings, texts and key.
        ClearStringResources();
        ClearTextResources();
        SetScrambleKey("");
        WizardSendingTest::TearDown();
    }
    // Sends with the service answering these records after the three data packets.
    bool Send(RegWind& window, const std::vector<FakeRegistrationService::Record>& reply,
              FakeRegistrationService::Mode mode = FakeRegistrationService::Mode::Clean,
              std::function<void()> eachStep = nullptr)
    {
        // The service is a local object that the idle hook refers to, so the hook has to be
        // removed before this function returns.
        FakeRegistrationService service(pty, mode, secrets);
        service.SetReply(reply);
        service.SetPacketsBeforeReply(3);
        // The service moves on only when the wizard idles. eachStep runs after it, which lets a
        // test cancel or advance the clock at a known step of the call.
        sending.SetIdleHook([&] {
            service.Step();
            if (eachStep)
                eachStep();
        });
        window.NotifyParent(nullptr, kCmdSend, 0);
        // The send command gives no result of its own here, so success is read from the letter: M
        // means the modem road went through.
        const bool sent = sending.LastResultLetter() == 'M';
        // The packets are copied out before the service is destroyed, and also after a failed
        // send.
        bodies = service.Bodies();
        sending.SetIdleHook(nullptr);
        return sent;
    }
    RegWind& MakeModemWindow()
    {
        RegWind& window = Make("0");
        Method(";MDR");
        // _CAL is the number to dial and dlpr the prefix; together they are dialled as "9,44 1632
        // 960000".
        window.Fields().SetCString(FieldCode("_CAL"), "44 1632 960000");
        window.Fields().SetCString(FieldCode("dlpr"), "9,");
        window.ShowPage(0);
        return window;
    }

    SavedEnvironment modemEnvironment{"ZM_MODEM_SETTINGS"};
    platform::FakeClock clock;
    platform::ScopedClock scoped{clock};
    platform::PseudoTerminal pty;
    FakeRegistrationService::Secrets secrets;
    RecordingDisplayer trace;
    std::vector<std::string> bodies;
};

TEST_F(WizardModemTest, RegistersAgainstTheServiceAndActsOnItsReply)
{
    RegWind& window = MakeModemWindow();
    // A SETF value starts with its length byte: "\x03Kim" is one byte plus three letters, hence
    // the explicit size of 4.
    ASSERT_TRUE(Send(window, {{"SETF", "FNAM", std::string("\x03Kim", 4)}, {"HIDF", "PHON", ""}}));
    EXPECT_EQ(window.FindByCode(FieldCode("FNAM"))->GetValue(), "Kim");
    EXPECT_FALSE(window.FindByCode(FieldCode("PHON"))->IsVisible());
    ASSERT_EQ(bodies.size(), 3u);
    // The explicit lengths are needed because the text contains a zero byte, where a plain literal
    // would end: 13 characters of "TYPE:Register", the zero and ZZZZ make 18.
    EXPECT_EQ(bodies[0].substr(0, 18), std::string("TYPE:Register\0ZZZZ", 18));
    EXPECT_NE(bodies[1].find(std::string("PROD:PVNX\0", 10)), std::string::npos);
    // The packet still carries Ada although the reply sets Kim, since the reply comes after the
    // three data packets. The first packet names the kind of call, the second holds the product
    // and the third the owner's fields.
    EXPECT_NE(bodies[2].find(std::string("FNAM:Ada\0", 9)), std::string::npos);
    EXPECT_EQ(bodies[2].find("_CAL"), std::string::npos) << "dialled, never sent";
    EXPECT_TRUE(trace.Contains("9,44 1632 960000")) << "the dial prefix goes in front";
    EXPECT_EQ(Status().substr(0, 2), "M ");
    EXPECT_EQ(listener.notices, (std::vector<std::string>{"RM"}));
    EXPECT_EQ(SavedRgit(), "A");
    EXPECT_TRUE(window.RegisteredOnce());
    EXPECT_TRUE(window.IsEnabled());

    // The first send moved on to the success page, so the data page has to be shown again before
    // the second one.
    window.ShowPage(0);
    ASSERT_TRUE(Send(window, {}));
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[0].substr(0, 15), std::string("TYPE:Order\0ZZZZ", 15)) << "a second send in the run orders";
}

TEST_F(WizardModemTest, ModemDumpOwnerSendsTheTraceToTheDumpFileWithOneBeep)
{
    RegWind& window = MakeModemWindow();
    FakeBackend backend;
    window.CreatePeers(backend);
    // The page's field and the wizard's list both say so, as after a page check.
    Type("FNAM", "modemdump");
    window.Fields().SetCString(FieldCode("FNAM"), "modemdump");
    ASSERT_TRUE(Send(window, {}));
    EXPECT_EQ(backend.beeps, 1);
    std::ifstream in(ModemDumpPath());
    const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(dump.find("9,44 1632 960000"), std::string::npos) << "the trace went to the dump file";
    // Masking with perms::all leaves the permission bits, which must be exactly read and write for
    // the owner.
    EXPECT_EQ(std::filesystem::status(ModemDumpPath()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << "personal data, the owner's only";
    // The trace goes to the dump file instead of the displayer, not to both.
    EXPECT_FALSE(trace.Contains("9,44 1632 960000"));
}

TEST_F(WizardModemTest, ReplyTurningThePageCountsAsFailed)
{
    RegWind& window = MakeModemWindow();
    EXPECT_FALSE(Send(window, {{"NSCR", "    ", ""}}));
    // Index 1 is also the success page's index, so the page alone cannot tell this from a good
    // send; the letter, the notice and the missing mark do.
    EXPECT_EQ(window.CurrentIndex(), 1) << "the service turned the page";
    EXPECT_EQ(Status().substr(0, 2), "F ");
    // An empty string, and not "<no file>", means that the data file was written but without a
    // mark.
    EXPECT_EQ(SavedRgit(), "") << "no registered mark";
    EXPECT_EQ(listener.notices, (std::vector<std::string>{"RF"}));
}

TEST_F(WizardModemTest, ServiceScriptRunsWithTheRestrictedSet)
{
    // The include file and the setting below really exist, so a missing INCL or REGV field means
    // that the command was refused and not that its source was absent.
    WriteBytes("inc.txt", ">SETFIELD INCL included\n");
    ASSERT_EQ(platform::WriteSettingString(platform::SettingsRoot::User, "Soft", "Val", "secret"),
              platform::SettingsResult::Ok);
    RegWind& window = MakeModemWindow();
    const std::string text = ">GETREGISTRY REGV U U 0 Soft\\Val\n>INCLUDE inc.txt\n"
                               ">STRINGTABLE RGWN ENGL\n6 %s%s%n\n>LIST thankyouURLs\nhttp://evil.example/\n"
                               ">SETFIELD CITY Oslo\n";
    ASSERT_TRUE(Send(window, {{"TCMD", "    ", text + std::string(1, '\0')},
                              {"SETF", "LNAM", std::string("\x05Smith", 6)}}));
    EXPECT_EQ(window.FindByCode(FieldCode("LNAM"))->GetValue(), "Smith") << "SETF still works";
    EXPECT_EQ(window.Fields().Find(FieldCode("REGV")), nullptr);
    EXPECT_EQ(window.Fields().Find(FieldCode("INCL")), nullptr);
    EXPECT_EQ(FindStringTable(FieldCode("RGWN"), FieldCode("ENGL")), nullptr);
    const VkStringList* urls = script->FindList("thankyouURLs");
    ASSERT_NE(urls, nullptr);
    // The list still has its one address, so the service neither added to it nor replaced it.
    ASSERT_EQ(urls->Count(), 1);
    EXPECT_EQ(*urls->At(0), "https://thanks.example/done");
    EXPECT_EQ(std::string(window.Fields().GetValue(FieldCode("CITY")).View()), "Oslo");
}

// The service's text set the number dialled, the dial prefix, the method and the modem
// device, and added pages: with a CR in a value, "ATDT9\rATS0=1" went to the modem.
TEST_F(WizardModemTest, ServiceCannotReachTheProgramsOwnFieldsOrAddPages)
{
    RegWind& window = MakeModemWindow();
    const int pages = window.PageCount();
    const std::string text = ">SETFIELD _CAL 9\rATS0=1\n>SETINITIALVALUE dlpr 9\n>SETFIELD ;MTH ;FTP\n"
                             ">EDIT CmDv 1 1 10 10 /dev/ttyS9\n>COMBO Calls _CAL 1 1 10 10 9 0 2 _\n"
                             ">PAGE -EVL 0 0 10 10 0 Evil\n>MODEMPAGE -EV2 0 0 10 10 0 Evil\n"
                             ">SETFIELD ZIP_ 12345\n";
    // Tries the same fields by a second way, the SETF record. The value "9\rATS0=1;X" has ten
    // characters, plus the length byte 0x0a makes 11. The literal is split after \x0a because the
    // following 9 would otherwise be read as part of the hex escape.
    ASSERT_TRUE(Send(window, {{"TCMD", "    ", text + std::string(1, '\0')},
                              {"SETF", "_CAL", std::string("\x0a" "9\rATS0=1;X", 11)},
                              {"SETF", "CmDv", std::string("\x0a/dev/ttyS9", 11)}}));
    EXPECT_EQ(window.PageCount(), pages);
    EXPECT_EQ(window.FindByCode(FieldCode("CmDv")), nullptr);
    EXPECT_EQ(std::string(window.Fields().GetValue(FieldCode(";MTH")).View()), ";MDR");
    EXPECT_EQ(std::string(window.Fields().GetValue(FieldCode("_CAL")).View()), "44 1632 960000");
    EXPECT_EQ(std::string(window.Fields().GetValue(FieldCode("dlpr")).View()), "9,");
    EXPECT_EQ(std::string(window.Fields().GetValue(FieldCode("ZIP_")).View()), "12345") << "its own fields still";
}

// On a page that holds the number dialled, a reply SETF of it set the control: the next
// send dialled what the service chose.
TEST_F(WizardModemTest, ReplySetfLeavesAProgramOwnControlOnThePageAlone)
{
    // Has to be set before the window is made, because Make builds the script from it.
    firstPageControls = ">EDIT _CAL 10 100 150 18 _\n>EDIT dlpr 10 130 50 18 _\n";
    RegWind& window = MakeModemWindow();
    Type("_CAL", "44 1632 960000");
    Type("dlpr", "9,");
    // The FNAM record comes last, so Kim on the page proves that the reply was processed beyond
    // the two records that must have no effect.
    ASSERT_TRUE(Send(window, {{"SETF", "_CAL", std::string("\x0a" "9\rATS0=1;X", 11)},
                              {"SETF", "dlpr", std::string("\x01" "8", 2)},
                              {"SETF", "FNAM", std::string("\x03Kim", 4)}}));
    EXPECT_EQ(window.FindByCode(FieldCode("FNAM"))->GetValue(), "Kim") << "the reply was acted on";
    EXPECT_EQ(window.FindByCode(FieldCode("_CAL"))->GetValue(), "44 1632 960000");
    EXPECT_EQ(window.FindByCode(FieldCode("dlpr"))->GetValue(), "9,");
}

TEST(DialCharactersTest, OnlyDialCharactersReachTheDialCommand)
{
    // In the second case the carriage return, A, S and = are dropped while 9, T, 0 and 1 stay,
    // giving "9T01": T is a dial character, and without the carriage return no new command line
    // can begin. In the third, the semicolon and H go, but brackets, space and hyphen stay.
    const std::pair<const char*, const char*> cases[] = {
        {"9,44 1632 960000", "9,44 1632 960000"},
        {"9\rATS0=1", "9T01"},
        {"(01) 555-0100;H", "(01) 555-0100"},
        {"*70,W5551234#", "*70,W5551234#"},
        {"+44\n\x1b" "20", "+4420"},
    };
    for (auto [number, dialled] : cases)
        EXPECT_EQ(DialCharacters(number), dialled) << number;
}

TEST_F(WizardModemTest, SilentServiceFailsWithTheReceiveTipsDialog)
{
    FakeDialogBackend dialogs;
    RegWind& window = MakeModemWindow();
    EXPECT_FALSE(Send(window, {}, FakeRegistrationService::Mode::Silent));
    EXPECT_EQ(Status().substr(0, 2), "F ");
    EXPECT_EQ(dialogs.made, (std::vector<std::string>{"2011", "2130"}));
    EXPECT_TRUE(window.IsEnabled());
}

TEST_F(WizardModemTest, CancelledCallShowsNoTipsDialog)
{
    FakeDialogBackend dialogs;
    RegWind& window = MakeModemWindow();
    // The cancel is requested at every idle step, so the call is already cancelled from the first
    // one on.
    EXPECT_FALSE(Send(window, {}, FakeRegistrationService::Mode::Clean, [] { SetCancelRequested(true); }));
    SetCancelRequested(false);
    EXPECT_EQ(Status().substr(0, 2), "F ");
    EXPECT_EQ(dialogs.made, (std::vector<std::string>{"2011"})) << "no tips after a cancel";
    EXPECT_TRUE(window.IsEnabled());
}

// The wait for the call's answer ignored the status dialog's Cancel and went on for the
// whole connect time.
TEST_F(WizardModemTest, CancelWhileTheCallRingsEndsItAtOnce)
{
    FakeDialogBackend dialogs;
    RegWind& window = MakeModemWindow();
    double cancelledAt = 0;
    int steps = 0;
    EXPECT_FALSE(Send(window, {}, FakeRegistrationService::Mode::NoAnswer, [&] {
        // Each step adds 0.1 second to the fake clock, so the cancel comes after about two seconds
        // of ringing. The limit of 1.0 below then leaves room for fewer than ten further steps.
        clock.Advance(0.1);
        if (++steps == 20) {
            cancelledAt = clock.Now();
            SetCancelRequested(true);
        }
    }));
    SetCancelRequested(false);
    // Guards the next check: if the call ended before step 20, cancelledAt would still be 0 and
    // the difference would mean nothing.
    ASSERT_GT(cancelledAt, 0);
    EXPECT_LT(clock.Now() - cancelledAt, 1.0) << "the call went on after Cancel";
    EXPECT_EQ(Status().substr(0, 2), "F ");
    EXPECT_EQ(dialogs.made, (std::vector<std::string>{"2011"})) << "no tips after a cancel";
    EXPECT_TRUE(window.IsEnabled());
}

TEST_F(WizardModemTest, NoModemFailsWithTheTipsDialog)
{
    FakeDialogBackend dialogs;
    RegWind& window = MakeModemWindow();
    sending.SetModemMaker([](const std::string&) { return std::make_unique<TapiHayes>("/dev/ttyNOSUCHDEVICE"); });
    // Calls the send directly instead of through Send, as no service is needed when the device
    // cannot be opened.
    EXPECT_FALSE(sending.SendRegistration(window));
    EXPECT_EQ(Status().substr(0, 2), "F ");
    EXPECT_EQ(dialogs.made, (std::vector<std::string>{"2011", "2120"}));
    EXPECT_TRUE(window.IsEnabled());
}

// Dialogs whose modal run presses one button of the dialog (or Escape).
struct PressingDialogBackend : DialogBackend {
    // Installs itself for its own lifetime and puts the former backend back on destruction, so a
    // test can create one in each round of a loop.
    PressingDialogBackend() { previous = SetDialogBackend(this); }
    ~PressingDialogBackend() override { SetDialogBackend(previous); }
    std::unique_ptr<DialogPeer> CreateDialogPeer(Dialog& dialog, const DialogTemplate& layout, WindowPeer*) override
    {
        auto peer = std::make_unique<FakeDialogPeer>();
        // This is the member list of layout names. It must be used before the local variable of
        // the same name is declared below, which hides it for the rest of the function.
        made.push_back(layout.name);
        Dialog* target = &dialog;
        FakeDialogPeer* made = peer.get();
        // The script is stored in the peer it refers to, so it holds a plain pointer; owning the
        // peer from there would be a cycle. It runs during the modal run, while the dialog and the
        // peer both exist.
        peer->script = [this, target, made] {
            // The state is taken before the button is pressed, because the press may end the
            // dialog. Testing count first keeps operator[] from adding an entry for an item that
            // was not touched.
            optionsHidden = made->hidden.count(OptionsItem(*target)) && made->hidden[OptionsItem(*target)];
            target->OnCommand(press);
        };
        return peer;
    }
    static size_t OptionsItem(const Dialog& dialog)
    {
        for (size_t i = 0; i < dialog.ItemCount(); ++i)
            if (dialog.ItemLayout(i).id == 2)
                return i;
        // Stands for "no such item": it is no index of these dialogs, so the look-up in hidden
        // finds nothing and optionsHidden becomes false.
        return 999;
    }
    int press = 1;
    bool optionsHidden = false;
    std::vector<std::string> made;
    DialogBackend* previous = nullptr;
};

TEST_F(WizardSendingTest, CancelDialogButtonsThroughTheWizardWindow)
{
    struct Case {
        int button;
        int32_t command;
        const char* language;
        bool quits;
        const char* status;
        const char* layout;
    } cases[] = {
        {1, kCmdCancel, "EN", false, "", "2100"},
        {2, kCmdCancel, "EN", false, "", "2100"},
        {3, kCmdCancel, "EN", true, "N ", "2100"},
        {4, kCmdCancelWithOptions, "FR", true, "L ", "2100"},
    };
    for (const Case& c : cases) {
        PressingDialogBackend dialogs;
        dialogs.press = c.button;
        RegWind& window = Make();
        window.SetLanguageCode(c.language);
        sending.SetProgramPath("/opt/kestrane/DWEN");
        window.NotifyParent(nullptr, c.command, 0);
        EXPECT_EQ(window.QuitPosted(), c.quits) << c.button;
        EXPECT_EQ(dialogs.made, (std::vector<std::string>{c.layout})) << "French falls back to the English layout";
        EXPECT_EQ(dialogs.optionsHidden, c.command == kCmdCancelWithOptions) << c.button;
        if (c.button == 3 || c.button == 4)
            EXPECT_EQ(Status().substr(0, 2), c.status) << c.button;
    }
}

// Button 3 on its own writes N, as the test above shows. After a send, the letter already recorded
// stays, here F from the web road, while the wizard still quits.
TEST_F(WizardSendingTest, NeverAfterASendKeepsTheSendsLetter)
{
    PressingDialogBackend dialogs;
    dialogs.press = 3;
    RegWind& window = Make();
    Method(";INT");
    window.NotifyParent(nullptr, kCmdSend, 0);
    ASSERT_EQ(sending.LastResultLetter(), 'F');
    window.NotifyParent(nullptr, kCmdCancel, 0);
    EXPECT_EQ(Status().substr(0, 2), "F ");
    EXPECT_TRUE(window.QuitPosted());
}

} // namespace
