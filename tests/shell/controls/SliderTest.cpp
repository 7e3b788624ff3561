#include "engine/media/graphics/ImageArchiveTest.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Scheduler.h"
#include "engine/media/graphics/ImageWriter.h"
#include "platform/Clock.h"
#include "shell/controls/Slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class Owner : public EventHandler {
public:
    Owner() : EventHandler(false, false, false, 0, 0) {}
    bool HandleEvent(const EventMessage& message) override
    {
        commands += message.type == kMsgControlCommand;
        return message.type == kMsgControlCommand;
    }
    int commands = 0;
};

// A vertical bar 10 wide: arrows of 10 at both ends of a 90-pixel track, a thumb 10 long.
class TestSlider : public Slider {
public:
    TestSlider(EventHandler* owner, int32_t maximum, int32_t page)
        : Slider(Rect(0, 0, 10, 110), 9, owner, 0, 0, maximum, 0, page)
    {
        m_decrementRect = Rect(0, 0, 10, 10);
        m_incrementRect = Rect(0, 100, 10, 110);
        m_trackRect = Rect(0, 10, 10, 100);
        m_thumbRect = Rect(0, 10, 10, 20);
        LayoutThumb();
    }
};

class SliderTest : public ImageArchiveTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ImageArchiveTest::SetUp());
        scheduler.Resume();
        GetAppServices().scheduler = &scheduler;
        GetAppServices().events = &events;
        events.Register(&owner);
    }
    void TearDown() override
    {
        events.Unregister(&owner);
        GetAppServices().events = nullptr;
        GetAppServices().scheduler = nullptr;
        ImageArchiveTest::TearDown();
    }
    // Time passes in hundredths of a second, the scheduler stepped after each.
    void Run(double seconds)
    {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 100)); ++i) {
            clock.Advance(0.01);
            scheduler.Step();
        }
    }

    platform::FakeClock clock;
    platform::ScopedClock clockScope{clock};
    Scheduler scheduler{16};
    EventManager events{0};
    Owner owner;
};

TEST_F(SliderTest, AShortClickStepsOnceAndHoldingRepeatsAtTheRates)
{
    TestSlider slider(&owner, 100, 1);
    events.Register(&slider);
    events.MouseDown(Point(5, 105), 1, 0);
    Run(0.1);
    events.MouseUp(Point(5, 105), 1);
    EXPECT_EQ(slider.GetValue(), 1);
    EXPECT_EQ(owner.commands, 1);
    EXPECT_EQ(slider.RepeatTask(), 0);

    events.MouseDown(Point(5, 105), 1, 0);
    Run(0.29);
    EXPECT_EQ(slider.GetValue(), 1);
    Run(0.02);
    EXPECT_EQ(slider.GetValue(), 2);
    // Then one step each 0.02 s: about 35 more by the end of the second.
    Run(0.69);
    EXPECT_NEAR(slider.GetValue(), 2 + 35, 1);
    int32_t held = slider.GetValue();
    events.MouseUp(Point(5, 105), 1);
    EXPECT_EQ(slider.GetValue(), held);  // no extra step after repeating
    Run(0.1);
    EXPECT_EQ(slider.GetValue(), held);
}

TEST_F(SliderTest, PagingStepsByPageLessOneUntilTheThumbCoversThePointer)
{
    TestSlider slider(&owner, 100, 10);
    events.Register(&slider);
    events.MouseDown(Point(5, 60), 1, 0);
    EXPECT_EQ(slider.GetValue(), 9);  // the first page at once
    Run(2.0);
    EXPECT_GE(slider.GetThumbRect().bottom, 60);
    EXPECT_LT(slider.GetThumbRect().top, 60);
    EXPECT_EQ(slider.GetValue() % 9, 0);
    events.MouseUp(Point(5, 60), 1);
}

TEST_F(SliderTest, TheThumbSpringsBackBeyondFourThicknesses)
{
    TestSlider slider(&owner, 100, 1);
    events.Register(&slider);
    events.MouseDown(Point(5, 12), 1, 0);
    ASSERT_EQ(slider.PressedPart(), Slider::kThumb);
    events.MouseMoved(Point(5, 52));
    int32_t dragged = slider.GetValue();
    EXPECT_GT(dragged, 0);
    events.MouseMoved(Point(5 + 41, 52));  // more than 4 x 10 sideways
    EXPECT_EQ(slider.GetValue(), 0);
    events.MouseMoved(Point(5 + 39, 52));  // back within: the drag resumes
    EXPECT_EQ(slider.GetValue(), dragged);
    events.MouseMoved(Point(5, 100 + 41 + 5));  // past the end of the track
    EXPECT_EQ(slider.GetValue(), 0);
    events.MouseUp(Point(5, 146), 1);
}

TEST_F(SliderTest, SetValueStaysBelowMaximumLessPage)
{
    TestSlider slider(&owner, 100, 1);
    slider.SetValue(500);
    EXPECT_EQ(slider.GetValue(), 99);
    EXPECT_EQ(slider.GetThumbRect(), Rect(0, 90, 10, 100));
    slider.SetValue(-5);
    EXPECT_EQ(slider.GetValue(), 0);
    TestSlider still(&owner, 1, 1);
    EXPECT_FALSE(still.IsThumbShown());
}

TEST_F(SliderTest, ATrackClickOfSliderHiliteSetsTheProportionalValue)
{
    IndexedPicture track{200, 10, std::vector<uint8_t>(2000, 3)};
    IndexedPicture fill{196, 6, std::vector<uint8_t>(196 * 6, 4)};
    PictureLayout layout;
    layout.drawFlags = 1;
    AnimationFrame thumb;
    thumb.picture = IndexedPicture{8, 12, std::vector<uint8_t>(96, 5)};
    thumb.layout = {2, 1, 0, 0, 8, 12, 0};
    AnimationFrame pressed = thumb;
    ASSERT_NO_FATAL_FAILURE(UseArchive({{"BMPC", "track.bmc", Text(WritePicture(track, layout))},
                                        {"BMPC", "fill.bmc", Text(WritePicture(fill, layout))},
                                        {"ANMC", "thumb.amc", Text(WriteAnimation({thumb, pressed}, 0, 0))}}));
    SliderHilite slider(Rect(20, 30, 0, 0), 4, &owner, 0, 100, 0, "none.act", "thumb.amc", "track.bmc", "fill.bmc");
    events.Register(&slider);
    // The track's size, and as tall as the thumb that stands out of it by one pixel above
    // and below: the thumb's old place is redrawn when it moves, no piece of it left.
    EXPECT_EQ(slider.GetBounds(), Rect(20, 29, 220, 41));
    events.MouseDown(Point(70, 35), 1, 0);
    events.MouseUp(Point(70, 35), 1);
    EXPECT_EQ(slider.GetValue(), 25);
    EXPECT_EQ(owner.commands, 1);
    // The thumb dragged to the track's end reaches the maximum itself (it stopped at 99).
    const Rect thumbAt = slider.GetThumbRect();
    events.MouseDown(Point(static_cast<int16_t>(thumbAt.left + 2), 35), 1, 0);
    events.MouseMoved(Point(219, 35));
    events.MouseUp(Point(219, 35), 1);
    EXPECT_EQ(slider.GetValue(), 100);
    Rect covered;
    UnionRects(slider.GetBounds(), slider.GetThumbRect(), covered);
    EXPECT_EQ(covered, slider.GetBounds());
    slider.SetValue(500);
    EXPECT_EQ(slider.GetValue(), 100);
}

} // namespace
