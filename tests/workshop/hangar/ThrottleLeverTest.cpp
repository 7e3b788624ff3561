/*
 * Drives a lever through a real event manager with mouse moves, presses and releases, and checks
 * which frame it shows and how many commands reach its owner. The lever's four-frame animation is
 * built in memory and served from a test archive, so every expected position follows from
 * FrameTop. The owner is registered as a handler too and counts the commands that the lever sends.
 * A press has to land on the handle before a move can change the frame.
 */
#include "engine/media/graphics/ImageArchiveTest.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/ImageWriter.h"
#include "platform/Clock.h"
#include "workshop/hangar/ThrottleLever.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Four positions 10 pixels apart: frame i is 20 x 40 with its top at y = 130 - 10 i,
// the picture's corner at (50, 100).
constexpr int16_t kLeft = 50;
int16_t FrameTop(int i)
{
    return static_cast<int16_t>(130 - 10 * i);
}

std::string LeverAnimation()
{
    std::vector<AnimationFrame> frames;
    for (int i = 0; i < 4; ++i) {
        AnimationFrame frame;
        frame.picture = IndexedPicture{20, 40, std::vector<uint8_t>(800, static_cast<uint8_t>(10 + i))};
        // The fourth value is the frame's offset below the picture's corner: 100 + 30 - 10 i gives
        // the top that FrameTop returns, so the two formulas must change together.
        frame.layout = {2, 1, 0, static_cast<int16_t>(30 - 10 * i), 20, 70, 0};
        frames.push_back(frame);
    }
    std::vector<uint8_t> bytes = WriteAnimation(frames, kLeft, 100);
    return std::string(bytes.begin(), bytes.end());
}

// Stands in for the lever's owner and counts only messages of type 3000, the type SetUp gives the
// lever's command, so other traffic leaves the count alone.
class Listener : public EventHandler {
public:
    Listener() : EventHandler(false, false, false, 0, 0) {}
    bool HandleEvent(const EventMessage& message) override
    {
        if (message.type == 3000)
            ++commands;
        return true;
    }
    int commands = 0;
};

class ThrottleLeverTest : public ImageArchiveTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside a called function ends only that function. The wrapper ends this
        // SetUp too, before a lever is made from a missing archive.
        ASSERT_NO_FATAL_FAILURE(ImageArchiveTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseArchive({{"ANMC", "lever.amc", LeverAnimation()}}));
        GetAppServices().events = &events;
        events.Register(&owner);
        lever = std::make_unique<ThrottleLever>(3500, &owner, "lever.amc");
        lever->Command().type = 3000;
        events.Register(lever.get());
    }
    void TearDown() override
    {
        // The lever goes first, while its owner and the event manager in the app services are
        // still there. Clearing the services' pointer earlier would take the manager away under
        // it.
        lever.reset();
        events.Unregister(&owner);
        GetAppServices().events = nullptr;
        ImageArchiveTest::TearDown();
    }
    Point At(int y) const { return Point(static_cast<int16_t>(kLeft + 5), static_cast<int16_t>(y)); }

    // Members are built in this order and destroyed in reverse: the clock must exist before the
    // scope that refers to it and outlive it.
    platform::FakeClock clock;
    platform::ScopedClock clockScope{clock};
    EventManager events{0};
    Listener owner;
    std::unique_ptr<ThrottleLever> lever;
};

TEST_F(ThrottleLeverTest, OnlyTheTop28PixelsOfTheShownFrameGrabIt)
{
    ASSERT_EQ(lever->FrameCount(), 4);
    ASSERT_EQ(lever->Picture()->GetFrameRect(0).top, FrameTop(0));
    struct Case {
        int y;
        bool hit;
    };
    // With the top at 130, rows 130 to 157 grab the lever. Row 158 is the first below the handle,
    // and row 169 is still inside the 40-pixel picture but does not count.
    const Case cases[] = {{FrameTop(0) - 1, false}, {FrameTop(0), true}, {FrameTop(0) + 27, true},
                          {FrameTop(0) + 28, false}, {FrameTop(0) + 39, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(lever->HandlerHitTest(At(static_cast<int16_t>(c.y))), c.hit);
    }
    // Row 135 lies on the handle, so only the hiding can make this test miss.
    lever->Hide(0);
    EXPECT_FALSE(lever->HandlerHitTest(At(FrameTop(0) + 5)));
}

TEST_F(ThrottleLeverTest, AClickBelowTheHandleDoesNotGrabIt)
{
    events.MouseMoved(At(FrameTop(0) + 30));
    events.MouseDown(At(FrameTop(0) + 30), 1, 0);
    // Row 100 is the top of frame 3. Had the press at 160 grabbed the lever, this move would have
    // changed the frame and sent a command.
    events.MouseMoved(At(FrameTop(3)));
    events.MouseUp(At(FrameTop(3)), 1);
    EXPECT_FALSE(lever->IsHeld());
    EXPECT_EQ(lever->Frame(), 0);
    EXPECT_EQ(owner.commands, 0);
}

TEST_F(ThrottleLeverTest, TheNearestFrameWinsAndTheLaterOneOnATie)
{
    // The handle's middle of frame i lies at FrameTop(i) + 14.
    struct Case {
        int16_t y;
        int32_t frame;
    };
    // The middles lie at 144, 134, 124 and 114. Row 138 is 4 from frame 1 and 6 from frame 0; row
    // 139 is 5 from both and goes to frame 1. Rows 64 and 194 lie beyond the ends and stay at
    // frames 3 and 0.
    const Case cases[] = {
        {static_cast<int16_t>(FrameTop(0) + 14), 0},
        {static_cast<int16_t>(FrameTop(1) + 14 + 4), 1},
        {static_cast<int16_t>(FrameTop(1) + 14 + 5), 1},  // halfway between 0 and 1
        {static_cast<int16_t>(FrameTop(2) + 14 + 5), 2},  // halfway between 1 and 2
        {static_cast<int16_t>(FrameTop(3) + 14 - 50), 3},
        {static_cast<int16_t>(FrameTop(0) + 14 + 50), 0},
    };
    // The grab is at 132, 12 above the handle's middle. The moves below are still judged by the
    // pointer's own row, with no allowance for where the handle was taken.
    events.MouseMoved(At(FrameTop(0) + 2));
    events.MouseDown(At(FrameTop(0) + 2), 1, 0);
    EXPECT_TRUE(lever->IsHeld());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        events.MouseMoved(At(c.y));
        EXPECT_EQ(lever->Frame(), c.frame);
    }
    // Row 190 is below the whole picture, so a release ends the hold wherever the pointer is.
    events.MouseUp(At(FrameTop(0) + 60), 1);
    EXPECT_FALSE(lever->IsHeld());
}

TEST_F(ThrottleLeverTest, EachChangeOfPositionSendsOneCommand)
{
    // Taking the handle at its exact middle, 144, keeps the press from asking for another frame.
    events.MouseMoved(At(FrameTop(0) + 14));
    events.MouseDown(At(FrameTop(0) + 14), 1, 0);
    EXPECT_EQ(owner.commands, 0);
    // Row 141 is 3 from the middle of frame 0 and 7 from that of frame 1, so the frame stays and
    // nothing is sent.
    events.MouseMoved(At(FrameTop(0) + 11));  // less than half a position
    EXPECT_EQ(owner.commands, 0);
    events.MouseMoved(At(FrameTop(1) + 14));
    EXPECT_EQ(owner.commands, 1);
    events.MouseMoved(At(FrameTop(1) + 13));
    EXPECT_EQ(owner.commands, 1);
    events.MouseMoved(At(FrameTop(3) + 14));  // two positions at once: one change
    EXPECT_EQ(owner.commands, 2);
    events.MouseMoved(At(FrameTop(2) + 14));
    EXPECT_EQ(owner.commands, 3);
    events.MouseUp(At(FrameTop(2) + 14), 1);
    EXPECT_EQ(owner.commands, 3);
}

} // namespace
