/*
 * Presses, drags and releases the mouse on a HoldButton and checks the messages its owner gets.
 * The fixture puts a small animation into a test archive, registers a recording owner and the
 * button with an event manager, and the tests drive the mouse through that manager. What the owner
 * hears is kept in order, so a test can compare it with an exact list.
 */
#include "engine/media/graphics/ImageArchiveTest.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/media/graphics/ImageWriter.h"
#include "platform/Clock.h"
#include "workshop/HoldButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr TypeCode kAnmc = MakeTypeCode("ANMC");

// Four opaque frames of 4 x 4 at (10, 20).
std::string ButtonAnimation()
{
    std::vector<AnimationFrame> frames;
    for (uint8_t f = 0; f < 4; ++f) {
        AnimationFrame frame;
        // Sixteen bytes fill the 4 x 4 picture with a single index, 10 to 13 by frame, so the
        // frames differ.
        frame.picture = IndexedPicture{4, 4, std::vector<uint8_t>(16, static_cast<uint8_t>(10 + f))};
        frame.layout = {2, 1, 0, 0, 4, 4, 0};
        frames.push_back(frame);
    }
    std::vector<uint8_t> bytes = WriteAnimation(frames, 10, 20);
    return std::string(bytes.begin(), bytes.end());
}

struct Heard {
    int32_t type;
    intptr_t id;
    intptr_t param2;
    bool operator==(const Heard&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Heard& h)
{
    return out << "{" << h.type << ", " << h.id << ", " << h.param2 << "}";
}

class Listener : public EventHandler {
public:
    Listener() : EventHandler(false, false, false, 0, 0) {}
    bool HandleEvent(const EventMessage& message) override
    {
        heard.push_back({message.type, message.param1, message.param2});
        return true;
    }
    std::vector<Heard> heard;
};

class HoldButtonTest : public ImageArchiveTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ImageArchiveTest::SetUp());
        // The archive has to hold turn.amc before the button is made from it by name.
        ASSERT_NO_FATAL_FAILURE(UseArchive({{"ANMC", "turn.amc", ButtonAnimation()}}));
        GetAppServices().events = &events;
        events.Register(&owner);
        button = std::make_unique<HoldButton>(7, &owner, 0, kAnmc, "turn.amc");
        events.Register(button.get());
    }
    void TearDown() override
    {
        button.reset();
        events.Unregister(&owner);
        GetAppServices().events = nullptr;
        ImageArchiveTest::TearDown();
    }

    platform::FakeClock clock;
    platform::ScopedClock clockScope{clock};
    EventManager events{0};
    Listener owner;
    std::unique_ptr<HoldButton> button;
    // Inside the frames, which cover x 10 to 13 and y 20 to 23; `off` lies outside them.
    const Point on{12, 22};
    const Point off{40, 40};
};

TEST_F(HoldButtonTest, PressDragAndRelease)
{
    struct Case {
        const char* name;
        std::vector<Point> moves;
        Point release;
        std::vector<Heard> heard;
    };
    // 3004 comes on the press and again when the held pointer returns; 3003 carries 0 when the
    // pointer leaves and 1 when it is released on the button. A release off it adds nothing, as
    // leaving has already sent 3003.
    const Case cases[] = {
        {"press and release on it", {}, {12, 22}, {{3004, 7, 0}, {3003, 7, 1}}},
        {"drag off and back on, release on it", {{40, 40}, {12, 22}}, {12, 22},
         {{3004, 7, 0}, {3003, 7, 0}, {3004, 7, 0}, {3003, 7, 1}}},
        {"release off it", {{40, 40}}, {40, 40}, {{3004, 7, 0}, {3003, 7, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner.heard.clear();
        events.MouseMoved(on);
        events.MouseDown(on, 1, 0);
        for (Point p : c.moves)
            events.MouseMoved(p);
        events.MouseUp(c.release, 1);
        EXPECT_EQ(owner.heard, c.heard);
        // Even after a release that sent 1, the button's own command holds 0.
        EXPECT_EQ(button->Command().param2, 0);
        // Takes the pointer away so that the next case starts from outside the button.
        events.MouseMoved(off);
    }
}

TEST_F(HoldButtonTest, MovingOverItSendsNothing)
{
    events.MouseMoved(off);
    events.MouseMoved(on);
    events.MouseMoved(Point(11, 21));
    events.MouseMoved(off);
    EXPECT_TRUE(owner.heard.empty());
}

} // namespace
