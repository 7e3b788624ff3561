#include "engine/media/graphics/ImageArchiveTest.h"
#include "engine/media/sound/SoundWorld.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Random.h"
#include "engine/core/StringList.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/ImageWriter.h"
#include "engine/media/graphics/LipSyncSprite.h"
#include "engine/media/sound/SoundPlayList.h"
#include "shell/scenes/LineList.h"
#include "shell/scenes/Puppet.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The scene side of a puppet: speaks by handing out sounds of its own (none for a
// voice named "SILENT..."), records every call and every message it hears.
class FakeOwner : public PuppetOwner, public EventHandler {
public:
    FakeOwner() : EventHandler(false, false, false, 0, 0) {}

    EventHandler* PuppetEventTarget() override { return this; }
    Animator* PuppetAnimator() override { return &animator; }
    SoundFkt* SayVoice(const char* voice, EventHandler* receiver, bool captions, intptr_t placement) override
    {
        return Speak("say", voice, receiver, captions, placement);
    }
    SoundFkt* SaySecondVoice(const char* voice, EventHandler* receiver, bool captions, intptr_t placement) override
    {
        return Speak("second", voice, receiver, captions, placement);
    }
    void StopVoice(int32_t channel) override { calls.push_back("stop " + std::to_string(channel)); }
    intptr_t CaptionPlacement() override { return 3; }
    void ShowControlPicture(const String& name) override { calls.push_back(std::string("picture ") + name.CStr()); }
    void RemoveControlPicture() override { calls.push_back("remove picture"); }
    void HideCaptionBox() override { calls.push_back("hide caption"); }

    bool HandleEvent(const EventMessage& message) override
    {
        heard.push_back(message);
        return true;
    }

    SoundFkt* Speak(const char* how, const char* voice, EventHandler* receiver, bool captions, intptr_t placement)
    {
        calls.push_back(std::string(how) + " " + voice);
        EXPECT_NE(receiver, nullptr);
        EXPECT_TRUE(captions);
        EXPECT_EQ(placement, 3);
        if (std::string(voice).starts_with("SILENT"))
            return nullptr;
        sounds.push_back(std::make_unique<MemorySound>(static_cast<int16_t>(sounds.size() + 1), 1000));
        return sounds.back().get();
    }

    Animator animator;
    std::vector<std::string> calls;
    std::vector<EventMessage> heard;
    std::vector<std::unique_ptr<MemorySound>> sounds;
};

std::vector<AnimationFrame> Frames(int count)
{
    std::vector<AnimationFrame> frames(count);
    for (int i = 0; i < count; ++i) {
        frames[i].picture = IndexedPicture{4, 4, std::vector<uint8_t>(16, static_cast<uint8_t>(i + 1))};
        frames[i].layout = {2, 1, 0, 0, 4, 4, 0};
    }
    return frames;
}

std::string StringListBlock(const std::string& text)
{
    std::vector<uint8_t> block;
    CompileStringListBlock(text.data(), static_cast<uint32_t>(text.size()), block);
    return std::string(block.begin(), block.end());
}

const char* const kDefinition = "\"Body\", 10, \"*Mouth\", 11, \"Hat\", 12, \"\",\r\n"
                                "\"Default\", \"Body\", \"BodyStand\", \"*Mouth\", \"MouthShut\", \"Hat\", \"HatOn\", \"\",\r\n"
                                "\"Gesture\", \"Body\", \"BodyWave\", \"*Mouth\", Ignore, \"Hat\", Gone, \"\",\r\n"
                                "\"Xylo\", \"Body\", \"BodyStand\", \"*Mouth\", IGNORED, \"Hat\", ignore, \"\",\r\n"
                                "\"Talk\", \"Body\", Ignore, \"*Mouth\", \"MouthShut\", \"Hat\", Ignore, \"\",\r\n"
                                "\"\",\r\n";

class PuppetTest : public ImageArchiveTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ImageArchiveTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseArchive({
            {"ANMC", "Body.amc", Text(WriteAnimation(Frames(6), 0, 0))},
            {"ANMC", "Mouth.amc", Text(WriteAnimation(Frames(20), 0, 0))},
            {"ANMC", "Hat.amc", Text(WriteAnimation(Frames(2), 0, 0))},
            {"ANMd", "BodyStand", "\"Body.amc\", \"\", 0, -1, \"Forward\","},
            {"ANMd", "BodyWave", "\"Body.amc\", \"WaveCues\", 1>5, 4>1, -1, \"Forward\","},
            {"ANSD", "WaveCues", "7, \"Whoosh\", -1, 7, 3, -1,"},
            {"ANMd", "MouthShut", "\"Mouth.amc\", \"\", 0>1, -1, \"Loop\","},
            {"ANMd", "HatOn", "\"Hat.amc\", \"\", 1, -1, \"Forward\","},
            {"PUPT", "Meop", kDefinition},
            {"STR#", "Lines", StringListBlock("\"MEOP002-Gesture\"\r\"\"\r\"MEOP002a-X\"\r\"MEOP003->HS_GL_Quibb\"\r"
                                              "\"MEOP004A-Xylo\"\r\"SILENT1\"\r")},
            {"ANMd", "BodyFive", "\"Body.amc\", \"\", 0>4, -1, \"F\","},
            {"PUPT", "Five", "\"Body\", 1, \"\", \"Five\", \"Body\", \"BodyFive\", \"\", \"\","},
            {"STR#", "One", StringListBlock("\"MEOP010\"\r")},
        }));
        GetAppServices().events = &events;
        events.Register(&owner);
    }
    void TearDown() override
    {
        puppet.reset();
        events.Unregister(&owner);
        GetAppServices().events = nullptr;
        ImageArchiveTest::TearDown();
    }

    void Build(const char* startAction = nullptr)
    {
        puppet = std::make_unique<Puppet>(&owner, String("Meop"), 7, startAction, 100);
    }
    // An end-of-line event of the sound.
    void EndLine(const SoundFkt* sound)
    {
        EventMessage message(kMsgSpokenLineEnd, -2, reinterpret_cast<intptr_t>(sound));
        message.target = puppet.get();
        EXPECT_TRUE(puppet->HandleEvent(message));
    }
    std::vector<EventMessage> PuppetNotices() const
    {
        std::vector<EventMessage> notices;
        for (const EventMessage& m : owner.heard) {
            if (m.type == kMsgPuppetEvent)
                notices.push_back(m);
        }
        return notices;
    }

    EventManager events{16};
    FakeOwner owner;
    std::unique_ptr<Puppet> puppet;
};

TEST_F(PuppetTest, BuildsItsSpritesAndPlaysTheDefaultAction)
{
    Build();
    EXPECT_TRUE(events.IsRegistered(puppet.get()));
    ASSERT_EQ(puppet->SpriteCount(), 3);
    ASSERT_EQ(puppet->ActionCount(), 4);
    EXPECT_EQ(owner.animator.Sprites().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(puppet->SpriteObject(i), nullptr) << i;
        EXPECT_EQ(puppet->SpriteObject(i)->GetLayer(), 110 + i);
        EXPECT_EQ(puppet->SpriteObject(i)->PaletteSlot(), 7);
    }
    EXPECT_EQ(puppet->TalkSprite(), puppet->SpriteObject(1));
    EXPECT_EQ(puppet->TalkSprite()->GridRows(), 16) << "a 20-frame mouth is clamped to the 16-entry table";
    EXPECT_EQ(static_cast<AnimSprite*>(puppet->SpriteObject(2))->GetFrame(), 1);
    EXPECT_EQ(puppet->FindSprite("Hat"), 2);
    EXPECT_EQ(puppet->FindSprite("hat"), -1);
    ASSERT_NE(puppet->PlayList(), nullptr);
}

TEST_F(PuppetTest, ActionsRebuildIgnoreOrHideTheirSprites)
{
    Build();
    OvkSprite* mouth = puppet->SpriteObject(1);
    puppet->PlaySequence("gesture", false, 0);
    auto* body = static_cast<AnimSprite*>(puppet->SpriteObject(0));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetFrame(), 1);
    EXPECT_EQ(body->FrameSoundCount(), 1);
    EXPECT_EQ(body->FrameSounds()[0].frame, 3);
    EXPECT_EQ(body->FrameSounds()[0].soundId, 7);
    EXPECT_EQ(puppet->SpriteObject(1), mouth) << "ignored";
    EXPECT_EQ(puppet->SpriteObject(2), nullptr) << "an unknown word hides the sprite";
    EXPECT_EQ(owner.animator.Sprites().size(), 2u);
    for (int i = 0; i < 4; ++i)
        body->Tick(nullptr);
    ASSERT_NE(body->GetFrame(), 1);

    puppet->PlaySequence("No such action", false, 0);
    EXPECT_EQ(puppet->SpriteObject(0), body) << "a missing action changes nothing";
    puppet->PlaySequence("GESTURE", false, 0);
    EXPECT_EQ(static_cast<AnimSprite*>(puppet->SpriteObject(0))->GetFrame(), 1)
        << "rebuilt from its first frame though it showed that animation";
    puppet->PlaySequence("Talk", false, 0);
    EXPECT_EQ(puppet->SpriteObject(2), nullptr) << "ignoring a hidden sprite keeps it hidden";
    EXPECT_NE(puppet->TalkSprite(), nullptr);
}

TEST_F(PuppetTest, DelayedEventWithCountdownFiveIsPostedOnTheSixthTick)
{
    Build();
    // The longest frame list of "Gesture" is 9 frames; "Xylo"'s is 1.
    puppet->PlaySequence("Xylo", true, 42);
    puppet->PlaySequence("Gesture", true, 43);
    ASSERT_EQ(puppet->DelayedEventCount(), 2);
    for (int tick = 1; tick <= 10; ++tick) {
        puppet->TickDelayedEvents();
        events.DeliverPosted();
        const std::vector<EventMessage> notices = PuppetNotices();
        const size_t expected = tick < 2 ? 0 : tick < 10 ? 1 : 2;
        ASSERT_EQ(notices.size(), expected) << "tick " << tick;
    }
    const std::vector<EventMessage> notices = PuppetNotices();
    EXPECT_EQ(notices[0].param1, 0);
    EXPECT_EQ(notices[0].param2, 42);
    EXPECT_EQ(notices[1].param2, 43);
    EXPECT_EQ(notices[1].target, &owner);
    EXPECT_EQ(puppet->DelayedEventCount(), 0);

    for (int i = 0; i < 20; ++i)
        puppet->PlaySequence("Xylo", true, i);
    EXPECT_EQ(puppet->DelayedEventCount(), Puppet::kMaxDelayedEvents);
}

TEST_F(PuppetTest, CountdownOfFiveFiresOnTheSixthCall)
{
    // An action whose longest animation has five frames.
    puppet = std::make_unique<Puppet>(&owner, String("Five"), 0, "Five", 0);
    puppet->PlaySequence("five", true, 9);
    for (int call = 1; call <= 6; ++call) {
        puppet->TickDelayedEvents();
        events.DeliverPosted();
        EXPECT_EQ(PuppetNotices().size(), call == 6 ? 1u : 0u) << "call " << call;
    }
}

TEST_F(PuppetTest, SayStartsTheMouthAndPlaysTheAction)
{
    Build();
    const String action("Gesture");
    EXPECT_TRUE(puppet->Say(String("MEOP001"), &action, true, 3));
    EXPECT_EQ(owner.calls, std::vector<std::string>{"say MEOP001"});
    ASSERT_NE(puppet->TalkSprite(), nullptr);
    EXPECT_TRUE(puppet->IsTalking());
    EXPECT_EQ(puppet->TalkSprite()->FollowedSound(), owner.sounds.back().get());
    EXPECT_EQ(puppet->SpriteObject(2), nullptr) << "the action played";
    EXPECT_FALSE(puppet->Say(String("SILENT9"), nullptr, true, 3));

    puppet->StopTalking();
    EXPECT_FALSE(puppet->IsTalking());
    EXPECT_EQ(owner.calls.back(), "stop 1000");
}

TEST_F(PuppetTest, LinesSpeakTheirVoiceAndObeyTheirSuffix)
{
    Build();
    const String lines("Lines");
    puppet->SayLines(&lines, false);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"say MEOP002"}));
    EXPECT_EQ(puppet->SpriteObject(2), nullptr) << "-Gesture played the action";
    EXPECT_TRUE(puppet->IsTalking());
    EXPECT_EQ(puppet->LineCounter(), 1);

    EndLine(owner.sounds.back().get());
    EXPECT_FALSE(puppet->IsTalking());
    EXPECT_EQ(owner.heard.back().type, kMsgSpokenLineEnd) << "handed on to the scene";
    EXPECT_EQ(owner.calls.size(), 1u) << "the empty line says nothing";
    EXPECT_EQ(puppet->LineCounter(), 2);

    puppet->SayLines(nullptr, false);
    EXPECT_EQ(owner.calls.back(), "say MEOP002a");
    EXPECT_EQ(owner.calls[owner.calls.size() - 2], "remove picture");
    EndLine(owner.sounds.back().get());
    EXPECT_EQ(owner.calls[owner.calls.size() - 2], "picture HS_GL_Quibb.bmc");
    EXPECT_EQ(owner.calls.back(), "say MEOP003");
    puppet->PlaySequence("Default", false, 0);
    EndLine(owner.sounds.back().get());
    EXPECT_EQ(owner.calls.back(), "say MEOP004A") << "a capital A is part of the voice too";
    EXPECT_EQ(owner.calls[owner.calls.size() - 2], "say MEOP003") << "-Xylo is an action, not a removal";
    EXPECT_NE(puppet->SpriteObject(2), nullptr);
    EXPECT_TRUE(puppet->HasLineList());
    EndLine(owner.sounds.back().get());
    EXPECT_EQ(owner.calls.back(), "say SILENT1");
    EXPECT_FALSE(puppet->HasLineList()) << "the last line drops the list";
    EXPECT_EQ(puppet->LineCounter(), 6);
    EXPECT_TRUE(PuppetNotices().empty());

    // The caption's time-out ends the silent line.
    EndLine(nullptr);
    ASSERT_EQ(PuppetNotices().size(), 1u);
    EXPECT_EQ(PuppetNotices()[0].param1, 1);
    EXPECT_EQ(PuppetNotices()[0].param2, 0);
    EXPECT_EQ(puppet->LineCounter(), 0);
    EndLine(nullptr);
    EXPECT_EQ(PuppetNotices().size(), 1u) << "the end of a list is told once";
}

// A held list waits at the end of its line until it is told to go on; a mouth table
// given once stays with every mouth the actions make.
TEST_F(PuppetTest, HeldLinesWaitAndTheMouthTableStays)
{
    Build();
    const String lines("Lines");
    puppet->SayLines(&lines, false);
    puppet->HoldLines();
    EndLine(owner.sounds.back().get());
    EndLine(nullptr);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"say MEOP002"})) << "the list waits";
    EXPECT_TRUE(puppet->HasLineList());
    EXPECT_EQ(puppet->LineCounter(), 1);
    puppet->SayLines(nullptr, false);
    EXPECT_FALSE(puppet->IsHoldingLines());
    EXPECT_EQ(puppet->LineCounter(), 2) << "and goes on when told (with an empty line)";
    EndLine(nullptr);
    EXPECT_EQ(owner.calls.back(), "say MEOP002a");

    static constexpr int32_t kTable[12] = {0, 1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9};
    puppet->SetMouthTable(4, 3, kTable);
    ASSERT_NE(puppet->TalkSprite(), nullptr);
    EXPECT_EQ(puppet->TalkSprite()->GridColumns(), 4);
    puppet->PlaySequence("Default", false, 0);
    ASSERT_NE(puppet->TalkSprite(), nullptr);
    EXPECT_EQ(puppet->TalkSprite()->GridColumns(), 4);
    EXPECT_EQ(puppet->TalkSprite()->GridRows(), 3);
}

TEST_F(PuppetTest, HelpCharacterSpeaksOnItsOwnChannelAndKeepsItsEvents)
{
    Build();
    const String one("One");
    puppet->SayLines(&one, true);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"second MEOP010"});
    const size_t heardBefore = owner.heard.size();
    EndLine(owner.sounds.back().get());
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"second MEOP010", "stop 1001", "hide caption"}));
    EXPECT_EQ(owner.heard.size(), heardBefore) << "nothing handed on, no end-of-list notice";
    EventMessage other(kMsgSpokenLineEnd, -1, 0);
    EXPECT_TRUE(puppet->HandleEvent(other));
    EXPECT_EQ(owner.heard.size(), heardBefore);
    EXPECT_FALSE(puppet->HandleEvent(EventMessage(kMsgPuppetEvent, 0, 0)));
    puppet->StopTalking();
    EXPECT_EQ(owner.calls.back(), "stop 1001");
}

TEST_F(PuppetTest, SayLinesWithoutAListOnlyTraces)
{
    Build();
    puppet->SayLines(nullptr, false);
    EXPECT_TRUE(owner.calls.empty());
    const String missing("NoSuchList");
    puppet->SayLines(&missing, false);
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_FALSE(puppet->HasLineList());
}

TEST_F(PuppetTest, MovesAndHitTestsItsShownSprites)
{
    Build();
    EXPECT_EQ(puppet->GetBounds(), Rect(0, 0, 4, 4));
    EXPECT_TRUE(puppet->HitTest(Point(1, 1)));
    puppet->Offset(10, 5);
    EXPECT_EQ(puppet->GetBounds(), Rect(10, 5, 14, 9));
    EXPECT_FALSE(puppet->HitTest(Point(1, 1)));
    puppet->MoveTo(Point(20, 20));
    EXPECT_EQ(puppet->GetBounds(), Rect(20, 20, 24, 24));
    puppet->GlideTo(Point(30, 20), 2);
    for (int i = 0; i < 2; ++i)
        owner.animator.Update(false);
    EXPECT_EQ(puppet->GetBounds(), Rect(30, 20, 34, 24));
}

TEST_F(PuppetTest, DestructorTakesItsSpritesAway)
{
    Build();
    puppet->Say(String("MEOP001"), nullptr, true, 3);
    puppet.reset();
    EXPECT_TRUE(owner.animator.Sprites().empty());
    EXPECT_EQ(owner.calls.back(), "stop 1000");
}

TEST_F(PuppetTest, SayRandomNeverRepeatsTheLastEntry)
{
    Build();
    const std::string text = "MEME001 Gesture\r\nMEME002 \"\"\r\nMEME003 Xylo\r\n\"\"\r\n";
    LineList list(text.data(), static_cast<uint32_t>(text.size()), puppet.get());
    ASSERT_EQ(list.Count(), 3);
    EXPECT_STREQ(list.Action(1).CStr(), "");
    int32_t last = -1;
    std::map<int32_t, int> counts;
    for (int i = 0; i < 60; ++i) {
        EXPECT_TRUE(list.SayRandom(-1));
        EXPECT_NE(list.LastIndex(), last);
        last = list.LastIndex();
        ++counts[last];
        EXPECT_EQ(owner.calls.back(), "say " + std::string(list.Voice(last).CStr()));
    }
    EXPECT_EQ(counts.size(), 3u);
    EXPECT_TRUE(list.SayRandom(2));
    EXPECT_EQ(owner.calls.back(), "say MEME003");
    EXPECT_FALSE(list.SayRandom(3));
    EXPECT_FALSE(list.SayRandom(-2));

    const std::string single = "MEME009\r\n";
    LineList one(single.data(), static_cast<uint32_t>(single.size()), puppet.get());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(one.SayRandom(-1));
        EXPECT_EQ(one.LastIndex(), 0);
    }
    LineList empty("", 0, puppet.get());
    EXPECT_FALSE(empty.SayRandom(-1));
}

TEST_F(PuppetTest, LineListKeepsAtMostThirtyTwoEntries)
{
    Build();
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "V" + std::to_string(i) + " A ";
    LineList list(text.data(), static_cast<uint32_t>(text.size()), puppet.get());
    EXPECT_EQ(list.Count(), LineList::kMaxEntries);
    EXPECT_STREQ(list.Voice(31).CStr(), "V31");
}

} // namespace
