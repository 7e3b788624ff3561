#include "registration/core/FieldList.h"
#include "platform/TextEncoding.h"
#include "registration/core/Messages.h"
#include "registration/core/StringTable.h"
#include "registration/core/Utilities.h"
#include "registration/sending/MAPIMailer.h"
#include "registration/sending/MailRoad.h"
#include "registration/sending/SendMethods.h"
#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"
#include "tests/registration/BuiltMessageTables.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>

#include <sys/stat.h>

namespace {

class FixedChooser : public SaveFileChooser {
public:
    bool Choose(const std::string& dialogTitle, const std::string& proposed, std::string& path) override
    {
        title = dialogTitle;
        proposedFolder = std::filesystem::path(proposed).parent_path().string();
        proposedName = std::filesystem::path(proposed).filename().string();
        path = answer;
        return !answer.empty();
    }
    std::string answer;
    std::string title;
    std::string proposedFolder;
    std::string proposedName;
};

class MailRoadTest : public TempFolderTest {
protected:
    MailRoadTest() : TempFolderTest("zm-mail-") {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        setenv("HOME", PathOf("home").c_str(), 1);
        std::filesystem::create_directories(dir / "home/Documents");
        m_previous = SetMessageHandler([this](std::string_view caption, std::string_view text) {
            captions.emplace_back(caption);
            boxes.emplace_back(text);
        });
        fields.SetCString(FieldCode("PROD"), "PVNX");
        fields.SetCString(FieldCode("PRNM"), "Pavonix");
        fields.SetCString(FieldCode("LNAM"), "Okafor");
        fields.SetCString(FieldCode("_CAL"), "5551234");
    }
    void TearDown() override
    {
        SetMessageHandler(m_previous);
        TempFolderTest::TearDown();
    }
    // A stand-in for xdg-email that writes each argument on a line of its own.
    void InstallRecordingMailProgram()
    {
        WriteBytes("bin/xdg-email", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n--\\n' \"$a\"; done > \"" +
                                        PathOf("mail-args") + "\"\n");
        ::chmod(PathOf("bin/xdg-email").c_str(), 0755);
        setenv("PATH", (PathOf("bin") + ":/usr/bin:/bin").c_str(), 1);
    }

    SavedEnvironment environment{"XDG_CONFIG_HOME", "PATH", "HOME"};
    FieldList fields;
    std::vector<std::string> captions;
    std::vector<std::string> boxes;
    FixedChooser chooser;

private:
    MessageHandler m_previous;
};

TEST_F(MailRoadTest, MailProgramGetsTheBlockAsAnArgumentVector)
{
    InstallRecordingMailProgram();
    MAPIMailer mailer;
    ASSERT_EQ(mailer.IsMailAvailable(), 1);
    ASSERT_TRUE(SendByMail(fields, true, mailer, chooser));
    std::string expectedBody = "\n>BeginFields\nPROD:PVNX\nPRNM:Pavonix\nLNAM:Okafor\n>EndFields\n";
    std::string expected = "--utf8\n--\n--subject\n--\nOkafor PVNX Registration\n--\n--body\n--\n" + expectedBody +
                           "\n--\nregister@quorvane.example\n--\n";
    EXPECT_EQ(ReadBytes("mail-args"), expected);
    EXPECT_EQ(mailer.Name(), "Okafor");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("handed to the mail program"), std::string::npos);
}

TEST_F(MailRoadTest, EmptyLastNameIsUnknown)
{
    fields.SetCString(FieldCode("LNAM"), "");
    EXPECT_EQ(MailSubject(fields), "Unknown PVNX Registration");
}

TEST_F(MailRoadTest, MailerRefusesAnAddressThatIsNotPlain)
{
    InstallRecordingMailProgram();
    const std::pair<const char*, bool> cases[] = {
        {"register@quorvane.example", true}, {"--help@x.example", false}, {"a@b@c", false},
        {"a b@c.example", false},             {"a@x.example?attach=/etc/passwd", false}, {"", false},
    };
    for (auto [address, plain] : cases)
        EXPECT_EQ(MAPIMailer::IsPlainAddress(address), plain) << address;
    MAPIMailer mailer;
    mailer.SetMessage("Okafor", "--attach=/etc/passwd@x", "Subject");
    mailer.SetBody("body");
    EXPECT_EQ(mailer.Send(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "mail-args"));
}

TEST_F(MailRoadTest, WithoutAMailProgramTheBlockIsSavedWithItsHeader)
{
    setenv("PATH", PathOf("empty").c_str(), 1);
    chooser.answer = PathOf("saved.txt");
    MAPIMailer mailer;
    ASSERT_TRUE(SendByMail(fields, true, mailer, chooser));
    EXPECT_EQ(chooser.proposedName, "register.txt");
    EXPECT_EQ(chooser.proposedFolder, PathOf("home/Documents"));
    EXPECT_EQ(chooser.title, "Pavonix - Save your registration");
    // It holds the owner's name and address; it used to be written 0644.
    EXPECT_EQ(std::filesystem::status(PathOf("saved.txt")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(ReadBytes("saved.txt"), "Please do not edit this file. \nDo not remove >BeginFields, >EndFields tags.  \n"
                                      "Do not compress, binhex etc.  \nThank you.\n\n"
                                      "\n>BeginFields\nPROD:PVNX\nPRNM:Pavonix\nLNAM:Okafor\n>EndFields\n");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "No e-mail program was found on this computer. You can save your registration in a file now "
                        "and send it later by e-mail.");
    EXPECT_EQ(captions, (std::vector<std::string>{"Pavonix", "Pavonix"}));
    EXPECT_EQ(boxes[1], "The file " + PathOf("saved.txt") +
                            " has been saved.\n\nPlease attach this file to an email and send the email to "
                            "register@quorvane.example");
}

// The hand-over command is there on most desktops, mail client or not; one that finds no
// mail client ends with a failure, and the owner used to be told only "not sent".
TEST_F(MailRoadTest, AMailProgramThatFailsLeadsToTheSavedFile)
{
    WriteBytes("bin/xdg-email", "#!/bin/sh\necho 'no method available' >&2\nexit 3\n");
    ::chmod(PathOf("bin/xdg-email").c_str(), 0755);
    setenv("PATH", (PathOf("bin") + ":/usr/bin:/bin").c_str(), 1);
    chooser.answer = PathOf("saved.txt");
    MAPIMailer mailer;
    ASSERT_EQ(mailer.IsMailAvailable(), 1);
    ASSERT_TRUE(SendByMail(fields, true, mailer, chooser));
    EXPECT_EQ(chooser.proposedName, "register.txt");
    EXPECT_NE(ReadBytes("saved.txt").find("\n>BeginFields\nPROD:PVNX\nPRNM:Pavonix\nLNAM:Okafor\n>EndFields\n"), std::string::npos);
    ASSERT_EQ(boxes.size(), 2u) << "first why the file, then where it is";
    EXPECT_EQ(boxes[0].rfind("No e-mail program was found", 0), 0u) << boxes[0];
    EXPECT_EQ(boxes[1].rfind("The file " + PathOf("saved.txt") + " has been saved.", 0), 0u) << boxes[1];
}

TEST_F(MailRoadTest, SavedFileHeaderComesFromTheContent)
{
    const char* source = std::getenv("ZM_TEST_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(LoadMailContent(PathOf("nothing")));
    WriteBytes("content/Registration/SavedFileHeader.txt", "Own header\n");
    ASSERT_TRUE(LoadMailContent(PathOf("content/Registration")));
    setenv("PATH", PathOf("empty").c_str(), 1);
    chooser.answer = PathOf("saved.txt");
    MAPIMailer mailer;
    ASSERT_TRUE(SendByMail(fields, true, mailer, chooser));
    EXPECT_EQ(ReadBytes("saved.txt"), "Own header\n\n>BeginFields\nPROD:PVNX\nPRNM:Pavonix\nLNAM:Okafor\n>EndFields\n");
    // The shipped header is the built-in one.
    ASSERT_TRUE(LoadMailContent(std::string(source) + "/../content/Registration"));
    std::string header;
    ASSERT_TRUE(FindStringResource(2022, header));
    EXPECT_EQ(header, "Please do not edit this file. \nDo not remove >BeginFields, >EndFields tags.  \n"
                      "Do not compress, binhex etc.  \nThank you.\n\n");
    ClearStringResources();
}

// The language's message table names the saved file and writes its header, without the
// blank after each text's number, and the header ends its line before the block.
TEST_F(MailRoadTest, SavedFileSpeaksTheLanguageOfThePageScript)
{
    struct Case {
        const char* language;
        const char* name;
        const char* headerStart;
        const char* boxStart;
        const char* noteStart;
        const char* title;
    };
    const Case cases[] = {
        {"FR", "enregistrement.txt", "Ne modifiez pas ce fichier.", " Le fichier ", "Aucun programme de messagerie",
         "Pavonix - Sauvegarder votre enregistrement"},
        {"DE", "registrierung.txt", "Bitte ändern Sie diese Datei nicht.", " Die Datei ", "Auf diesem Computer wurde kein",
         "Pavonix - Registrierung speichern"},
        {"IT", "registrazione.txt", "Non modifichi questo file.", " Il file ", "Su questo computer non è stato",
         "Pavonix - Salva la registrazione"},
        {"ES", "registro.txt", "No modifique este archivo.", " El archivo ", "No se ha encontrado ningún programa",
         "Pavonix - Guardar su registro"},
    };
    setenv("PATH", PathOf("empty").c_str(), 1);
    chooser.answer = PathOf("saved.txt");
    for (const Case& c : cases) {
        FreeStringTables();
        ASSERT_NO_FATAL_FAILURE(ReadBuiltMessageTables(c.language));
        boxes.clear();
        MAPIMailer mailer;
        ASSERT_TRUE(SendByMail(fields, true, mailer, chooser)) << c.language;
        EXPECT_EQ(chooser.proposedName, c.name);
        const std::string saved = platform::Cp1252ToUtf8(ReadBytes("saved.txt"));
        EXPECT_EQ(saved.rfind(c.headerStart, 0), 0u) << saved;
        const std::string block = "\n\n>BeginFields\nPROD:PVNX\nPRNM:Pavonix\nLNAM:Okafor\n>EndFields\n";
        EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), std::count(block.begin(), block.end(), '\n'));
        EXPECT_TRUE(saved.ends_with(block)) << saved;
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(platform::Cp1252ToUtf8(boxes[0]).rfind(c.noteStart, 0), 0u) << boxes[0];
        EXPECT_EQ(platform::Cp1252ToUtf8(boxes[1]).rfind(c.boxStart + PathOf("saved.txt"), 0), 0u) << boxes[1];
        EXPECT_EQ(platform::Cp1252ToUtf8(chooser.title), c.title);
    }
    FreeStringTables();
}

TEST_F(MailRoadTest, SaveIntoAnUnwritableFolderFailsWithMessage7)
{
    // The road said "has been saved" and succeeded though nothing was written.
    WriteBytes("not-a-folder", "x");
    chooser.answer = PathOf("not-a-folder/saved.txt");
    MAPIMailer mailer;
    EXPECT_FALSE(SendByMail(fields, false, mailer, chooser));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Your registration was not sent, please try again or choose a different registration method.");
}

TEST_F(MailRoadTest, CancelledSaveDialogFails)
{
    MAPIMailer mailer;
    EXPECT_FALSE(SendByMail(fields, false, mailer, chooser));
    EXPECT_TRUE(boxes.empty());
}

TEST(SendMethodsTest, MethodCodesToRoadsAndLetters)
{
    struct Case {
        const char* code;
        int index;
        SendRoad road;
        char letter;
    };
    const Case cases[] = {
        {";MDR", 0, SendRoad::Modem, 'M'},      {";EMR", 1, SendRoad::Mail, 'E'},
        {";BRR", 2, SendRoad::PrintMailing, 'B'}, {";FMR", 3, SendRoad::PrintFax, 'B'},
        {";INT", 4, SendRoad::None, 'F'},       {";FTP", 5, SendRoad::Ftp, 'T'},
        {";LID", 6, SendRoad::None, 'F'},       {"", 0, SendRoad::Modem, 'M'},
        {";XYZ", 0, SendRoad::Modem, 'M'},
    };
    for (const Case& c : cases) {
        int index = GetMethodIndex(c.code);
        EXPECT_EQ(index, c.index) << c.code;
        EXPECT_EQ(kSendMethods[index].road, c.road) << c.code;
        EXPECT_EQ(kSendMethods[index].successLetter, c.letter) << c.code;
    }
}

TEST(SendMethodsTest, WhichNumbersNeedTheX25Logon)
{
    const std::pair<const char*, bool> cases[] = {
        {"555-1234", false},        {"1234567", false},          {"1-800-555-0100", false},
        {"1 888 555 0100", false},  {"441632960000", true},      {"+44 1632 960000", true},
        {"9,1-503-555-0199", false}, {"15035550199", false},     {"12065550100", true},
        {"", false},
    };
    for (auto [number, needed] : cases)
        EXPECT_EQ(NormalizePhoneNumber(number, "5035550199"), needed) << number;
}

} // namespace
