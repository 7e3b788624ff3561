/*
 * Drives a TalkingSprite through scripts of numbered entries and checks the frames, notify
 * messages and sounds that come out. The fixture puts a ten-frame animation and three script
 * resources into a test archive and points the global event service at its own EventManager, so
 * that the sprite's messages reach a Listener. A test builds a sprite with Make, starts an entry,
 * advances it with Run and compares the frames shown. A script is a flat list of 16-bit values:
 * for an entry its id, six values, its triples and a -1, and after the last entry one more -1.
 */
#include "engine/media/graphics/ImageArchiveTest.h"

#include "engine/core/AppServices.h"
#include "engine/core/ByteOrder.h"
#include "engine/core/EventHandler.h"
#include "engine/core/EventManager.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/ImageWriter.h"
#include "engine/media/graphics/TalkingSprite.h"
#include "engine/media/sound/SoundPlayList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Takes every message and keeps it.
class Listener : public EventHandler {
public:
    Listener() : EventHandler(false, false, false, 0, 1) {}
    bool HandleEvent(const EventMessage& message) override
    {
        messages.push_back(message);
        return true;
    }
    std::vector<EventMessage> messages;
};

// Keeps the ids it is asked to play.
class RecordingPlayList : public SoundPlayList {
public:
    RecordingPlayList() : SoundPlayList(nullptr, 1) {}
    // Plays nothing and reports success; the order and the repeats in played are what the tests
    // compare.
    ErrorCode PlayById(int16_t id, int16_t, int16_t) override
    {
        played.push_back(id);
        return kNoError;
    }
    std::vector<int16_t> played;
};

constexpr int kFrames = 10;

// Sprites made here borrow the image and the script from the fixture. They are locals of the test
// bodies, so they are gone before TearDown releases the image.
class TalkingSpriteTest : public ImageArchiveTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ImageArchiveTest::SetUp());
        std::vector<AnimationFrame> frames(kFrames);
        for (int i = 0; i < kFrames; ++i) {
            // Frame 0 is filled with ones and frame 9 with tens, so no two frames hold the same
            // picture.
            frames[i].picture = IndexedPicture{2, 2, std::vector<uint8_t>(4, static_cast<uint8_t>(i + 1))};
            frames[i].layout = {2, 1, 0, 0, 2, 2, 0};
        }
        // Big-endian values: entry 7 with 1, 2, 0, 2, -1, 2, then the -1 ending its triples and
        // the -1 ending the script. The 18 bytes make nine values; "odd" drops one byte and leaves
        // half a value, "cut" drops two and loses the closing -1.
        std::vector<uint8_t> script = {0x00, 0x07, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02,
                                       0xFF, 0xFF, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 0xFF};
        ASSERT_NO_FATAL_FAILURE(UseArchive({
            {"ANMC", "ten.amc", Text(WriteAnimation(frames, 0, 0))},
            {"TSCR", "loop", Text(script)},
            {"TSCR", "odd", Text(std::vector<uint8_t>(script.begin(), script.end() - 1))},
            {"TSCR", "cut", Text(std::vector<uint8_t>(script.begin(), script.end() - 2))},
        }));
        image = std::make_unique<FrameImage>(MakeTypeCode("ANMC"), "ten.amc");
        ASSERT_EQ(image->GetFrameCount(), kFrames);
        events.Register(&listener);
        // A global pointer to a member of this fixture: TearDown has to clear it, or it would
        // dangle into the next test.
        GetAppServices().events = &events;
    }
    void TearDown() override
    {
        // The steps of SetUp are undone in reverse, so the manager is out of reach before its
        // listener leaves, and the image goes before the archive fixture under it.
        GetAppServices().events = nullptr;
        events.Unregister(&listener);
        image.reset();
        ImageArchiveTest::TearDown();
    }

    // The sprite gets a raw pointer into m_script, which keeps the values alive after the argument
    // is gone. Another call replaces them, so a test uses one made sprite at a time.
    std::unique_ptr<TalkingSprite> Make(const std::vector<int16_t>& script)
    {
        m_script = script;
        return std::make_unique<TalkingSprite>(m_script.data(), image.get(), false, nullptr, 0);
    }
    // The frame shown after each of count ticks.
    static std::vector<int32_t> Run(AnimSprite& sprite, int count)
    {
        std::vector<int32_t> shown;
        for (int i = 0; i < count; ++i) {
            sprite.Tick(nullptr);
            shown.push_back(sprite.GetFrame());
        }
        return shown;
    }
    // Counts messages of every kind from every sprite since the listener was last cleared.
    size_t Notices() const { return listener.messages.size(); }

    std::unique_ptr<FrameImage> image;
    EventManager events{8};
    Listener listener;

private:
    std::vector<int16_t> m_script;
};

TEST_F(TalkingSpriteTest, ScriptOfMinusOneActsAsAPlainAnimation)
{
    auto talking = Make({-1});
    AnimSprite plain(image.get(), false, nullptr, 0);
    talking->Play(AnimSprite::kOnce, 0, 3, -1, 0);
    plain.Play(AnimSprite::kOnce, 0, 3, -1, 0);
    // Entry 4 does not exist, so this must leave the running animation alone; the comparison with
    // the plain sprite below would show a restart or a jump.
    talking->PlayEntry(4);
    EXPECT_EQ(talking->FindEntry(4), nullptr);
    EXPECT_EQ(Run(*talking, 6), Run(plain, 6));
    EXPECT_EQ(talking->GetFrame(), 3);
    EXPECT_EQ(Notices(), 2u) << "one notify message from each";
    // Filled with 9 so that the zeros expected below can only come from GetEntry, which clears the
    // values for an unknown id.
    int16_t values[6] = {9, 9, 9, 9, 9, 9};
    talking->GetEntry(4, values);
    EXPECT_EQ(std::vector<int16_t>(values, values + 6), std::vector<int16_t>(6, 0));
    EXPECT_EQ(talking->GetStartFrame(4), 0);
}

TEST_F(TalkingSpriteTest, EntriesAreFoundPastTheTriplesOfOthers)
{
    // The value 5 also stands inside entry 1, as the end of its triple -2, 1, 5. A search has to
    // step over six values and then whole triples up to the -1, or it would take that 5 for the
    // entry's id.
    auto sprite = Make({1, 0, 3, 2, 1, 2, 3, -2, 1, 5, 2, 2, 6, -1, /**/ 5, 2, 6, 0, -1, -1, 4, -1, /**/ -1});
    int16_t values[6];
    sprite->GetEntry(5, values);
    EXPECT_EQ(std::vector<int16_t>(values, values + 6), (std::vector<int16_t>{2, 6, 0, -1, -1, 4}));
    sprite->GetEntry(1, values);
    EXPECT_EQ(std::vector<int16_t>(values, values + 6), (std::vector<int16_t>{0, 3, 2, 1, 2, 3}));
    EXPECT_EQ(sprite->GetStartFrame(5), 6) << "a backward entry starts at its larger frame";
    EXPECT_EQ(sprite->GetStartFrame(1), 0);
    // -2 begins a triple of entry 1 but is no entry's id.
    EXPECT_EQ(sprite->FindEntry(-2), nullptr);
    sprite->PlayEntry(5);
    EXPECT_EQ(sprite->GetFrame(), 6);
    EXPECT_EQ(sprite->GetCurrentEntry(), 5);
    EXPECT_EQ(sprite->GetRequestedEntry(), 5);
}

// Frames are counted as the animated sprite counts them: the first tick after a play
// operation shows the first frame once more, and a frame comes every tick after that.
TEST_F(TalkingSpriteTest, EntryEndingAtItsExitFrameGoesOnToItsNext)
{
    //                    id first last delay mode next exit
    auto sprite = Make({1, 0, 3, 0, 1, 2, 3, -1, /**/ 2, 6, 8, 0, 2, -1, 8, -1, /**/ -1});
    sprite->PlayEntry(1);
    EXPECT_EQ(sprite->GetFrame(), 0);
    EXPECT_EQ(Run(*sprite, 4), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(Notices(), 0u);
    EXPECT_EQ(Run(*sprite, 1), std::vector<int32_t>{6}) << "the tick where the entry ends starts the next";
    EXPECT_EQ(Notices(), 1u);
    EXPECT_EQ(sprite->GetCurrentEntry(), 2);
    // Frame 6 comes twice: on the tick that ended entry 1, and again on the first tick after that
    // start.
    EXPECT_EQ(Run(*sprite, 5), (std::vector<int32_t>{6, 7, 8, 6, 7})) << "a looping entry plays on";
    EXPECT_EQ(Notices(), 1u);
}

TEST_F(TalkingSpriteTest, EntryEndingBeforeItsExitFrameStaysOnItsLastFrame)
{
    // Differs from the test before only in the exit frame of entry 1, now 2 instead of 3. Played
    // once, the entry ends on frame 3, so its next entry is requested but never becomes current.
    auto sprite = Make({1, 0, 3, 0, 1, 2, 2, -1, /**/ 2, 6, 8, 0, 2, -1, 8, -1, /**/ -1});
    sprite->PlayEntry(1);
    EXPECT_EQ(Run(*sprite, 8), (std::vector<int32_t>{0, 1, 2, 3, 3, 3, 3, 3}));
    EXPECT_EQ(sprite->GetCurrentEntry(), 1);
    EXPECT_EQ(sprite->GetRequestedEntry(), 2);
    EXPECT_EQ(Notices(), 1u);
    sprite->ChangeEntry(true);
    EXPECT_EQ(sprite->GetCurrentEntry(), 1) << "even a forced change waits for the exit frame";
}

TEST_F(TalkingSpriteTest, RequestWaitsForTheExitFrameOfALoopingEntry)
{
    struct Case {
        const char* name;
        int32_t delay;
        std::vector<int32_t> frames;
    } cases[] = {
        {"a frame every tick", 0, {2, 3, 8, 9, 9, 9}},
        {"a frame every second tick, the exit frame shown for both", 1, {1, 2, 2, 3, 3, 8, 9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sprite = Make({1, 0, 5, static_cast<int16_t>(c.delay), 2, -1, 3, -1, /**/ 2, 8, 9, 0, 1, -1, 9, -1, -1});
        sprite->PlayEntry(1);
        // Brings both cases to the first tick of frame 1: two ticks give 0, 1 without a delay, and
        // three give 0, 0, 1 with a delay of 1.
        Run(*sprite, 2 + c.delay);
        ASSERT_EQ(sprite->GetFrame(), 1);
        sprite->RequestEntry(2);
        EXPECT_EQ(Run(*sprite, static_cast<int>(c.frames.size())), c.frames);
        EXPECT_EQ(sprite->GetCurrentEntry(), 2);
        EXPECT_EQ(Notices(), 1u) << "only the end of the once-played entry";
        // The listener outlives the case, so messages left here would be added to the next count.
        listener.messages.clear();
    }
}

TEST_F(TalkingSpriteTest, TriplesLeadThroughAnotherEntryOrLeaveEarly)
{
    struct Case {
        const char* name;
        // A triple holds the requested entry it applies to (-2 for any), the frame where it
        // applies and the entry to go through. With 2, 1, 3 a request for entry 2 made on frame 1
        // leads to frame 6 on the next tick. Away from the exit frame a -2 triple leaves straight
        // for the requested entry, so -2, 2, 3 goes from frame 2 to 8 and skips entry 3.
        std::vector<int16_t> triples;
        std::vector<int32_t> frames;
        size_t notices;
    } cases[] = {
        // Entry 3 (6 to 7) is played once; it notifies when left at its exit frame.
        {"to the requested entry through entry 3", {2, 1, 3}, {6, 7, 8, 9, 9}, 2},
        {"any entry, at another frame than the exit", {-2, 2, 3}, {2, 8, 9, 9}, 1},
        {"any entry, at the exit frame, through entry 3", {-2, 4, 3}, {2, 3, 4, 6, 7, 8, 9, 9}, 2},
        {"a triple of another entry", {7, 1, 3}, {2, 3, 4, 8, 9, 9}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> script = {1, 0, 5, 0, 2, -1, 4};
        script.insert(script.end(), c.triples.begin(), c.triples.end());
        script.insert(script.end(), {-1, /**/ 2, 8, 9, 0, 1, -1, 9, -1, /**/ 3, 6, 7, 0, 1, 2, 7, -1, -1});
        auto sprite = Make(script);
        sprite->PlayEntry(1);
        Run(*sprite, 2);
        ASSERT_EQ(sprite->GetFrame(), 1);
        sprite->RequestEntry(2);
        EXPECT_EQ(Run(*sprite, static_cast<int>(c.frames.size())), c.frames);
        EXPECT_EQ(sprite->GetCurrentEntry(), 2);
        EXPECT_EQ(Notices(), c.notices);
        listener.messages.clear();
    }
}

TEST_F(TalkingSpriteTest, EntrySoundsPlayWhenTheirEntryStarts)
{
    auto sprite = Make({1, 2, 5, 0, -1, -1, 2, -1, /**/ 2, 7, 8, 0, 1, -1, 8, -1, -1});
    RecordingPlayList list;
    sprite->AddEntrySound(1, &list, 40);
    // Neither the repeated sound nor the null list adds anything, so four calls leave two sounds.
    sprite->AddEntrySound(1, &list, 40);
    sprite->AddEntrySound(1, nullptr, 41);
    sprite->AddEntrySound(2, &list, 42);
    ASSERT_EQ(sprite->EntrySounds().size(), 2u);
    // Entry 1 runs backward over frames 2 to 5, so its sound is tied to frame 5, where it starts.
    EXPECT_EQ(sprite->EntrySounds()[0].frame, 5);
    sprite->PlayEntry(1);
    EXPECT_EQ(list.played, std::vector<int16_t>{40});
    sprite->Play(AnimSprite::kOnce, 6, 7, -1, 0);
    EXPECT_EQ(list.played, std::vector<int16_t>{40}) << "frame 7 belongs to entry 2, which is not current";
    sprite->PlayEntry(2);
    EXPECT_EQ(list.played, (std::vector<int16_t>{40, 42}));
    sprite->RemoveEntrySound(2, &list, 42);
    sprite->PlayEntry(2);
    EXPECT_EQ(list.played, (std::vector<int16_t>{40, 42}));
}

TEST_F(TalkingSpriteTest, LoadsABigEndianScriptAndRefusesADamagedOne)
{
    auto sprite = Make({-1});
    EXPECT_EQ(sprite->LoadScript(MakeTypeCode("TSCR"), "loop"), kNoError);
    int16_t values[6];
    sprite->GetEntry(7, values);
    EXPECT_EQ(std::vector<int16_t>(values, values + 6), (std::vector<int16_t>{1, 2, 0, 2, -1, 2}));
    // Refused loads must not touch the script in use, which is why entry 7 is looked up again
    // after all three.
    EXPECT_NE(sprite->LoadScript(MakeTypeCode("TSCR"), "odd"), kNoError);
    EXPECT_NE(sprite->LoadScript(MakeTypeCode("TSCR"), "cut"), kNoError);
    EXPECT_NE(sprite->LoadScript(MakeTypeCode("TSCR"), "missing"), kNoError);
    EXPECT_NE(sprite->FindEntry(7), nullptr) << "the loaded script stays";
    const int16_t other[] = {3, 0, 1, 0, 1, -1, 1, -1, -1};
    sprite->SetScript(other);
    EXPECT_EQ(sprite->FindEntry(7), nullptr);
    // The same address, not just equal values: SetScript works on the caller's array, which has to
    // stay valid while the sprite uses it.
    EXPECT_EQ(sprite->FindEntry(3), other);
}

TEST(TalkingScriptTest, ScriptFitsOnlyWhenEveryEntryEndsInside)
{
    // Twelve values: the id and six values of entry 1, the triple 2, 1, 4, and two -1. Eleven lose
    // the -1 that ends the script, and nine stop after the 2, 1 of the triple.
    const int16_t script[] = {1, 0, 3, 0, 1, -1, 3, 2, 1, 4, -1, -1};
    EXPECT_TRUE(ScriptFits(script, 12));
    EXPECT_FALSE(ScriptFits(script, 11));
    EXPECT_FALSE(ScriptFits(script, 9)) << "cut inside a triple";
    EXPECT_FALSE(ScriptFits(script, 0));
    EXPECT_TRUE(ScriptFits(TalkingSprite::kEmptyScript, 1));
}

} // namespace
