/*
 * Checks the state machine that chooses which frames of a hub icon to play as the pointer comes
 * and goes. Pointer calls either ask for a step to be posted or, when they reverse a movement,
 * return the frames to play at once; StepDue then carries out the queued step. Frames 0 to 5 open
 * the icon, 6 to 12 loop while it is open and 13 to 19 close it.
 */
#include "shell/scenes/HubIconSteps.h"

#include <gtest/gtest.h>

namespace {

using Action = HubIconSteps::Action;

// Hovering a closed icon until it is open.
HubIconSteps OpenIcon()
{
    // The helper returns a value, so it uses EXPECT checks; the ASSERT forms need a function
    // returning void.
    HubIconSteps icon;
    EXPECT_EQ(icon.PointerOver(0), Action{Action::kPostStep});
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(icon.StepDue(), (Action{Action::kPlay, 0, 5}));
    EXPECT_EQ(icon.Current(), HubIconSteps::kOpening);
    EXPECT_EQ(icon.StepDue(), (Action{Action::kPlay, 6, 12}));
    EXPECT_EQ(icon.Current(), HubIconSteps::kOpen);
    return icon;
}

TEST(HubIconStepsTest, OpensLoopsWhileOpenAndCloses)
{
    HubIconSteps icon = OpenIcon();
    EXPECT_EQ(icon.PointerOver(8), Action{});
    // With the pointer still over the icon, the open step queues itself again, so the loop repeats
    // until PointerAway changes it.
    EXPECT_EQ(icon.StepDue(), (Action{Action::kPlay, 6, 12}));
    EXPECT_EQ(icon.PointerAway(12), Action{Action::kPostStep});
    EXPECT_EQ(icon.StepDue(), (Action{Action::kPlay, 13, 19}));
    EXPECT_EQ(icon.Current(), HubIconSteps::kClosing);
    EXPECT_EQ(icon.StepDue(), Action{Action::kStopAtRest});
    EXPECT_EQ(icon.Current(), HubIconSteps::kClosed);
    EXPECT_EQ(icon.PointerAway(0), Action{});
}

struct ReverseCase {
    bool closing;  // reversing a closing (else an opening)
    int32_t frame;
    Action expected;
    HubIconSteps::Step current;
    HubIconSteps::Step queued;
};

TEST(HubIconStepsTest, AChangeOfMindPlaysFromTheMirroredFrame)
{
    // Leaving an opening at frame f starts the closing at 18 - f, so 3 gives 15. Returning at
    // closing frame f starts the opening at 19 - f, so 16 gives 3, while 13 gives 6, which is
    // already the open loop.
    const ReverseCase cases[] = {
        // Leaving during frame 3 of the opening plays 15 to 19.
        {false, 3, {Action::kPlay, 15, 19}, HubIconSteps::kClosing, HubIconSteps::kClosed},
        {false, 0, {Action::kPlay, 18, 19}, HubIconSteps::kClosing, HubIconSteps::kClosed},
        {false, 5, {Action::kPlay, 13, 19}, HubIconSteps::kClosing, HubIconSteps::kClosed},
        // Coming back during frame 16 of the closing plays 3 to 5, then the open loop.
        {true, 16, {Action::kPlay, 3, 5}, HubIconSteps::kOpening, HubIconSteps::kOpen},
        {true, 14, {Action::kPlay, 5, 5}, HubIconSteps::kOpening, HubIconSteps::kOpen},
        // Early in the closing the icon goes straight back to the open loop.
        {true, 13, {Action::kPlay, 6, 12}, HubIconSteps::kOpen, HubIconSteps::kOpen},
    };
    for (const ReverseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.closing ? "closing" : "opening") << " frame " << c.frame);
        HubIconSteps icon;
        icon.PointerOver(0);
        icon.StepDue();
        Action action;
        if (c.closing) {
            // A closing can only be reached from the open state, so this finishes the opening,
            // sends the pointer away and starts the closing before reversing it.
            icon.StepDue();
            icon.PointerAway(12);
            icon.StepDue();
            action = icon.PointerOver(c.frame);
        } else {
            action = icon.PointerAway(c.frame);
        }
        EXPECT_EQ(action, c.expected);
        EXPECT_EQ(icon.Current(), c.current);
        EXPECT_EQ(icon.Queued(), c.queued);
        if (c.current == HubIconSteps::kOpening)
            EXPECT_EQ(icon.StepDue(), (Action{Action::kPlay, 6, 12}));
    }
}

}  // namespace
