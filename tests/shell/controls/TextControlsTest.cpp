/*
 * Checks text fields, numeric fields, captions and marquees against a tiny font whose known widths
 * let each expected pixel be worked out by hand. The fixture puts its own event manager into the
 * application services before a test and takes it out afterwards. Fields register with that
 * manager, receive focus and are then driven by key codes, mouse points or blink messages. Results
 * are read back as text, selection, bounds and growth of the system beep count. Captions are drawn
 * into small memory surfaces and compared pixel by pixel.
 */
#include "engine/media/fonts/TinyFont.h"
#include "engine/media/graphics/BufferSurface.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/StringList.h"
#include "engine/core/SystemUtils.h"
#include "engine/core/Tokenizer.h"
#include "shell/controls/Caption.h"
#include "shell/controls/EditText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Every character but the space is 4 pixels wide in the tiny font.
std::unique_ptr<Font> TinyFont()
{
    std::vector<uint8_t> data;
    tinyfont::Build(data);
    auto font = std::make_unique<Font>(1, "tiny");
    // A failed load is recorded as a test failure, but the font is returned all the same, so the
    // width checks that follow would fail as well.
    EXPECT_EQ(font->Load(data.data(), kFontHeaderSize, data.data(), data.size()), kNoError);
    return font;
}

class TextControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Controls look up the current manager through the application services, so this must be
        // set before a test body makes a field. TearDown clears it because the manager dies with
        // the fixture.
        GetAppServices().events = &events;
        font = TinyFont();
    }
    void TearDown() override { GetAppServices().events = nullptr; }

    // A focused field 40 pixels wide (ten characters) holding the text, caret at its end.
    std::unique_ptr<EditText> Field(const char* text, uint16_t maxLength)
    {
        // A bottom of 0 leaves the height to the field; only the width of 40 matters to these
        // tests.
        auto field = std::make_unique<EditText>(Rect(0, 0, 40, 0), 5, 1, font.get(), maxLength);
        events.Register(field.get());
        field->SetText(text, false);
        events.SetFocus(field.get());
        // The caret is placed last, after the text and the focus, so each test starts from the
        // same selection whatever those two steps did to it.
        field->SetSelection(field->GetLength(), field->GetLength(), false);
        return field;
    }
    // Keys as typed: a character, or an engine key code with modifiers.
    struct Key {
        int16_t code;
        // The default lets a table write {'c'} for a plain key and name modifiers only where they
        // count.
        uint16_t modifiers = 0;
    };
    // What KeyDown returns is dropped here: a refused key shows up only as a beep or as unchanged
    // text and selection.
    static void Type(EditText& field, const std::vector<Key>& keys)
    {
        for (const Key& k : keys)
            field.KeyDown(k.code, k.modifiers);
    }

    // Both members outlive the fields, which are locals of the test bodies and use the manager and
    // the font.
    EventManager events{0};
    std::unique_ptr<Font> font;
};

TEST_F(TextControlsTest, EditingTable)
{
    struct Case {
        const char* name;
        const char* text;
        uint16_t maxLength;
        std::vector<Key> keys;
        const char* result;
        // Character positions, the end not included: 2 and 4 in "abcd" select "cd". Equal values
        // mean a caret, and start is the smaller one whichever way the selection grew.
        uint32_t start, end;
        uint32_t beeps;
    };
    const Key left{kKeyLeft}, right{kKeyRight}, shiftLeft{kKeyLeft, kModShift}, shiftRight{kKeyRight, kModShift};
    // Two limits are at work: the maximum length and the 40 pixels, where an eleventh letter would
    // need 44. The backspace and delete row runs like this: left moves the caret from 4 to 3,
    // backspace removes "c" and leaves it at 2 in "abd", and delete then removes "d". In the
    // shift+right row the selection 2 to 4 has its moving end at 2, so it shrinks to 3 to 4.
    const Case cases[] = {
        {"typing appends", "ab", 20, {{'c'}, {'d'}}, "abcd", 4, 4, 0},
        {"a full field beeps", "abcde", 5, {{'x'}}, "abcde", 5, 5, 1},
        {"a selected character is replaced in a full field", "abcde", 5, {shiftLeft, {'x'}}, "abcdx", 5, 5, 0},
        {"the width refuses the eleventh character", "abcdefghij", 20, {{'k'}}, "abcdefghij", 10, 10, 1},
        {"after a replacement the full field beeps", "abcde", 5, {shiftLeft, {'x'}, {'y'}}, "abcdx", 5, 5, 1},
        // Too wide for the 40 pixels: the selected "j" stays, and stays selected.
        {"a refused insertion keeps the selection", "abcdefghij", 20, {shiftLeft, {'W'}}, "abcdefghij", 9, 10, 1},
        {"shift+left at 0 changes nothing", "abc", 20, {{kKeyHome}, shiftLeft}, "abc", 0, 0, 0},
        {"right at the end changes nothing", "abc", 20, {right}, "abc", 3, 3, 0},
        {"shift+left twice selects two", "abcd", 20, {shiftLeft, shiftLeft}, "abcd", 2, 4, 0},
        {"shift+right shrinks a selection anchored at its end", "abcd", 20, {shiftLeft, shiftLeft, shiftRight},
         "abcd", 3, 4, 0},
        {"shift+right from a caret", "abcd", 20, {{kKeyHome}, shiftRight, shiftRight}, "abcd", 0, 2, 0},
        {"left collapses to the start", "abcd", 20, {shiftLeft, shiftLeft, left}, "abcd", 2, 2, 0},
        {"backspace and delete", "abcd", 20, {left, {kKeyBackspace}, {kKeyDelete}}, "ab", 2, 2, 0},
        {"backspace at 0 and delete at the end do nothing", "ab", 20, {{kKeyDelete}, {kKeyHome}, {kKeyBackspace}},
         "ab", 0, 0, 0},
        {"control keys are not taken", "ab", 20, {{'x', kModControl}}, "ab", 2, 2, 0},
        {"a CP1252 letter arrives as its byte", "ab", 20, {{0xE9}}, "ab\xE9", 3, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<EditText> field = Field(c.text, c.maxLength);
        // The counter runs on across cases, so only the difference counts. It is read after the
        // field is set up, which keeps the setup out of the result.
        uint32_t beeps = SystemBeepCount();
        Type(*field, c.keys);
        EXPECT_STREQ(field->Text().CStr(), c.result);
        EXPECT_EQ(field->SelectionStart(), c.start);
        EXPECT_EQ(field->SelectionEnd(), c.end);
        EXPECT_EQ(SystemBeepCount() - beeps, c.beeps);
    }
}

TEST_F(TextControlsTest, SetTextKeepsWhatFitsTheWidth)
{
    std::unique_ptr<EditText> field = Field("", 20);
    // Fourteen letters need 56 pixels and only ten fit into 40. The maximum length of 20 would
    // have let them all in, so the width alone cuts the text.
    field->SetText("abcdefghijklmn", false);
    EXPECT_STREQ(field->Text().CStr(), "abcdefghij");
    EXPECT_EQ(field->SelectionStart(), 10u);
    // Four bytes hold three characters and the terminator, so the copy is cut to "abc".
    char name[4];
    field->GetText(name, sizeof name);
    EXPECT_STREQ(name, "abc");
}

TEST_F(TextControlsTest, NumericMinusCases)
{
    struct Case {
        const char* name;
        std::vector<Key> keys;
        const char* result;
        uint32_t beeps;
    };
    // A minus is taken only at position 0 and only once. In the second row the first minus gives
    // "-12"; after home the caret is at 0 again, but the text already has its sign, so the second
    // one beeps.
    const Case cases[] = {
        {"at 0 of 12", {{kKeyHome}, {'-'}}, "-12", 0},
        {"again after home", {{kKeyHome}, {'-'}, {kKeyHome}, {'-'}}, "-12", 1},
        {"at 1", {{kKeyHome}, {kKeyRight}, {'-'}}, "12", 1},
        {"a letter", {{'a'}}, "12", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NumericEditText field(Rect(0, 0, 40, 0), 6, 1, font.get(), true);
        events.Register(&field);
        field.SetText("12", false);
        events.SetFocus(&field);
        field.SetSelection(2, 2, false);
        uint32_t beeps = SystemBeepCount();
        Type(field, c.keys);
        EXPECT_STREQ(field.Text().CStr(), c.result);
        EXPECT_EQ(SystemBeepCount() - beeps, c.beeps);
        events.Unregister(&field);
    }
    // With false as the last argument the field takes no minus, even at position 0 where the field
    // above accepts it. InsertText is called directly, so this field needs neither registration
    // nor focus.
    NumericEditText positive(Rect(0, 0, 40, 0), 7, 1, font.get(), false);
    positive.SetSelection(0, 0, false);
    uint32_t beeps = SystemBeepCount();
    positive.InsertText("-", false);
    EXPECT_EQ(SystemBeepCount() - beeps, 1u);
}

TEST_F(TextControlsTest, SetValueClamps)
{
    NumericEditText field(Rect(0, 0, 40, 0), 6, 1, font.get(), true);
    // Both limits are nine characters long: nine 9s, or a minus and eight 9s. The two large values
    // are therefore replaced by the nearest limit and not cut to their leading digits.
    const std::pair<int32_t, const char*> cases[] = {
        {2000000000, "999999999"}, {-2000000000, "-99999999"}, {42, "42"}};
    for (auto [value, text] : cases) {
        field.SetValue(value, false);
        EXPECT_STREQ(field.Text().CStr(), text);
        EXPECT_EQ(field.SelectionStart(), field.GetLength());
        int32_t back = 0;
        EXPECT_TRUE(field.GetValue(back));
    }
    // A numeric field's default width is three "0"s.
    NumericEditText narrow(Rect(0, 0, 0, 0), 8, 1, font.get(), false);
    // Three digits of 4 pixels make the width 12. The height of 9 is two more than the 7 a caption
    // takes for one line of this font.
    EXPECT_EQ(narrow.GetBounds(), Rect(0, 0, 12, 9));
}

TEST_F(TextControlsTest, TheFirstClickFocusesAndSelectsAll)
{
    EditText field(Rect(10, 10, 50, 0), 5, 1, font.get(), 20);
    events.Register(&field);
    field.SetText("abcd", false);
    // The field has no focus yet, so this press gives it focus and selects all four letters
    // instead of placing a caret near x 14.
    events.MouseDown(Point(14, 12), 1, 0);
    events.MouseUp(Point(14, 12), 1);
    EXPECT_TRUE(field.IsFocused());
    EXPECT_EQ(field.SelectionStart(), 0u);
    EXPECT_EQ(field.SelectionEnd(), 4u);
    // The second click places the caret by the character under it.
    events.MouseDown(Point(19, 12), 1, 0);
    events.MouseUp(Point(19, 12), 1);
    EXPECT_EQ(field.SelectionStart(), 2u);
    EXPECT_EQ(field.SelectionEnd(), 2u);
}

TEST_F(TextControlsTest, NoCaretWhileADialogsManagerIsCurrent)
{
    std::unique_ptr<EditText> field = Field("ab", 20);
    EventMessage blink(kMsgCaretBlink, 5, 0);
    EventManager dialog(0);
    GetAppServices().events = &dialog;
    // The message carries the field's id 5, so the field handles it, but the caret stays hidden
    // while another manager is current. Once its own manager is back, each blink toggles the
    // caret.
    EXPECT_TRUE(field->HandleEvent(blink));
    EXPECT_FALSE(field->IsCaretShown());
    GetAppServices().events = &events;
    EXPECT_TRUE(field->HandleEvent(blink));
    EXPECT_TRUE(field->IsCaretShown());
    EXPECT_TRUE(field->HandleEvent(blink));
    EXPECT_FALSE(field->IsCaretShown());
    EXPECT_FALSE(field->HandleEvent(EventMessage(kMsgCaretBlink, 6, 0)));
}

TEST_F(TextControlsTest, NoisyFieldRefusesFileNameCharactersSilently)
{
    NoisyEditText field(Rect(0, 0, 40, 0), 5, 1, font.get(), 128);
    events.Register(&field);
    events.SetFocus(&field);
    uint32_t beeps = SystemBeepCount();
    for (char c : std::string("\"*./:<>?\\|"))
        EXPECT_FALSE(field.KeyDown(c, 0));
    EXPECT_TRUE(field.KeyDown('a', 0));
    EXPECT_STREQ(field.Text().CStr(), "a");
    EXPECT_EQ(SystemBeepCount(), beeps);
}

TEST_F(TextControlsTest, CaptionTextsFromTheStringList)
{
    // Entries 0 to 12 in memory.
    class Strings : public StringList {
    public:
        ErrorCode GetEntry(uint16_t index, const char*& text, uint32_t* lengthOut) override
        {
            static const char* const kTexts[] = {"zero", "one", "two",   "three", "four",   "five",  "six",
                                                 "seven", "eight", "nine", "ten", "eleven", "twelve"};
            // An index past the list fails and leaves the text pointer untouched, which is what
            // the "|9999" case relies on.
            if (index > 12)
                return kErrNoSuchEntry;
            text = kTexts[index];
            if (lengthOut)
                *lengthOut = static_cast<uint32_t>(std::string(text).size());
            return kNoError;
        }
    } strings;
    GetAppServices().strings = &strings;
    // A bar asks for the entry with the number after it. Without a readable number the index is 0,
    // hence "zero" for "|" and "|abc". When the entry does not exist, the text after the bar is
    // shown.
    const std::pair<const char*, const char*> cases[] = {
        {"|12", "twelve"}, {"|", "zero"}, {"|abc", "zero"}, {"|9999", "9999"}, {"plain", "plain"}};
    for (auto [written, shown] : cases)
        EXPECT_STREQ(ResolveCaptionText(written).CStr(), shown) << written;
    GetAppServices().strings = nullptr;
}

TEST_F(TextControlsTest, ACaptionOfZeroSizeTakesItsTextsSize)
{
    Caption caption("abc", font.get(), Rect(5, 6, 0, 0), 0, 255, 0);
    // Three letters of 4 pixels and a line of 7 turn the corner (5, 6) into (17, 13). The size is
    // then fixed: eight letters would need 32 pixels, yet the later SetText leaves the bounds
    // alone.
    EXPECT_EQ(caption.GetBounds(), Rect(5, 6, 17, 13));
    caption.SetText("abcdefgh");
    EXPECT_EQ(caption.GetBounds(), Rect(5, 6, 17, 13));
}

// Shadow 0 draws no shadow, fill 0 no box; the shadow is the text one right and two
// down, under it.
TEST_F(TextControlsTest, CaptionShadowAndFill)
{
    // The caption covers 2 to 14 of a 16 by 16 surface, so the margin shows whether the fill stays
    // inside the box.
    auto draw = [&](uint8_t shadow, uint8_t fill) {
        Caption caption("Ib", font.get(), Rect(2, 2, 14, 14), 0, 200, fill);
        caption.shadowColour = shadow;
        auto surface = std::make_unique<BufferSurface>(16, 16, 8);
        caption.Draw(surface->Target(), Rect(0, 0, 16, 16));
        return surface;
    };
    std::unique_ptr<BufferSurface> plain = draw(0, 0);
    std::unique_ptr<BufferSurface> shadowed = draw(76, 0);
    std::unique_ptr<BufferSurface> filled = draw(0, 5);
    int shadowPixels = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The drawing without shadow or fill serves as the mask of the letters for judging the
            // other two.
            bool ink = plain->Get(x, y) == 200;
            EXPECT_TRUE(ink || plain->Get(x, y) == 0);
            EXPECT_EQ(filled->Get(x, y), ink ? 200u : (x >= 2 && x < 14 && y >= 2 && y < 14 ? 5u : 0u));
            if (ink) {
                EXPECT_EQ(shadowed->Get(x, y), 200u);
                // The spot one right and two down shows the shadow only if it lies on the surface
                // and holds no ink itself, because the text is drawn over its shadow.
                if (x + 1 < 16 && y + 2 < 16 && plain->Get(x + 1, y + 2) != 200) {
                    EXPECT_EQ(shadowed->Get(x + 1, y + 2), 76u);
                    ++shadowPixels;
                }
            }
        }
    }
    // Without this count the shadow checks would also pass if no letter had been drawn at all.
    EXPECT_GT(shadowPixels, 0);
}

TEST_F(TextControlsTest, Marquee)
{
    // Narrow text never moves.
    MarqueeCaption still("abc", font.get(), Rect(0, 0, 40, 10), 0, 255, 0);
    still.SetText("abc");
    for (int i = 0; i < 10; ++i)
        still.Advance();
    EXPECT_EQ(still.GetOffset(), 0);
    // 40 characters (160 pixels) in 40: a gap of 20, still for delay + 1 advances.
    MarqueeCaption wide("", font.get(), Rect(0, 0, 40, 10), 0, 255, 0);
    wide.delay = 2;
    wide.SetText(std::string(40, 'a').c_str());
    EXPECT_TRUE(wide.IsScrolling());
    EXPECT_EQ(wide.Gap(), 20);
    // These are delay + 1 = 3 advances, all of them still; the fourth is the first to move the
    // text, by one pixel.
    for (int i = 0; i < 3; ++i)
        wide.Advance();
    EXPECT_EQ(wide.GetOffset(), 0);
    wide.Advance();
    EXPECT_EQ(wide.GetOffset(), -1);
    // Period 180: an offset of -181 is drawn at -1 and the second copy at 179.
    wide.SetOffset(-181);
    int32_t first = 0, second = 0;
    // The period is 160 of text and 20 of gap, so the second copy stands 180 after the first. At
    // 179 it is outside the 40 pixels and comes into view only when the first has passed -140.
    wide.CopyPositions(first, second);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, 179);
}

} // namespace
