/*
 * Sends a registration from a small two-page script by fax form and by mail form, with a real PDF
 * print at the end of each. For each way the script is parsed into a RegWind, the owner's name and
 * the method are set as fields, and kCmdSend goes through WizardSending to the print view and its
 * job. The test then reads what the sending left behind: the PDF, the stored status, the page
 * shown and the registration file. The environment variables have to be set before any of this
 * runs, since they steer the output.
 */
#include "platform/UserFolders.h"
#include "registration/qt/QtFormPrint.h"
#include "registration/constraints/Constraint.h"
#include "registration/core/RegFile.h"
#include "registration/core/StringTable.h"
#include "registration/modem/Timer.h"
#include "registration/script/VkFont.h"
#include "registration/status/RegStatus.h"
#include "registration/wizard/PageScript.h"
#include "registration/wizard/RegWind.h"
#include "registration/wizard/WizardSending.h"
#include "support/SavedEnvironment.h"
#include "support/TempFolderTest.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <sstream>

namespace {

const char kScript[] = ">WIND HOLD 0 0 546 405 0 Registration\n"
                       ">SETHEADER MFGR QUOR\n>SETHEADER PROD PVNX\n>SETHEADER itcd A\n"
                       ">PAGE PAG0 0 0 546 360 0 Your data\n>EDIT FNAM 10 10 150 18 _\n"
                       ">PAGE THNK 0 0 546 360 0 Thank you\n";

// A new owner's registration sent by the two printed forms, each printed to a PDF file.
class QtPrintedRoadsTest : public TempFolderTest {
protected:
    QtPrintedRoadsTest() : TempFolderTest("zm-qtroads-") {}

    static void SetUpTestSuite()
    {
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so these
        // are static. A program can have just one application object; it is made if none is there
        // and stays for later suites.
        static int argc = 1;
        static char name[] = "tests_registration_qt";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    }
    void TearDown() override
    {
        // Calls still posted may need the window, so they run first. The script and its window go
        // next, before the constraints, texts and fonts their controls were built with.
        RunPostedCalls();
        script.reset();
        FreeConstraints();
        FreeStringTables();
        VkFontMgr::Instance().Reset();
        TempFolderTest::TearDown();
    }

    SavedEnvironment environment{"XDG_CONFIG_HOME", "XDG_DATA_HOME", "ZM_PRINT_TO_FILE"};
    std::unique_ptr<PageScript> script;
};

TEST_F(QtPrintedRoadsTest, FaxAndMailFormsPrintToPdf)
{
    struct Case {
        const char* method;
        const char* file;
    } cases[] = {{";FMR", "fax.pdf"}, {";BRR", "mail.pdf"}};
    for (const Case& c : cases) {
        // A fresh script in each round starts again on page 0 with empty fields, so nothing of the
        // fax round shows in the mail round.
        script = std::make_unique<PageScript>(std::make_unique<std::istringstream>(kScript), "", "EN");
        script->Parse();
        RegWind& window = *script->Window();
        window.FindByCode(FieldCode("FNAM"))->SetValue("Ada");
        // The script has no page for choosing the method, so the field is written directly; it has
        // to be there before the send command.
        window.Fields().SetCString(FieldCode(";MTH"), c.method);
        setenv("ZM_PRINT_TO_FILE", PathOf(c.file).c_str(), 1);
        CPrintMeView view;
        QtFormPrintJob job;
        view.SetPrintJob(&job);
        WizardSending sending;
        sending.SetPrintView(&view);
        window.SetActions(&sending);
        window.NotifyParent(nullptr, kCmdSend, 0);
        ASSERT_EQ(sending.LastResultLetter(), 'B') << c.method;
        EXPECT_GT(ReadBytes(c.file).size(), 1000u) << c.method;
        EXPECT_EQ(ReadRegStatus(FieldCode("PVNX")).substr(0, 2), "B ") << c.method;
        EXPECT_EQ(window.CurrentIndex(), 1) << "the last page is the success page";
        RegFile file(platform::RegistrationDataFolder() + "Kestrane.dat");
        file.Read();
        // FindOrAddSection makes a missing section, so finding one proves nothing; the value A
        // shows that the sending wrote the file.
        EXPECT_EQ(std::string(file.FindOrAddSection(FieldCode("QUOR"), FieldCode("PVNX")).GetValue(FieldCode("rgit")).View()),
                  "A")
            << c.method;
        // The window holds the address of this round's sending object, so it is dropped before the
        // locals end.
        script.reset();
    }
}

} // namespace
