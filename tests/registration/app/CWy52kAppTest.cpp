/*
 * Starts the registration application with a list of command line words and checks what comes out:
 * the window, its language, its field texts and the failure text. The fixture writes an English
 * and a French script into a content folder before each test and keeps a second folder as the
 * current one. Files that a test adds itself must be written before Start(), because the app looks
 * for its script during InitInstance.
 */
#include "../wizard/WizardFixture.h"

#include "registration/app/CWy52kApp.h"
#include "registration/wizard/DWENRegWind.h"


namespace {

// The page titles differ between the two scripts, so the window text alone shows which one was
// read.
const char kEnglish[] = ">WIND HOLD 0 0 546 405 0x200 Registration\n>GETCOMMANDLINEHEADERS\n"
                        ">PAGE PAG0 0 0 546 360 0 Welcome\n>CAPTION -CAP 10 10 200 20 English page\n";
const char kFrench[] = ">WIND HOLD 0 0 546 405 0x200 Enregistrement\n>PAGE PAG0 0 0 546 360 0 Bienvenue\n";

class CWy52kAppTest : public WizardTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WizardTest::SetUp());
        std::filesystem::create_directories(dir / "content");
        std::filesystem::create_directories(dir / "here");
        WriteFileBytes(dir / "content/PAGESEN.txt", kEnglish);
        WriteFileBytes(dir / "content/PAGESFR.txt", kFrench);
    }
    // Both folders are set before InitInstance, which reads the script. The app is handed back
    // even when InitInstance fails, so that a test can still ask for Failure(); the result itself
    // goes to made.
    std::unique_ptr<CWy52kApp> Start(const std::vector<std::string>& arguments, bool* made = nullptr)
    {
        auto app = std::make_unique<CWy52kApp>();
        app->SetPrepareFonts(false);
        app->SetContentFolder((dir / "content").string());
        app->SetCurrentFolder((dir / "here").string());
        const bool ok = app->InitInstance(arguments);
        if (made)
            *made = ok;
        return app;
    }
    std::string Caption(CWy52kApp& app) { return app.Window()->FindByCode(FieldCode("-CAP"))->GetText(); }
};

TEST_F(CWy52kAppTest, LanguageOfTheCommandLinePicksTheScriptAndTheDialogs)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* code;
        const char* title;  // the page title without its leading blank
        int32_t statusDialog;
    } cases[] = {
        {{}, "EN", "Welcome", 2011},
        {{"/language=FR"}, "FR", "Bienvenue", 2211},
        {{"/language="}, "EN", "Welcome", 2011},
        {{"/language=F"}, "EN", "Welcome", 2011},
    };
    // An empty or one-letter language falls back to EN. The dialog number moves by 200 for each
    // language index: FR has index 1, so 2011 becomes 2211.
    for (const Case& c : cases) {
        bool made = false;
        auto app = Start(c.arguments, &made);
        ASSERT_TRUE(made) << app->Failure();
        EXPECT_EQ(app->LanguageCode(), c.code);
        EXPECT_NE(dynamic_cast<DWENRegWind*>(app->Window()), nullptr);
        EXPECT_EQ(app->Window()->GetText(), c.title);
        EXPECT_EQ(app->Window()->Language().OffsetId(2011), c.statusDialog);
    }
}

TEST_F(CWy52kAppTest, CodeOutsideTheTableKeepsTheDialogsEnglish)
{
    // KL has a script but no place in the language table. The app therefore starts with that
    // script, while the index stays 0 and dialog 2100 keeps its number.
    WriteFileBytes(dir / "content/PAGESKL.txt", kEnglish);
    bool made = false;
    auto app = Start({"/language=KL"}, &made);
    ASSERT_TRUE(made);
    EXPECT_EQ(app->Window()->LanguageCode(), "KL");
    EXPECT_EQ(app->Window()->Language().GetIndex(), 0);
    EXPECT_EQ(app->Window()->Language().OffsetId(2100), 2100);
}

TEST_F(CWy52kAppTest, TestFileInTheCurrentFolderReplacesTheScript)
{
    // The -TST caption exists only in this file, so finding it proves that the file was read.
    WriteFileBytes(dir / "here/testEN.dat", std::string(kEnglish) + ">CAPTION -TST 10 40 200 20 From the test file\n");
    auto app = Start({});
    ASSERT_NE(app->Window(), nullptr);
    EXPECT_EQ(app->Window()->FindByCode(FieldCode("-CAP"))->GetText(), "English page");
    EXPECT_EQ(app->Window()->FindByCode(FieldCode("-TST"))->GetText(), "From the test file");
    // Only for its own language.
    auto french = Start({"/language=FR"});
    EXPECT_EQ(french->Window()->GetText(), "Bienvenue");
}

TEST_F(CWy52kAppTest, HeaderFieldsOfTheCommandLineReachTheWindow)
{
    // RgVr becomes a header field, PROD is taken without setting one, and AB=1 leaves the single
    // trace.
    auto app = Start({"RgVr=X1", "PROD=ABCD", "AB=1"});
    ASSERT_NE(app->Window(), nullptr);
    EXPECT_EQ(DumpFields(app->Window()->HeaderFields()), "RgVr=X1;");
    EXPECT_EQ(app->Traces().size(), 1u);
}

TEST_F(CWy52kAppTest, NoScriptOrNoWindowEndsWithAReason)
{
    // Starts as true, so that the false below must come from InitInstance.
    bool made = true;
    auto missing = Start({"/language=DE"}, &made);
    EXPECT_FALSE(made);
    EXPECT_EQ(missing->Window(), nullptr);
    EXPECT_NE(missing->Failure().find("DE"), std::string::npos);

    // This script is found but has no >WIND statement, so the start fails later and for another
    // reason than a missing script.
    WriteFileBytes(dir / "content/PAGESIT.txt", ">PAGE PAG0 0 0 10 10 0 _\n>SETFIELD NOPE x\n");
    auto windowless = Start({"/language=IT"}, &made);
    EXPECT_FALSE(made);
    EXPECT_NE(windowless->Failure().find("no window"), std::string::npos);
}

} // namespace
