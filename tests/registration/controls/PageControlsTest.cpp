/*
 * Builds page controls from script text and drives them through the handlers a window would call,
 * such as menu choices, typed characters and focus changes. A tree builder reads the statements,
 * and tests then find the controls by code. A recording root window keeps the commands that reach
 * it, and a replaced message handler keeps the messages, so both can be compared with what is
 * expected. Constraints, string tables and the previous rectangle outlive a single test, so the
 * fixture clears them before each one. Fake peers are created only where a test looks at what a
 * control hands to its window.
 */
#include "registration/constraints/Constraint.h"
#include "registration/controls/Buttons.h"
#include "registration/controls/ControlStatements.h"
#include "registration/controls/EditControls.h"
#include "registration/controls/Groups.h"
#include "registration/controls/ListControls.h"
#include "registration/controls/StaticControls.h"
#include "registration/controls/VkDateField.h"
#include "registration/core/Messages.h"
#include "registration/core/StringTable.h"

#include "FakeBackend.h"

#include "support/TempFolderTest.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A container that records the commands reaching it and passes them on.
struct Listener : VkBasicWindow {
    explicit Listener(const char* code) { SetCode(FieldCode(code)); }
    intptr_t NotifyParent(VkWind* source, int32_t command, intptr_t value) override
    {
        // Recorded before it is passed on, so the list stays in order of arrival even if the base
        // class sends something further.
        heard.push_back({source, command, value});
        return VkBasicWindow::NotifyParent(source, command, value);
    }
    // Drops sources and values so that a test can compare a whole sequence of commands at once.
    std::vector<int32_t> Commands() const
    {
        std::vector<int32_t> out;
        for (const auto& h : heard)
            out.push_back(h.command);
        return out;
    }
    // The source is kept only to compare identity; the record does not own the window.
    struct Heard {
        VkWind* source;
        int32_t command;
        intptr_t value;
    };
    std::vector<Heard> heard;
};

// These lists are read ahead of each script, and the tests depend on the places of their lines. In
// States, counted from 0, Alabama is 1 and Guam 3. In Year, counted from 1, the arrow line is 2,
// 1999 is 4, the closing dashes are 5 and 2000 is 6, so adding or moving a line shifts the
// expected ids and indexes.
const char kLists[] = ">LIST States\n"
                      "Click to Select\n"
                      "Alabama\n"
                      "-- Territories --\n"
                      "Guam\n"
                      ">LIST Month\nMonth\nJanuary\nFebruary\nMarch\n"
                      ">LIST Year\nYear\n->1900 - 1919\n1900\n1999\n--\n2000\n"
                      ">LIST Arrow\n->Sub\ninside\n--\nafter\n"
                      ">LIST Columns\nFirst\n-|Second\n-x\n";

class PageControlsTest : public TempFolderTest {
protected:
    PageControlsTest() : TempFolderTest("zm-pagecontrols-") {}

    void SetUp() override
    {
        // Ends the set-up at once if the temporary folder could not be prepared.
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        FreeConstraints();
        FreeStringTables();
        WindowRect::Previous().Clear();
        // The window owns the page; this pointer is only a shortcut for tests that add controls to
        // it directly.
        page = static_cast<Listener*>(&window.AddChild(std::make_unique<Listener>("PAG1")));
        // The handler refers to this fixture, so the earlier one is kept and put back in TearDown
        // before the fixture goes away.
        m_old = SetMessageHandler([this](std::string_view caption, std::string_view text) {
            shown.emplace_back(std::string(caption), std::string(text));
        });
    }
    void TearDown() override
    {
        SetMessageHandler(std::move(m_old));
        FreeConstraints();
        // The bitmap folder is set outside the fixture, so it is reset here or the next test would
        // still look in this test's folder.
        SetBitmapFolder("");
        TempFolderTest::TearDown();
    }

    void Build(const std::string& script)
    {
        // The lists come first because the combo and popup statements in the script refer to them
        // by name.
        std::istringstream in(kLists + script);
        builder.ReadAll(in);
    }

    template <class T>
    T& Find(const char* code)
    {
        // The cast gives null both for a missing code and for a control of another type, and the
        // printed code tells which lookup it was.
        auto* found = dynamic_cast<T*>(window.FindByCode(FieldCode(code)));
        EXPECT_NE(found, nullptr) << code;
        return *found;
    }

    // Each call registers a new constraint under the same code, so tests use the returned
    // reference and not a lookup by code.
    static Constraint& Required() { return AddConstraint(std::make_unique<Constraint>("REQ", kConstraintRequired)); }

    Listener window{"WIND"};
    Listener* page = nullptr;
    VkFontMgr fonts;
    // Must stay below the window and the fonts: members are constructed in order of declaration,
    // and the builder takes both.
    ControlTreeBuilder builder{window, fonts};
    // Caption and text of each message, oldest first.
    std::vector<std::pair<std::string, std::string>> shown;

private:
    MessageHandler m_old;
};

TEST_F(PageControlsTest, ComboFillsChoosesTheFirstEntryAndValidates)
{
    // The second combo names a list that does not exist. No control is made for it, and the
    // caption after it proves that reading goes on with the next statement.
    Build(">COMBO States STAT 10 10 150 100 -1 0 0 x\n"
          ">COMBO Nowhere NOPE 10 10 150 100 -1 0 0 x\n"
          ">CAPTION AFTR 0 0 10 10 still read\n");
    auto& combo = Find<VkCombo>("STAT");
    EXPECT_EQ(window.FindByCode(FieldCode("NOPE")), nullptr);
    EXPECT_EQ(Find<VkCaption>("AFTR").GetText(), "still read");
    EXPECT_EQ(combo.Title(), "Click to Select");
    EXPECT_EQ(combo.GetValue(), "Click to Select");
    EXPECT_EQ(combo.ListName(), "States");
    ASSERT_FALSE(window.heard.empty());
    EXPECT_EQ(window.heard[0].command, kNoticeStateChanged);

    struct Case {
        const char* value;
        bool required;
        bool valid;
    };
    // With the constraint, the first entry and the dashed heading both count as no selection,
    // while Guam passes. Without the constraint even the first entry is valid.
    const Case cases[] = {
        {"Click to Select", true, false},
        {"-- Territories --", true, false},
        {"Guam", true, true},
        {"Click to Select", false, true},
    };
    for (const Case& c : cases) {
        // Emptied for each case so that the count below covers this validation alone.
        shown.clear();
        // Null takes away the constraint left by the case before; otherwise the last case would
        // still be required.
        combo.SetConstraint(c.required ? &Required() : nullptr);
        combo.SetValue(c.value);
        EXPECT_EQ(combo.GetValue(), c.value);
        EXPECT_EQ(combo.Validate(), c.valid) << c.value;
        // Has to be an assertion that stops the test, since the next lines index the first
        // message.
        ASSERT_EQ(shown.size(), c.valid ? 0u : 1u) << c.value;
        if (!c.valid) {
            EXPECT_EQ(shown[0].first, "Required");
            EXPECT_EQ(shown[0].second, "A selection must be made from the States list");
        }
    }
}

TEST_F(PageControlsTest, InitialChoiceOutsideTheListShowsOnlyInAnEditableCombo)
{
    // The number before the initial text decides what happens to Texas, which is not in the list:
    // with 1 the text is kept, with 0 the combo falls back to its first entry. The last combo
    // shows that an underscore stands for an empty text.
    Build(">COMBO States EDIT 0 0 100 80 -1 0 1 Texas\n"
          ">COMBO States LIST 0 0 100 80 -1 0 0 Texas\n"
          ">COMBO States CASE 0 0 100 80 -1 0 0 gUAM\n"
          ">COMBO States NOTI 0 0 100 80 -1 0 2 _\n");
    EXPECT_EQ(Find<VkCombo>("EDIT").GetValue(), "Texas");
    EXPECT_EQ(Find<VkCombo>("LIST").GetValue(), "Click to Select");
    // A whole entry, case aside, is chosen without a change of the stored state.
    auto& byCase = Find<VkCombo>("CASE");
    EXPECT_EQ(byCase.GetValue(), "Guam");
    EXPECT_EQ(byCase.Selection(), 3);
    // The qualified call goes round the combo's own GetState, which broadcasts, and reads the
    // stored state. It is still 0 although the selection is 3.
    EXPECT_EQ(byCase.VkControl::GetState(), 0);
    EXPECT_EQ(Find<VkCombo>("NOTI").Title(), "");
}

TEST_F(PageControlsTest, ComboStateReadsBroadcastEveryTimeAndSelectionChangesTell)
{
    Build(">COMBO States STAT 0 0 100 80 -1 0 0 x\n");
    auto& combo = Find<VkCombo>("STAT");
    // Drops what was sent while building, so that only the two reads below are counted.
    window.heard.clear();
    // Reading is not silent: two reads send two state changes, although the state stays 0 both
    // times.
    EXPECT_EQ(combo.GetState(), 0);
    EXPECT_EQ(combo.GetState(), 0);
    EXPECT_EQ(window.Commands(), (std::vector<int32_t>{kNoticeStateChanged, kNoticeStateChanged}));

    window.heard.clear();
    // The order matters to listeners: the state change arrives first, then the selection change,
    // which carries the chosen index.
    combo.OnSelChange(1);
    EXPECT_EQ(window.Commands(), (std::vector<int32_t>{kNoticeStateChanged, kNoticeSelectionChanged}));
    EXPECT_EQ(window.heard[1].value, 1);
    EXPECT_EQ(combo.GetValue(), "Alabama");
    // An index past the end selects the last entry: 99 becomes 3, which is Guam.
    combo.SetState(99);
    EXPECT_EQ(combo.GetValue(), "Guam");

    FakeBackend backend;
    // The peer is made after the selection was changed, so it must receive the four entries
    // together with index 3, not the first entry.
    window.CreatePeers(backend);
    auto* peer = static_cast<FakePeer*>(combo.Peer());
    EXPECT_EQ(peer->kind, WindowKind::Combo);
    EXPECT_EQ(peer->items.size(), 4u);
    EXPECT_EQ(peer->currentIndex, 3);
    EXPECT_TRUE(combo.IsTabStop());
}

TEST_F(PageControlsTest, PopupBuildsColumnsAndSubmenus)
{
    Build(">POPUP Year YEAR 0 0 59 20 -1 1 0 _\n"
          ">POPUP Arrow ARRW 0 0 59 20 -1 1 0 _\n"
          ">POPUP Columns COLS 0 0 59 20 -1 1 4 Pick\n");
    auto& year = Find<VkPopup>("YEAR");
    const auto& menu = year.Menu();
    // The six lines of the list become three entries: the title, the submenu with 1900 and 1999,
    // and 2000. The arrow line and the closing dashes only shape the menu.
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[0].text, "Year");
    EXPECT_TRUE(menu[1].isSubmenu);
    EXPECT_EQ(menu[1].text, "1900 - 1919");
    ASSERT_EQ(menu[1].submenu.size(), 2u);
    EXPECT_EQ(menu[1].submenu[1].text, "1999");
    // An id is the line's place in the list counted from 1, marker lines and submenu lines
    // included. That is why 1999 has 4 and 2000 has 6, with the closing dashes taking 5.
    EXPECT_EQ(menu[1].submenu[1].id, 4);
    EXPECT_EQ(menu[2].text, "2000");
    EXPECT_EQ(menu[2].id, 6);
    EXPECT_EQ(year.GetValue(), "Year");
    EXPECT_FALSE(year.IsTabStop());

    auto& arrow = Find<VkPopup>("ARRW");
    ASSERT_EQ(arrow.Menu().size(), 2u);
    EXPECT_TRUE(arrow.Menu()[0].isSubmenu);
    // The title is the raw first line of the list, arrow included, even though that line opens a
    // submenu in the menu.
    EXPECT_EQ(arrow.Title(), "->Sub");
    EXPECT_EQ(arrow.GetValue(), "->Sub");

    auto& columns = Find<VkPopup>("COLS");
    ASSERT_EQ(columns.Menu().size(), 3u);
    // A dash and a bar start a new column and are cut from the text. A dash followed by anything
    // else, as in the next entry, is plain text and stays.
    EXPECT_TRUE(columns.Menu()[1].newColumn);
    EXPECT_EQ(columns.Menu()[1].text, "Second");
    EXPECT_EQ(columns.Menu()[2].text, "-x");
    EXPECT_EQ(columns.GetValue(), "Pick");  // flag 4 keeps the caption
}

TEST_F(PageControlsTest, PopupChoicesStateAndValidation)
{
    Build(">POPUP Year YEAR 0 0 59 20 -1 1 0 _\n");
    auto& year = Find<VkPopup>("YEAR");
    window.heard.clear();
    // Menu commands carry the id, while the state is the id less one: choosing 4 gives state 3.
    year.OnMenuCommand(4);
    EXPECT_EQ(year.GetValue(), "1999");
    EXPECT_EQ(year.GetState(), 3);
    // The state was read just above and added nothing here, so a popup, unlike a combo, can be
    // read without a broadcast.
    EXPECT_EQ(window.Commands(), (std::vector<int32_t>{kNoticeStateChanged, kNoticeSelectionChanged}));
    EXPECT_EQ(window.heard[1].value, 4);
    // No entry has this id, so the choice made before stays.
    year.OnMenuCommand(801);
    EXPECT_EQ(year.GetState(), 3);

    // Setting the value changes only the caption.
    year.SetValue("Year");
    EXPECT_EQ(year.GetValue(), "Year");
    EXPECT_EQ(year.GetState(), 3);
    year.SetConstraint(&Required());
    // Validation goes by the caption, not by the state: the state still points at 1999, yet the
    // caption is the first entry again and the popup is refused.
    EXPECT_FALSE(year.Validate());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].second, "A selection must be made from the Year popup menu");
    year.OnMenuCommand(6);
    EXPECT_TRUE(year.Validate());
}

TEST_F(PageControlsTest, CaptionBoxRuleAndPicture)
{
    WriteBytes("WHITE.bmp", std::string(""));  // a damaged bitmap counts as missing
    SetBitmapFolder(dir.string());
    // The letter at the end of the font line centres the caption that follows. Signed numbers are
    // relative to the previous rectangle: PREV covers 7, 8 to 16, 18, so +1 +1 moves NEXT to 8, 9,
    // and +0 +0 keeps the width 9 and height 10, which ends it at 17, 19.
    Build(">FONT Centre Arial 10 C\n"
          ">CAPTION CAPC 5 5 100 20 Centred text  \n"
          ">BOX BOX1 0 0 200 100 0x10 _x\n"
          ">BOX BOX2 0 0 200 100 0 Address\n"
          ">HORIZRULE RULE 0 100 300 2 -1\n"
          ">CAPTION PREV 7 8 9 10 x\n"
          ">GRAPHIC PICT 40 50 0 WHITE\n"
          ">CAPTION NEXT +1 +1 +0 +0 y\n");
    auto& caption = Find<VkCaption>("CAPC");
    // Blanks at the end of the script line are cut from the text.
    EXPECT_EQ(caption.GetText(), "Centred text");
    EXPECT_EQ(caption.Alignment(), TextAlignment::Centre);
    EXPECT_EQ(caption.GetId(), 1);
    EXPECT_EQ(Find<VkBox>("BOX1").GetText(), "");
    EXPECT_EQ(Find<VkBox>("BOX1").GetId(), 9876);
    EXPECT_EQ(Find<VkBox>("BOX1").GetFlags(), 0x10u);
    EXPECT_EQ(Find<VkBox>("BOX2").GetText(), "Address");
    // Scripts give position and size, but rectangles hold edges: top 100 and height 2 make bottom
    // 102.
    EXPECT_EQ(Find<VkHorizRule>("RULE").GetRect(), (WindowRect{0, 100, 300, 102}));
    auto& picture = Find<VkDibWind>("PICT");
    // Without a usable bitmap the picture still exists, as a disabled square of 2 by 2 at its
    // place.
    EXPECT_EQ(picture.GetRect(), (WindowRect{40, 50, 42, 52}));
    EXPECT_FALSE(picture.IsEnabled());
    // The picture leaves the previous rectangle alone.
    EXPECT_EQ(Find<VkCaption>("NEXT").GetRect(), (WindowRect{8, 9, 17, 19}));
}

TEST_F(PageControlsTest, ControlsPlacedByPlainNumbersKeepTheirEdgesInRange)
{
    // left + width overflowed a 32-bit int and wrapped the right edge below the left one.
    Build(">GRAPHIC PICT 0x7fffffff -0x80000000 0 NONE\n"
          ">TOGGLEBUTTON TOGL 0x7fffffff -0x80000000 10 -10 1 1 0 NONE x\n"
          ">TOGGLEBUTTON NEAR 5 6 10 20 1 1 0 NONE x\n");
    // The right edge would be the largest int plus 2 and is held at that largest value. The bottom
    // edge, the smallest int plus 2, fits and is kept.
    EXPECT_EQ(Find<VkDibWind>("PICT").GetRect(), (WindowRect{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN + 2}));
    // Held at both ends: adding the width 10 may not pass the largest int, and the height -10 may
    // not take the bottom below the smallest.
    EXPECT_EQ(Find<VkToggleButton>("TOGL").GetRect(), (WindowRect{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN}));
    // Ordinary numbers are simply added: 5 + 10 = 15 and 6 + 20 = 26.
    EXPECT_EQ(Find<VkToggleButton>("NEAR").GetRect(), (WindowRect{5, 6, 15, 26}));
}

TEST_F(PageControlsTest, EditsTakeTheDefaultFlagsAndMultiLineHeight)
{
    // A default flag counts only for the edits after it, so FRST keeps 0 and DFLT gets 0x200.
    // Heights 20 and 24 stay single-line, while 40 makes a multi-line edit.
    Build(">EDIT FRST 0 0 100 20 _\n"
          ">EDIT TALL 0 0 100 40 two lines\n"
          ">DEFAULTFLAG 0x200\n"
          ">EDIT DFLT 0 0 100 24 x\n"
          ">DEFAULTFLAG 0x2000\n"
          ">EDIT BARE 0 0 100 20 x\n");
    // The mark applies to the first edit read after it. MASK uses it up and starts the tab group,
    // so SCND does not.
    builder.MarkPageStart();
    std::istringstream more(">MASKEDIT MASK 0 0 100 20 _\n>EDIT SCND 0 0 100 20 _\n");
    builder.ReadAll(more);

    EXPECT_FALSE(Find<VkEdit>("FRST").IsMultiLine());
    EXPECT_EQ(Find<VkEdit>("FRST").GetText(), "");
    EXPECT_TRUE(Find<VkEdit>("TALL").IsMultiLine());
    EXPECT_FALSE(Find<VkEdit>("DFLT").IsMultiLine());
    EXPECT_EQ(Find<VkEdit>("DFLT").GetFlags(), 0x200u);
    EXPECT_EQ(Find<VkEdit>("FRST").GetFlags(), 0u);
    EXPECT_TRUE(Find<VkMaskEdit>("MASK").StartsTabGroup());
    EXPECT_FALSE(Find<VkEdit>("SCND").StartsTabGroup());

    FakeBackend backend;
    // The multi-line kind and the border are settled when the peer is made. BARE, read under the
    // default flag 0x2000, gets no border, while FRST does.
    window.CreatePeers(backend);
    EXPECT_EQ(static_cast<FakePeer*>(Find<VkEdit>("TALL").Peer())->kind, WindowKind::MultiLineEdit);
    EXPECT_TRUE(static_cast<FakePeer*>(Find<VkEdit>("FRST").Peer())->border);
    EXPECT_FALSE(static_cast<FakePeer*>(Find<VkEdit>("BARE").Peer())->border);
}

TEST_F(PageControlsTest, EditSelectsOnFocusAndTellsWhenLeft)
{
    Build(">EDIT NAME 0 0 100 20 Smith\n");
    auto& edit = Find<VkEdit>("NAME");
    // Focus selects the whole text, so the end equals the length of Smith, 5. Leaving collapses
    // the selection to 0 and sends a single command with value 0.
    edit.OnFocus();
    EXPECT_EQ(edit.SelectionEnd(), 5);
    window.heard.clear();
    edit.OnKillFocus();
    EXPECT_EQ(edit.SelectionStart(), 0);
    EXPECT_EQ(edit.SelectionEnd(), 0);
    ASSERT_EQ(window.Commands(), (std::vector<int32_t>{kNoticeFieldLeft}));
    EXPECT_EQ(window.heard[0].value, 0);
}

// A masked field of the pattern and template, typed into at positions.
class MaskEditTest : public PageControlsTest {
protected:
    // Puts a new field on the page and ties it to a mask constraint of its own. The fields share
    // one code, so a test with several of them must use the returned references. The page owns the
    // field.
    VkMaskEdit& Field(const std::string& pattern, const std::string& templ, uint32_t flags = 0)
    {
        std::istringstream in("M001 0 0 100 20 _\n");
        auto& field = static_cast<VkMaskEdit&>(page->AddChild(std::make_unique<VkMaskEdit>(in, 0u)));
        field.SetConstraint(&AddConstraint(std::make_unique<MaskConstraint>("MSK", flags, pattern, templ)));
        return field;
    }
    static void Type(VkMaskEdit& field, int at, char c)
    {
        // An empty selection at the given place makes each character land there, wherever the
        // caret was before.
        field.SetSelection(at, at);
        field.OnChar(c);
    }
};

TEST_F(MaskEditTest, TypingFollowsThePatternAndJumpsOverTheDash)
{
    auto& field = Field("000-0000", "   -    ");
    // Types at the caret the field itself has moved. The digits fill places 0 to 2, the 1 lands at
    // 4 behind the dash, and the caret ends at 5. Places not yet typed show the template.
    for (char c : {'5', '5', '5', '1'})
        Type(field, field.SelectionStart(), c);
    EXPECT_EQ(field.GetText(), "555-1   ");
    EXPECT_EQ(field.SelectionStart(), 5);
    EXPECT_TRUE(field.BlockCaretShown());
    // A letter is refused at each of the eight places, the dash included, and leaves the text as
    // it was.
    for (int p = 0; p < 8; ++p) {
        Type(field, p, 'x');
        EXPECT_EQ(field.GetText(), "555-1   ") << p;
    }
}

TEST_F(MaskEditTest, LiteralPositionsRefuseTyping)
{
    // Braces enclose literal characters, so this pattern has five places, with the brackets at 0
    // and 4. They are part of a match: the digits alone do not fit.
    auto& field = Field("{(}000{)}", "(   )");
    field.SetText("(   )");
    for (int p : {0, 4}) {
        for (char c : {'7', 'a', '-'}) {
            Type(field, p, c);
            EXPECT_EQ(field.GetText(), "(   )") << p << c;
        }
    }
    EXPECT_TRUE(field.Filter()->Matches("(123)"));
    EXPECT_FALSE(field.Filter()->Matches("123"));
}

TEST_F(MaskEditTest, BackspaceAndDeletePutTheTemplateBack)
{
    auto& field = Field("000-0000", "   -    ");
    field.SetText("555-1234");
    // Backspace clears the character at the caret, not the one before it: at 2 the third 5 turns
    // blank, then the caret steps back to 1.
    Type(field, 2, VkMaskEdit::kBackspace);
    EXPECT_EQ(field.GetText(), "55 -1234");
    EXPECT_EQ(field.SelectionStart(), 1);
    // The end of a selection is not included: 5 to 7 clears the 2 and the 3, and the 4 at place 7
    // stays.
    field.SetSelection(5, 7);
    EXPECT_TRUE(field.OnKeyDown(VkMaskEdit::Key::Delete));
    EXPECT_EQ(field.GetText(), "55 -1  4");
    EXPECT_EQ(field.SelectionStart(), 5);
    // False tells the caller that the field did not handle the key.
    EXPECT_FALSE(field.OnKeyDown(VkMaskEdit::Key::Other));
}

// The template may be shorter than the pattern (also in script text the service sends);
// positions past it read as blanks instead of past its end.
TEST_F(MaskEditTest, TemplateShorterThanThePatternReadsBlanksPastItsEnd)
{
    // Eight places in the pattern, four in the template: typing at 0 must still give eight
    // characters, the last four blank.
    auto& field = Field("000-0000", "   -");
    Type(field, 0, '5');
    EXPECT_EQ(field.GetText(), "5  -    ");
    field.SetText("555-1234");
    Type(field, 4, VkMaskEdit::kBackspace);
    EXPECT_EQ(field.GetText(), "555- 234");
    // The text may also be longer than the pattern. Places 6 to 11 are blanked and the twelve
    // characters keep their count.
    field.SetText("555-12345678");
    field.SetSelection(6, 12);
    field.OnKeyDown(VkMaskEdit::Key::Delete);
    EXPECT_EQ(field.GetText(), "555-12      ");
}

TEST_F(MaskEditTest, UntouchedFieldReadsEmptyWithFlag20000)
{
    auto& plain = Field("000", "   ");
    plain.SetText("   ");
    EXPECT_EQ(plain.GetValue(), "   ");
    // With the flag, a text equal to the template reads as empty. One typed digit ends that, and
    // the value then includes the blanks that remain.
    auto& untouched = Field("000", "   ", kConstraintUntouchedEmpty);
    untouched.SetText("   ");
    EXPECT_EQ(untouched.GetValue(), "");
    Type(untouched, 0, '4');
    EXPECT_EQ(untouched.GetValue(), "4  ");

    // Without a constraint there is no filter, and typed characters are dropped.
    std::istringstream in("M002 0 0 100 20 _\n");
    auto& noFilter = static_cast<VkMaskEdit&>(page->AddChild(std::make_unique<VkMaskEdit>(in, 0u)));
    noFilter.OnChar('1');
    EXPECT_EQ(noFilter.GetText(), "");
}

// An untouched phone went out as its template "___-___-____".
TEST_F(MaskEditTest, TemplateIsNoAnswerWhateverTheFlags)
{
    // No flag is set here, so the value still returns the template as it stands, and only the
    // answer turns it into an empty text.
    auto& phone = Field("000-0000", "___-____");
    struct Case {
        const char* text;
        const char* value;
        const char* answer;
    } cases[] = {{"___-____", "___-____", ""}, {"555-1234", "555-1234", "555-1234"}, {"", "", ""}};
    for (const Case& c : cases) {
        phone.SetText(c.text);
        EXPECT_EQ(phone.GetValue(), c.value) << c.text;
        EXPECT_EQ(phone.GetAnswer(), c.answer) << c.text;
    }
    // Setting an empty value brings the template back, whereas setting an empty text, as in the
    // last case, leaves the field empty.
    phone.SetValue("");
    EXPECT_EQ(phone.GetText(), "___-____");
}

TEST_F(PageControlsTest, ScriptAttachesMaskConstraintsByCode)
{
    // The constraints and the controls stand before the statements that join them by code. One of
    // those ends in a carriage return, which must not spoil the code, and one uses a code that
    // nothing here has, after which reading still goes on.
    Build(">MASK PHON 0x20000 000-0000 ___-____\n"
          ">CONSTRAINT NAME 1 2 25\n"
          ">MASKEDIT PHON 0 0 100 20 _\n"
          ">EDIT NAME 0 0 100 20 _\n"
          ">SETCONSTRAINT PHON PHON\r\n"
          ">SETCONSTRAINT NAME NAME\n"
          ">SETCONSTRAINT NONE PHON\n"
          ">CAPTION AFTR 0 0 10 10 still read\n");
    auto& phone = Find<VkMaskEdit>("PHON");
    ASSERT_NE(phone.Filter(), nullptr);
    phone.OnChar('5');
    EXPECT_EQ(phone.GetText(), "5__-____");
    phone.SetText("___-____");
    // The flag 0x20000 in the mask statement makes the untouched template read as an empty value.
    EXPECT_EQ(phone.GetValue(), "");
    EXPECT_EQ(Find<VkEdit>("NAME").GetConstraint(), FindConstraint("NAME"));
    EXPECT_EQ(Find<VkCaption>("AFTR").GetText(), "still read");
}

// An untouched birthday went out as "0/Day/Year".
TEST_F(PageControlsTest, DateFieldTitlesAreNoAnswer)
{
    Build(">LIST Years\nYear\n1900\n1999\n2000\n"
          ">DATEFIELD Month Years DATE 10 10 200 20 -1 0\n");
    auto& date = Find<VkDateField>("DATE");
    EXPECT_EQ(date.GetAnswer(), "");
    // The cases build on each other, because 0 leaves a part as the case before set it. Ids count
    // the title as 1, so month id 3 is February and day id 6 is the 5th.
    struct Case {
        int32_t month, day, year;  // menu ids, 0 untouched
        const char* answer;
    } cases[] = {{0, 0, 3, "//1999"}, {3, 0, 0, "2//1999"}, {0, 6, 0, "2/5/1999"}};
    for (const Case& c : cases) {
        if (c.month)
            date.Month().OnMenuCommand(c.month);
        if (c.day)
            date.Day().OnMenuCommand(c.day);
        if (c.year)
            date.Year().OnMenuCommand(c.year);
        EXPECT_EQ(date.GetAnswer(), c.answer);
    }
    // An answer set back keeps the titles of its empty parts.
    date.SetValue("//2000");
    // Empty parts change nothing: only the year moves to 2000, while February and the 5th stay. An
    // entirely empty value leaves the whole date alone.
    EXPECT_EQ(date.GetValue(), "2/5/2000");
    date.SetValue("");
    EXPECT_EQ(date.GetAnswer(), "2/5/2000");
}

TEST_F(PageControlsTest, DateFieldKeepsTheDaysOfTheMonthAndYear)
{
    Build(">LIST Years\nYear\n1900\n1999\n2000\n"
          ">DATEFIELD Month Years DATE 10 10 200 20 -1 0\n");
    auto& date = Find<VkDateField>("DATE");
    EXPECT_EQ(date.GetFlags() & kFlagOneField, kFlagOneField);
    // The buttons are placed relative to the field: its top is 10, theirs is 0.
    EXPECT_EQ(date.Day().GetRect(), (WindowRect{64, 0, 123, 20}));
    EXPECT_EQ(date.Year().GetCode(), FieldCode("abcf"));
    // The title and 31 days, since no month limits the days yet.
    EXPECT_EQ(date.DayCount(), 32);
    // An unchosen month reads as 0, whereas day and year read as their titles.
    EXPECT_EQ(date.GetValue(), "0/Day/Year");

    // Year ids: 2 is 1900, 3 1999, 4 2000; 0 keeps the title.
    struct Case {
        int32_t yearId;
        int32_t dayId;  // the day chosen first (0 none)
        int32_t dayEntries;
        const char* value;
    };
    // February in 1900 has 28 days, so 29 entries with the title; in 2000 it has 29. Without a
    // year it is given 29 too, so that no possible day is withheld. Day id 32 is the 31st and is
    // cut to the 28th, while id 16, the 15th, fits and stays.
    const Case cases[] = {
        {2, 0, 29, "2/Day/1900"},
        {4, 0, 30, "2/Day/2000"},
        {0, 0, 30, "2/Day/Year"},
        {2, 32, 29, "2/28/1900"},
        {4, 16, 30, "2/15/2000"},
    };
    for (const Case& c : cases) {
        // Back to January and the titles, so that each case starts with 31 days to choose from.
        date.SetValue("1/Day/Year");
        if (c.dayId)
            date.Day().OnMenuCommand(c.dayId);
        if (c.yearId)
            date.Year().OnMenuCommand(c.yearId);
        // The month is chosen last, so a day that was valid in January has to be cut by this
        // change.
        date.Month().OnMenuCommand(3);
        EXPECT_EQ(date.DayCount(), c.dayEntries) << c.value;
        EXPECT_EQ(date.GetValue(), c.value);
    }

    window.heard.clear();
    date.SetValue("2/30/1999");
    EXPECT_EQ(date.GetValue(), "2/28/1999");
    EXPECT_TRUE(window.heard.empty());  // the buttons' 1001 stay inside
    // Unlike a value set by code, a choice in the menu does reach the root window, once, with the
    // month button as its source.
    date.Month().OnMenuCommand(2);
    ASSERT_EQ(window.Commands(), (std::vector<int32_t>{kNoticeSelectionChanged}));
    EXPECT_EQ(window.heard[0].source, &date.Month());
    EXPECT_EQ(date.DayCount(), 32);
    // The day stays at the 28th: a longer month does not bring back the 30 that was asked for.
    EXPECT_EQ(date.GetValue(), "1/28/1999");

    // Every month's days (a title entry and the days), and the last day kept when the
    // chosen one does not exist in the month (29 February 1999 becomes the 28th).
    struct Month {
        const char* value;
        int32_t dayEntries;
        const char* kept;
    };
    const Month months[] = {
        {"1/31/1999", 32, "1/31/1999"},  {"2/29/1999", 29, "2/28/1999"},  {"2/29/2000", 30, "2/29/2000"},
        {"3/31/1999", 32, "3/31/1999"},  {"4/31/1999", 31, "4/30/1999"},  {"5/31/1999", 32, "5/31/1999"},
        {"6/31/1999", 31, "6/30/1999"},  {"7/31/1999", 32, "7/31/1999"},  {"8/31/1999", 32, "8/31/1999"},
        {"9/31/1999", 31, "9/30/1999"},  {"10/31/1999", 32, "10/31/1999"}, {"11/31/1999", 31, "11/30/1999"},
        {"12/31/1999", 32, "12/31/1999"}, {"11/30/1999", 31, "11/30/1999"},
    };
    for (const Month& m : months) {
        // Clears the day and year of the row before, so nothing carried over can hide a wrong day
        // count.
        date.SetValue("1/Day/Year");
        date.SetValue(m.value);
        EXPECT_EQ(date.DayCount(), m.dayEntries) << m.value;
        EXPECT_EQ(date.GetValue(), m.kept) << m.value;
    }

    // Year 0 is what an unchosen year amounts to, which gives February its 29 days in the cases
    // above.
    EXPECT_TRUE(VkDateField::IsLeapYear(0));
    EXPECT_FALSE(VkDateField::IsLeapYear(1900));
    date.SetConstraint(&Required());
    // One part still at its title, here the day, is enough to fail a required date.
    date.SetValue("1/Day/1999");
    EXPECT_FALSE(date.Validate());
    date.EnableAll(false);
    EXPECT_FALSE(date.Year().IsEnabled());
}

} // namespace
