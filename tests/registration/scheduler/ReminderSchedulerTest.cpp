/*
 * Drives a ReminderScheduler over stored reminder records, with a scripted view in place of the
 * dialog and a recorder in place of the program launcher. A test stores a record through
 * ReminderKeeper, calls RunOnce with a chosen time, then looks at the view, the recorder, the
 * stored records or the status setting. These objects meet only through storage, so the fixture
 * points the configuration folder into its temporary folder. The last test compares the built-in
 * reminder texts with the content's dialog layouts.
 */
#include "platform/Settings.h"
#include "registration/dialogs/DialogTemplate.h"
#include "registration/scheduler/ReminderScheduler.h"
#include "registration/status/RegStatus.h"
#include "registration/status/ReminderKeeper.h"
#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

namespace {

// In UTC this is the minute the status strings write as 9907161430; 14 days later reads
// 9907301430, the stamp expected after Never.
constexpr int64_t kMade = 932135405;
constexpr int64_t kDay = 24 * 3600;

class ScriptedView : public ReminderView {
public:
    ReminderChoice Ask(const ReminderTexts& texts) override
    {
        shown.push_back(texts);
        return choice;
    }
    ReminderChoice choice = ReminderChoice::RemindLater;
    std::vector<ReminderTexts> shown;
};

class RecordingStarter : public ProgramStarter {
public:
    // Joins program and arguments with single blanks, so an argument holding a blank looks like
    // two. The result is always true, so a failed start is not exercised.
    bool Start(const std::string& program, const std::vector<std::string>& arguments) override
    {
        std::string line = program;
        for (const std::string& a : arguments)
            line += " " + a;
        lines.push_back(line);
        return true;
    }
    std::vector<std::string> lines;
};

class ReminderSchedulerTest : public TempFolderTest {
protected:
    ReminderSchedulerTest() : TempFolderTest("zm-scheduler-") {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        // The expected status stamps are wall-clock minutes, so the zone is fixed; tzset makes the
        // C library take up the new TZ.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override
    {
        TempFolderTest::TearDown();
        tzset();
    }
    void Postpone(const char* product, const char* path, const char* language)
    {
        ReminderKeeper keeper;
        // 20160 minutes is 14 days, so the record falls due at kMade + 14 * kDay. A failed ASSERT
        // here leaves only Postpone; the calling test goes on.
        ASSERT_TRUE(keeper.AddReminder(product, "Zelbrin Math", path, 20160, language, "", kMade));
    }

    SavedEnvironment environment{"XDG_CONFIG_HOME", "TZ"};
    ScriptedView view;
    RecordingStarter starter;
    // Declared after view and starter because members are built in that order and the scheduler is
    // given both.
    ReminderScheduler scheduler{view, starter};
};

TEST_F(ReminderSchedulerTest, DueFrenchRecordShowsItsDialogAndRegisterNowStartsTheWizard)
{
    Postpone("PVNX", "/opt/kestrane/DWEN", "FR");
    EXPECT_EQ(scheduler.RunOnce(kMade + 13 * kDay), 0) << "not due yet";
    EXPECT_TRUE(view.shown.empty());

    view.choice = ReminderChoice::RegisterNow;
    EXPECT_EQ(scheduler.RunOnce(kMade + 14 * kDay), 1);
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.shown[0].dialogName, "REMIND_FR");
    EXPECT_EQ(view.shown[0].registerNow, "Enregistrer maintenant");
    EXPECT_EQ(view.shown[0].text, "Il est temps d'enregistrer Zelbrin Math.");
    EXPECT_EQ(starter.lines, std::vector<std::string>{"/opt/kestrane/DWEN /language=FR /FLAGS=R"});
    // The run at day 14 puts the record off by another 14 days even though the wizard was started.
    // A new keeper sees this, so it was stored.
    EXPECT_EQ(ReminderKeeper().At(0).Due(), kMade + 28 * kDay) << "comes again unless the owner registers";
}

TEST_F(ReminderSchedulerTest, ChoicesAndStatuses)
{
    struct Case {
        const char* name;
        ReminderChoice choice;
        const char* statusBefore;
        // Compared with the result of RunOnce: 1 for a record asked about, 0 for one voided
        // unasked.
        int shown;
        bool voided;
        const char* statusAfter;
    };
    const Case cases[] = {
        {"later moves the record on", ReminderChoice::RemindLater, "L 9907161430", 1, false, "L 9907161430"},
        {"never voids it and writes N", ReminderChoice::Never, "L 9907161430", 1, true, "N 9907301430"},
        {"registered meanwhile: voided unasked", ReminderChoice::RemindLater, "T 9907201200", 0, true,
         "T 9907201200"},
        {"registered by modem: voided unasked", ReminderChoice::RemindLater, "M 9907201200", 0, true,
         "M 9907201200"},
        {"declined meanwhile: voided unasked", ReminderChoice::RemindLater, "N 9907201200", 0, true,
         "N 9907201200"},
        {"failed send: asked again", ReminderChoice::RemindLater, "F 9907201200", 1, false, "F 9907201200"},
    };
    for (const Case& c : cases) {
        // A record left by the row before would upset Count and At(0).
        ReminderKeeper::WriteStoredRecords({});
        Postpone("PVNX", "", "");
        platform::WriteSettingString(platform::SettingsRoot::User, "Software\\Tovarin\\Kestranex\\RegStatus", "PVNX",
                                     c.statusBefore);
        // Assigns into the object the scheduler already has, which drops the recorded texts and
        // resets the choice.
        view = ScriptedView();
        view.choice = c.choice;
        EXPECT_EQ(scheduler.RunOnce(kMade + 14 * kDay), c.shown) << c.name;
        EXPECT_EQ(ReadRegStatus(FieldCode("PVNX")), c.statusAfter) << c.name;
        ReminderKeeper keeper;
        EXPECT_EQ(keeper.Count(), c.voided ? 0u : 1u) << c.name;
        if (!c.voided)
            EXPECT_EQ(keeper.At(0).Due(), kMade + 28 * kDay) << c.name;
    }
    EXPECT_TRUE(starter.lines.empty());
}

TEST_F(ReminderSchedulerTest, RecordWithoutAPathStartsTheInstalledWizard)
{
    // With an empty record path the program comes from this setting. The empty language stays
    // empty in both the argument and the dialog name.
    platform::WriteSettingString(platform::SettingsRoot::User, "Software\\Tovarin\\Kestranex", "ProgramPath",
                                 "/usr/lib/kestrane/DWEN");
    Postpone("PVNX", "", "");
    view.choice = ReminderChoice::RegisterNow;
    scheduler.RunOnce(kMade + 15 * kDay);
    EXPECT_EQ(starter.lines, std::vector<std::string>{"/usr/lib/kestrane/DWEN /language= /FLAGS=R"});
    EXPECT_EQ(view.shown.at(0).dialogName, "REMIND_");
}

TEST(ReminderTextsTest, FiveLanguages)
{
    // The content's REMIND_ layouts hold the same texts as the built-in ones.
    DialogLibrary library;
    const char* source = std::getenv("ZM_TEST_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(library.LoadFolder(std::string(source) + "/../content/Registration"));
    for (const char* language : {"", "FR", "DE", "IT", "ES"}) {
        const DialogTemplate* layout = library.Find(std::string("REMIND_") + language);
        ASSERT_NE(layout, nullptr) << language;
        // Passing %s as the product name leaves the placeholder in the built-in text, so it can
        // equal the layout's unfilled text.
        const ReminderTexts builtIn = RemindDialogTexts(language, "%s");
        EXPECT_EQ(layout->caption, builtIn.title) << language;
        ASSERT_NE(layout->Find(100), nullptr);
        EXPECT_EQ(layout->Find(100)->text, builtIn.text) << language;
        EXPECT_EQ(layout->Find(1)->text, builtIn.registerNow) << language;
        EXPECT_EQ(layout->Find(4)->text, builtIn.remindLater) << language;
        EXPECT_EQ(layout->Find(3)->text, builtIn.never) << language;
    }

    const std::pair<const char*, const char*> cases[] = {
        {"", "Register Now"},        {"FR", "Enregistrer maintenant"}, {"DE", "Jetzt registrieren"},
        {"IT", "Registra ora"},      {"ES", "Registrar ahora"},        {"XX", "Register Now"},
    };
    for (auto [language, button] : cases)
        EXPECT_EQ(RemindDialogTexts(language, "P").registerNow, button) << language;
    // Percent signs in a product name come out unchanged: the name is inserted as plain text and
    // not read as a format.
    EXPECT_EQ(RemindDialogTexts("", "%n%s").text, "It is time to register %n%s.");
}

} // namespace
