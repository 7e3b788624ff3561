/*
 * Builds controls from script statements and drives them through clicks, values, tab keys and
 * focus, with fake widgets where a test needs a screen side. A control reports to its parent, and
 * the notice climbs through groups and page to the window unless a group keeps it or turns it into
 * its own. Recorders stand in for page and window and note what reaches them, which shows both
 * what is sent and what is held back. The last tests use real bitmap files for the buttons that
 * draw pictures.
 */
#include "registration/controls/Buttons.h"
#include "registration/controls/ControlStatements.h"
#include "registration/controls/Groups.h"
#include "registration/controls/VkDataHolder.h"

#include "FakeBackend.h"

#include "support/BitmapFile.h"
#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// A container that records every command that reaches it and passes it on.
struct Recorder : VkBasicWindow {
    // One command as it arrived, with its sender.
    struct Heard {
        VkWind* source;
        int32_t command;
        intptr_t value;
        int32_t stateSeen;  // the source's state when the notice arrived (-1 for none)
    };
    explicit Recorder(const char* code) { SetCode(FieldCode(code)); }
    intptr_t NotifyParent(VkWind* source, int32_t command, intptr_t value) override
    {
        // The source may be a window that is no control; the cast then gives null and the state is
        // noted as -1. The state has to be read now, since the sender may change it right after
        // the call.
        auto* control = dynamic_cast<VkControl*>(source);
        heard.push_back({source, command, value, control ? control->GetState() : -1});
        // Passing the command on keeps the climb going; without it the window would hear nothing
        // from the page.
        return VkBasicWindow::NotifyParent(source, command, value);
    }
    std::vector<int32_t> Commands() const
    {
        std::vector<int32_t> out;
        for (const Heard& h : heard)
            out.push_back(h.command);
        return out;
    }
    std::vector<Heard> heard;
};

// The wizard window, a page on it, and what the script builds on the page.
class ControlsTest : public ::testing::Test {
protected:
    ControlsTest()
    {
        // The window owns the page, and this pointer only borrows it.
        page = static_cast<Recorder*>(&window.AddChild(std::make_unique<Recorder>("PAG1")));
        // Relative coordinates in a script count from this shared rectangle. Clearing it keeps the
        // last control of one test from moving the first of the next.
        WindowRect::Previous().Clear();
    }

    // Adds what the script describes to the page. Widgets come only with CreatePeers(), so a test
    // without that call works on the models alone.
    void Build(const std::string& script)
    {
        VkFontMgr fonts;
        ControlTreeBuilder builder(*page, fonts);
        std::istringstream in(script);
        builder.ReadAll(in);
    }

    // Searches from the window downwards, so controls inside groups are found too. The type is
    // checked along with the code.
    template <class T>
    T& Find(const char* code)
    {
        auto* found = dynamic_cast<T*>(window.FindByCode(FieldCode(code)));
        EXPECT_NE(found, nullptr) << code;
        return *found;
    }

    Recorder window{"WIND"};
    Recorder* page = nullptr;
};

TEST_F(ControlsTest, CommandsClimbToTheWindowAndReachListeners)
{
    // The button lies inside a basic group, which lets the command 2001 through to the page and
    // the window. The script itself contains \x3E, which the control shows as ">".
    Build(">BASICGROUP GRP1 10 10 200 100 -1 0 text\n"
          ">PUSHBUTTON NEXT 0 0 80 20 -1 2001 8 Next \\x3E\n"
          ">ENDGROUP\n");
    auto& next = Find<VkPushButton>("NEXT");
    Recorder listener("LSTN");
    next.AddListener(listener);
    next.Click();
    ASSERT_EQ(window.heard.size(), 1u);
    EXPECT_EQ(window.heard[0].source, &next);
    EXPECT_EQ(window.heard[0].command, 2001);
    EXPECT_EQ(page->Commands(), (std::vector<int32_t>{2001}));
    EXPECT_EQ(listener.Commands(), (std::vector<int32_t>{2001}));
    EXPECT_EQ(next.GetText(), "Next >");
    EXPECT_TRUE(next.GetFlags() & kFlagDefaultButton);

    // SetState's notice arrives while the old state is still stored.
    auto& box = page->AddChild(std::make_unique<VkStateButton>(FieldCode("CHK1"), WindowRect{}, VkStateButton::kCheckBox,
                                                                0, "Box"));
    // This is the second command the window hears, after the click above. Its value carries the
    // new state 1, while stateSeen still shows 0.
    static_cast<VkControl&>(box).SetState(1);
    ASSERT_EQ(window.heard.size(), 2u);
    EXPECT_EQ(window.heard[1].command, kNoticeStateChanged);
    EXPECT_EQ(window.heard[1].value, 1);
    EXPECT_EQ(window.heard[1].stateSeen, 0);

    box.SetDying(true);
    static_cast<VkControl&>(box).SetState(0);
    EXPECT_EQ(window.heard.size(), 2u);  // a dying control is silent
}

TEST_F(ControlsTest, TwoStateValues)
{
    // With the two-state flag a value is only a switch: it sets the state, and reading gives the
    // control's text when on and an empty string when off. "T" therefore reads back as "Yes".
    VkControl control;
    control.SetFlags(kFlagTwoState);
    control.SetText("Yes");
    struct Case {
        const char* value;
        int32_t state;
        const char* read;
    } cases[] = {{"T", 1, "Yes"}, {"1", 1, "Yes"}, {"0", 0, ""}, {"", 0, ""}, {"F", 0, ""}, {"True", 1, "Yes"}};
    // The same control goes through all cases, so "0" also proves that a control already on is
    // switched off.
    for (const Case& c : cases) {
        control.SetValue(c.value);
        EXPECT_EQ(control.GetState(), c.state) << c.value;
        EXPECT_EQ(control.GetStateText(), std::to_string(c.state)) << c.value;
        EXPECT_EQ(control.GetValue(), c.read) << c.value;
    }
    // Without the flag the value is kept as text and does not touch the state, which is set on its
    // own.
    VkControl plain;
    plain.SetValue("T");
    EXPECT_EQ(plain.GetState(), 0);
    EXPECT_EQ(plain.GetValue(), "T");
    plain.SetStateText("42");
    EXPECT_EQ(plain.GetState(), 42);
}

TEST_F(ControlsTest, FindByCodeTextValidateAndSplit)
{
    // Group and button share the code SAME on purpose. The search meets the group before its
    // member, so the group is what FindByCode() returns.
    Build(">GROUP SAME 0 0 100 100 -1 0 x\n"
          ">RADIOBUTTON SAME 0 0 16 16 -1 0 0 Male^M\n"
          ">ENDGROUP\n");
    EXPECT_EQ(page->FindByCode(FieldCode("PAG1")), page);
    EXPECT_NE(dynamic_cast<VkGroupWindow*>(page->FindByCode(FieldCode("SAME"))), nullptr);
    EXPECT_EQ(page->FindByCode(FieldCode("NONE")), nullptr);
    // The label is "Male" because the part behind "^" was split off as the value.
    EXPECT_NE(dynamic_cast<VkStateButton*>(page->FindByText("Male")), nullptr);
    // An empty text matches nothing, although controls without a text may exist.
    EXPECT_EQ(page->FindByText(""), nullptr);
    EXPECT_TRUE(page->Validate());
    // A window without children has nothing that could fail.
    VkWind empty;
    EXPECT_TRUE(empty.Validate());

    VkWind caption;
    // The part before "^" stays as the text and the part behind it becomes the value, which can
    // also be read as the number 7.
    caption.SetText("Word^7");
    caption.SplitText();
    EXPECT_EQ(caption.GetText(), "Word");
    EXPECT_EQ(caption.GetValue(), "7");
    EXPECT_EQ(caption.GetNumber(), 7);
    EXPECT_TRUE(page->ShowByCode(FieldCode("SAME"), false));
    EXPECT_FALSE(page->FindByCode(FieldCode("SAME"))->IsVisible());
}

TEST_F(ControlsTest, RadioGroupChoosesOneAndTellsOnlyOfChanges)
{
    // A signed number counts from the previous control. The second button is at top 0 + 24 and
    // keeps the 16 by 16 size, which gives 0, 24, 16, 40.
    Build(">GROUP SEX_ 0 0 100 100 -1 1 text\n"
          ">RADIOBUTTON RAD1 0 0 16 16 -1 0 2 Male^M\n"
          ">RADIOBUTTON RAD2 0 +24 +0 +0 -1 0 2 Female^F\n"
          ">ENDGROUP\n");
    auto& group = Find<VkGroupWindow>("SEX_");
    auto& male = Find<VkStateButton>("RAD1");
    auto& female = Find<VkStateButton>("RAD2");
    EXPECT_EQ(female.GetRect(), (WindowRect{0, 24, 16, 40}));
    // Flag 1: the first member is chosen at ENDGROUP (its 1001 makes the group's 1003).
    EXPECT_EQ(group.Chosen(), &male);
    EXPECT_EQ(group.GetValue(), "M");
    // The group keeps its member's own notice to itself, so the window hears of the choice once.
    EXPECT_EQ(window.Commands(), (std::vector<int32_t>{kNoticeGroupChoice}));
    window.heard.clear();

    // Choosing one member switches the other off, and both changes together make one notice.
    female.Click();
    EXPECT_EQ(male.GetState(), 0);
    EXPECT_EQ(female.GetState(), 1);
    EXPECT_EQ(group.GetValue(), "F");
    ASSERT_EQ(window.Commands(), (std::vector<int32_t>{kNoticeGroupChoice}));
    // The value of the group's notice is the address of the chosen button.
    EXPECT_EQ(window.heard[0].value, reinterpret_cast<intptr_t>(&female));

    window.heard.clear();
    Recorder listener("LSTN");
    female.AddListener(listener);
    female.Click();  // the chosen button again: its 1001 alone
    EXPECT_TRUE(window.heard.empty());
    EXPECT_EQ(listener.Commands(), (std::vector<int32_t>{kNoticeStateChanged}));

    // Set back to its own '^' value, to an unknown text, to "": the choice stays.
    for (const char* value : {"F", "Nobody", ""}) {
        group.SetValue(value);
        EXPECT_EQ(group.Chosen(), &female) << value;
        EXPECT_EQ(female.GetState(), 1) << value;
        EXPECT_EQ(male.GetState(), 0) << value;
    }
    // A group value may be the part behind "^" or, as below, the label. Choosing by value is
    // silent: the window's list is still empty at the end.
    group.SetValue("M");
    EXPECT_EQ(group.Chosen(), &male);
    EXPECT_EQ(female.GetState(), 0);
    group.SetValue("Female");  // the label chooses too
    EXPECT_EQ(group.Chosen(), &female);
    EXPECT_TRUE(window.heard.empty());
}

TEST_F(ControlsTest, CheckGroupOverItsLimitBeepsAndUnchecksSilently)
{
    FakeBackend backend;
    // The last number is the most boxes that may be checked, here 2.
    Build(">CHECKGROUP HOBB 0 0 100 100 -1 0 0 2\n"
          ">CHECKBOX BOX1 0 0 16 16 -1 0 0 One\n"
          ">CHECKBOX BOX2 0 +20 +0 +0 -1 0 0 Two\n"
          ">CHECKBOX BOX3 0 +20 +0 +0 -1 0 0 Three\n"
          ">ENDGROUP\n");
    // The beep and the check mark both go through widgets, so these must exist before the clicks.
    window.CreatePeers(backend);
    auto& group = Find<VkChkGroupWindow>("HOBB");
    EXPECT_EQ(group.MostChecked(), 2);
    Find<VkStateButton>("BOX1").Click();
    Find<VkStateButton>("BOX2").Click();
    // The third box is switched off again in the model and in its widget, so the two agree. None
    // of the clicks, allowed or not, reaches the page as a notice.
    auto& third = Find<VkStateButton>("BOX3");
    third.Click();
    EXPECT_EQ(backend.beeps, 1);
    EXPECT_EQ(third.GetState(), 0);
    EXPECT_FALSE(static_cast<FakePeer*>(third.Peer())->checked);
    EXPECT_EQ(group.CountChecked(), 2);
    EXPECT_TRUE(page->heard.empty());
    EXPECT_TRUE(window.heard.empty());
}

TEST_F(ControlsTest, MultiGroupJoinsAndSetsGreedily)
{
    Build(">MULTIGROUP MULT 0 0 100 100 -1 0 text\n"
          ">CHECKBOX MX__ 0 0 16 16 -1 0 2 Ex^x\n"
          ">CHECKBOX MY__ 0 +20 +0 +0 -1 0 2 Why^y\n"
          ">CHECKBOX MZ__ 0 +20 +0 +0 -1 0 2 Zed^z\n"
          ">ENDGROUP\n");
    auto& group = Find<VkMultiGroup>("MULT");
    // The group's value is put together from the values of its checked members, in the order of
    // the members.
    Find<VkStateButton>("MX__").SetValue("1");
    Find<VkStateButton>("MZ__").SetValue("1");
    EXPECT_EQ(group.GetValue(), "xz");
    Find<VkStateButton>("MX__").SetValue("0");
    Find<VkStateButton>("MZ__").SetValue("0");
    // The text is taken apart from the left: "z" matches the third box, then "x" the first.
    // Reading gives "xz", since the order of setting is not kept.
    group.SetValue("zx");
    EXPECT_EQ(Find<VkStateButton>("MZ__").GetState(), 1);
    EXPECT_EQ(Find<VkStateButton>("MX__").GetState(), 1);
    EXPECT_EQ(Find<VkStateButton>("MY__").GetState(), 0);
    EXPECT_EQ(group.GetValue(), "xz");
    // Setting only adds: "y" is checked, "q" matches no box, and x and z stay on from before.
    group.SetValue("yq");  // the rest after no match is ignored
    EXPECT_EQ(group.GetValue(), "xyz");
}

TEST_F(ControlsTest, StateButtonLabelsAndValues)
{
    struct Case {
        const char* label;
        uint32_t flags;
        const char* shown;
        const char* whenOn;
    } cases[] = {
        {"Send me news^NEWS", 2, "Send me news", "NEWS"},
        {"Send me news^NEWS", 0, "Send me news", "1"},
        {"Plain", 2, "Plain", "Plain"},
        {"Plain", 0, "Plain", "1"},
    };
    // Flag 2 decides what a checked box reads as: the part behind "^", or the label if there is
    // none. Without the flag it reads "1". An unchecked box reads empty in either case.
    for (const Case& c : cases) {
        VkStateButton box(FieldCode("BOX_"), {}, VkStateButton::kCheckBox, c.flags, c.label);
        EXPECT_EQ(box.GetText(), c.shown) << c.label;
        EXPECT_EQ(box.GetValue(), "") << c.label;
        box.SetValue("yes");
        EXPECT_EQ(box.GetValue(), c.whenOn) << c.label;
        box.SetValue("0");
        EXPECT_EQ(box.GetState(), 0) << c.label;
    }
    VkStateButton radio(FieldCode("RAD_"), {}, VkStateButton::kRadioButton, 0, "x");
    // The letters give the label's side in reverse: 'R' puts the label on the left, 'L' does not.
    radio.SetAlign('R', 'T');
    EXPECT_TRUE(radio.LabelLeft());
    EXPECT_TRUE(radio.LabelTop());
    radio.SetAlign('L', '\0');
    EXPECT_FALSE(radio.LabelLeft());
}

TEST_F(ControlsTest, PushButtonWithoutCommandIsDisabled)
{
    // The command number is 0, so there is nothing to send: the button is disabled and Click()
    // does nothing. The underscore stays as the label here, whereas a data holder reads it as an
    // empty value.
    Build(">PUSHBUTTON NONE 0 0 80 20 -1 0 0 _\n");
    auto& button = Find<VkPushButton>("NONE");
    EXPECT_FALSE(button.IsEnabled());
    EXPECT_EQ(button.GetText(), "_");
    button.Click();
    EXPECT_TRUE(window.heard.empty());
}

TEST_F(ControlsTest, TabNoticesMoveTheFocusAroundTheGroup)
{
    FakeBackend backend;
    Build(">PUSHBUTTON BACK 0 0 80 20 -1 2000 0 Back\n"
          ">GROUP SEX_ 0 30 100 100 -1 0 text\n"
          ">RADIOBUTTON RAD1 0 0 16 16 -1 0 0 Male\n"
          ">ENDGROUP\n"
          ">PUSHBUTTON NEXT 0 140 80 20 -1 2001 0 Next\n");
    // Focus lives in the widgets, so they are needed before any tab key.
    window.CreatePeers(backend);
    auto& radio = Find<VkStateButton>("RAD1");
    // False goes forward, true goes back. The radio button leaves its group either way, to NEXT
    // behind it and to BACK before it.
    radio.TabKey(false);
    EXPECT_EQ(backend.Focused()->model, &Find<VkPushButton>("NEXT"));
    radio.TabKey(true);
    EXPECT_EQ(backend.Focused()->model, &Find<VkPushButton>("BACK"));
    // Focus given to the group goes to its chosen member, else on to the next stop.
    Find<VkGroupWindow>("SEX_").Focus();
    // Nothing is chosen yet, so the group hands the focus to the stop behind it.
    EXPECT_EQ(backend.Focused()->model, &Find<VkPushButton>("NEXT"));
    // Now the group has a chosen member and keeps the focus inside.
    radio.Click();
    Find<VkGroupWindow>("SEX_").Focus();
    EXPECT_EQ(backend.Focused()->model, &radio);
    // If the window heard anything, the last command was the group's choice and not a tab notice.
    EXPECT_TRUE(window.heard.empty() || window.heard.back().command == kNoticeGroupChoice);
}

TEST_F(ControlsTest, FocusPassedBetweenGroupsWithNothingChosenStops)
{
    // Each group passes the focus on to the other; without windows nothing takes it.
    Build(">BASICGROUP GRPA 0 0 100 100 -1 0 text\n>ENDGROUP\n"
          ">GROUP GRPB 0 110 100 100 -1 0 text\n>ENDGROUP\n");
    // With no widgets and no member chosen, neither group can keep the focus. The test passes when
    // both calls return; focus handed round without end would never reach the last line.
    Find<VkBasicGroup>("GRPA").Focus();
    Find<VkGroupWindow>("GRPB").Focus();
    SUCCEED();
}

TEST_F(ControlsTest, DataHolderKeepsItsValueWithoutAWindow)
{
    FakeBackend backend;
    // The underscore stands for an empty value. In the last statement the carriage return is
    // dropped but the blank before it belongs to the value.
    Build(">DATAHOLDER XYZW abc\n"
          ">DATAHOLDER EMPT _\n"
          ">DATAHOLDER LONG two words \r\n");
    window.CreatePeers(backend);
    auto& holder = Find<VkDataHolder>("XYZW");
    EXPECT_EQ(holder.GetValue(), "abc");
    // The value is fixed by the script; a later SetValue() leaves it unchanged.
    holder.SetValue("changed");
    EXPECT_EQ(holder.GetValue(), "abc");
    EXPECT_TRUE(holder.Validate());
    // A data holder gets no widget, even after CreatePeers(), so there is nothing to show.
    EXPECT_FALSE(holder.Show(true));
    EXPECT_EQ(holder.Peer(), nullptr);
    EXPECT_EQ(Find<VkDataHolder>("EMPT").GetValue(), "");
    EXPECT_EQ(Find<VkDataHolder>("LONG").GetValue(), "two words ");
}

class BitmapButtonTest : public TempFolderTest {
protected:
    BitmapButtonTest() : TempFolderTest("zm-buttons-") {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        // A button names its pictures by a common stem: U is added for the raised one, D for the
        // pressed one. The two files differ in their red part, 0x10 and 0xF0, so a pixel tells
        // which was loaded.
        WriteBytes("NEXTU.bmp", BitmapFile(8, 4, 0x10, 0, 0));
        WriteBytes("NEXTD.bmp", BitmapFile(8, 4, 0xF0, 0, 0));
        // The folder is a shared setting that buttons use when they load, so it is set before a
        // test builds one and set back in TearDown.
        SetBitmapFolder(dir.string());
        WindowRect::Previous().Clear();
    }
    void TearDown() override
    {
        SetBitmapFolder("");
        TempFolderTest::TearDown();
    }
};

TEST_F(BitmapButtonTest, HoverButtonShowsDownWhileOverAndCommandsOnce)
{
    Recorder page("PAGE");
    FakeBackend backend;
    // The constructor gets the statement without its keyword, as it does when the script is read.
    std::istringstream in(" HOVR 10 10 8 4 -1 2001 NEXT\n");
    auto& hover = static_cast<CHoverButton&>(page.AddChild(std::make_unique<CHoverButton>(in)));
    page.CreatePeers(backend);
    auto* peer = static_cast<FakePeer*>(hover.Peer());
    EXPECT_EQ(hover.GetText(), "NEXT");
    ASSERT_TRUE(hover.Bitmaps().Up().IsLoaded());
    ASSERT_TRUE(hover.Bitmaps().Down().IsLoaded());
    EXPECT_EQ(peer->up, &hover.Bitmaps().Up());
    // The pixel is opaque with red 0xF0, so this is the picture for the pressed look.
    EXPECT_EQ(hover.Bitmaps().Down().PixelAt(0, 0), 0xFFF00000u);
    EXPECT_FALSE(peer->pressed);

    // The pressed look follows the pointer and sends no command.
    hover.MouseEnter();
    EXPECT_TRUE(peer->pressed);
    EXPECT_TRUE(hover.IsHovering());
    hover.MouseLeave();
    EXPECT_FALSE(peer->pressed);
    hover.MouseEnter();
    // Two releases after one entry send the command once.
    hover.Release();
    hover.Release();
    EXPECT_FALSE(peer->pressed);
    EXPECT_EQ(page.Commands(), (std::vector<int32_t>{2001}));
}

TEST_F(BitmapButtonTest, ToggleButtonWithFlagOneStaysOn)
{
    Recorder page("PAGE");
    FakeBackend backend;
    // Both statements are read from one stream, so the first constructor has to stop at the end of
    // its line. The number behind the command is the flag: 1 for the button that stays on, 0 for
    // the one that toggles.
    std::istringstream in(" TOGL 5 6 8 4 -1 300 1 NEXT Toggle text\n"
                          " TOG2 5 6 8 4 -1 301 0 NEXT Other\n");
    auto& sticky = static_cast<VkToggleButton&>(page.AddChild(std::make_unique<VkToggleButton>(in)));
    auto& plain = static_cast<VkToggleButton&>(page.AddChild(std::make_unique<VkToggleButton>(in)));
    page.CreatePeers(backend);
    // The script gives width and height, the rectangle holds edges: 5 + 8 = 13 and 6 + 4 = 10.
    EXPECT_EQ(sticky.GetRect(), (WindowRect{5, 6, 13, 10}));
    EXPECT_EQ(WindowRect::Previous(), WindowRect{});  // plain numbers leave it alone
    EXPECT_EQ(sticky.GetValue(), "");
    sticky.Click();
    EXPECT_EQ(sticky.GetState(), 1);
    EXPECT_EQ(sticky.GetValue(), "Toggle text");
    EXPECT_TRUE(static_cast<FakePeer*>(sticky.Peer())->pressed);
    // A second click cannot switch the sticky button off.
    sticky.Click();
    EXPECT_EQ(sticky.GetState(), 1);
    // Two clicks bring the plain button on and off again, and its widget follows.
    plain.Click();
    plain.Click();
    EXPECT_EQ(plain.GetState(), 0);
    EXPECT_FALSE(static_cast<FakePeer*>(plain.Peer())->pressed);
    // Each click sets the state and then sets it again: 2 + 1 (the sticky one on) + 2 + 2.
    EXPECT_EQ(page.Commands(), (std::vector<int32_t>(7, kNoticeStateChanged)));
}

} // namespace
