/*
 * Clicks radio buttons and animated switches through the event manager and checks their state,
 * groups, commands, sounds and drawing. Radio builds a button, moves it aside, registers it and
 * gives it sounds, while the fixture keeps it alive until TearDown. Buttons with the same key form
 * a group that is shared by the whole class and not owned by the fixture, so buttons have to be
 * destroyed before a later test counts groups. The owner collects the ids of the commands, and the
 * sound log can call back at the moment a sound is played.
 */
#include "engine/media/fonts/TinyFont.h"
#include "engine/media/graphics/BufferSurface.h"
#include "engine/media/graphics/ImageArchiveTest.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/media/graphics/ImageWriter.h"
#include "engine/media/sound/SoundPlayList.h"
#include "shell/controls/RadioButton.h"

#include "support/ControlListeners.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using controltest::Owner;
using controltest::SoundLog;

// The same four letters that the archive entry is packed under, so the lookup finds it.
constexpr TypeCode kAnmc = MakeTypeCode("ANMC");

// Eight solid 6 x 6 frames at (0, 0).
std::string SwitchAnimation()
{
    // A switch uses the frames as two groups of four: 0 to 3 while it is off and 4 to 7 while it
    // is on. Frame f is filled with 20 + f.
    std::vector<AnimationFrame> frames;
    for (uint8_t f = 0; f < 8; ++f) {
        AnimationFrame frame;
        frame.picture = IndexedPicture{6, 6, std::vector<uint8_t>(36, static_cast<uint8_t>(20 + f))};
        frame.layout = {2, 1, 0, 0, 6, 6, 0};
        frames.push_back(frame);
    }
    std::vector<uint8_t> bytes = WriteAnimation(frames, 0, 0);
    return std::string(bytes.begin(), bytes.end());
}

class SwitchesTest : public ImageArchiveTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ImageArchiveTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseArchive({{"ANMC", "switch.amc", SwitchAnimation()}}));
        GetAppServices().events = &events;
        events.Register(&owner);
    }
    void TearDown() override
    {
        // The buttons leave their groups and go while the services still point to the event
        // manager.
        radios.clear();
        events.Unregister(&owner);
        GetAppServices().events = nullptr;
        ImageArchiveTest::TearDown();
    }
    // The key selects the group, so buttons built with the default 0 belong together. Pictures are
    // 6 wide, and offsets of 0, 10 and 20 keep them apart: a click at x = 12 hits the second one
    // alone.
    RadioSwitch* Radio(int32_t id, bool state, int16_t key = 0, bool reselectable = false, int16_t x = 0)
    {
        radios.push_back(std::make_unique<RadioSwitch>(id, &owner, 0, kAnmc, "switch.amc", state, key, reselectable));
        RadioSwitch* radio = radios.back().get();
        radio->Offset(x, 0);
        events.Register(radio);
        radio->SetSounds(&sounds, 1, 2, 3);
        return radio;
    }
    void Click(Point p)
    {
        events.MouseDown(p, 1, 0);
        events.MouseUp(p, 1);
    }

    EventManager events{0};
    Owner owner;
    SoundLog sounds;
    // Declared last and so destroyed first, ahead of the event manager, owner and sound log that
    // the buttons were given.
    std::vector<std::unique_ptr<RadioSwitch>> radios;
};

TEST_F(SwitchesTest, ABuiltChosenButtonTurnsTheOtherOffAndGoesFirst)
{
    RadioSwitch* a = Radio(1, true);
    RadioSwitch* b = Radio(2, true, 0, false, 10);
    EXPECT_FALSE(a->GetState());
    EXPECT_TRUE(b->GetState());
    // The chosen button moves to the front of its group, ahead of the one built earlier.
    EXPECT_EQ(b->Group(), (std::vector<RadioButton*>{b, a}));
    EXPECT_EQ(RadioButton::GroupCount(), 1u);
}

TEST_F(SwitchesTest, ChoosingMovesTheChoiceAndTheChosenOneIsNotChosenAgain)
{
    RadioSwitch* a = Radio(1, true);
    RadioSwitch* b = Radio(2, false, 0, false, 10);
    RadioSwitch* c = Radio(3, false, 0, true, 20);
    Click(Point(12, 2));
    EXPECT_TRUE(b->GetState());
    EXPECT_FALSE(a->GetState());
    EXPECT_EQ(owner.commands, std::vector<int32_t>{2});
    EXPECT_EQ(b->Group().front(), b);
    // The chosen, not reselectable button takes no press: no capture, sound or command.
    sounds.played.clear();
    events.MouseDown(Point(12, 2), 1, 0);
    // Without a capture the release that follows has no button to complete a click on.
    EXPECT_EQ(events.Capture(), nullptr);
    events.MouseUp(Point(12, 2), 1);
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_EQ(owner.commands.size(), 1u);
    // A reselectable chosen button takes the press but sends nothing.
    Click(Point(22, 2));
    // Button 3 was not chosen yet, so this first click sends its command; the next one finds it
    // chosen and adds nothing.
    EXPECT_EQ(owner.commands, (std::vector<int32_t>{2, 3}));
    Click(Point(22, 2));
    EXPECT_EQ(owner.commands, (std::vector<int32_t>{2, 3}));
    // Exactly one chosen, and first.
    int chosen = 0;
    for (RadioButton* r : c->Group())
        chosen += r->GetState();
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(c->Group().front(), c);
}

TEST_F(SwitchesTest, AGroupGoesWithItsLastMemberAndKeysSeparateGroups)
{
    // Keys 5 and 6 make two groups. Once both buttons are gone the groups are gone too, so the new
    // button with key 5 finds no former member in its group.
    Radio(1, true, 5);
    Radio(2, false, 6);
    EXPECT_EQ(RadioButton::GroupCount(), 2u);
    radios.clear();
    EXPECT_EQ(RadioButton::GroupCount(), 0u);
    RadioSwitch* fresh = Radio(3, false, 5);
    EXPECT_EQ(fresh->Group(), std::vector<RadioButton*>{fresh});
}

TEST_F(SwitchesTest, ASceneGroupNeverJoinsTheLayoutsOrTheOptions)
{
    RadioSwitch* layout = Radio(1, true, RadioButton::kLayoutGroup);
    RadioSwitch* options = Radio(2, true, RadioButton::kOptionsGroup, false, 10);
    RadioSwitch* scene = Radio(3, true, RadioButton::kFirstSceneGroup, false, 20);
    EXPECT_EQ(RadioButton::GroupCount(), 3u);
    // All three were built chosen. Had two of them shared a group, the later one would have turned
    // the earlier one off.
    for (RadioSwitch* radio : {layout, options, scene}) {
        EXPECT_TRUE(radio->GetState());
        EXPECT_EQ(radio->Group(), std::vector<RadioButton*>{radio});
    }
}

TEST_F(SwitchesTest, AnimSwitchFlipsOnAClickAndDrawsItsStateGroup)
{
    AnimSwitch sw(4, &owner, 'A', kAnmc, "switch.amc", false);
    events.Register(&sw);
    EXPECT_EQ(sw.GetBounds(), Rect(0, 0, 6, 6));
    EXPECT_EQ(sw.CurrentFrame(), 0);
    Click(Point(2, 2));
    EXPECT_TRUE(sw.GetState());
    // The key does the same as a click: it flips the switch back to off and sends the command a
    // second time.
    EXPECT_TRUE(events.KeyDown('A', 0));
    EXPECT_FALSE(sw.GetState());
    EXPECT_EQ(owner.commands, (std::vector<int32_t>{4, 4}));
    // Moves the pointer off the switch before it is disabled. Frame 3 is the disabled look of the
    // off group.
    events.MouseMoved(Point(50, 50));
    sw.Deactivate(false);
    EXPECT_EQ(sw.CurrentFrame(), 3);
}

// The leave that a release over the switch causes redraws with the coming state.
TEST_F(SwitchesTest, TheReleaseRedrawOfAnAnimSwitchShowsTheComingState)
{
    AnimSwitch sw(4, &owner, 0, kAnmc, "switch.amc", false);
    events.Register(&sw);
    sw.SetSounds(&sounds, 1, 2, 3);
    std::vector<int32_t> framesAtLeave;
    // Sound 2 is the one played when the pointer leaves. Reading the frame inside the callback
    // catches the look at that very moment, which is gone once the release has been handled.
    sounds.onPlay = [&](int16_t id) {
        if (id == 2)
            framesAtLeave.push_back(sw.CurrentFrame());
    };
    events.MouseDown(Point(2, 2), 1, 0);
    EXPECT_EQ(sw.CurrentFrame(), 2);
    events.MouseMoved(Point(40, 40));  // dragged out: the off look
    events.MouseMoved(Point(2, 2));
    events.MouseUp(Point(2, 2), 1);
    // Dragged out while pressed: state off. Released over it: the on group already.
    EXPECT_EQ(framesAtLeave, (std::vector<int32_t>{0, 4 + 1}));
    EXPECT_TRUE(sw.GetState());
}

// "WWWWW" does not fit the 22 pixels beside the picture: three W and the ellipsis, the
// shadow one pixel right and two down.
TEST_F(SwitchesTest, ALongRadioLabelEndsInTheEllipsisWithItsShadow)
{
    std::vector<uint8_t> data;
    tinyfont::Build(data);
    // The radio button takes a pointer to this font, which is declared first so that it outlives
    // the button.
    Font font(3, "tiny");
    ASSERT_EQ(font.Load(data.data(), kFontHeaderSize, data.data(), data.size()), kNoError);
    RadioSwitch radio(Rect(0, 0, 30, 10), 1, &owner, 0, kAnmc, "switch.amc", "WWWWW", &font, 200, false, 9, false);
    // The picture's width of 6 and a gap of 2 put the label at 8, leaving 30 - 8 = 22 pixels for
    // it.
    EXPECT_EQ(radio.Picture().LabelOffset(), 8);
    // Wider than the button, so that a label running past x = 30 would show up in the pixels.
    BufferSurface surface(40, 12, 8);
    radio.Draw(surface.Target(), Rect(0, 0, 40, 12));
    std::string rows;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 40; ++x) {
            uint32_t v = surface.Get(x, y);
            // Turns the surface into a readable map, printed if a check below fails: # for text, s
            // for shadow, a dot for untouched pixels and p for the rest, such as the picture.
            rows += v == 200 ? '#' : v == 76 ? 's' : v == 0 ? '.' : 'p';
        }
        rows += '\n';
    }
    SCOPED_TRACE(rows);
    // Dots of the ellipsis are at x = 26 and 28 in row 5, with a gap between them. Moved by one
    // right and two down, their shadows fall on x = 27 and 29 in row 7.
    EXPECT_EQ(surface.Get(26, 5), 200u);
    EXPECT_EQ(surface.Get(27, 5), 0u);
    EXPECT_EQ(surface.Get(28, 5), 200u);
    EXPECT_EQ(surface.Get(27, 7), 76u);
    EXPECT_EQ(surface.Get(29, 7), 76u);
    EXPECT_EQ(surface.Get(31, 5), 0u);  // no fourth W
}

} // namespace
