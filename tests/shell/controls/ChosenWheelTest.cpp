/*
 * Checks a colour wheel made of a background picture, eight colour pieces and a marker, all loaded
 * from pictures generated here. The fixture sets the pieces in a row, so that a click's x tells
 * which colour it meets. Clicks are handed straight to the wheel, and a listener registered with
 * the event manager records what the wheel sends.
 */
#include "engine/media/graphics/ImageArchiveTest.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/ImageWriter.h"
#include "shell/controls/ChosenWheel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Animation(int frameCount, uint16_t size, int16_t x, int16_t y)
{
    std::vector<AnimationFrame> frames;
    for (int f = 0; f < frameCount; ++f) {
        AnimationFrame frame;
        // Values start at 5, so no pixel is 0 and the whole square takes clicks.
        frame.picture = IndexedPicture{size, size, std::vector<uint8_t>(size * size, static_cast<uint8_t>(5 + f))};
        frame.layout = {2, 1, 0, 0, static_cast<int16_t>(size), static_cast<int16_t>(size), 0};
        frames.push_back(frame);
    }
    std::vector<uint8_t> bytes = WriteAnimation(frames, x, y);
    return std::string(bytes.begin(), bytes.end());
}

std::string Wheel()
{
    PictureLayout layout;
    std::vector<uint8_t> bytes = WritePicture(IndexedPicture{100, 100, std::vector<uint8_t>(10000, 3)}, layout);
    return std::string(bytes.begin(), bytes.end());
}

class Listener : public EventHandler {
public:
    Listener() : EventHandler(false, false, false, 0, 0) {}
    bool HandleEvent(const EventMessage& message) override
    {
        // Keeps a copy of each message, so a test can count them and look at their fields later.
        heard.push_back(message);
        return true;
    }
    std::vector<EventMessage> heard;
};

// The wheel picture of 100 x 100 at (0, 0); colour i an 8 x 8 square at (10 i, 50);
// the marker at (0, 80).
class ChosenWheelTest : public ImageArchiveTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ImageArchiveTest::SetUp());
        std::vector<Entry> entries{{"BMPC", "ui_wheel.bmc", Wheel()},
                                   {"ANMC", "UI_ChosenState.amc", Animation(8, 10, 0, 80)}};
        // The order matters: position i in this list is the wheel's index i and puts the piece at
        // x = 10 i, so index 3 lies at (30, 50).
        const char* items[] = {"UI_Teal.amc", "UI_Red.amc",   "UI_Purple.amc", "UI_Pink.amc",
                               "UI_LBlue.amc", "UI_Green.amc", "UI_Blue.amc",   "UI_Yellow.amc"};
        for (int i = 0; i < 8; ++i)
            entries.push_back({"ANMC", items[i], Animation(1, 8, static_cast<int16_t>(10 * i), 50)});
        ASSERT_NO_FATAL_FAILURE(UseArchive(entries));
        GetAppServices().events = &events;
        events.Register(&listener);
    }
    void TearDown() override
    {
        events.Unregister(&listener);
        GetAppServices().events = nullptr;
        ImageArchiveTest::TearDown();
    }

    EventManager events{0};
    Listener listener;
};

TEST_F(ChosenWheelTest, IndexAndMarkerFrameTables)
{
    // Entry i is the marker frame for colour i, which is not the same number: colour 0 uses frame
    // 4. Starting values above 7 wrap round, so 9 gives colour 1.
    const int32_t frames[] = {4, 1, 7, 0, 5, 3, 6, 2};
    for (int initial = 0; initial < 16; ++initial) {
        ChosenWheel wheel(Point(0, 0), static_cast<uint8_t>(initial), nullptr);
        EXPECT_EQ(wheel.GetIndex(), initial % 8) << initial;
        EXPECT_EQ(wheel.MarkerFrame(), frames[initial % 8]) << initial;
    }
    ChosenWheel red(Point(0, 0), 9, nullptr);
    EXPECT_EQ(red.GetIndex(), 1);
    EXPECT_EQ(red.MarkerFrame(), 1);
}

TEST_F(ChosenWheelTest, PiecesMoveWithTheWheelAndHideLeavesItShown)
{
    ChosenWheel wheel(Point(200, 100), 0, nullptr);
    EXPECT_EQ(wheel.GetBounds(), Rect(200, 100, 300, 200));
    // Pieces keep their place relative to the wheel: (30, 50) + (200, 100) = (230, 150), and the
    // marker (0, 80) comes to (200, 180).
    EXPECT_EQ(wheel.Item(3)->GetBounds().TopLeft(), Point(230, 150));
    EXPECT_EQ(wheel.Marker()->GetBounds().TopLeft(), Point(200, 180));
    wheel.Offset(-100, 10);
    EXPECT_EQ(wheel.Item(3)->GetBounds().TopLeft(), Point(130, 160));
    wheel.Hide(1);
    EXPECT_EQ(wheel.HideCount(), 0);
}

// A click on the chosen colour takes the click silently; on another it chooses it and
// tells the target; between the colours it is not taken.
TEST_F(ChosenWheelTest, ClicksChooseAndNotify)
{
    ChosenWheel wheel(Point(0, 0), 2, &listener);
    // x = 23 falls in the square from 20 to 28, which is colour 2, already chosen.
    EXPECT_TRUE(wheel.MouseDown(Point(23, 53), 1, 0, 1));
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(wheel.GetIndex(), 2);

    // x = 53 falls in the square from 50 to 58, colour 5. The message carries the wheel's address
    // and the new index.
    EXPECT_TRUE(wheel.MouseDown(Point(53, 53), 1, 0, 1));
    EXPECT_EQ(wheel.GetIndex(), 5);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].type, 900);
    EXPECT_EQ(listener.heard[0].param1, reinterpret_cast<intptr_t>(&wheel));
    EXPECT_EQ(listener.heard[0].param2, 5);
    EXPECT_EQ(listener.heard[0].sender, static_cast<const void*>(&wheel));

    // Inside the 100 x 100 wheel but on no piece, so the click is left for others and nothing
    // changes.
    EXPECT_FALSE(wheel.MouseDown(Point(95, 95), 1, 0, 1));
    EXPECT_EQ(wheel.GetIndex(), 5);
    EXPECT_EQ(listener.heard.size(), 1u);
}

} // namespace
