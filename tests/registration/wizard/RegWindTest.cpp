/*
 * These tests drive a registration wizard window from script text and check page moves,
 * validation, collected fields, language switching, window flags and the data file. A test reads a
 * script through the fixture, types into controls found by their code, then calls ShowPage or
 * hands a command to NotifyParent. Leaving a page collects its controls into Fields() and showing
 * a page pushes values back, so several tests leave a page and return to see the effect. A forward
 * move off page 1 is refused while FNAM is empty. Tests that compare the data file on disk drop
 * the script first.
 */
#include "WizardFixture.h"

#include "../controls/FakeBackend.h"
#include "registration/controls/EditControls.h"
#include "registration/controls/ListControls.h"
#include "registration/core/RegFile.h"
#include "registration/dialogs/Pages.h"
#include "registration/wizard/ProductPages.h"

#include "platform/FileSystem.h"

#include <filesystem>
#include <fstream>

namespace {

// Five pages; page 1 has a required field, page 2 the method page.
const char kFivePages[] =
    ">WIND HOLD 0 0 546 405 0x200 Registration\n"
    ">CONSTRAINT FNAM 1 0 25\n"
    ">PAGE PAG0 0 0 546 360 0 Welcome\n>EDIT -AGG 10 10 50 18 _\n"
    ">PAGE PAG1 0 0 546 360 0 _\n>EDIT FNAM 10 10 150 18 _\n>SETCONSTRAINT FNAM FNAM\n"
    ">DEFAULTFLAG 0x200\n>EDIT KEEP 10 40 150 18 as made\n>DEFAULTFLAG 0\n>EDIT CITY 10 70 150 18 _\n"
    ">METHODPAGE MTHP 0 0 546 360 0 Method\n>CHECKBOX ASKD 10 10 100 18 1 0 2 Ask me\n"
    ">RULE NXTC ASKD 4 0\n"
    ">PAGE PAG3 0 0 546 360 0 _\n>EDIT PHON 10 10 150 18 _\n"
    ">PAGE PAG4 0 0 546 360 0 Last\n>COMBO Langs -Lng 10 10 100 100 5 0 0 Language\n";
// The order of the rows matters to the language test: English counts as 1, Deutsch as 2 and
// Klingon as 3, and the last word of a row is the language code.
const char kLanguages[] = ">LIST Langs\nLanguage\nEnglish EN\nDeutsch DE\nKlingon KL\n";

class RegWindTest : public WizardTest {
protected:
    // The languages come first, then the five pages, then extra, so lines in extra are read after
    // all the pages exist. Each call replaces the script, so take the window from the latest call
    // and not from an earlier reference.
    RegWind& Make(const std::string& extra = "")
    {
        Read(std::string(kLanguages) + kFivePages + extra);
        return Window();
    }
    // The ASSERT leaves only this helper, not the test that called it. A wrong code is reported
    // here and the test then runs on without the text.
    void Type(const char* code, const std::string& text)
    {
        VkWind* control = Window().FindByCode(FieldCode(code));
        ASSERT_NE(control, nullptr) << code;
        control->SetValue(text);
    }
};

// A damaged "Kestrane.dat" was left untouched, with nobody told.
TEST_F(RegWindTest, ADamagedDataFileIsToldOnce)
{
    const std::filesystem::path data = std::filesystem::path(platform::NativePath(RegFile().Path()));
    // An output stream does not create missing folders, so the path has to exist before the file
    // is opened.
    std::filesystem::create_directories(data.parent_path());
    // The version record, then a record whose length runs past the end.
    const std::string damaged("\x02\x00\x06\x00\x00\x01\x01\x00\x40\x00LNAMSmith", 19);
    // The length given with the string keeps its zero bytes; without it the text would end at the
    // first one. The stream is a temporary, so the file is flushed and closed before the script
    // reads it.
    std::ofstream(data, std::ios::binary) << damaged;
    // Window flags of 0 let the data file be read; with 0x200 it would be skipped and no message
    // could appear.
    Read(std::string(kLanguages) + ">WIND HOLD 0 0 546 405 0 Registration\n>PAGE PAG0 0 0 546 360 0 Welcome\n");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("The registration data file " + data.string() + " is damaged"), std::string::npos)
        << messages[0];
    // The data file is written when the script goes away, so the bytes are compared only after
    // that point.
    script.reset();
    EXPECT_EQ(ReadFileBytes(data), damaged) << "left as it is";
}

TEST_F(RegWindTest, PageMovesFollowTheirTable)
{
    RegWind& w = Make();
    // Page 1 requires FNAM. Without a name the rows that start beyond page 1 could not be reached
    // from it.
    Type("FNAM", "Ann");
    // Each row gives the page to start from, the command and the page expected. Moves past either
    // end stop at the end page: forward 2 from page 3 gives 4 and not 5, and back 5 from page 4
    // gives 0. The unknown command 1234 leaves the page alone.
    struct Case {
        int from;
        int32_t command;
        int expected;
    } cases[] = {
        {0, kCmdPrevious, 0}, {4, kCmdNext, 4},     {3, kCmdForward2, 4}, {0, kCmdNext, 1},
        {1, kCmdPrevious, 0}, {4, kCmdBack3, 1},    {0, kCmdForward4, 4}, {4, kCmdBack5, 0},
        {0, kCmdForward5, 4}, {2, kCmdBack2, 0},    {0, kCmdForward3, 3}, {4, kCmdBack4, 0},
        {3, kCmdPageButtonBack, 2}, {2, kCmdPageButtonNext, 3}, {1, 1234, 1},
    };
    for (const Case& c : cases) {
        // All rows share one window, so the start page is set again each time and the result does
        // not depend on the row before.
        w.ShowPage(c.from);
        ASSERT_EQ(w.CurrentIndex(), c.from);
        w.NotifyParent(nullptr, c.command, 0);
        EXPECT_EQ(w.CurrentIndex(), c.expected) << c.from << " " << c.command;
        EXPECT_TRUE(w.Page(c.expected)->IsVisible());
        // Exactly one page may be visible after a move.
        for (int i = 0; i < w.PageCount(); ++i)
            EXPECT_EQ(w.Page(i)->IsVisible(), i == c.expected);
    }
    // ShowPage returns the index it ended on, which is the nearest valid one for a request out of
    // range.
    EXPECT_EQ(w.ShowPage(-5), 0);
    EXPECT_EQ(w.ShowPage(99), 4);
}

TEST_F(RegWindTest, ForwardValidatesOnlyThePageLeftAndBackwardNever)
{
    RegWind& w = Make();
    FakeBackend backend;
    // The peers must exist before the refused move, because the backend can report a focused
    // control only for peers it has made.
    w.CreatePeers(backend);
    w.ShowPage(1);
    ASSERT_EQ(w.CurrentIndex(), 1);
    EXPECT_EQ(w.ShowPage(0), 0) << "backwards does not validate";
    w.ShowPage(1);
    Type("FNAM", "");
    // The return value is the page still showing, 1, because the empty required field stops the
    // move. One message is given and the focus goes to that field.
    EXPECT_EQ(w.ShowPage(3), 1);
    ASSERT_EQ(messages.size(), 1u);
    auto* field = static_cast<VkEdit*>(w.FindByCode(FieldCode("FNAM")));
    ASSERT_NE(backend.Focused(), nullptr);
    EXPECT_EQ(backend.Focused()->model, field);
    Type("FNAM", "Bob");
    // An end beyond the text is cut to its length, so 32767 becomes 3 for "Bob".
    field->FocusSelect(0, 32767);
    EXPECT_EQ(field->SelectionEnd(), 3);
    EXPECT_EQ(w.ShowPage(3), 3);
    EXPECT_EQ(std::string(w.Fields().GetValue(FieldCode("FNAM")).View()), "Bob");
    // A collected value goes into both lists.
    EXPECT_EQ(std::string(w.InitialValues().GetValue(FieldCode("FNAM")).View()), "Bob");
    EXPECT_EQ(w.Fields().Find(FieldCode("-AGG")), nullptr) << "controls only are never collected";
}

// KEEP is made under default flag 0x200 and CITY under 0, so of two fields with presets only CITY
// takes its preset on the first showing.
TEST_F(RegWindTest, NoPresetFieldKeepsItsTextOnTheFirstShowingOnly)
{
    RegWind& w = Make(">SETINITIALVALUE KEEP preset\n>SETINITIALVALUE CITY Oslo\n>SETINITIALVALUE -AGG 12\n");
    w.ShowPage(1);
    EXPECT_EQ(w.FindByCode(FieldCode("KEEP"))->GetValue(), "as made");
    EXPECT_EQ(w.FindByCode(FieldCode("CITY"))->GetValue(), "Oslo");
    EXPECT_EQ(w.FindByCode(FieldCode("-AGG"))->GetValue(), "") << "codes with '-' are not pushed";
    Type("FNAM", "Ann");
    Type("KEEP", "typed");
    w.ShowPage(0);
    // This changes the control while its page is hidden. The value collected on leaving, "typed",
    // overwrites it when the page is shown again, since the flag protects only the first showing.
    Type("KEEP", "changed behind");
    w.ShowPage(1);
    EXPECT_EQ(w.FindByCode(FieldCode("KEEP"))->GetValue(), "typed");
}

// Flag 0x8000 keeps a control's own text on the first showing, as 0x200 does; members of
// a group collected as one field (0x100) are neither preset nor collected themselves:
// the date field's buttons were sent to the service as fields of their own.
TEST_F(RegWindTest, FirstShowingFlagsAndOneFieldGroupsKeepTheirMembersOut)
{
    Read(">LIST Months\nMonth\nJanuary\n>LIST Years\nYear\n1999\n"
         ">WIND HOLD 0 0 546 405 0x200 Registration\n"
         ">SETINITIALVALUE KEP8 preset\n>SETINITIALVALUE INNR preset\n>SETINITIALVALUE abcd 1\n"
         ">PAGE PAG0 0 0 546 360 0 _\n"
         ">PAGE PAG1 0 0 546 360 0 _\n>DEFAULTFLAG 0x8000\n>EDIT KEP8 10 10 150 18 as made\n>DEFAULTFLAG 0\n"
         ">BASICGROUP ONEF 10 40 200 60 5 0x100 one\n>EDIT INNR 0 0 100 18 inner made\n>ENDGROUP\n"
         ">DATEFIELD Months Years BDAY 10 100 200 20 7 0\n");
    RegWind& w = Window();
    w.ShowPage(1);
    EXPECT_EQ(w.FindByCode(FieldCode("KEP8"))->GetValue(), "as made");
    EXPECT_EQ(w.FindByCode(FieldCode("INNR"))->GetValue(), "inner made");
    // The preset for abcd has not reached the date field, which still reads as untouched.
    EXPECT_EQ(w.FindByCode(FieldCode("BDAY"))->GetValue(), "0/Day/Year");
    // Going back collects page 1 as well, although it validates nothing.
    w.ShowPage(0);
    for (const char* member : {"INNR", "abcd", "abce", "abcf"})
        EXPECT_EQ(w.Fields().Find(FieldCode(member)), nullptr) << member << ": " << DumpFields(w.Fields());
    // The two groups themselves are collected, each as a single field under its own code.
    EXPECT_NE(w.Fields().Find(FieldCode("BDAY")), nullptr);
    EXPECT_NE(w.Fields().Find(FieldCode("ONEF")), nullptr);
}

TEST_F(RegWindTest, LeavingTheMethodPageSetsTheMethodField)
{
    RegWind& w = Make();
    Type("FNAM", "Ann");
    ASSERT_NE(w.GetMethodPage(), nullptr);
    w.ShowPage(2);
    // Showing the method page does not set the field; it appears once the page is left, where
    // method 4 gives ";INT".
    EXPECT_EQ(w.Fields().Find(FieldCode(";MTH")), nullptr);
    w.GetMethodPage()->SetMethod(4);
    w.ShowPage(3);
    EXPECT_EQ(std::string(w.Fields().GetValue(FieldCode(";MTH")).View()), ";INT");
}

// The rule on page 2 names ASKD, 4 and 0: with the box on the command goes to page 4, and with it
// off to page 0.
TEST_F(RegWindTest, PageRuleFollowsTheControlState)
{
    RegWind& w = Make();
    Type("FNAM", "Ann");
    w.ShowPage(2);
    w.NotifyParent(nullptr, kCmdPageRule, 0);
    EXPECT_EQ(w.CurrentIndex(), 0);
    w.ShowPage(2);
    static_cast<VkControl*>(w.FindByCode(FieldCode("ASKD")))->SetState(1);
    w.NotifyParent(nullptr, kCmdPageRule, 0);
    EXPECT_EQ(w.CurrentIndex(), 4);
    w.NotifyParent(nullptr, kCmdPageRule, 0);
    EXPECT_EQ(w.CurrentIndex(), 4) << "a page without rules";
}

// Stands in for the real actions: it counts the calls and lets a test choose the results.
struct RecordingActions : WizardActions {
    int cancels = 0;
    // Returned by CancelOrRemind: true lets the window quit, false keeps it open.
    bool answer = true;
    // Returned by SendRegistration; on false the item must not be marked.
    bool sendResult = true;
    int marked = 0;
    int deletes = 0;
    bool SendRegistration(RegWind&) override { return sendResult; }
    void MarkItemRegistered(RegWind&) override { ++marked; }
    void DeleteSelfAtRestart() override { ++deletes; }
    bool CancelOrRemind(RegWind&, bool) override
    {
        ++cancels;
        return answer;
    }
};

TEST_F(RegWindTest, EscapeSendsTheDefaultCancelCommand)
{
    RegWind& w = Make();
    RecordingActions actions;
    w.SetActions(&actions);
    int quits = 0;
    w.SetQuitHandler([&] { ++quits; });
    // With no default cancel command in the script, Escape asks nothing and does not quit.
    w.OnEscape();
    EXPECT_EQ(actions.cancels, 0);
    EXPECT_FALSE(w.QuitPosted());

    // From here on the window is fetched through Window(), because Make has replaced the script
    // that w came from.
    Make(">DEFAULTCANCELCMD 811\n");
    Window().SetActions(&actions);
    Window().SetQuitHandler([&] { ++quits; });
    actions.answer = false;
    Window().OnEscape();
    EXPECT_EQ(actions.cancels, 1);
    EXPECT_FALSE(Window().QuitPosted());
    actions.answer = true;
    // Closing the window asks through the same action as Escape, and now the answer is yes. The
    // counter covers both windows, so 1 means that only this step quit.
    Window().OnClose();
    EXPECT_EQ(actions.cancels, 2);
    EXPECT_TRUE(Window().QuitPosted());
    EXPECT_EQ(quits, 1);
}

TEST_F(RegWindTest, SendMarksTheItemAndQuitCommandsQuit)
{
    // The APPCLEANUP line is what leads to DeleteSelfAtRestart after a successful send.
    RegWind& w = Make(">APPCLEANUP S\n");
    RecordingActions actions;
    w.SetActions(&actions);
    w.NotifyParent(nullptr, kCmdSend, 0);
    EXPECT_EQ(actions.marked, 1);
    EXPECT_EQ(actions.deletes, 1);
    actions.sendResult = false;
    w.NotifyParent(nullptr, kCmdSend, 0);
    EXPECT_EQ(actions.marked, 1);
    // Sending does not end the wizard, whether it succeeds or fails; that takes the quit command.
    EXPECT_FALSE(w.QuitPosted());
    w.NotifyParent(nullptr, kCmdQuit, 0);
    EXPECT_TRUE(w.QuitPosted());

    RegWind& again = Make();
    // Once the thank-you flag is set, even a command without a meaning of its own, such as 1234,
    // quits.
    again.SetThankYouOpened(true);
    again.NotifyParent(nullptr, 1234, 0);
    EXPECT_TRUE(again.QuitPosted());
}

TEST_F(RegWindTest, LanguageSwitchOnPage4KeepsThePageAndTheValues)
{
    // The fixture's finder looks scripts up by this name. There is no entry for KL, so choosing
    // Klingon finds nothing and the old pages stay.
    languages["PAGESDE"] = std::string(kLanguages) + kFivePages;
    RegWind& w = Make();
    Type("-AGG", "12");
    w.ShowPage(1);
    Type("FNAM", "Ann");
    Type("CITY", "Oslo");
    Type("KEEP", "typed");
    w.ShowPage(3);
    Type("PHON", "555");
    w.ShowPage(4);
    auto* chooser = static_cast<VkCombo*>(w.FindByCode(FieldCode("-Lng")));
    ASSERT_NE(chooser, nullptr);

    chooser->SetValue("Klingon KL");
    w.NotifyParent(chooser, kNoticeSelectionChanged, 3);
    RunPostedCalls();
    EXPECT_EQ(w.FindByCode(FieldCode("-Lng")), chooser) << "no script: nothing changes";
    EXPECT_EQ(w.LanguageCode(), "EN");

    chooser->SetValue("Deutsch DE");
    // The notice only posts the switch. The controls are rebuilt inside RunPostedCalls, so chooser
    // must not be used after it, while w remains the same window.
    w.NotifyParent(chooser, kNoticeSelectionChanged, 2);
    EXPECT_EQ(w.CurrentIndex(), 4) << "the switch waits for its posted call";
    RunPostedCalls();
    EXPECT_EQ(w.LanguageCode(), "DE");
    EXPECT_EQ(w.CurrentIndex(), 4);
    EXPECT_EQ(w.PageCount(), 5);
    auto* newChooser = static_cast<VkCombo*>(w.FindByCode(FieldCode("-Lng")));
    ASSERT_NE(newChooser, nullptr);
    // The rebuilt chooser has to show the new language: Deutsch is 2, the number sent with the
    // notice. The qualified name calls the VkControl version of GetState, whatever VkCombo
    // defines.
    EXPECT_EQ(newChooser->VkControl::GetState(), 2);
    w.ShowPage(1);
    EXPECT_EQ(w.FindByCode(FieldCode("FNAM"))->GetValue(), "Ann");
    EXPECT_EQ(w.FindByCode(FieldCode("CITY"))->GetValue(), "Oslo");
    // A field without presets on its first showing keeps what was typed before.
    EXPECT_EQ(w.FindByCode(FieldCode("KEEP"))->GetValue(), "typed");
    w.ShowPage(3);
    EXPECT_EQ(w.FindByCode(FieldCode("PHON"))->GetValue(), "555");
    // Constraints are process-wide, so this checks that reading the second script left FNAM with
    // one.
    EXPECT_NE(FindConstraint("FNAM"), nullptr);
}

TEST_F(RegWindTest, ManipulateSwapsOnlyKnownPages)
{
    RegWind& w = Make();
    VkRegPage* first = w.Page(1);
    VkRegPage* second = w.Page(3);
    // If either code is unknown, nothing moves and no message is given; the single message
    // expected at the end proves the silence.
    w.Manipulate(1, FieldCode("PAG1"), FieldCode("NONE"));
    EXPECT_EQ(w.Page(1), first);
    w.Manipulate(1, FieldCode("PAG1"), FieldCode("PAG3"));
    EXPECT_EQ(w.Page(1), second);
    EXPECT_EQ(w.Page(3), first);
    // Only the first argument is bad here, and it is reported instead of swapping the pages back.
    w.Manipulate(7, FieldCode("PAG1"), FieldCode("PAG3"));
    EXPECT_EQ(messages, std::vector<std::string>{"Bad Manipulate Command|Bad Manipulate Command"});
}

TEST_F(RegWindTest, ScriptTextFromOutsideGoesIntoTheCurrentPage)
{
    RegWind& w = Make();
    Type("FNAM", "Ann");
    w.ShowPage(3);
    // Of the three lines, the caption lands on the page showing and SETFIELD sets a field, but
    // SETHEADER has no effect. The five pages set no headers themselves, so the count must stay 0.
    w.ParseScriptText(">CAPTION -MSG 10 40 200 20 Thank you\n>SETHEADER PROD Evil\n>SETFIELD NOTE ok\n");
    EXPECT_EQ(w.CurrentIndex(), 3);
    VkWind* caption = w.FindByCode(FieldCode("-MSG"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->Parent(), w.Page(3));
    EXPECT_EQ(w.HeaderFields().Count(), 0u);
    EXPECT_EQ(std::string(w.Fields().GetValue(FieldCode("NOTE")).View()), "ok");
}

TEST_F(RegWindTest, DataFileIsReadAndWrittenUnlessTheWindowSaysNot)
{
    {
        // The scope ends this RegFile before the wizard reads the same file.
        RegFile file;
        file.GlobalFields().SetCString(FieldCode("FNAM"), "Old Owner");
        ASSERT_TRUE(file.Write());
    }
    std::string withFile = kFivePages;
    // Only the first 0x200 is replaced, the one on the WIND line, so the window now uses the data
    // file while the default flag for KEEP stays.
    withFile.replace(withFile.find("0x200"), 5, "0x0");
    Read(std::string(kLanguages) + withFile + ">SETHEADER MFGR MAKR\n>SETHEADER PROD GAME\n");
    Window().ShowPage(1);
    EXPECT_EQ(Window().FindByCode(FieldCode("FNAM"))->GetValue(), "Old Owner");
    Type("CITY", "Oslo");
    // Leaving page 1 collects CITY. The name from the file already satisfies the constraint, so
    // the move is not refused.
    Window().ShowPage(3);
    script.reset();
    {
        RegFile file;
        ASSERT_EQ(file.Read(), RegFile::ReadResult::Ok);
        EXPECT_EQ(std::string(file.GlobalFields().GetValue(FieldCode("CITY")).View()), "Oslo");
        // The test itself stored only global fields, so the one section comes from the wizard's
        // run.
        EXPECT_EQ(file.SectionCount(), 1u);
    }
    Make();
    Window().ShowPage(1);
    EXPECT_EQ(Window().FindByCode(FieldCode("FNAM"))->GetValue(), "") << "0x200: the file is not read";
}

TEST_F(RegWindTest, WindowFlagsHideAndRaise)
{
    // The numbers are left, top, width and height, then the flags. Here 0x30200 carries the bits
    // for hidden and topmost besides 0x200, which keeps the data file out.
    Read(">WIND HOLD 5 6 300 200 0x30200 Hidden on top\n");
    EXPECT_FALSE(Window().IsVisible());
    EXPECT_TRUE(Window().IsTopmost());
    EXPECT_EQ(Window().GetRect().left, 5);
    EXPECT_EQ(Window().GetRect().Height(), 200);
}

TEST_F(RegWindTest, WindowAtTheLargestPlaceKeepsItsEdgesInRange)
{
    // x + width overflowed a 32-bit int and wrapped the right edge below the left one.
    Read(">WIND HOLD 77777777777777777777 -77777777777777777777 300 -200 0x30200 Far away\n");
    // Both places are first limited to 32 bits. Adding width 300 to the largest value, or height
    // -200 to the smallest, must then stay at the limit, so right equals left and bottom equals
    // top.
    EXPECT_EQ(Window().GetRect(), (WindowRect{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN}));
}

} // namespace

namespace {

// The window title showed the page title with its leading blank and without the product.
TEST_F(RegWindTest, WindowTitleNamesTheProductThenThePage)
{
    struct Case {
        const char* header;
        int page;
        const char* title;
    } cases[] = {
        {">SETHEADER PRNM Zelbrin Math\n", 0, "Zelbrin Math - Welcome"},
        {">SETHEADER PRNM Zelbrin Math\n", 2, "Zelbrin Math - Method"},
        {"", 0, "Welcome"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // This local text hides the fixture's script member inside the loop; Read still replaces
        // the member.
        std::string script = std::string(kLanguages) + kFivePages;
        // Extra blanks before the page title must not show up in the window title.
        script.replace(script.find("0 Welcome"), 9, "0    Welcome");
        // The header goes between the WIND line and the first page. With no header, the title is
        // the page title alone, without a dash.
        script.insert(script.find(">CONSTRAINT"), c.header);
        Read(script);
        Window().ShowPage(c.page);
        EXPECT_EQ(Window().GetText(), c.title);
    }
}

} // namespace

namespace {

// An untouched phone and birthday were collected as "___-___-____" and "0/Day/Year".
TEST_F(RegWindTest, UntouchedFieldsAreCollectedEmpty)
{
    Read(">LIST Months\nMonth\nJanuary\n>LIST Years\nYear\n1999\n"
         ">WIND HOLD 0 0 546 405 0x200 Registration\n"
         ">MASK PHON 0 000-000-0000 ___-___-____\n"
         ">PAGE PAG0 0 0 546 360 0 _\n"
         ">MASKEDIT PHON 10 10 120 20 ___-___-____\n>SETCONSTRAINT PHON PHON\n"
         ">DATEFIELD Months Years BDAY 10 40 200 20 7 0\n"
         ">PAGE PAG1 0 0 546 360 0 _\n");
    RegWind& w = Window();
    w.ShowPage(1);
    for (const char* code : {"PHON", "BDAY"}) {
        // Checked before the value, so that a field missing altogether is not mistaken for an
        // empty one.
        ASSERT_NE(w.Fields().Find(FieldCode(code)), nullptr) << code << ": " << DumpFields(w.Fields());
        EXPECT_EQ(std::string(w.Fields().GetValue(FieldCode(code)).View()), "") << code;
    }
    w.ShowPage(0);
    // The value collected was empty, yet the edit must show its template again and not a blank
    // text.
    EXPECT_EQ(w.FindByCode(FieldCode("PHON"))->GetText(), "___-___-____") << "shown again with its template";
}

} // namespace
