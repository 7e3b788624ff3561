/*
 * Checks how a postponed or refused registration is remembered: a status text per product, a
 * stored table of binary reminder records, and an autostart entry that starts the scheduler. The
 * tests go from the record layout and the table's upkeep to the dialog buttons, and then to
 * CancelOrRemind, which ties them together. Settings, clock values and zone are fixed by the
 * fixture, so due times can be compared to the second. A reminder counts as set only if the
 * autostart entry could be installed; otherwise no status is written and the owner gets a message.
 */
#include "platform/ByteOrder.h"
#include "platform/Settings.h"
#include "registration/core/Messages.h"
#include "registration/status/CancelOrRemind.h"
#include "registration/status/CancelRegMgr.h"
#include "registration/status/Installer.h"
#include "registration/status/RegStatus.h"
#include "registration/status/ReminderKeeper.h"
#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

namespace {

// 16 July 1999, 14:30:05 UTC; the tests run in UTC.
constexpr int64_t kJuly16 = 932135405;

class RemindersTest : public TempFolderTest {
protected:
    RemindersTest() : TempFolderTest("zm-reminders-") {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        // The environment is redirected before the first setting is written. NameScheduler below
        // already writes a user setting, so it has to stay after these lines.
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        setenv("ZM_SYSTEM_SETTINGS_DIR", (dir / "etc").c_str(), 1);
        setenv("TZ", "UTC", 1);
        tzset();
        m_previousHandler = SetMessageHandler([this](std::string_view, std::string_view text) {
            messages.emplace_back(text);
        });
        // The scheduler program the autostart entry starts.
        WriteBytes("bin/KestraneScheduler", "");
        NameScheduler(PathOf("bin/KestraneScheduler"));
    }
    static void NameScheduler(const std::string& path)
    {
        ASSERT_EQ(platform::WriteSettingString(platform::SettingsRoot::User, "Software\\Tovarin\\Kestranex",
                                               "SchedulerPath", path),
                  platform::SettingsResult::Ok);
    }
    void TearDown() override
    {
        SetMessageHandler(m_previousHandler);
        TempFolderTest::TearDown();
        tzset();
    }

    // Reads the stored bytes without a ReminderKeeper, so that a test can see the saved size and
    // not only what a keeper makes of it.
    static std::vector<uint8_t> Stored() { return ReminderKeeper::ReadStoredRecords(); }

    SavedEnvironment environment{"XDG_CONFIG_HOME", "ZM_SYSTEM_SETTINGS_DIR", "TZ"};
    std::vector<std::string> messages;

private:
    MessageHandler m_previousHandler;
};

TEST_F(RemindersTest, StatusValueHoldsLetterAndTwoDigitTimes)
{
    platform::CalendarTime t;
    // The month counts from 1, and the year keeps its last two digits: 1999 gives 99 and 2005
    // gives 05. Seconds are left out of the text.
    t.year = 1999, t.month = 7, t.day = 16, t.hour = 14, t.minute = 30;
    EXPECT_EQ(FormatRegStatus('T', t), "T 9907161430");
    t.year = 2005, t.month = 1, t.day = 2, t.hour = 3, t.minute = 4;
    EXPECT_EQ(FormatRegStatus('L', t), "L 0501020304");

    ASSERT_TRUE(WriteRegStatus(FieldCode("PVNX"), 'T', kJuly16));
    EXPECT_EQ(ReadRegStatus(FieldCode("PVNX")), "T 9907161430");
    // A second write replaces the first, letter and time both; 60 seconds later the minute reads
    // 31.
    ASSERT_TRUE(WriteRegStatus(FieldCode("PVNX"), 'N', kJuly16 + 60));
    EXPECT_EQ(ReadRegStatus(FieldCode("PVNX")), "N 9907161431");
}

TEST_F(RemindersTest, RecordBytesAreLaidOutLittleEndian)
{
    ReminderRecord record;
    record.Fill("PVNX", "Zelbrin Math", "/opt/kestrane/DWEN", kJuly16, 300, "FR", "");
    const auto& b = record.Bytes();
    // The array starts as zeros, so the comparison also proves that every byte not set below is
    // zero. Numbers are little-endian: total size at 0, start time at 44, due time at 48, interval
    // in seconds at 52.
    std::array<uint8_t, kReminderRecordSize> expected{};
    WriteLE32(&expected[0], 352);
    std::memcpy(&expected[4], "RMD2", 4);
    std::memcpy(&expected[8], "PVNX", 4);
    std::memcpy(&expected[12], "Zelbrin Math", 12);
    WriteLE32(&expected[44], kJuly16);
    WriteLE32(&expected[48], kJuly16 + 300);
    WriteLE32(&expected[52], 300);
    // The due time is stored a second time as text in local time: 14:30:05 plus 300 seconds is
    // 14:35, with the seconds dropped.
    std::memcpy(&expected[56], "199907161435", 12);
    // The path field runs from 88 to 215, 128 bytes, and the two bytes at 216 follow it directly.
    std::memcpy(&expected[88], "/opt/kestrane/DWEN", 18);
    std::memcpy(&expected[216], "ZZ", 2);
    std::memcpy(&expected[218], "FR", 2);
    std::memcpy(&expected[350], "Z2", 2);
    EXPECT_EQ(b, expected);

    ReminderRecord english;
    // An empty code is stored as four blanks, and a name of 40 characters is cut to 32 with no
    // room for a terminator. The name field ends at byte 43, so the low byte of the time at 44
    // shows whether it ran over: it must be 0xED and not 'n', 0x6E.
    english.Fill("", std::string(40, 'n'), "", kJuly16, 60, "", "");
    EXPECT_EQ(english.ProductCode(), "    ");
    EXPECT_EQ(english.ProductName(), std::string(32, 'n')) << "a 32-character name fills its field";
    EXPECT_EQ(english.Bytes()[44], static_cast<uint8_t>(kJuly16 & 0xFF)) << "the name stays in its field";
    EXPECT_EQ(english.Language(), "");
}

TEST_F(RemindersTest, PathIsStoredOnlyWhenItFitsWithItsTerminator)
{
    // A path cut to 128 bytes without its terminator made the scheduler start another program.
    std::string fits = "/" + std::string(126, 'p');
    // The field has 128 bytes. 127 characters and a terminator fit; 128 characters do not, and the
    // path is then left empty, not shortened.
    std::string tooLong = "/" + std::string(127, 'p');
    ReminderRecord record;
    record.Fill("PVNX", "", fits, kJuly16, 60, "", "");
    EXPECT_EQ(record.ProgramPath(), fits);
    // The same record is filled again, so this also shows that the earlier path does not survive a
    // path that is refused.
    record.Fill("PVNX", "", tooLong, kJuly16, 60, "", "");
    EXPECT_EQ(record.ProgramPath(), "");
    EXPECT_EQ(record.Bytes()[88 + 127], 0);
}

TEST_F(RemindersTest, OldRecordsAreUpgradedAndSavedAtTheNewSize)
{
    ReminderRecord first, second;
    first.Fill("OLD1", "Old product", "/old/DWEN", kJuly16, 60, "DE", "");
    second.Fill("NEW2", "New product", "/new/DWEN", kJuly16, 120, "", "extra");
    // An old record is made from the front of a new one, with its size and tag patched to 220 and
    // RMD1. The language at 218 still falls within it, but the two closing bytes at 350 do not, so
    // the upgrade has to supply them.
    std::vector<uint8_t> value(first.Bytes().begin(), first.Bytes().begin() + kOldReminderRecordSize);
    WriteLE32(&value[0], 220);
    std::memcpy(&value[4], "RMD1", 4);
    value.insert(value.end(), second.Bytes().begin(), second.Bytes().end());
    ASSERT_TRUE(ReminderKeeper::WriteStoredRecords(value));

    {
        ReminderKeeper keeper;
        ASSERT_EQ(keeper.Count(), 2u);
        EXPECT_EQ(keeper.At(0).Bytes(), first.Bytes()) << "the upgraded record gets the new record's defaults";
        EXPECT_EQ(keeper.At(0).Language(), "DE");
        EXPECT_EQ(keeper.At(1).ExtraText(), "extra");
        ASSERT_TRUE(keeper.Save());
    }
    std::vector<uint8_t> saved = Stored();
    // The value began as one short and one long record; after Save both have the new size.
    ASSERT_EQ(saved.size(), 2 * kReminderRecordSize);
    EXPECT_EQ(ReadLE32(&saved[0]), 352u);
    EXPECT_EQ(std::memcmp(&saved[4], "RMD2", 4), 0);
}

TEST_F(RemindersTest, WalkStopsAtBadSizesAndForeignTags)
{
    ReminderRecord good;
    good.Fill("GOOD", "", "", kJuly16, 60, "", "");
    struct Case {
        const char* name;
        uint32_t secondSize;
        const char* secondTag;
        size_t expected;
    };
    // A good record follows the second one in each row, so the count tells whether the walk went
    // on. A size of 0 could never move it forward. An unknown size of 300 under an RM tag is
    // stepped over, and the third record brings the count to 2.
    const Case cases[] = {
        {"size 0", 0, "RMD2", 1},
        {"runs past the end", 353, "RMD2", 1},
        {"not an RM tag", 352, "XXXX", 1},
        {"unknown size skipped", 300, "RMD3", 2},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> value(good.Bytes().begin(), good.Bytes().end());
        // For sizes from 8 to 352 the buffer is exactly as long as the size it declares, so the
        // third record begins where the walk will look for it. Other sizes get 352 bytes, which
        // leaves room for the size and the tag.
        std::vector<uint8_t> second(c.secondSize >= 8 && c.secondSize <= 352 ? c.secondSize : 352, 0);
        WriteLE32(&second[0], c.secondSize);
        std::memcpy(&second[4], c.secondTag, 4);
        value.insert(value.end(), second.begin(), second.end());
        value.insert(value.end(), good.Bytes().begin(), good.Bytes().end());
        ASSERT_TRUE(ReminderKeeper::WriteStoredRecords(value));
        ReminderKeeper keeper;
        EXPECT_EQ(keeper.Count(), c.expected) << c.name;
    }
}

TEST_F(RemindersTest, PostponingTwiceLeavesOneRecordWithTheLaterDueTime)
{
    ReminderKeeper keeper;
    ASSERT_TRUE(keeper.AddReminder("PVNX", "Zelbrin", "/opt/DWEN", 20160, "", "", kJuly16));
    ASSERT_TRUE(keeper.AddReminder("PVNX", "Zelbrin", "/opt/DWEN", 20160, "", "", kJuly16 + 3600));
    ASSERT_EQ(keeper.Count(), 1u);
    // The interval is given in minutes and counted from the later call: 20160 minutes are 1209600
    // seconds, or 14 days. The product code is the same, so the first record is replaced.
    EXPECT_EQ(keeper.At(0).Due(), kJuly16 + 3600 + 20160 * 60);
    EXPECT_EQ(Stored().size(), kReminderRecordSize);
}

TEST_F(RemindersTest, TestValsShortenTheIntervalAsEachPathReadsThem)
{
    struct Case {
        const char* testVals;
        int cancelInterval;
        int64_t dueAfter;
    };
    // The third number is an interval in minutes. With 5, both the cancel interval and AddReminder
    // use it. With 5000, the cancel interval stays at 20160, yet AddReminder still shortens the
    // due time to 300000 seconds. A text without a third number changes nothing.
    const Case cases[] = {
        {"", 20160, 20160 * 60},
        {"0 0 5", 5, 5 * 60},
        {"0 0 5000", 20160, 5000 * 60},
        {"1", 20160, 20160 * 60},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ReminderKeeper::WriteTestVals(c.testVals));
        // Emptying the table before the keeper is made ensures that record 0 belongs to this row.
        ASSERT_TRUE(ReminderKeeper::WriteStoredRecords({}));
        ReminderKeeper keeper;
        EXPECT_EQ(keeper.CancelIntervalMinutes(), c.cancelInterval) << c.testVals;
        ASSERT_TRUE(keeper.AddReminder("PVNX", "", "", keeper.CancelIntervalMinutes(), "", "", kJuly16));
        EXPECT_EQ(keeper.At(0).Due() - kJuly16, c.dueAfter) << c.testVals;
    }
}

TEST_F(RemindersTest, VoidRecordsGoAtTheNextSave)
{
    ReminderKeeper keeper;
    ASSERT_TRUE(keeper.AddReminder("AAAA", "", "", 10, "", "", kJuly16));
    ASSERT_TRUE(keeper.AddReminder("BBBB", "", "", 10, "", "", kJuly16));
    // SetVoid only marks the record. Save leaves it out of the stored value, and Load then reads
    // that value back, so the count reflects what was stored.
    keeper.MutableAt(0).SetVoid();
    ASSERT_TRUE(keeper.Save());
    keeper.Load();
    ASSERT_EQ(keeper.Count(), 1u);
    EXPECT_EQ(keeper.At(0).ProductCode(), "BBBB");
}

TEST_F(RemindersTest, AFullTableLosesItsOldestRecordToANewProduct)
{
    ReminderKeeper keeper;
    // The table holds 20 records. P000 has the earliest time and stands first, so adding a 21st
    // product drops it, moves P001 to the front and puts NEWP at the end.
    for (int i = 0; i < 20; ++i) {
        char code[5];
        std::snprintf(code, sizeof code, "P%03d", i);
        ASSERT_TRUE(keeper.AddReminder(code, "", "", 10, "", "", kJuly16 + i));
    }
    ASSERT_TRUE(keeper.AddReminder("NEWP", "", "", 10, "", "", kJuly16 + 100));
    ASSERT_EQ(keeper.Count(), 20u);
    EXPECT_EQ(keeper.At(0).ProductCode(), "P001");
    EXPECT_EQ(keeper.At(19).ProductCode(), "NEWP");
    EXPECT_EQ(Stored().size(), 20 * kReminderRecordSize);
}

TEST_F(RemindersTest, InstallerWritesTheSchedulersAutostartEntry)
{
    const std::string folder = PathOf("my apps$");
    WriteFileBytes(folder + "/KestraneScheduler", "");
    NameScheduler(folder + "/KestraneScheduler");
    Installer installer("PROGRAM", "SCHEDULER");
    installer.SetSpecialFolder(SpecialFolder::Startup, kSchedulerEntryName);
    EXPECT_EQ(installer.Path(), (dir / "config/autostart/kestrane-scheduler.desktop").string());
    ASSERT_EQ(installer.Install(), Installer::kInstalled);
    std::string entry = ReadBytes("config/autostart/kestrane-scheduler.desktop");
    EXPECT_NE(entry.find("[Desktop Entry]\n"), std::string::npos);
    // The dollar sign gets a backslash from the quoting, and the string value doubles that
    // backslash, so the entry holds two backslashes before it.
    EXPECT_NE(entry.find("Exec=\"" + PathOf("my apps") + "\\\\$/KestraneScheduler\"\n"), std::string::npos) << entry;

    EXPECT_EQ(Installer("PROGRAM", "NOTHING").Install(), Installer::kNothingToInstall);
    // The resource name is right, but without a special folder there is no target path, so nothing
    // is installed.
    Installer noPath("PROGRAM", "SCHEDULER");
    EXPECT_EQ(noPath.Install(), Installer::kNothingToInstall);
}

// A backslash of the path gave three backslashes on the Exec line where the quoting and
// the string value need four.
TEST(AutostartEntryTest, ExecArgumentIsQuotedAndEscapedTwice)
{
    // A character that needs quoting gets one backslash, which is then doubled: $ becomes two
    // backslashes and $. A percent sign is doubled instead, because it would otherwise begin a
    // field code on an Exec line.
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/plain/KS", "\"/opt/plain/KS\""},
        {"/opt/a\\b/KS", "\"/opt/a\\\\\\\\b/KS\""},
        {"/opt/100%/KS", "\"/opt/100%%/KS\""},
        {"/opt/$x`y\"z/KS", "\"/opt/\\\\$x\\\\`y\\\\\"z/KS\""},
    };
    for (auto [path, exec] : cases) {
        const std::string entry = InstallerResources::SchedulerAutostartEntry(path);
        EXPECT_NE(entry.find(std::string("\nExec=") + exec + "\n"), std::string::npos) << path << "\n" << entry;
    }
}

// The entry named a scheduler that was never copied beside the program, and the status
// said a reminder was set.
TEST_F(RemindersTest, NoSchedulerMeansNoEntryAndNoReminderStatus)
{
    NameScheduler(PathOf("bin/NoSuchScheduler"));
    Installer installer("PROGRAM", "SCHEDULER");
    installer.SetSpecialFolder(SpecialFolder::Startup, kSchedulerEntryName);
    EXPECT_EQ(installer.Install(), Installer::kNothingToInstall);
    EXPECT_FALSE(std::filesystem::exists(dir / "config/autostart/kestrane-scheduler.desktop"));

    CancelRegMgr::Setup setup;
    setup.productCode = "PVNX";
    setup.programPath = "/opt/DWEN";
    CancelRegMgr dialog(setup);
    dialog.OnButton(CancelRegMgr::kIdRemindLater, kJuly16);
    // The button was pressed, but with no scheduler to start, the status stays empty and the owner
    // is told once.
    EXPECT_EQ(ReadRegStatus(FieldCode("PVNX")), "");
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(RemindersTest, CancelDialogButtons)
{
    struct Case {
        int button;
        int endsWith;
        int result;
        const char* status;
    };
    // The returned id and GetResult are separate answers. Cancel ends the dialog with the OK id
    // and means go on with registering, while Never and Remind Later both end it with the Cancel
    // id and differ in their result and status letter.
    const Case cases[] = {
        {CancelRegMgr::kIdOk, CancelRegMgr::kIdOk, 0, ""},
        {CancelRegMgr::kIdCancel, CancelRegMgr::kIdOk, CancelRegMgr::kGoOn, ""},
        {CancelRegMgr::kIdNever, CancelRegMgr::kIdCancel, CancelRegMgr::kNever, "N 9907161430"},
        {CancelRegMgr::kIdRemindLater, CancelRegMgr::kIdCancel, CancelRegMgr::kLater, "L 9907161430"},
    };
    for (const Case& c : cases) {
        // Each row starts without a status, so an empty text proves that the button wrote none.
        platform::DeleteSetting(platform::SettingsRoot::User, "Software\\Tovarin\\Kestranex\\RegStatus", "PVNX");
        CancelRegMgr::Setup setup;
        setup.productCode = "PVNX";
        setup.programPath = "/opt/DWEN";
        CancelRegMgr dialog(setup);
        EXPECT_EQ(dialog.OnButton(c.button, kJuly16), c.endsWith) << c.button;
        EXPECT_EQ(dialog.GetResult(), c.result) << c.button;
        EXPECT_EQ(ReadRegStatus(FieldCode("PVNX")), c.status) << c.button;
    }
    CancelRegMgr::Setup attempted;
    attempted.productCode = "PVNX";
    // The override letter replaces the button's own: Never would write N, but T is stored with the
    // time of this press.
    attempted.overrideLetter = 'T';
    CancelRegMgr(attempted).OnButton(CancelRegMgr::kIdNever, kJuly16);
    EXPECT_EQ(ReadRegStatus(FieldCode("PVNX")), "T 9907161430") << "a send attempted earlier keeps its letter";
    attempted.options = true;
    EXPECT_TRUE(CancelRegMgr(attempted).HidesOptionsButton());
}

TEST_F(RemindersTest, RemindLaterWithoutAnAutostartEntryTellsTheOwnerAndWritesNoL)
{
    // The entry could not be written, yet status L was written and no reminder ever came.
    WriteBytes("config/autostart", "a file where the folder should be");
    CancelRegMgr::Setup setup;
    setup.productCode = "PVNX";
    setup.programPath = "/opt/DWEN";
    CancelRegMgr dialog(setup);
    EXPECT_FALSE(dialog.OnRemindLater(kJuly16));
    EXPECT_EQ(ReadRegStatus(FieldCode("PVNX")), "");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("no reminder will appear"), std::string::npos);

    std::filesystem::remove(dir / "config/autostart");
    // Once the file is gone the same dialog object succeeds, so the earlier failure leaves nothing
    // behind that blocks a retry.
    EXPECT_TRUE(dialog.OnRemindLater(kJuly16));
    EXPECT_EQ(ReadRegStatus(FieldCode("PVNX")), "L 9907161430");
    EXPECT_EQ(ReminderKeeper().Count(), 1u);
}

} // namespace

namespace {

// Presses one preset button in place of a user. The press goes to the real dialog object, so
// statuses and reminder records are really written, while the removal of the program is only
// counted.
class PressingRunner : public CancelDialogRunner {
public:
    int Run(int templateId, CancelRegMgr& dialog) override
    {
        templates.push_back(templateId);
        return dialog.OnButton(button, kJuly16);
    }
    void RemoveProgramAfterNever() override { ++removals; }
    int button = CancelRegMgr::kIdOk;
    std::vector<int> templates;
    int removals = 0;
};

// "Never Register" removes the program only when the script's clean-up says N.
TEST_F(RemindersTest, NeverRemovesTheProgramOnlyWithCleanupN)
{
    struct Case {
        int cleanupMask;
        int button;
        int removals;
    };
    // The mask is tested by its bit of value 2: masks 2 and 3 remove the program, while 0, 1 and 4
    // do not. Even with that bit set, Remind Later and OK remove nothing.
    const Case cases[] = {
        {2, CancelRegMgr::kIdNever, 1},       {3, CancelRegMgr::kIdNever, 1}, {0, CancelRegMgr::kIdNever, 0},
        {1, CancelRegMgr::kIdNever, 0},       {4, CancelRegMgr::kIdNever, 0}, {2, CancelRegMgr::kIdRemindLater, 0},
        {2, CancelRegMgr::kIdOk, 0},
    };
    for (const Case& c : cases) {
        CancelRequest request;
        request.productCode = "PVNX";
        request.programPath = "/opt/DWEN";
        request.cleanupMask = c.cleanupMask;
        PressingRunner runner;
        runner.button = c.button;
        CancelOrRemind(request, runner);
        EXPECT_EQ(runner.removals, c.removals) << c.cleanupMask << " " << c.button;
    }
}

TEST_F(RemindersTest, CancelOrRemindPicksTheDialogAndTheInterval)
{
    struct Case {
        int remindTemplate;
        int languageOffset;
        const char* testVals;
        int button;
        int expectedTemplate;
        bool quits;
        int64_t dueAfter;  // of the record written by "later", 0 for none
    };
    // With no template given, the dialog is 2100 plus the language offset, so an offset of 100
    // gives 2200. A given template such as 2102 is used as it is, and the offset is not added. The
    // call returns true for Never and Remind Later, false for OK and Cancel.
    const Case cases[] = {
        {0, 0, "", CancelRegMgr::kIdOk, 2100, false, 0},
        {0, 100, "", CancelRegMgr::kIdCancel, 2200, false, 0},
        {2102, 100, "", CancelRegMgr::kIdNever, 2102, true, 0},
        {0, 0, "0 0 5", CancelRegMgr::kIdRemindLater, 2100, true, 5 * 60},
        {0, 0, "0 0 5000", CancelRegMgr::kIdRemindLater, 2100, true, 5000 * 60},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ReminderKeeper::WriteTestVals(c.testVals));
        ASSERT_TRUE(ReminderKeeper::WriteStoredRecords({}));
        CancelRequest request;
        request.remindTemplate = c.remindTemplate;
        request.languageOffset = c.languageOffset;
        request.productCode = "PVNX";
        request.programPath = "/opt/DWEN";
        PressingRunner runner;
        runner.button = c.button;
        EXPECT_EQ(CancelOrRemind(request, runner), c.quits) << c.expectedTemplate;
        EXPECT_EQ(runner.templates, std::vector<int>{c.expectedTemplate});
        // The keeper is made only after the call, so it loads what CancelOrRemind stored. Remind
        // Later leaves one record, the other buttons none.
        ReminderKeeper keeper;
        ASSERT_EQ(keeper.Count(), c.dueAfter ? 1u : 0u);
        if (c.dueAfter)
            EXPECT_EQ(keeper.At(0).Due() - kJuly16, c.dueAfter);
    }
}

} // namespace
