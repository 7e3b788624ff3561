#include "setup/reglaunch/Launcher.h"

#include "platform/ProgramStart.h"
#include "support/RunProgram.h"
#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace {

// Writes its working folder and its arguments, one a line in brackets, to record.txt in
// its working folder.
constexpr char kRecordingStandIn[] =
    "#!/bin/sh\n"
    "{ pwd; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > record.txt.part\n"
    "mv record.txt.part record.txt\n";

// A current folder with the registration program (a recording stand-in), a file that is
// no program, and files beside and below it that a bad name could reach; the data folder
// under its own XDG_DATA_HOME.
class ReglaunchTest : public TempFolderTest {
protected:
    ReglaunchTest() : TempFolderTest("reglaunch-") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        m_before = std::filesystem::current_path();
        WriteBytes("work/DWEN", kRecordingStandIn);
        std::filesystem::permissions(dir / "work/DWEN", std::filesystem::perms(0755));
        WriteBytes("work/Plain", "not a program\n");
        WriteBytes("work/a/b", "below\n");
        WriteBytes("x", "beside\n");
        setenv("XDG_DATA_HOME", (dir / "share").c_str(), 1);
        std::filesystem::current_path(dir / "work");
    }

    void TearDown() override
    {
        std::filesystem::current_path(m_before);
        TempFolderTest::TearDown();
    }

    std::filesystem::path DataFolder() const { return dir / "share/kestrane"; }

    // What a failed copy of `name` says below its number: both files and the reason.
    std::string CopyFailure(const std::string& name, const char* reason) const
    {
        return (std::filesystem::current_path() / name).string() + " to " + (DataFolder() / name).string() + ": " +
               reason;
    }

    // The started copy's record, once it has ended.
    std::string RecordOf(const setup::LaunchResult& result) const
    {
        int status = 0;
        if (result.processId <= 0 || ::waitpid(result.processId, &status, 0) != result.processId)
            return {};
        return ReadFileBytes(DataFolder() / "record.txt");
    }

    SavedEnvironment m_environment{"XDG_DATA_HOME"};
    std::filesystem::path m_before;
};

// The errors about a file used to give only an error number: they name the file and the reason.
TEST_F(ReglaunchTest, ExitCodesAndMessages)
{
    struct Case {
        const char* commandLine;
        int exitCode;
        std::string message;
        const char* caption;
    } cases[] = {
        {"", 1, "File name must be first argument", "Usage Error"},
        {"/language=FR", 1, "File name must be first argument", "Usage Error"},
        {" DWEN", 1, "File name must be first argument", "Usage Error"},
        {"../x", 1, "File name must be first argument", "Usage Error"},
        {"a/b /language=FR", 1, "File name must be first argument", "Usage Error"},
        {"Missing /language=FR", 3,
         "Error 2 while copying file\n" + CopyFailure("Missing", "No such file or directory"), "Error"},
        {"Plain", 4,
         "Error running registration application.\n" + (DataFolder() / "Plain").string() + ": Permission denied",
         "Error"},
        {"DWEN /language=FR", 0, "", ""},
    };
    for (const auto& c : cases) {
        setup::LaunchResult result = setup::Launch(c.commandLine);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.commandLine;
        EXPECT_EQ(result.message, c.message) << c.commandLine;
        EXPECT_EQ(result.caption, c.caption) << c.commandLine;
        if (result.exitCode == 0) {
            EXPECT_EQ(RecordOf(result), DataFolder().string() + "\n[/language=FR]\n");
        }
    }
    // Nothing was written beside the data folder or below it, and no partial copy stayed.
    EXPECT_FALSE(std::filesystem::exists(dir / "share/x"));
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "a"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"DWEN", "Plain", "record.txt"}));
}

TEST_F(ReglaunchTest, AFifoNamedAsTheProgramIsRefusedAtOnce)
{
    // Opening it used to wait forever for a writer.
    ASSERT_EQ(::mkfifo((dir / "work/Pipe").c_str(), 0600), 0);
    setup::LaunchResult result = setup::Launch("Pipe");
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.message, "Error 22 while copying file\n" + CopyFailure("Pipe", "Invalid argument"));
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "Pipe"));
}

TEST_F(ReglaunchTest, TheCurrentFolderMustExist)
{
    std::filesystem::create_directory(dir / "gone");
    std::filesystem::current_path(dir / "gone");
    std::filesystem::remove(dir / "gone");
    setup::LaunchResult result = setup::Launch("DWEN");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.message, "The current directory doesn't exist.  Bye.\ncurrent folder: No such file or directory");
    EXPECT_EQ(result.caption, "Error");
}

TEST_F(ReglaunchTest, TheDataFolderMustBeMade)
{
    WriteBytes("share-is-a-file", "");
    setenv("XDG_DATA_HOME", (dir / "share-is-a-file").c_str(), 1);
    setup::LaunchResult result = setup::Launch("DWEN");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.message, "You don't have a windows directory.  Bye.\n" +
                                  (dir / "share-is-a-file/kestrane").string() + ": Not a directory");
    EXPECT_EQ(result.caption, "Error");
}

TEST_F(ReglaunchTest, ParametersKeepTheirWordsAndTheCopyStaysExecutable)
{
    setup::LaunchResult result = setup::Launch("DWEN    /language=FR  \"NAME=Ann Lee\" RgVr=X1");
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(RecordOf(result), DataFolder().string() + "\n[/language=FR]\n[NAME=Ann Lee]\n[RgVr=X1]\n");
    auto perms = std::filesystem::status(DataFolder() / "DWEN").permissions();
    EXPECT_EQ(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::owner_exec);
}

TEST_F(ReglaunchTest, ARunningCopyIsReplaced)
{
    // The old copy is a real program, so the system holds its file while it runs.
    std::filesystem::create_directories(DataFolder());
    std::filesystem::copy_file("/bin/sleep", DataFolder() / "DWEN");
    int running = 0;
    ASSERT_EQ(platform::StartProgram((DataFolder() / "DWEN").string(), {"60"}, DataFolder().string(), &running), 0);

    setup::LaunchResult result = setup::Launch("DWEN /language=DE");
    EXPECT_EQ(result.exitCode, 0) << result.message;
    EXPECT_EQ(ReadFileBytes(DataFolder() / "DWEN"), kRecordingStandIn);
    EXPECT_EQ(RecordOf(result), DataFolder().string() + "\n[/language=DE]\n");

    ::kill(running, SIGTERM);
    ::waitpid(running, nullptr, 0);
}

// The program itself: its exit codes and the message on standard error (no display).
TEST_F(ReglaunchTest, TheProgramReportsOnStandardError)
{
    std::string program = (BuiltProgramsFolder() / "reglaunch").string();
    ProgramSetup setup;
    setup.unsetEnv = {"DISPLAY"};
    setup.workingFolder = (dir / "work").string();
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string errors;
    } cases[] = {
        {{}, 1, "error: Usage Error: File name must be first argument\n"},
        {{"/language=FR"}, 1, "error: Usage Error: File name must be first argument\n"},
        {{"../x"}, 1, "error: Usage Error: File name must be first argument\n"},
        {{"Missing"}, 3,
         "error: Error: Error 2 while copying file\n" + CopyFailure("Missing", "No such file or directory") + "\n"},
        {{"Plain"}, 4,
         "error: Error: Error running registration application.\n" + (DataFolder() / "Plain").string() +
             ": Permission denied\n"},
        // One quoted argument keeps its blanks: the file name still ends at the first.
        {{"DWEN  /language=IT", "RgVr=X1"}, 0, ""},
    };
    for (const auto& c : cases) {
        ProgramRun run = RunProgram(program, c.arguments, setup);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
        EXPECT_EQ(run.errors, c.errors);
    }
    // "--help" was taken for a file name: "Error 2 while copying file".
    ProgramRun help = RunProgram(program, {"--help"}, setup);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.errors, "");
    EXPECT_NE(help.output.find("Usage: reglaunch <file name>"), std::string::npos) << help.output;
    // The started copy held the program's output open until it ended, so its record is
    // complete once the run is.
    EXPECT_EQ(ReadFileBytes(DataFolder() / "record.txt"), DataFolder().string() + "\n[/language=IT]\n[RgVr=X1]\n");
}

} // namespace
