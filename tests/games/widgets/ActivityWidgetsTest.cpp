/*
 * Checks the small helpers that activities share: reading and writing a caption as a number,
 * showing and enabling without counting twice, and the fixed-size queue of voices. The caption
 * helpers use -1 for a caption without a number, in both directions. The show and enable helpers
 * sit on top of counters that a direct call raises or lowers each time, so the tests repeat calls
 * and look at the counters themselves. No window, archive or event manager is set up, which is why
 * the sprite and control used here draw nothing.
 */
#include "games/widgets/ActivityWidgets.h"

#include "engine/media/graphics/OvkSprite.h"
#include "games/widgets/NumberCaption.h"
#include "games/widgets/VoiceQueue.h"
#include "shell/controls/ControlBase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

NumberCaption MakeCaption(const char* text)
{
    return NumberCaption(text, nullptr, Rect(0, 0, 60, 20), 0, 1, 0);
}

TEST(CaptionNumberTest, ReadsSignedDecimalsWithCommasAndAnswersMinusOneOtherwise)
{
    struct Case {
        const char* text;
        int32_t expected;
    };
    // The whole text has to be a number, so 12a gives -1 and not 12, while commas are skipped.
    // Negative numbers are read as well, so a caption with the text -1 cannot be told from one
    // without a number.
    const Case cases[] = {
        {"", -1}, {"x", -1}, {"1,234", 1234}, {"0", 0}, {"42", 42}, {"-7", -7}, {"12a", -1},
    };
    for (const Case& c : cases) {
        NumberCaption caption = MakeCaption(c.text);
        EXPECT_EQ(CaptionNumber(caption), c.expected) << '"' << c.text << '"';
    }
}

TEST(CaptionNumberTest, SetCaptionNumberWritesUnsignedTextAndMinusOneEmpties)
{
    struct Case {
        int32_t number;
        const char* text;
    };
    // Only -1 empties the caption. Any other negative number is written as its unsigned 32-bit
    // value, so -2 becomes 4294967296 - 2 = 4294967294 and does not read back as -2.
    const Case cases[] = {{0, "0"}, {-1, ""}, {907, "907"}, {-2, "4294967294"}};
    for (const Case& c : cases) {
        // The caption starts with a text of its own, so the empty result for -1 shows that the old
        // text was removed.
        NumberCaption caption = MakeCaption("5");
        SetCaptionNumber(caption, c.number);
        EXPECT_STREQ(caption.Text().CStr(), c.text) << c.number;
    }
}

TEST(CaptionNumberTest, AppendDigitGoesToTheEndOrToTheFront)
{
    NumberCaption caption = MakeCaption("12");
    AppendDigit(caption, 3);
    EXPECT_STREQ(caption.Text().CStr(), "123");
    // The flag is read at each call, so one caption can change sides between digits: 123 with 9
    // put in front becomes 9123.
    caption.appendAtEnd = false;
    AppendDigit(caption, 9);
    EXPECT_STREQ(caption.Text().CStr(), "9123");
    EXPECT_STREQ(caption.ClassPath(), Caption::kClassPath);
}

// The empty Draw makes the base class usable on its own, as only the hide counter is of interest.
class PlainSprite : public OvkSprite {
public:
    PlainSprite() : OvkSprite(3) {}
    void Draw(const DrawTarget&, const Rect&) override {}
};

class PlainControl : public ControlBase {
public:
    PlainControl() : ControlBase(Rect(0, 0, 10, 10), 7, nullptr, 0) {}
    void Draw(const DrawTarget&, const Rect&) override {}
};

TEST(ShowAndEnableTest, RepeatedCallsLeaveTheCountersAlone)
{
    PlainSprite sprite;
    ShowDrawable(&sprite, true);
    ShowDrawable(&sprite, true);
    EXPECT_EQ(sprite.HideCount(), 0);
    // The second call finds the sprite hidden already and must not count again. At 2, the single
    // show that follows would leave it invisible.
    ShowDrawable(&sprite, false);
    ShowDrawable(&sprite, false);
    EXPECT_EQ(sprite.HideCount(), 1);
    ShowDrawable(&sprite, true);
    EXPECT_EQ(sprite.HideCount(), 0);

    PlainControl control;
    EnableControl(&control, false);
    EnableControl(&control, false);
    EXPECT_EQ(control.KeysOffCount(), 1);
    EXPECT_EQ(control.ClicksOffCount(), 1);
    EnableControl(&control, true);
    EnableControl(&control, true);
    EXPECT_EQ(control.KeysOffCount(), 0);
    EXPECT_EQ(control.ClicksOffCount(), 0);
    // One counter up is enough to count as disabled, and enabling takes both down once.
    control.DisableKeys();
    // Keys are off already, so the control counts as disabled and the call changes nothing. The
    // clicks counter stays at 0, which means that clicks are not switched off by it.
    EnableControl(&control, false);
    EXPECT_EQ(control.KeysOffCount(), 1);
    EXPECT_EQ(control.ClicksOffCount(), 0);
}

TEST(VoiceQueueTest, PopFrontMovesEveryLaterEntryForwardAndLeavesAnEmptyQueue)
{
    VoiceQueue<3> queue;
    // Taking from an empty queue is allowed and must not bring the count below zero.
    queue.PopFront();
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_TRUE(queue.Push({"SKSR260", 1, 1, 10}));
    EXPECT_TRUE(queue.Push({"Wave", 2, 0, 20}));
    EXPECT_TRUE(queue.Push({"SKSR262", 3, 1, 30}));
    // The queue has three places, so a fourth voice is refused with false and the three waiting
    // ones stay as they are.
    EXPECT_FALSE(queue.Push({"SKSR264", 4, 1, 40}));
    // The entries behind the first move up whole, so the name, kind and value of each must still
    // belong together afterwards.
    queue.PopFront();
    ASSERT_EQ(queue.Count(), 2);
    EXPECT_STREQ(queue.At(0).name, "Wave");
    EXPECT_EQ(queue.At(0).value, 20);
    EXPECT_STREQ(queue.At(1).name, "SKSR262");
    EXPECT_EQ(queue.At(1).kind, 3);
    queue.PopFront();
    queue.PopFront();
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_TRUE(AcceptEveryPoint(Point(-5, 9000)));
}

} // namespace
