/*
 * Feeds mouse and key events through an EventManager to push buttons and a switch, then checks the
 * frame shown, the nesting counters, the sounds played and the commands that an owner collects.
 * The fixture puts a four-frame picture in an archive, publishes its event manager through the
 * application services and registers the owner before a test makes a button. Buttons from Make
 * share that picture and so lie on top of each other. The last tests let a scene delete itself
 * while its own button or sprite is still running.
 */
#include "engine/media/fonts/TinyFont.h"
#include "engine/media/graphics/ImageArchiveTest.h"

#include "engine/core/AppServices.h"
#include "engine/core/DeferredDelete.h"
#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/Tokenizer.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/ImageWriter.h"
#include "engine/media/graphics/OvkSprite.h"
#include "engine/media/sound/SoundPlayList.h"
#include "platform/Clock.h"
#include "shell/controls/ButtonBase.h"
#include "shell/controls/StdButton.h"
#include "shell/scenes/PimScene.h"

#include "support/ControlListeners.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using controltest::Owner;
using controltest::SoundLog;

constexpr TypeCode kAnmc = MakeTypeCode("ANMC");

// Four different values, so a list of played sounds shows which events happened and in which
// order.
constexpr int16_t kEnter = 1, kLeave = 2, kClick = 3, kRollover = 4;

// Four frames of 4 x 4 at (10, 20) whose top-left pixel is transparent.
std::string ButtonAnimation()
{
    std::vector<AnimationFrame> frames;
    for (uint8_t f = 0; f < 4; ++f) {
        AnimationFrame frame;
        // Frame f is filled with 10 + f, so pixel value 0 occurs just in the corner that is
        // cleared on the next line.
        frame.picture = IndexedPicture{4, 4, std::vector<uint8_t>(16, static_cast<uint8_t>(10 + f))};
        frame.picture.pixels[0] = 0;
        frame.layout = {2, 1, 0, 0, 4, 4, 0};
        frames.push_back(frame);
    }
    std::vector<uint8_t> bytes = WriteAnimation(frames, 10, 20);
    // The bytes are binary and can hold zeros, so the string is built from a range and not from a
    // C string.
    return std::string(bytes.begin(), bytes.end());
}

class ButtonTest : public ImageArchiveTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside a called function returns from that function alone; the wrapper
        // makes SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(ImageArchiveTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseArchive({{"ANMC", "button.amc", ButtonAnimation()}}));
        // Code that is not handed an event manager finds it here: the item creator test relies on
        // this to get its button registered.
        GetAppServices().events = &events;
        events.Register(&owner);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the buttons go while the owner they report to and the published
        // event manager still exist.
        buttons.clear();
        events.Unregister(&owner);
        GetAppServices().events = nullptr;
        ImageArchiveTest::TearDown();
    }

    // The fixture keeps ownership. The returned pointer stays good when more buttons are made,
    // since the vector moves its unique_ptrs and not the buttons, and ends with buttons.clear().
    StdButton* Make(int32_t id, int16_t key = 0)
    {
        buttons.push_back(std::make_unique<StdButton>(id, &owner, key, kAnmc, "button.amc"));
        StdButton* button = buttons.back().get();
        events.Register(button);
        button->SetSounds(&sounds, kEnter, kLeave, kClick, kRollover);
        return button;
    }
    // Input goes through the event manager rather than straight to the button, so hit testing and
    // mouse capture take part in each test.
    void Press(Point p) { events.MouseDown(p, 1, 0); }
    void Release(Point p) { events.MouseUp(p, 1); }

    platform::FakeClock clock;
    // Declared after the clock it refers to, so it is destroyed before that clock.
    platform::ScopedClock clockScope{clock};
    EventManager events{0};
    Owner owner;
    SoundLog sounds;
    std::vector<std::unique_ptr<StdButton>> buttons;
    // Lies 2 pixels right and 2 below the picture's corner (10, 20), clear of the transparent
    // pixel there.
    const Point inside{12, 22};
    const Point outside{40, 40};
};

TEST_F(ButtonTest, TakesTheBoundsOfItsPicture)
{
    StdButton* button = Make(7);
    EXPECT_EQ(button->GetBounds(), Rect(10, 20, 14, 24));
    EXPECT_EQ(button->Priority(), 7u);
    EXPECT_EQ(button->Command().type, kMsgControlCommand);
    // The sender is compared as an untyped address, and base parts of one object can have
    // different addresses, so the button is first converted to its ControlBase part.
    EXPECT_EQ(button->Command().sender, static_cast<const void*>(static_cast<ControlBase*>(button)));
    EXPECT_STREQ(button->ClassPath(), ":Obj::Drawable::EventHandler::ControlBase::ButtonBase::StdButton:");
}

// A scripted press: where the pointer goes, then whether a command and which sounds.
TEST_F(ButtonTest, PressMachine)
{
    struct Case {
        const char* name;
        std::vector<Point> moves;
        Point release;
        size_t commands;
        std::vector<int16_t> sounds;
    };
    // The leave sound marks the end of the pressed look, by dragging off or by releasing; only a
    // release inside adds the click. In the third row the press gives rollover and enter, dragging
    // out gives leave, coming back gives rollover and enter again, and the release gives leave and
    // click.
    const Case cases[] = {
        // The press moves the pointer onto the button first: the rollover sound.
        {"release inside", {}, {12, 22}, 1, {kRollover, kEnter, kLeave, kClick}},
        {"drag out, release outside", {{40, 40}}, {40, 40}, 0, {kRollover, kEnter, kLeave}},
        {"drag out and back, release inside", {{40, 40}, {12, 22}}, {12, 22}, 1,
         {kRollover, kEnter, kLeave, kRollover, kEnter, kLeave, kClick}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so the last row's button and logs are dropped; otherwise two
        // buttons would overlap and the counts would add up.
        buttons.clear();
        owner.commands.clear();
        sounds.played.clear();
        StdButton* button = Make(7);
        // Starts each row with the pointer off the button, so that the press is what brings it on
        // and the rollover sound comes first.
        events.MouseMoved(outside);
        Press(inside);
        EXPECT_TRUE(button->IsPressed());
        EXPECT_EQ(button->CurrentFrame(), StdButton::kFramePressed);
        // The capture is what lets the button follow the pointer to (40, 40), far outside its
        // bounds.
        EXPECT_EQ(events.Capture(), button);
        for (Point p : c.moves) {
            events.MouseMoved(p);
            // While the mouse is held the pressed look follows the pointer: off at (40, 40), on
            // again at (12, 22).
            EXPECT_EQ(button->IsPressed(), PointInRect(p, button->GetBounds()));
        }
        Release(c.release);
        EXPECT_FALSE(button->IsPressed());
        EXPECT_EQ(owner.commands.size(), c.commands);
        EXPECT_EQ(sounds.played, c.sounds);
        EXPECT_EQ(button->PressedButton(), 0);
        EXPECT_EQ(events.Capture(), nullptr);
    }
}

TEST_F(ButtonTest, ActivationsNestAndTooManyLeaveTheCountersAtZero)
{
    StdButton* button = Make(7);
    // Two deactivations need two activations: the count goes 2, then 1 with the button still
    // disabled and deaf to the click, then 0.
    button->Deactivate(true);
    button->Deactivate(true);
    button->Activate();
    EXPECT_FALSE(button->IsActive());
    EXPECT_EQ(button->CurrentFrame(), StdButton::kFrameDisabled);
    Press(inside);
    Release(inside);
    EXPECT_TRUE(owner.commands.empty());
    button->Activate();
    EXPECT_TRUE(button->IsActive());
    // One activation too many must stop at 0. At -1 the next Deactivate would only bring the count
    // back to 0 and leave the button active.
    button->Activate();
    EXPECT_EQ(button->KeysOffCount(), 0);
    EXPECT_EQ(button->ClicksOffCount(), 0);
    Press(inside);
    Release(inside);
    EXPECT_EQ(owner.commands.size(), 1u);
}

TEST_F(ButtonTest, EnableAndDisableAreTheActivationPair)
{
    StdButton* button = Make(7);
    // A single Disable raises the key counter and the click counter together, and a single Enable
    // must take both back before the button answers.
    button->Disable(false);
    EXPECT_EQ(button->KeysOffCount(), 1);
    EXPECT_EQ(button->ClicksOffCount(), 1);
    EXPECT_FALSE(button->IsActive());
    button->Enable();
    EXPECT_TRUE(button->IsActive());
    Press(inside);
    Release(inside);
    EXPECT_EQ(owner.commands.size(), 1u);
}

TEST_F(ButtonTest, HideAndShowWithAll)
{
    StdButton* button = Make(7);
    // A repeated Hide(1) is counted once and turns clicks off once, while each Hide(0) adds one
    // even to a hidden button: 1 + 2 = 3.
    button->Hide(1);
    button->Hide(1);
    EXPECT_EQ(button->HideCount(), 1);
    EXPECT_EQ(button->ClicksOffCount(), 1);
    button->Hide(0);
    button->Hide(0);
    EXPECT_EQ(button->HideCount(), 3);
    EXPECT_FALSE(button->HandlerHitTest(inside));
    // Clears all three hides in one call and takes back the deactivation that came with Hide(1).
    button->Show(true);
    EXPECT_EQ(button->HideCount(), 0);
    EXPECT_TRUE(button->IsActive());
    EXPECT_TRUE(button->HandlerHitTest(inside));
    button->Show(true);  // nothing when already shown
    EXPECT_EQ(button->HideCount(), 0);
    EXPECT_EQ(button->KeysOffCount(), 0);
}

TEST_F(ButtonTest, ReturnPressesTheButtonOfTheEnterKey)
{
    // Three buttons share the same place, and the middle one alone has the key, so neither the
    // order of creation nor the id can explain the command of 9.
    Make(5);
    StdButton* ok = Make(9, kKeyEnter);
    Make(12);
    double before = clock.Now();
    // 13 is the carriage return code. The call returns only after the flash, which moves the fake
    // clock on, so the test does not really wait.
    EXPECT_TRUE(events.KeyDown(13, 0));
    EXPECT_EQ(owner.commands, std::vector<int32_t>{9});
    EXPECT_FALSE(ok->IsPressed());
    // The flash held the program for a tenth of a second, then the click.
    EXPECT_NEAR(clock.Now() - before, 0.1, 1e-9);
    // No rollover sound here, since the pointer never moved onto the button.
    EXPECT_EQ(sounds.played, (std::vector<int16_t>{kEnter, kLeave, kClick}));
}

TEST_F(ButtonTest, ATransparentPixelIsNoHitAndNoRollover)
{
    StdButton* button = Make(7);
    // The picture's top-left pixel: inside the bounds, yet transparent, so testing the rectangle
    // alone would wrongly report a hit.
    const Point clear{10, 20};
    EXPECT_FALSE(button->HandlerHitTest(clear));
    events.MouseMoved(clear);
    EXPECT_FALSE(button->IsRollover());
    Press(clear);
    Release(clear);
    EXPECT_TRUE(owner.commands.empty());
    events.MouseMoved(inside);
    EXPECT_TRUE(button->IsRollover());
    EXPECT_EQ(button->CurrentFrame(), StdButton::kFrameRollover);
    EXPECT_EQ(sounds.played, std::vector<int16_t>{kRollover});
    // The pointer is still within the rectangle, but going from a solid pixel to the transparent
    // one is enough to end the rollover.
    events.MouseMoved(clear);
    EXPECT_FALSE(button->IsRollover());
}

TEST_F(ButtonTest, ASwitchFlipsOnceForAKeyAndOnceForAClick)
{
    // Supplies an empty Draw, so the switch can be tested without a picture.
    class PlainSwitch : public Switch {
    public:
        using Switch::Switch;
        void Draw(const DrawTarget&, const Rect&) override {}
    };
    PlainSwitch sw(Rect(0, 0, 10, 10), 3, &owner, 'S', false);
    events.Register(&sw);
    EXPECT_TRUE(events.KeyDown('S', 0));
    EXPECT_TRUE(sw.GetState());
    // The key turned the state on; press and release together must turn it off. Flipping on both
    // halves of the click would leave it on.
    events.MouseDown(Point(5, 5), 1, 0);
    events.MouseUp(Point(5, 5), 1);
    EXPECT_FALSE(sw.GetState());
    EXPECT_EQ(owner.commands, (std::vector<int32_t>{3, 3}));
}

// The label is centred across the button by the font's line height and first-baseline
// part B (7 and 1 in the tiny font); the label's colour table follows the button's only
// while they are the same.
TEST_F(ButtonTest, LabelLayoutAndPaletteSlots)
{
    std::vector<uint8_t> data;
    tinyfont::Build(data);
    Font font(3, "tiny");
    // The header lies at the start of the same buffer, so the one pointer serves for both the
    // header and the whole font.
    ASSERT_EQ(font.Load(data.data(), kFontHeaderSize, data.data(), data.size()), kNoError);
    StdButton button(8, &owner, 0, kAnmc, "button.amc", "OK", &font);
    // The button is 4 high, so the offset is (4 - 1 - 7) / 2 = -2: a label taller than its button
    // sticks out above it.
    EXPECT_EQ(button.LabelOffset(), Point(0, (4 - 1 - 7) / 2));
    EXPECT_EQ(button.LabelPaletteSlot(), StdButton::kLabelPaletteSlot);
    button.SetPaletteSlot(6);
    EXPECT_EQ(button.PaletteSlot(), 6);
    EXPECT_EQ(button.LabelPaletteSlot(), StdButton::kLabelPaletteSlot);
    // After a quarter turn and a new layout, the same -2 applies to x instead of y.
    button.SetRotation(90);
    button.LayoutLabel();
    EXPECT_EQ(button.LabelOffset(), Point((4 - 1 - 7) / 2, 0));
    // Without a font the label's slot is expected to go along with the button's to 6, unlike that
    // of the labelled button above.
    StdButton plain(9, &owner, 0, kAnmc, "button.amc");
    plain.SetPaletteSlot(6);
    EXPECT_EQ(plain.LabelPaletteSlot(), 6);
    EXPECT_EQ(plain.GetFont(), nullptr);
}

TEST_F(ButtonTest, TheItemCreatorReadsItsArguments)
{
    // The arguments of two items, then a spare 7. After font -1 no label follows; after font 0 the
    // label must be read too.
    const std::string layout = "'ANMC', \"button.amc\", -1, 'ANMC', \"button.amc\", 0, \"OK\", 7";
    Tokenizer tokenizer(layout.c_str(), static_cast<uint32_t>(layout.size()));
    // Just the corner (100, 50) is used: the 4 x 4 picture sets the size, giving (100, 50, 104,
    // 54) and not the 1 x 1 given here.
    Rect at(100, 50, 101, 51);
    std::unique_ptr<Drawable> plain(CreateStdButtonItem(4, &at, tokenizer));
    ASSERT_NE(plain, nullptr);
    auto* button = static_cast<StdButton*>(plain.get());
    EXPECT_EQ(button->GetBounds(), Rect(100, 50, 104, 54));
    EXPECT_TRUE(events.IsRegistered(button));
    EXPECT_EQ(button->Id(), 4);
    // With an empty rectangle the button stays where its picture says, at (10, 20).
    Rect empty;
    // Font 0 is not in a font list: the label is read but the button has none.
    std::unique_ptr<Drawable> labelled(CreateStdButtonItem(5, &empty, tokenizer));
    ASSERT_NE(labelled, nullptr);
    EXPECT_EQ(labelled->GetBounds(), Rect(10, 20, 14, 24));
    EXPECT_EQ(static_cast<StdButton*>(labelled.get())->GetFont(), nullptr);
    int32_t next = 0;
    // Reading the 7 proves that each creator took exactly its own arguments; one too few or too
    // many would upset the next item of a layout.
    EXPECT_EQ(tokenizer.ReadInt32(next), kNoError);
    EXPECT_EQ(next, 7);
}

// A scene whose button's command ends the scene: the button goes on running after the
// command (as later controls do) and must find itself alive.
class EndingScene : public PimScene {
public:
    // The scene keeps a reference to the very pointer that owns it, so the holder must exist first
    // and outlive the scene.
    explicit EndingScene(DeferredPtr<PimScene>& holder, EventManager& events)
        : PimScene(kSceneHub, 0, false, false), m_holder(holder)
    {
        button = new AfterCommandButton(this);
        events.Register(button);
        // Passing true hands the button over to the animator, so it goes when the scene goes.
        GetAnimator()->AddControl(button, true, 1);
    }
    bool HandleEvent(const EventMessage& message) override
    {
        if (PimScene::HandleEvent(message))
            return true;
        if (message.type == kMsgControlCommand) {
            // Gives up the scene from inside its own method, with the button's method further down
            // the call stack; the actual deletion has to wait until both have returned.
            m_holder.reset();
            return true;
        }
        return false;
    }

    class AfterCommandButton : public StdButton {
    public:
        explicit AfterCommandButton(EventHandler* owner) : StdButton(3, owner, 'E', kAnmc, "button.amc") {}
        void MouseUp(Point point) override
        {
            StdButton::MouseUp(point);
            // Writes to the button after the command has ended the scene. If the deletion were
            // immediate, this would touch freed memory.
            ++releases;
        }
        bool KeyDown(int16_t key, uint16_t modifiers) override
        {
            bool used = StdButton::KeyDown(key, modifiers);
            ++releases;
            return used;
        }
        int releases = 0;
    };
    AfterCommandButton* button;

private:
    DeferredPtr<PimScene>& m_holder;
};

TEST_F(ButtonTest, ASceneDeletesItselfInsideItsButtonsCommand)
{
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "key" : "click");
        DeferredPtr<PimScene> holder;
        auto* scene = new EndingScene(holder, events);
        holder.reset(scene);
        if (byKey) {
            events.KeyDown('E', 0);
        } else {
            Press(inside);
            Release(inside);
        }
        // Once the outermost event call is back, the deletion must have been carried out, and the
        // button must be gone from the handler list.
        EXPECT_EQ(holder, nullptr);
        EXPECT_EQ(PendingDeletionCount(), 0u);
        EXPECT_EQ(events.Handlers(), std::vector<EventHandler*>{&owner});
    }
}

// A sprite's tick that ends the scene owning the animator being updated.
TEST_F(ButtonTest, ASceneDeletesItselfFromASpriteTickOfItsOwnAnimator)
{
    class EndingSprite : public OvkSprite {
    public:
        explicit EndingSprite(DeferredPtr<PimScene>& holder) : OvkSprite(1), m_holder(holder) {}
        void Tick(Animator* animator) override
        {
            OvkSprite::Tick(animator);
            // Runs while the animator that called Tick is still in its update, and that animator
            // belongs to the scene given up here.
            m_holder.reset();
        }
        void Draw(const DrawTarget&, const Rect&) override {}

    private:
        DeferredPtr<PimScene>& m_holder;
    };
    DeferredPtr<PimScene> holder = MakeDeferred<PimScene>(kSceneHub, 0, false, false);
    Animator* animator = holder->GetAnimator();
    // Two sprites, so the update still has one in its list after the first has ended the scene. A
    // second reset finds the holder already empty.
    animator->AddSprite(new EndingSprite(holder), true);
    animator->AddSprite(new EndingSprite(holder), true);
    animator->Update(false);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(PendingDeletionCount(), 0u);
}

} // namespace
