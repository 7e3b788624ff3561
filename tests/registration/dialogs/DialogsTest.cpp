/*
 * Runs dialogs, wizard pages and picture dialogs without a window system. Layouts are parsed from
 * text into DialogLibrary, and a dialog opens through the FakeDialogBackend that is alive at that
 * moment; without one it does not open. The backend's last peer records what was pushed into the
 * window, so the tests compare the dialog's own state with what a user would see. Time comes from
 * a fake clock that the tests advance, and input to a modal dialog comes from a script set before
 * it opens. The program's layout library, the bitmap folder and the cancel switch are shared by
 * all tests.
 */
#include "FakeDialogBackend.h"

#include "registration/controls/Buttons.h"
#include "registration/controls/ControlStatements.h"
#include "registration/dialogs/BetterDialog.h"
#include "registration/dialogs/Pages.h"
#include "registration/dialogs/StatusDialog.h"
#include "registration/display/Displayers.h"
#include "registration/modem/Timer.h"

#include "platform/Clock.h"
#include "platform/ProgramFile.h"

#include "tests/support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

// The program's layouts: the shipped ones when the source tree is known, and a few of
// the tests' own.
void LoadLayouts()
{
    // The program's library outlives each test, so its layouts are loaded once per process, by
    // whichever test comes first.
    static bool loaded = false;
    if (loaded)
        return;
    // Set before the loading, so a failure is reported once and not tried again by each later
    // test.
    loaded = true;
    DialogLibrary& library = DialogLibrary::Program();
    if (const char* source = std::getenv("ZM_TEST_SOURCE_DIR"))
        library.LoadFolder(std::string(source) + "/../content/Registration");
    // An item line gives the id, then x, y, width and height, then its text or icon number. Button
    // 2 is kIdCancel. The texts beginning with BMP_ are placeholders for pictures, and the one for
    // BMP_NOSUCH has no bitmap on purpose.
    std::istringstream own(R"(
DIALOG 9011
  CAPTION "Status"
  SIZE 300 120
  ICON    2013  16 16  32  32  2014
  LTEXT   2012  64 16 220  44  ""
  BUTTON     2 115 78  70  24  "Cancel"
END
DIALOG TESTBMP
  CAPTION "Pictures"
  SIZE 400 300
  LTEXT  -1  10  10 200 100 "BMP_WELC"
  LTEXT  -1  10 120 100  50 "BMP_NOSUCH"
  LTEXT  -1 220  10 100  20 "Plain text"
  BUTTON  4 220 200  80  24 "Later"
END
ICON 2014 3a6ea5 "Modem"
ICON 2017 d2691e "Send 1"
ICON 2018 cd853f "Send 2"
)");
    std::string error;
    ASSERT_TRUE(library.Parse(own, &error)) << error;
}

// Stands at the top of the window tree and notes the commands that controls send upwards, in
// order. The answer is always 0.
struct RecordingRoot : VkWind {
    intptr_t NotifyParent(VkWind*, int32_t command, intptr_t) override
    {
        commands.push_back(command);
        return 0;
    }
    std::vector<int32_t> commands;
};

// Members are built in order and destroyed in reverse, so the scoped clock goes before the clock
// it refers to. The backend exists for the whole test, which lets dialogs open.
class StatusDialogTest : public ::testing::Test {
protected:
    void SetUp() override { LoadLayouts(); }
    platform::FakeClock clock{5000.0};
    platform::ScopedClock scoped{clock};
    FakeDialogBackend backend;
};

} // namespace

TEST(DialogLibraryTest, LayoutFaultsNameTheirLine)
{
    // Lines count from 1. A missing END is reported at the last line read, since nothing earlier
    // is wrong.
    struct Case {
        const char* name;
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"unknown item", "DIALOG X\n  SIZE 1 1\n  SLIDER 1 0 0 1 1\nEND\n", "line 3: unknown statement SLIDER"},
        {"open quote", "DIALOG X\n  CAPTION \"open\nEND\n", "line 2: a quote is not closed"},
        {"no end", "DIALOG X\n  SIZE 1 1\n", "line 2: DIALOG X has no END"},
        {"bad placement", "DIALOG X\n  LTEXT 1 0 0 -5 1 \"a\"\nEND\n", "line 2: bad placement of LTEXT"},
        {"text missing", "DIALOG X\n  BUTTON 1 0 0 5 1\nEND\n", "line 2: BUTTON without its text"},
        {"bad icon", "ICON 12 nothex \"a\"\n", "line 1: bad icon"},
    };
    for (const Case& c : cases) {
        // A library of its own, so that layouts from one case cannot affect the next.
        DialogLibrary library;
        std::istringstream in(c.text);
        std::string error;
        EXPECT_FALSE(library.Parse(in, &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST(DialogLibraryTest, ShippedLayoutsAndIcons)
{
    const char* source = std::getenv("ZM_TEST_SOURCE_DIR");
    // Without the source folder there are no shipped layouts to check, so the test is skipped and
    // not failed.
    if (!source)
        GTEST_SKIP() << "runs under ctest, which names the source tree";
    DialogLibrary library;
    std::string error;
    ASSERT_TRUE(library.LoadFolder(std::string(source) + "/../content/Registration", &error)) << error;
    for (const char* name : {"BASE", "BASEPAGE", "2011", "2100", "2102", "2110", "2120", "2122", "2130", "2140"})
        EXPECT_NE(library.Find(name), nullptr) << name;
    EXPECT_TRUE(library.Find("BASEPAGE")->child);
    EXPECT_EQ(library.Find("BASEPAGE")->fontFace, "MS Sans Serif");
    const DialogTemplate* status = library.Find(2011);
    // The cancel button, the status text and the icon: the same ids that layout 9011 above gives
    // its items.
    for (int32_t id : {2, 2012, 2013})
        EXPECT_NE(status->Find(id), nullptr) << id;
    for (int32_t icon : {2014, 2016, 2017, 2018, 2019, 2020, 2021, 2035, 2039, 2040, 2042})
        EXPECT_NE(library.FindIcon(icon), nullptr) << icon;
}

// The translated cancel dialogs named their button 2 "Cancel" where their layouts name it
// the options button, which takes the owner back to the wizard's ways of registering.
TEST(DialogLibraryTest, TranslatedCancelDialogsOfferTheOptions)
{
    // These layouts come from the Registration folder beside the running test program, not from
    // the source tree.
    const std::string program = platform::ProgramFilePath();
    DialogLibrary library;
    std::string error;
    ASSERT_TRUE(library.LoadFolder(program.substr(0, program.rfind('/')) + "/Registration", &error)) << error;
    // A translated layout has the number of the base layout plus an offset: 2100 + 200 is 2300 and
    // 2102 + 200 is 2302. The labels end in the single byte 0x85, the ellipsis in Windows-1252, so
    // the text has to come through byte for byte without conversion to UTF-8.
    const std::pair<int32_t, const char*> cases[] = {
        {200, "Options\x85"}, {600, "Optionen\x85"}, {800, "Opzioni\x85"}, {1600, "Opciones\x85"}};
    for (auto [offset, label] : cases) {
        for (int32_t layout : {2100, 2102}) {
            const DialogTemplate* dialog = library.Find(layout + offset);
            ASSERT_NE(dialog, nullptr) << layout + offset;
            ASSERT_NE(dialog->Find(2), nullptr) << layout + offset;
            EXPECT_EQ(dialog->Find(2)->text, label) << layout + offset;
        }
    }
}

TEST_F(StatusDialogTest, CancelKeepsItOpenShowsCancelledAndSetsTheFlag)
{
    RecordingRoot parent;
    int cancelled = 0;
    {
        // The test disables the parent itself. The inner block ends the dialog's life early, so
        // that what its destructor does to the parent can be checked afterwards.
        parent.Enable(false);
        StatusDialog dialog(9011, &parent);
        ASSERT_TRUE(dialog.Create());
        ASSERT_NE(backend.last, nullptr);
        EXPECT_TRUE(backend.last->visible) << "modeless: shown at once";
        EXPECT_EQ(dialog.GetItemText(kIdCancel), "Cancel");
        dialog.MakeDisplayer(StatusDialog::kStatusItem);
        // With replace on, each text takes the place of the one before, which is why the item
        // later reads just "Cancelled".
        dialog.GetDisplayer()->SetReplace(true);
        dialog.GetDisplayer()->ShowText("Checking for modem", true);
        EXPECT_EQ(dialog.GetItemText(StatusDialog::kStatusItem), "Checking for modem");
        // The dialog writes through this pointer when it is cancelled, so the variable is declared
        // outside the block and outlives the dialog.
        dialog.SetCancelFlag(&cancelled);

        dialog.OnCommand(kIdCancel);
        EXPECT_TRUE(dialog.IsOpen());
        EXPECT_EQ(cancelled, 1);
        EXPECT_EQ(dialog.GetItemText(StatusDialog::kStatusItem), "Cancelled");
        // The peer's texts are indexed by the item's position in the layout, not by its id: the
        // icon is 0 and the status text 1.
        EXPECT_EQ(backend.last->texts[1], "Cancelled") << "pushed into the window";

        dialog.OnCommand(kIdOk);
        EXPECT_TRUE(dialog.IsOpen()) << "Enter does not close it";
        EXPECT_FALSE(parent.IsEnabled());
    }
    EXPECT_TRUE(parent.IsEnabled()) << "deleting the dialog enables the parent again";

    // There is no layout 1, so the dialog cannot be created. MakeDisplayer must then do nothing,
    // and the displayer stays null.
    StatusDialog missing(1, nullptr);
    EXPECT_FALSE(missing.Create());
    missing.MakeDisplayer(0);
    EXPECT_EQ(missing.GetDisplayer(), nullptr);
}

TEST_F(StatusDialogTest, TheProcessCancelSwitchStopsTheWait)
{
    StatusDialog dialog(9011, nullptr);
    ASSERT_TRUE(dialog.Create());
    // The switch belongs to the process, so it is cleared at the start and again at the end; left
    // set, it would stop the waits of later tests.
    SetCancelRequested(false);
    dialog.SetCancelFlag(&CancelSwitch());
    int cancelled = 0;
    EXPECT_FALSE(IdlePump(&cancelled));
    dialog.OnCommand(kIdCancel);
    // Cancelling sets the switch through the dialog's flag pointer. The next IdlePump sees it,
    // answers true and sets the caller's own flag too.
    EXPECT_TRUE(IdlePump(&cancelled));
    EXPECT_EQ(cancelled, 1);
    SetCancelRequested(false);
}

TEST_F(StatusDialogTest, IconStepsOnlyAfterMoreThanOneSecond)
{
    StatusDialog dialog(9011, nullptr);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.ItemIcon(StatusDialog::kIconItem), 2014) << "the layout's first icon";
    dialog.Step();  // not animating: nothing
    EXPECT_EQ(dialog.ItemIcon(StatusDialog::kIconItem), 2014);

    dialog.StartAnimation(StatusDialog::kIconItem, 2017, 2018);
    EXPECT_EQ(dialog.ItemIcon(StatusDialog::kIconItem), 2017);
    struct Tick {
        double advance;
        int32_t icon;
    };
    // The expected icons fit a count in whole seconds, where more than one means at least two.
    // From the start at 5000, the times 5001 and 5001.5 keep 2017, 5002 changes to 2018, 5003
    // keeps it, 5004 wraps round to 2017, and 5009 gives 2018.
    const Tick ticks[] = {{1.0, 2017}, {0.5, 2017}, {0.5, 2018}, {1.0, 2018}, {1.0, 2017}, {5.0, 2018}};
    for (const Tick& tick : ticks) {
        clock.Advance(tick.advance);
        dialog.Step();
        EXPECT_EQ(dialog.ItemIcon(StatusDialog::kIconItem), tick.icon) << "at " << clock.Now();
    }
    EXPECT_EQ(backend.last->icons[0], 2018) << "pushed into the window";

    // The given icon replaces whichever one the animation had reached, and later steps leave it
    // alone however much time passes.
    dialog.StopAnimation(2014);
    EXPECT_EQ(dialog.ItemIcon(StatusDialog::kIconItem), 2014);
    clock.Advance(10);
    dialog.Step();
    EXPECT_EQ(dialog.ItemIcon(StatusDialog::kIconItem), 2014) << "stopped";

    // A range of one icon must wrap onto itself and not run on to 2018.
    dialog.StartAnimation(StatusDialog::kIconItem, 2017, 2017);
    for (int i = 0; i < 3; ++i) {
        clock.Advance(2);
        dialog.Step();
        EXPECT_EQ(dialog.ItemIcon(StatusDialog::kIconItem), 2017) << "equal first and last";
    }

    dialog.SetDialogItemIcon(StatusDialog::kIconItem, 4242);
    EXPECT_EQ(dialog.ItemIcon(StatusDialog::kIconItem), 2017) << "a missing icon changes nothing";
    // An unknown item id has no icon to compare; the call just has to return.
    dialog.SetDialogItemIcon(999, 2018);
}

TEST(PageTest, DefaultButtonTitleAndRules)
{
    RecordingRoot root;
    VkFontMgr fonts;
    ControlTreeBuilder builder(root, fonts);
    // In a button line the window id comes before the command: NEXT has id 5 and sends 2001. NOID
    // stands first but has id 0, so the default falls to NEXT. BACK has an id but a 0 where NEXT
    // has 8, and its page gets no default button.
    std::istringstream script(
        ">PAGE WELC 0 0 640 400 7 Welcome\n"
        ">PUSHBUTTON NOID 10 40 80 20 0 2013 8 NoId\n"
        ">PUSHBUTTON NEXT 10 10 80 20 5 2001 8 Next\n"
        ">RULE NXTC ABCD 3 4\n"
        ">PAGE SECN 0 0 640 400 0 _Hidden title\n"
        ">PUSHBUTTON BACK 10 10 80 20 6 2000 0 Back\n");
    builder.ReadAll(script);
    ASSERT_EQ(root.ChildCount(), 2u);
    // A cast to a reference throws if the child is of another type, so the test cannot go on with
    // the wrong object.
    auto& first = dynamic_cast<VkRegPage&>(*root.Child(0));
    auto& second = dynamic_cast<VkRegPage&>(*root.Child(1));

    EXPECT_EQ(first.GetText(), " Welcome");
    EXPECT_EQ(second.GetText(), "") << "a title beginning with '_' is not set";
    EXPECT_EQ(first.Number(), 7);
    EXPECT_TRUE(first.FirstVisit());
    ASSERT_EQ(first.Rules().size(), 1u);
    EXPECT_EQ(first.Rules()[0], "NXTC ABCD 3 4");
    EXPECT_TRUE(second.Rules().empty());
    EXPECT_EQ(second.ChildCount(), 1u) << "controls go to the page read last";

    ASSERT_NE(first.DefaultButton(), nullptr);
    EXPECT_EQ(first.DefaultButton()->GetCode(), FieldCode("NEXT")) << "a button without a window id is never the default";
    EXPECT_EQ(second.DefaultButton(), nullptr);
    EXPECT_FALSE(second.PressDefaultButton());

    // Enter on the page, then after leaving it and coming back.
    EXPECT_TRUE(first.PressDefaultButton());
    first.Show(false);
    second.Show(true);
    EXPECT_FALSE(first.PressDefaultButton()) << "a hidden page takes no Enter";
    second.Show(false);
    first.Show(true);
    // The focus is restored after the page is shown again, as on a return to it, and Enter must
    // still reach NEXT.
    first.RestoreFocus();
    EXPECT_TRUE(first.PressDefaultButton());
    // Two accepted presses give exactly two commands, so the refused ones sent nothing.
    EXPECT_EQ(root.commands, (std::vector<int32_t>{2001, 2001}));

    first.DefaultButton()->Enable(false);
    EXPECT_FALSE(first.PressDefaultButton());
}

namespace {

// A 24-bit bitmap file of the size, in one colour.
std::string BitmapFile(int width, int height)
{
    // Writes the lowest bytes of the value, low byte first, as the bitmap format requires on any
    // machine.
    auto put = [](std::string& out, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // Bitmap rows are padded to a multiple of four bytes. A width of 20 gives 60 bytes and no
    // padding, while 21 would give 63, padded to 64.
    int stride = (width * 3 + 3) & ~3;
    std::string out = "BM";
    // The pixels start after 54 bytes: 14 of file header and 40 of info header. A 20 by 10 picture
    // makes a file of 54 + 600 = 654 bytes.
    put(out, 54 + stride * height, 4);
    put(out, 0, 4);
    put(out, 54, 4);
    put(out, 40, 4);
    put(out, width, 4);
    put(out, height, 4);
    put(out, 1, 2);
    put(out, 24, 2);
    // The last six fields of the info header can be zero for an uncompressed 24-bit picture.
    for (int i = 0; i < 6; ++i)
        put(out, 0, 4);
    for (int y = 0; y < height; ++y) {
        // The bytes of a pixel are blue, green and red in that order. Rows run from the bottom up,
        // which makes no difference with one colour.
        for (int x = 0; x < width; ++x)
            out += "\x30\x60\xC0";
        out.append(static_cast<size_t>(stride - width * 3), '\0');
    }
    return out;
}

class BetterDialogTest : public TempFolderTest {
protected:
    BetterDialogTest() : TempFolderTest("zm-better-") {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        LoadLayouts();
        WriteFileBytes(dir / "WELC.bmp", BitmapFile(20, 10));
        SetBitmapFolder(dir.string());
    }
    void TearDown() override
    {
        // The bitmap folder is a shared setting, so it is reset before the temporary folder is
        // given up.
        SetBitmapFolder("");
        TempFolderTest::TearDown();
    }
};

} // namespace

TEST_F(BetterDialogTest, PlaceholdersBecomePicturesAndCommandFourEnds)
{
    FakeDialogBackend backend;
    BetterDialog dialog("TESTBMP", nullptr);
    dialog.SetBringToFront(true);
    dialog.SetShowInTaskBar(true);
    dialog.SetIcon(2014);
    // DoModal does not return until the dialog is closed, so the input has to be set beforehand.
    // The backend runs it while the dialog is open.
    backend.nextScript = [&dialog] { dialog.OnCommand(4); };
    EXPECT_EQ(dialog.DoModal(), 4);

    const std::vector<BetterDialog::Picture>& pictures = dialog.Pictures();
    ASSERT_EQ(pictures.size(), 2u);
    // Layouts give width and height, but the rectangle holds edges: 10 + 200 = 210 and 10 + 100 =
    // 110.
    EXPECT_EQ(pictures[0].rect, (WindowRect{10, 10, 210, 110})) << "the placeholder's rectangle";
    EXPECT_TRUE(pictures[0].window->Dib().IsLoaded());
    EXPECT_EQ(pictures[0].window->Dib().Width(), 20);
    EXPECT_EQ(pictures[1].rect, (WindowRect{10, 120, 110, 170}));
    EXPECT_FALSE(pictures[1].window->Dib().IsLoaded()) << "a missing bitmap: an empty picture";
    EXPECT_FALSE(dialog.IsItemVisible(-1)) << "placeholders are hidden";

    FakeDialogPeer& peer = *backend.last;
    ASSERT_EQ(peer.pictures.size(), 2u);
    // A picture lies behind the layout item whose place it takes, named by position: 0 and 1 are
    // the two placeholders and 2 is the plain text.
    EXPECT_EQ(peer.pictures[0].behind, 0u);
    EXPECT_EQ(peer.pictures[1].behind, 1u);
    EXPECT_TRUE(peer.hidden[0] && peer.hidden[1]);
    EXPECT_FALSE(peer.hidden.count(2)) << "other texts stay";
    EXPECT_TRUE(peer.transparent);
    EXPECT_TRUE(peer.taskBar);
    EXPECT_EQ(peer.broughtToFront, 1);
    EXPECT_EQ(peer.windowIcon, 2014);
}

TEST_F(BetterDialogTest, OkCancelAndNoWindow)
{
    struct Case {
        int32_t command;
        int code;
    };
    // The command that closes the dialog is also the result of DoModal. Each round has its own
    // backend and dialog, so no script or peer is carried over.
    for (Case c : {Case{kIdOk, kIdOk}, Case{kIdCancel, kIdCancel}, Case{4, 4}}) {
        FakeDialogBackend backend;
        BetterDialog dialog("TESTBMP", nullptr);
        backend.nextScript = [&dialog, c] { dialog.OnCommand(c.command); };
        EXPECT_EQ(dialog.DoModal(), c.code);
        EXPECT_FALSE(dialog.IsOpen());
    }
    // The backends of the loop are destroyed by now. A dialog that cannot open answers -1, which
    // differs from the button commands above.
    BetterDialog noBackend("TESTBMP", nullptr);
    EXPECT_EQ(noBackend.DoModal(), -1);
    BetterDialog noLayout("NOSUCH", nullptr);
    EXPECT_EQ(noLayout.DoModal(), -1);
}

TEST_F(BetterDialogTest, TraceEditItemAppends)
{
    std::istringstream text("DIALOG TRACE\n  SIZE 200 200\n  EDIT 77 0 0 200 200 MULTILINE\nEND\n");
    // Parse adds to the program's library without removing the layouts loaded before.
    ASSERT_TRUE(DialogLibrary::Program().Parse(text));
    FakeDialogBackend backend;
    Dialog dialog("TRACE", nullptr);
    ASSERT_TRUE(dialog.Create());
    TextDisplayer trace;
    trace.SetTarget(&dialog, 77);
    // Without replace the displayer appends, and the second argument ends the text with "\r\n".
    // Both the dialog's copy and the window must hold the two lines.
    trace.ShowText("one", true);
    trace.ShowText("two", true);
    EXPECT_EQ(dialog.GetItemText(77), "one\r\ntwo\r\n");
    EXPECT_EQ(backend.last->texts[0], "one\r\ntwo\r\n");
    trace.Clear();
    EXPECT_EQ(backend.last->texts[0], "");
    // An id that the layout does not have gives null and not some other edit item.
    EXPECT_EQ(dialog.FindEdit(12), nullptr);
}
