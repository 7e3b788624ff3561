/*
 * Feeds registration scripts to PageScript and checks what they leave behind: the window tree, the
 * three field lists, the window's settings and the traces of refused statements. Most tests put a
 * WIND line in front of their own statements and use the fixture's Read, which leaves the reader
 * in script. Tests that need a system information source or a window factory build the reader
 * themselves, since both must be set before Parse. The later tests parse a second text into a
 * finished window with the restricted statement set, which must keep everything outside that set
 * unchanged.
 */
#include "WizardFixture.h"

#include "platform/Settings.h"
#include "registration/core/VkStringList.h"
#include "registration/dialogs/Pages.h"
#include "registration/sysinfo/VkSysInfo.h"
#include "registration/wizard/ProductPages.h"

#include <fstream>

namespace {

// Statements such as PAGE and SETFIELD are skipped until a window exists, so this line comes first
// in nearly every script here.
const char kWind[] = ">WIND HOLD 10 20 546 405 0x200 Product Registration\n";

// Compares the text with the golden file tests/registration/wizard/golden/<name>; with
// ZM_UPDATE_GOLDEN=1 it writes the file instead.
void ExpectGoldenText(const std::string& name, const std::string& text)
{
    const char* source = std::getenv("ZM_TEST_SOURCE_DIR");
    // The ASSERT macros leave the function with a plain return, so this helper has to return void.
    // The caller carries on after a failure here.
    ASSERT_NE(source, nullptr);
    std::filesystem::path path = std::filesystem::path(source) / "registration/wizard/golden" / name;
    // Only the exact value "1" writes the file. The comparison below then reads back the bytes
    // just written.
    const char* update = std::getenv("ZM_UPDATE_GOLDEN");
    if (update && std::string(update) == "1")
        WriteFileBytes(path, text);
    EXPECT_EQ(text, ReadFileBytes(path)) << "golden " << path << " (ZM_UPDATE_GOLDEN=1 writes it)";
}

using PageScriptTest = WizardTest;

TEST_F(PageScriptTest, ScriptBuildsTheWindowTreeOfTheGoldenDump)
{
    // Besides the controls, the script holds things that must leave no window: text before the
    // first statement, words after ENDGROUP, a combo whose list does not exist and a page after
    // END. DEFAULTFLAG acts on the controls that follow it, so it is set to 0 again after EMAL.
    Read(std::string("A comment before anything.\n") + kWind +
         ">LIST Months\nJanuary\nFebruary\n>LIST Colours\n-- Choose --\nRed\nGreen\n"
         ">FONT Big Arial 12 L\n"
         ">PAGE AGEP 0 0 546 360 1 How old are you?\n"
         ">CAPTION -CAP 10 10 200 20 Your age \\x41\n"
         ">EDIT -AGG +0 +28 +0 +0 _\n"
         ">DEFAULTFLAG 0x200\n"
         ">EDIT EMAL 10 80 200 18 someone@example.com\n"
         ">DEFAULTFLAG 0\n"
         ">GROUP ;MTH 10 110 200 60 5 1 rest\n"
         ">RADIOBUTTON ;FMR 5 5 100 18 1 0 0 Fax\n"
         ">RADIOBUTTON ;BRR 0 +24 +0 +0 2 0 0 Mail\n"
         ">ENDGROUP words after it\n"
         ">PUSHBUTTON -NXT 400 330 80 24 1 2013 8 Next\n"
         ">RULE NXTC -AGG 2 1\n"
         ">PAGE _PER 0 0 546 360 2 _no title\n"
         ">COMBO Colours COLR 10 10 150 100 3 0 0 Colour\n"
         ">COMBO Missing NONE 10 40 150 100 3 0 0 never made\n"
         ">DATEFIELD Months Months BDAY 10 70 200 20 4 0\n"
         ">END\n>PAGE LOST 0 0 1 1 0 after the end\n");
    // Two pages, not three: LOST stands after END. The first page is the current one although
    // another was read after it.
    EXPECT_EQ(Window().PageCount(), 2);
    EXPECT_EQ(Window().CurrentIndex(), 0);
    ExpectGoldenText("basic_tree.txt", Dump());
}

TEST_F(PageScriptTest, SecondWindIsIgnored)
{
    // The two WIND lines differ in code, text and size, so a width of 546 instead of 100 shows
    // that the second changed nothing.
    Read(std::string(kWind) + ">WIND OTHR 0 0 100 100 0x20000 Other\n>PAGE PAG1 0 0 10 10 0 _\n");
    EXPECT_EQ(Window().GetText(), "Product Registration");
    EXPECT_EQ(Window().GetCode(), FieldCode("HOLD"));
    EXPECT_TRUE(Window().IsVisible());
    EXPECT_EQ(Window().GetRect().Width(), 546);
}

TEST_F(PageScriptTest, IncludeReadsAFileBesideTheProgramAndSkipsAMissingOne)
{
    // END inside an included file ends that file only: NOPE is never set, but the including script
    // goes on to set AFTR.
    WriteFileBytes(dir / "extra.txt", ">SETFIELD XTRA from the include\n>PAGE INCL 0 0 10 10 0 _\n>END\n"
                                      ">SETFIELD NOPE never\n");
    Read(std::string(kWind) + ">INCLUDE missing.txt\n>INCLUDE extra.txt\n>SETFIELD AFTR after\n");
    EXPECT_EQ(DumpFields(Window().Fields()), "XTRA=from the include;AFTR=after;");
    ASSERT_EQ(Window().PageCount(), 1);
    EXPECT_EQ(Window().Page(0)->GetCode(), FieldCode("INCL"));
    EXPECT_EQ(Window().CurrentIndex(), 0);
    // The missing file is passed over silently; it leaves no trace, unlike a refused path.
    EXPECT_TRUE(script->Traces().empty());
}

// A script that included itself recursed until the stack ran out (exit 139), and ".."
// reached files above the program's folder.
TEST_F(PageScriptTest, SelfIncludeStopsAtTheDepthLimitAndPathsAreRefused)
{
    // The file includes itself once per level, so only the innermost attempt is refused and there
    // is a single trace for it. Setting SELF again at each level still leaves one entry.
    WriteFileBytes(dir / "self.txt", ">SETFIELD SELF x\n>INCLUDE self.txt\n");
    WriteFileBytes(dir / "sub/inner.txt", ">SETFIELD UPPR up\n");
    // Both paths lead to files that exist, the first even to the one just included. They are
    // refused for the folder in the name, not because nothing is found.
    Read(std::string(kWind) + ">INCLUDE self.txt\n>INCLUDE ../" + dir.filename().string() +
         "/self.txt\n>INCLUDE sub/inner.txt\n>SETFIELD AFTR after\n");
    EXPECT_EQ(DumpFields(Window().Fields()), "SELF=x;AFTR=after;");
    EXPECT_EQ(script->Traces(), (std::vector<std::string>{"INCLUDE nested too deeply: self.txt",
                                                          "INCLUDE of a file not beside the program refused: ../" +
                                                              dir.filename().string() + "/self.txt",
                                                          "INCLUDE of a file not beside the program refused: sub/inner.txt"}));
}

// A stray ENDGROUP closed the page, and every later control went onto the window over
// every page.
TEST_F(PageScriptTest, StrayEndGroupIsRefusedAndThePageStaysOpen)
{
    // One ENDGROUP comes before any group is open and one after GRP1 has been closed. The edit
    // after each of them must still have the page as its parent, not the window or the group.
    Read(std::string(kWind) + ">PAGE PAG1 0 0 10 10 0 _\n>ENDGROUP\n>EDIT FNAM 1 1 10 10 _\n"
                              ">GROUP GRP1 1 20 10 10 1 0 g\n>ENDGROUP\n>ENDGROUP\n>EDIT LNAM 1 40 10 10 _\n");
    for (const char* code : {"FNAM", "LNAM"}) {
        VkWind* edit = Window().FindByCode(FieldCode(code));
        ASSERT_NE(edit, nullptr) << code;
        EXPECT_EQ(edit->Parent(), Window().Page(0)) << code;
    }
}

TEST_F(PageScriptTest, PagesBetweenSkipAndEndSkipAreNeverMade)
{
    // Statements between SKIP and ENDSKIP are passed over whatever they are, SETFIELD as well as
    // PAGE. With no page made, the current index is -1.
    Read(std::string(kWind) + ">SKIP\n>PAGE SKP1 0 0 10 10 0 _\n>END\n>SETFIELD SKPD x\n>ENDSKIP words\n");
    EXPECT_EQ(Window().PageCount(), 0);
    EXPECT_EQ(Window().CurrentIndex(), -1);
    EXPECT_EQ(Window().Fields().Count(), 0u);

    // A skipped page takes no index either: TWO_ directly follows ONE_ and becomes page 1.
    Read(std::string(kWind) + ">PAGE ONE_ 0 0 10 10 0 _\n>SKIP\n>PAGE SKP1 0 0 10 10 0 _\n>ENDSKIP\n"
                              ">PAGE TWO_ 0 0 10 10 0 _\n");
    ASSERT_EQ(Window().PageCount(), 2);
    EXPECT_EQ(Window().Page(1)->GetCode(), FieldCode("TWO_"));
}

TEST_F(PageScriptTest, RelativeRectangleFollowsThePreviousControl)
{
    // The four numbers are left, top, width and height, and a plus sign adds to the same number of
    // the previous control: 143 + 0, 73 + 28 = 101, 150 + 0 and 18 + 0.
    Read(std::string(kWind) + ">PAGE PAG1 0 0 546 360 0 _\n>EDIT FNAM 143 73 150 18 _\n>EDIT LNAM +0 +28 +0 +0 _\n");
    VkWind* last = Window().FindByCode(FieldCode("LNAM"));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetRect().left, 143);
    EXPECT_EQ(last->GetRect().top, 101);
    EXPECT_EQ(last->GetRect().Width(), 150);
    EXPECT_EQ(last->GetRect().Height(), 18);
}

TEST_F(PageScriptTest, DoListSubsFillsHeaderValuesIntoTheFirstPlaceOfEachItem)
{
    // The items cover the different outcomes. Only the first <PROD> of an item is replaced, <PRO>
    // is no four-letter code and stays as it is, and <ABSN> has the right form but no header
    // value, so it becomes empty. The value goes in as it stands, with its inner space but without
    // the outer ones. A DOLISTSUBS for an unknown list does nothing.
    Read(std::string(kWind) + ">SETHEADER PROD  Maths Game  \n>LIST thankyouURLs\nhttp://x/?p=<PROD>&q=<PROD>\n"
                              "no place\nbad <PRO> place\nabsent <ABSN>!\n>DOLISTSUBS thankyouURLs\n"
                              ">DOLISTSUBS NoSuchList\n");
    VkStringList* list = script->FindList("thankyouURLs");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 4);
    EXPECT_EQ(*list->At(0), "http://x/?p=Maths Game&q=<PROD>");
    EXPECT_EQ(*list->At(1), "no place");
    EXPECT_EQ(*list->At(2), "bad <PRO> place");
    EXPECT_EQ(*list->At(3), "absent !");
    // List names are matched with regard to case.
    EXPECT_EQ(script->FindList("thankyouurls"), nullptr);
}

TEST_F(PageScriptTest, SetStatementsTrimAndTakeUnderscoreAsEmpty)
{
    // A lone underscore, with or without blanks around it, counts as empty just like a blank
    // value, and none of these shows up in the dump. Setting FNAM a second time replaces "Ann" but
    // keeps its place at the front.
    Read(std::string(kWind) + ">SETFIELD FNAM   Ann  \n>SETFIELD EMPT _\n>SETFIELD BLNK   \n>SETFIELD UNDS  _  \n"
                              ">SETHEADER MFGR Maker\n>SETINITIALVALUE CITY Oslo\n>SETFIELD FNAM Bea\n"
                              ">SETFIELD CR__ 9\rATS0=1\n");
    // A CR inside a line ends the value: no value carries one.
    EXPECT_EQ(DumpFields(Window().Fields()), "FNAM=Bea;CR__=9;");
    EXPECT_EQ(DumpFields(Window().HeaderFields()), "MFGR=Maker;");
    EXPECT_EQ(DumpFields(Window().InitialValues()), "CITY=Oslo;");
}

TEST_F(PageScriptTest, GetRegistryReadsTheSettingsStore)
{
    using platform::SettingsRoot;
    // The same key and name hold different values under the two roots, so the value that arrives
    // tells which root was read.
    ASSERT_EQ(platform::WriteSettingString(SettingsRoot::User, "Software\\Maker\\Game", "Serial", "U-123"),
              platform::SettingsResult::Ok);
    ASSERT_EQ(platform::WriteSettingString(SettingsRoot::Machine, "Software\\Maker\\Game", "Serial", "M-456"),
              platform::SettingsResult::Ok);
    ASSERT_EQ(platform::WriteSettingString(SettingsRoot::User, "Software\\Maker\\Game", "Empty", ""),
              platform::SettingsResult::Ok);
    // The part after the last backslash is the name of the value, the rest is the key. The third
    // word picks the target: HDR the header fields, U the ordinary ones. An unknown root, a
    // missing value and an empty value each set nothing.
    Read(std::string(kWind) + ">GETREGISTRY USER U HDR 0 Software\\Maker\\Game\\Serial\n"
                              ">GETREGISTRY MACH LOCAL U 0 Software\\Maker\\Game\\Serial\n"
                              ">GETREGISTRY NONE X U 0 Software\\Maker\\Game\\Serial\n"
                              ">GETREGISTRY MISS U U 0 Software\\Maker\\Game\\Missing\n"
                              ">GETREGISTRY EMPT U U 0 Software\\Maker\\Game\\Empty\n");
    EXPECT_EQ(DumpFields(Window().HeaderFields()), "USER=U-123;");
    EXPECT_EQ(DumpFields(Window().Fields()), "MACH=M-456;");
}

struct FakeSystemInfo : SystemInfoSource {
    std::string SystemInfo(int item, int32_t argument) override
    {
        return "item " + std::to_string(item) + " arg " + std::to_string(argument);
    }
    // The 300 dots make the answer longer than the reader accepts, so the cut can be seen.
    std::string SysParameter(const std::string& name) override { return name + std::string(300, '.'); }
};

TEST_F(PageScriptTest, SystemInfoAndSysParameterGoThroughTheInterface)
{
    // Of the three SYSTEMINFO codes only HDSZ is known to the reader and mapped to an item, number
    // 10; the other two set nothing. SYSPARAMETER writes to the initial values, not to the fields.
    const std::string text = std::string(kWind) + ">SYSTEMINFO HDSZ 3\n>SYSTEMINFO ???? 1\n>SYSTEMINFO ABCD 1\n"
                                                  ">SYSPARAMETER MEMORY MEMO\n>REGSUCCESSPAGE THNK\n>SETFIELD NEXT n\n";
    Read(text);
    // Without a source the statements still answer, with "Unknown".
    EXPECT_EQ(DumpFields(Window().Fields()), "HDSZ=Unknown;NEXT=n;");
    EXPECT_EQ(Window().SuccessPage(), FieldCode("THNK"));
    EXPECT_EQ(DumpFields(Window().InitialValues()), "MEMO=Unknown;");

    FakeSystemInfo info;
    // The reader is built by hand because SetSystemInfo must come before Parse: the statements are
    // answered while they are read.
    script = std::make_unique<PageScript>(std::make_unique<std::istringstream>(text), "", "EN");
    script->SetSystemInfo(&info);
    script->Parse();
    EXPECT_EQ(DumpFields(Window().Fields()), "HDSZ=item 10 arg 3;NEXT=n;");
    // The answer has 6 + 300 characters and is cut to 199, which leaves "MEMORY" and 193 dots.
    EXPECT_EQ(std::string(Window().InitialValues().GetValue(FieldCode("MEMO")).View()),
              "MEMORY" + std::string(193, '.'));
}

// The system information part's readings reach the fields through the reader.
struct FixedReadings : SystemReadings {
    void ScreenSize(int& width, int& height) override { width = 800, height = 600; }
    int ProcessorType() override { return 586; }
    bool HasDefaultPrinter() override { return true; }
    bool CanOpenLine() override { return false; }
    std::string OperatingSystem() override { return "Linux 6.1.0"; }
    std::string ServicePack() override { return "Debian"; }
    bool Drive(uint64_t& total, uint64_t& free) override
    {
        // 1500000 KB lies in the middle of the class "1GB to 2GB", so HDSZ has a known answer to
        // carry.
        total = 1500000, free = 1;
        return true;
    }
    int ModemLineCount() override { return 0; }
    bool ModemCapabilities(bool& data, long& rate) override
    {
        data = false, rate = 0;
        return false;
    }
    std::string ProcessorVendor() override { return "GenuineIntel"; }
    uint64_t MemoryBytes() override { return 67108864; }
    std::string DisplayDevice() override { return "vga"; }
    std::string SoundDevice() override { return "hda"; }
    bool NetworkConnection() override { return true; }
    int ProcessorMHz() override { return 300; }
};

TEST_F(PageScriptTest, SystemInformationPartAnswersThroughItsAdapter)
{
    FixedReadings readings;
    ReadingsSystemInfo info(readings);
    script = std::make_unique<PageScript>(
        std::make_unique<std::istringstream>(std::string(kWind) + ">SYSTEMINFO HDSZ 0\n>SYSPARAMETER SNDCARD SNDC\n"),
        "", "EN");
    script->SetSystemInfo(&info);
    script->Parse();
    // The expected texts come from the part itself, so a change of wording there does not break
    // this test. The check against "Unknown" at the end rules out that the reader answered as if
    // it had no source.
    std::string drive;
    VkSysInfo(readings).GetInfo(10, drive);
    EXPECT_EQ(std::string(Window().Fields().GetValue(FieldCode("HDSZ")).View()), drive);
    EXPECT_EQ(std::string(Window().InitialValues().GetValue(FieldCode("SNDC")).View()),
              ::SysParameter("SNDCARD", readings));
    EXPECT_NE(drive, "Unknown");
}

TEST_F(PageScriptTest, StatementsOutOfPlaceAreSkippedWithATrace)
{
    // Each skipped statement leaves one trace, in script order, and reading goes on: the window,
    // PAG1 and KEPT are still made.
    Read(">SETFIELD EARL early\n>PAGE EARL 0 0 1 1 0 _\n" + std::string(kWind) +
         ">EDIT LOST 1 1 10 10 lost\n>PAGE PAG1 0 0 10 10 0 _\n>EDIT KEPT 1 1 10 10 kept\n");
    EXPECT_EQ(Window().Fields().Count(), 0u);
    EXPECT_EQ(Window().PageCount(), 1);
    EXPECT_EQ(Window().FindByCode(FieldCode("LOST")), nullptr);
    EXPECT_NE(Window().FindByCode(FieldCode("KEPT")), nullptr);
    EXPECT_EQ(script->Traces(), (std::vector<std::string>{"SETFIELD before WIND skipped", "PAGE before WIND skipped",
                                                          "EDIT before any page skipped"}));
}

TEST_F(PageScriptTest, TwentyFirstPageIsRefused)
{
    std::string text = kWind;
    // Adding 100 and dropping the first digit gives two digits throughout, so the codes keep four
    // characters: 7 becomes "107", then "07" and P07_. The pages run from P00_ to P20_, one more
    // than the limit.
    for (int i = 0; i < 21; ++i)
        text += ">PAGE P" + std::to_string(100 + i).substr(1) + "_ 0 0 10 10 0 _\n>EDIT E" +
                std::to_string(100 + i).substr(1) + "_ 1 1 10 10 x\n";
    Read(text);
    EXPECT_EQ(Window().PageCount(), RegWind::kMaxPages);
    EXPECT_EQ(Window().FindByCode(FieldCode("P20_")), nullptr);
    EXPECT_NE(Window().FindByCode(FieldCode("E19_")), nullptr);
    // The control after the refused page went to no page.
    EXPECT_EQ(Window().FindByCode(FieldCode("E20_")), nullptr);
    ASSERT_FALSE(script->Traces().empty());
    // The refused page leaves its trace before the one for the edit that followed it and found no
    // page open.
    EXPECT_EQ(script->Traces().front(), "Page beyond the 20th refused");
}

// The window's settings from the script, each with the values that tell them apart.
TEST_F(PageScriptTest, SettingStatementsSetTheirWindowValues)
{
    // Each letter of APPCLEANUP sets its own bit, S 1, N 2 and R 4, so SN gives 1 + 2 = 3.
    struct Case {
        const char* statement;
        bool mailAllowed;
        int32_t remindId;
        uint32_t cleanup;
    };
    const Case cases[] = {
        {"", true, 0, 0},
        {">SETMAIL N\n", false, 0, 0},
        {">SETMAIL Y\n", true, 0, 0},
        {">REMINDID 2102\n", true, 2102, 0},
        {">APPCLEANUP S\n", true, 0, 1},
        {">APPCLEANUP N\n", true, 0, 2},
        {">APPCLEANUP R\n", true, 0, 4},
        {">APPCLEANUP SN\n", true, 0, 3},
    };
    for (const Case& c : cases) {
        // Every case reads a fresh window, so values the statement does not touch must show their
        // defaults: mail allowed, 0 and 0.
        Read(std::string(kWind) + c.statement);
        EXPECT_EQ(Window().MailAllowed(), c.mailAllowed) << c.statement;
        EXPECT_EQ(Window().RemindId(), c.remindId) << c.statement;
        EXPECT_EQ(Window().AppCleanup(), c.cleanup) << c.statement;
    }
}

TEST_F(PageScriptTest, LongWordsAreCutAtTheirLimit)
{
    // The value of 150 characters keeps its first 99. The overlong keyword must be consumed whole,
    // and the next '>' starts a statement even in the middle of a line.
    Read(std::string(kWind) + ">SETFIELD LONG " + std::string(150, 'v') + "\n>" + std::string(2000, 'K') +
         " >SETFIELD NEXT next\n");
    EXPECT_EQ(std::string(Window().Fields().GetValue(FieldCode("LONG")).View()), std::string(99, 'v'));
    EXPECT_EQ(std::string(Window().Fields().GetValue(FieldCode("NEXT")).View()), "next");
}

// Everything a refused statement could change.
std::string Snapshot(PageScript& script)
{
    RegWind& w = *script.Window();
    // The ordinary fields come first on purpose of the comparison in the next test: they start out
    // empty there, so one added field shows up as a prefix of the whole text.
    std::string text = DumpFields(w.Fields()) + "|" + DumpFields(w.InitialValues()) + "|" +
                       DumpFields(w.HeaderFields()) + "|" + w.GetText() + "|" + std::to_string(w.GetFlags()) +
                       "|" + w.FtpLocation() + "|" + std::to_string(w.RemindId()) + "|" +
                       std::to_string(w.DefaultCancelCommand()) + "|" + std::to_string(w.AppCleanup()) + "|" +
                       std::to_string(w.MailAllowed());
    // A list that does not exist adds only its separator, so creating "Extra" with entries or
    // changing an entry of "Urls" alters the text.
    for (const char* name : {"Urls", "Extra"}) {
        const VkStringList* list = script.FindList(name);
        text += "|";
        for (int i = 0; list && i < list->Count(); ++i)
            text += *list->At(i) + ",";
    }
    text += FindStringTable(FieldCode("CNST"), FieldCode("ENGL")) ? "|table" : "|none";
    auto* modem = script.CurrentModemPage();
    text += "|" + (modem ? modem->FirstPhone() : std::string("-"));
    auto* method = w.GetMethodPage();
    // 99 stands for no method page at all, which keeps that apart from a page with 0 addresses.
    text += "|" + std::to_string(method ? method->WebRegSites().size() : 99);
    return text;
}

TEST_F(PageScriptTest, RestrictedSetRefusesEachOutsideStatementAndChangesNothing)
{
    // The include file and the setting really exist, so if nothing arrives it is because the
    // statement was refused, not because there was nothing to read.
    WriteFileBytes(dir / "inc.txt", ">SETFIELD INCL included\n");
    ASSERT_EQ(platform::WriteSettingString(platform::SettingsRoot::User, "Soft", "Val", "secret"),
              platform::SettingsResult::Ok);
    // A refused LIST or STRINGTABLE must take its following lines with it: the line ">not a
    // statement" may not count as a second refusal. At the end of the table the code decides as
    // well as the keyword, since SETFIELD, SETINITIALVALUE and EDIT are accepted for other codes.
    const std::vector<std::string> refused = {
        ">GETREGISTRY REGV U U 0 Soft\\Val\n",
        ">INCLUDE inc.txt\n",
        ">SYSTEMINFO HDSZ 1\n",
        ">SYSPARAMETER MEMORY MEMO\n",
        ">SETHEADER PROD Other\n",
        ">GETCOMMANDLINEHEADERS\n",
        ">LIST Extra\n>not a statement\nentry\n",
        ">LIST Urls\nhttp://evil/<PROD>\n",
        ">DOLISTSUBS Urls\n",
        ">WEBREGSITE http://evil/\n",
        ">FTPREDIRECTLOC http://evil/\n",
        ">SETPHONES 111 222\n",
        ">STRINGTABLE CNST ENGL\n7 %s%s%n\n8 more\n",
        ">WIND EVIL 0 0 1 1 0x30000 Evil\n",
        ">SETMAIL N\n",
        ">REMINDID 2100\n",
        ">DEFAULTCANCELCMD 2999\n",
        ">APPCLEANUP SNR\n",
        // Pages, and the program's own fields and controls for them.
        ">PAGE EVIL 0 0 1 1 0 Evil\n",
        ">METHODPAGE EVL2 0 0 1 1 0 Evil\n",
        ">MODEMPAGE EVL3 0 0 1 1 0 Evil\n",
        ">SETFIELD _CAL 5551234\n",
        ">SETINITIALVALUE ;MTH ;FTP\n",
        ">SETFIELD CmDv /dev/ttyS9\n",
        ">EDIT dlpr 1 1 10 10 9\n",
        ">COMBO Urls _CAL 1 1 10 10 9 0 2 _\n",
    };
    // This gives GETCOMMANDLINEHEADERS a value that it could bring in, so its refusal can be told
    // from an empty list.
    FieldList commandLine;
    commandLine.SetCString(FieldCode("RgVr"), "X1");
    for (const std::string& statement : refused) {
        // Each pass starts afresh with something for the statements to damage: a list with a place
        // to fill, a header value for it, a web address and two phone numbers. The modem page is
        // the last one opened, so a control in the second text has a page to go to.
        Read(std::string(kWind) + ">LIST Urls\nhttp://x/<PROD>\n>SETHEADER PROD Game\n"
                                  ">METHODPAGE MTHP 0 0 10 10 0 _\n>WEBREGSITE http://a/\n"
                                  ">MODEMPAGE MDMP 0 0 10 10 0 _\n>SETPHONES 555 666\n"
                                  ">EDIT FNAM 1 1 10 10 x\n");
        script->SetHeaderFields(&commandLine);
        const std::string before = Snapshot(*script);
        // The count is taken after the first script, so only what the second text adds is
        // compared.
        const size_t traces = script->Traces().size();
        std::istringstream text(statement + ">SETFIELD AFTR after\n>CAPTION -NEW 1 1 10 10 New caption\n");
        // Parsing again with another stream adds to the same window; the reader does not start
        // over.
        script->Parse(&text, StatementSet::Restricted);
        std::string after = Snapshot(*script);
        // The fields open the snapshot and are empty before, so the single difference allowed is
        // AFTR in front. It also proves that reading went on after the refusal, as the caption
        // "-NEW" does for controls.
        EXPECT_EQ(after, "AFTR=after;" + before) << statement;
        EXPECT_EQ(script->Traces().size(), traces + 1) << statement;
        EXPECT_NE(Window().FindByCode(FieldCode("-NEW")), nullptr) << statement;
    }
}

TEST_F(PageScriptTest, RestrictedSetStillReadsControlAndValueStatements)
{
    Read(std::string(kWind) + ">PAGE PAG1 0 0 10 10 0 _\n");
    // DEFAULTFLAG stands after FNAM and before EMAL, so the flag is checked on EMAL. The
    // constraint is defined before SETCONSTRAINT ties it to the edit.
    std::istringstream text(">CONSTRAINT FNAM 1 0 25\n>EDIT FNAM 1 1 10 10 x\n>SETCONSTRAINT FNAM FNAM\n"
                            ">SETFIELD CITY Oslo\n>SETINITIALVALUE FNAM Ann\n>DEFAULTFLAG 0x200\n"
                            ">EDIT EMAL 1 1 10 10 _\n>RULE NXTC FNAM 1 0\n>REGSUCCESSPAGE THNK\n");
    script->Parse(&text, StatementSet::Restricted);
    EXPECT_TRUE(script->Traces().empty());
    VkWind* edit = Window().FindByCode(FieldCode("FNAM"));
    ASSERT_NE(edit, nullptr);
    EXPECT_NE(edit->GetConstraint(), nullptr);
    EXPECT_EQ(Window().FindByCode(FieldCode("EMAL"))->GetFlags() & kFlagNoPreset, kFlagNoPreset);
    EXPECT_EQ(DumpFields(Window().Fields()), "CITY=Oslo;");
    EXPECT_EQ(DumpFields(Window().InitialValues()), "FNAM=Ann;");
    EXPECT_EQ(Window().SuccessPage(), FieldCode("THNK"));
}

TEST_F(PageScriptTest, FactoryMakesTheWindow)
{
    // The inherited constructor adds nothing; the type exists so that dynamic_cast can tell a
    // window made by the factory from a plain RegWind.
    struct OwnWindow : RegWind {
        using RegWind::RegWind;
    };
    script = std::make_unique<PageScript>(std::make_unique<std::istringstream>(std::string(kWind)), "F", "EN");
    script->SetWindowFactory([](std::istream& in, PageScript& reader) { return std::make_unique<OwnWindow>(in, &reader); });
    script->Parse();
    EXPECT_NE(dynamic_cast<OwnWindow*>(script->Window()), nullptr);
    // The factory hands the reader on to the window, which must then name that same reader as its
    // script.
    EXPECT_EQ(script->Window()->Script(), script.get());
}

} // namespace
