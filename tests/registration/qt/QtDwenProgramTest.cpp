// The registration program as DWEN composes it, on the shipped content: how it ends,
// what it loads, and the roads that need the desktop.
#include "registration/qt/DwenProgram.h"
#include "registration/qt/QtDialogs.h"
#include "registration/qt/QtIdlePump.h"

#include "registration/constraints/Constraint.h"
#include "registration/core/Messages.h"
#include "registration/core/StringTable.h"
#include "registration/core/Utilities.h"
#include "registration/dialogs/StatusDialog.h"
#include "registration/graphics/Dib.h"
#include "registration/modem/ModemContent.h"
#include "registration/modem/TapiHayes.h"
#include "registration/modem/Scramble.h"
#include "registration/modem/Timer.h"
#include "registration/modem/X25.h"
#include "registration/script/VkFont.h"
#include "registration/status/RegStatus.h"
#include "registration/wizard/RegWind.h"

#include "../modem/FakeRegistrationService.h"
#include "../sending/LocalFtpServer.h"

#include "registration/core/Profile.h"
#include "platform/Clock.h"
#include "platform/Settings.h"

#include "support/QtTestApp.h"
#include "support/ShippedWalk.h"
#include "support/SavedEnvironment.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {

constexpr int kStuck = 99;

class QtDwenProgramTest : public QtAppTest {
protected:
    QtDwenProgramTest() : QtAppTest("zm-dwenprog-") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(QtAppTest::SetUp());
        setenv("XDG_CONFIG_HOME", PathOf("config").c_str(), 1);
        setenv("XDG_DATA_HOME", PathOf("data").c_str(), 1);
        setenv("ZM_MODEM_SETTINGS", PathOf("modem.conf").c_str(), 1);
        // No mail program and no desktop opener.
        std::filesystem::create_directories(dir / "bin");
        setenv("PATH", PathOf("bin").c_str(), 1);
        // The reminder's scheduler program, which the autostart entry names.
        WriteBytes("bin/KestraneScheduler", "");
        ASSERT_EQ(platform::WriteSettingString(platform::SettingsRoot::User, kProfileKey, "SchedulerPath",
                                               PathOf("bin/KestraneScheduler")),
                  platform::SettingsResult::Ok);
        InstallQtIdlePump(nullptr);
        SetMessageHandler([this](std::string_view caption, std::string_view text) {
            messages.push_back(std::string(caption) + "|" + std::string(text));
        });
    }
    void TearDown() override
    {
        watchdog.stop();
        answers.stop();
        program.reset();
        RemoveQtIdlePump();
        SetMessageHandler({});
        FreeConstraints();
        FreeStringTables();
        VkFontMgr::Instance().Reset();
        SetBitmapFolder("");
        ClearStringResources();
        ClearTextResources();
        SetScrambleKey("");
        SetCancelRequested(false);
        QtAppTest::TearDown();
    }

    void Start()
    {
        program = std::make_unique<DwenProgram>();
        ASSERT_TRUE(program->Start({}, PathOf("."))) << program->Failure();
        ASSERT_NE(program->Top(), nullptr);
    }
    RegWind& Window() { return *program->Window(); }

    // Runs the program's event loop; a loop that does not end gives kStuck.
    int Run()
    {
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(kStuck); });
        watchdog.start(20000);
        return program->Run();
    }
    // Clicks the button of that label in each modal window that comes up, and counts them.
    void AnswerModals(const QString& label)
    {
        answers.setInterval(20);
        QObject::connect(&answers, &QTimer::timeout, [this, label] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == answered)
                return;
            answered = modal;
            ++modalsSeen;
            for (QPushButton* button : modal->findChildren<QPushButton*>()) {
                if (button->text().remove('&') == label) {
                    button->click();
                    return;
                }
            }
        });
        answers.start();
    }

    SavedEnvironment environment{"XDG_CONFIG_HOME", "XDG_DATA_HOME", "ZM_MODEM_SETTINGS", "PATH"};
    std::unique_ptr<DwenProgram> program;
    std::vector<std::string> messages;
    QTimer watchdog;
    QTimer answers;
    QWidget* answered = nullptr;
    int modalsSeen = 0;
};

// Qt's quit() first closed the wizard window, whose close asked the owner again: the
// program could not end, and the cancel dialog came back after every answer.
TEST_F(QtDwenProgramTest, EndingsEndTheProgramAfterOneQuestion)
{
    struct Case {
        const char* how;
        const char* answer;
        char letter;
    };
    const Case cases[] = {{"escape", "Yes", 'L'}, {"close box", "Never Register", 0}, {"quit command", "", 0}};
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Start());
        modalsSeen = 0;
        answered = nullptr;
        AnswerModals(c.answer);
        const std::string how = c.how;
        QTimer::singleShot(0, [this, how] {
            if (how == "escape")
                QTest::keyClick(program->Top()->Widget(), Qt::Key_Escape);
            else if (how == "close box")
                program->Top()->Widget()->close();
            else
                Window().NotifyParent(nullptr, kCmdQuit, 0);
        });
        EXPECT_EQ(Run(), 0) << c.how;
        EXPECT_EQ(modalsSeen, c.answer[0] ? 1 : 0) << c.how;
        if (c.letter) {
            EXPECT_EQ(ReadRegStatus(FieldCode("ZLBM")).substr(0, 1), std::string(1, c.letter)) << c.how;
        }
        answers.stop();
        QObject::disconnect(&answers, nullptr, nullptr, nullptr);
        program.reset();
    }
}

// A send disables the wizard window; Qt disabled the status dialog it owns with it, so
// its Cancel could not be pressed.
TEST_F(QtDwenProgramTest, StatusDialogCancelStaysPressableWhileTheWizardIsDisabled)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    QWidget* next = nullptr;
    for (QPushButton* button : program->Top()->Widget()->findChildren<QPushButton*>())
        if (button->isVisible() && button->text().contains("Next"))
            next = button;
    ASSERT_NE(next, nullptr);
    // As a send does: the status dialog first, then the wizard disabled.
    StatusDialog status(2011, &Window());
    ASSERT_TRUE(status.Create());
    Window().Enable(false);
    QWidget* dialog = QtDialogBackend::WidgetOf(status.Peer());
    ASSERT_NE(dialog, nullptr);
    QPushButton* cancel = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == "Cancel")
            cancel = button;
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_FALSE(next->isEnabled()) << "the wizard's own controls are disabled";
    // The close box of a disabled wizard asks nothing.
    program->Top()->Widget()->close();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    Window().Enable(true);
    EXPECT_TRUE(next->isEnabled());
}

// The modem road's logon script, access numbers and "modem.conf" were loaded only by
// tests: the program dialled without them and passed a logon that sent nothing.
TEST_F(QtDwenProgramTest, ProgramLoadsTheModemRoad)
{
    SetScrambleKey("kqwertyu");
    WriteBytes("modem.conf", "nui=" + ScrambleToEscapes("kestrel-id") + "\naddress=31061234567\ngreeting=HELLO\n"
                             "key=kqwertyu\n");
    ::chmod(PathOf("modem.conf").c_str(), 0600);
    SetScrambleKey("");
    ASSERT_NO_FATAL_FAILURE(Start());
    std::string script;
    ASSERT_TRUE(FindStringResource(X25::kLogonScript, script));
    EXPECT_NE(script.find("31061234567"), std::string::npos);
    EXPECT_NE(script.find("HELLO"), std::string::npos);
    EXPECT_NE(FindTextResource("X25NUMS"), nullptr);
}

// With no mail program the e-mail road answered false with no word and no save dialog;
// then it offered a bare "Save As" in the folder the program was started from.
TEST_F(QtDwenProgramTest, MailWithoutAMailProgramOffersTheSavedFile)
{
    SavedEnvironment home{"HOME"};
    setenv("HOME", PathOf("home").c_str(), 1);
    std::filesystem::create_directories(PathOf("home/Documents"));
    ASSERT_NO_FATAL_FAILURE(Start());
    Window().Fields().SetCString(FieldCode(";MTH"), ";EMR");
    Window().Fields().SetCString(FieldCode("LNAM"), "Lee");
    bool offered = false;
    std::string saved;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || offered)
            return;
        offered = true;
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        ASSERT_FALSE(dialog->selectedFiles().isEmpty());
        saved = dialog->selectedFiles().front().toStdString();
        EXPECT_EQ(std::filesystem::path(saved).filename(), "register.txt") << "the proposed name";
        EXPECT_EQ(std::filesystem::path(saved).parent_path(), PathOf("home/Documents")) << "the documents folder";
        EXPECT_EQ(dialog->windowTitle(), "Zelbrin Math - Save your registration");
        EXPECT_FALSE(messages.empty()) << "the owner is told first why";
        static_cast<QDialog*>(dialog)->accept();
    });
    poll.start();
    EXPECT_TRUE(program->Sending().SendRegistration(Window()));
    poll.stop();
    ASSERT_TRUE(offered);
    EXPECT_NE(ReadFileBytes(saved).find("LNAM:Lee"), std::string::npos) << saved;
    std::filesystem::remove(saved);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find(saved), std::string::npos) << messages.back();
}

// A new owner on the shipped pages sends by FTP to the loopback server that the
// settings name: the upload arrives, and the program ends by itself with status T.
TEST_F(QtDwenProgramTest, FtpSendOnTheShippedPagesEndsTheProgramWithStatusT)
{
    if (!HaveFtpServer())
        GTEST_SKIP() << "python3-pyftpdlib is not installed";
    LocalFtpServer server;
    std::filesystem::create_directories(dir / "ftp/incoming");
    ASSERT_TRUE(server.Start((dir / "ftp").string(), "127.0.0.1/incoming/\r\n"));
    for (auto [name, value] : {std::pair{"FtpLocation", "http://127.0.0.1:" + std::to_string(server.httpPort) + "/location"},
                               {"FtpPort", std::to_string(server.ftpPort)}})
        ASSERT_EQ(platform::WriteSettingString(platform::SettingsRoot::User, kProfileKey, name, value),
                  platform::SettingsResult::Ok);
    ASSERT_NO_FATAL_FAILURE(Start());
    AnswerModals("OK");
    QTimer::singleShot(0, [this] {
        ASSERT_NO_FATAL_FAILURE(WalkShippedPages(Window(), 3));
        Window().NotifyParent(nullptr, kCmdSend, 0);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(modalsSeen, 0) << "no tips, no question";
    EXPECT_EQ(ReadRegStatus(FieldCode("ZLBM")).substr(0, 1), "T");
    size_t uploads = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "ftp/incoming")) {
        ++uploads;
        EXPECT_NE(ReadFileBytes(entry.path()).find("LNAM:Lee"), std::string::npos);
    }
    EXPECT_EQ(uploads, 1u);
}

// "a modem on a phone line" was cut short on the sending page.
TEST_F(QtDwenProgramTest, NoLabelOfTheShippedPagesIsClipped)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    int looked = 0;
    for (QLabel* label : program->Top()->Widget()->findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        ++looked;
        // Captions wrap: the lines they wrap into must fit their height.
        const int needed = label->wordWrap() ? label->heightForWidth(label->width())
                                             : label->fontMetrics().height();
        EXPECT_LE(needed, label->height()) << label->text().toStdString();
    }
    EXPECT_GT(looked, 20);
}

// The shipped pages sending by modem to a number behind the X.25 network: the program's
// own start loads the logon script and the owner's "modem.conf", and the whole exchange,
// logon included, runs against the fake service on a pseudo-terminal.
TEST_F(QtDwenProgramTest, ModemSendWithTheX25LogonRegisters)
{
    const FakeRegistrationService::Secrets secrets = ServiceSecrets();
    WriteBytes("modem.conf", ServiceModemConf(secrets));
    ::chmod(PathOf("modem.conf").c_str(), 0600);
    SetScrambleKey("");
    platform::PseudoTerminal pty;
    ASSERT_EQ(pty.Open(), 0);
    platform::FakeClock clock;
    platform::ScopedClock scoped(clock);
    ASSERT_NO_FATAL_FAILURE(Start());
    RegWind& window = Window();
    ASSERT_NO_FATAL_FAILURE(WalkShippedPages(window, 5));
    EXPECT_EQ(std::string(window.Fields().GetValue(FieldCode(";MTH")).View()), ";MDR");
    // A toll call to a number of the network.
    window.ShowPage(5);
    static_cast<VkControl*>(window.FindByCode(FieldCode("LOCA")))->SetState(1);
    window.FindByCode(FieldCode("_CAL"))->SetValue("442075550123");
    window.ShowPage(7);
    ASSERT_EQ(window.CurrentIndex(), 7);

    FakeRegistrationService service(pty, FakeRegistrationService::Mode::Clean, secrets);
    service.SetReply({});
    service.SetPacketsBeforeReply(3);
    program->Sending().SetModemMaker([&pty](const std::string&) { return std::make_unique<TapiHayes>(pty.DevicePath()); });
    program->Sending().SetIdleHook([&service] { service.Step(); });
    window.NotifyParent(nullptr, kCmdSend, 0);
    program->Sending().SetIdleHook(nullptr);
    EXPECT_EQ(program->Sending().LastResultLetter(), 'M');
    EXPECT_EQ(ReadRegStatus(FieldCode("ZLBM")).substr(0, 1), "M");
    ASSERT_EQ(service.Bodies().size(), 3u);
    EXPECT_NE(service.Bodies()[2].find(std::string("LNAM:Lee\0", 9)), std::string::npos);
    EXPECT_EQ(window.CurrentIndex(), 8) << "the thank-you page";
}

} // namespace
