#include "engine/media/sound/SoundFixtures.h"
#include "support/SceneWorld.h"

#include "engine/media/graphics/FadingSprites.h"
#include "engine/media/graphics/OvkSprite.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundPlayList.h"
#include "shell/app/GameApp.h"
#include "shell/app/Preferences.h"
#include "shell/scenes/LayerRegistry.h"
#include "shell/scenes/PimScene.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/UserRecord.h"
#include "shell/sound/SoundPlayer.h"
#include "shell/sound/VoiceList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr TypeCode kVoic = MakeTypeCode("VOIC");
constexpr TypeCode kSoun = MakeTypeCode("SOUN");

// The captions made, by text and target, in place of the caption box.
struct MadeCaption {
    std::string text;
    Rect target;
};
// The caption maker is a free function without a fixture to write to, so its record is global.
// SetUp empties it, and tests with several cases clear it before each one.
std::vector<MadeCaption> g_captions;

std::unique_ptr<OvkSprite> MakeFakeCaption(const String& text, const Rect& target)
{
    g_captions.push_back({text.CStr(), target});
    return std::make_unique<CaptionStandIn>();
}

// Names and caption texts alternate, and a text with spaces is quoted. Ten and Fifty have a
// caption but no clip in the archive; their names give the length of the text, on which the
// caption's time depends.
const char kVoices[] = "Hello \"Hello there\" Hello2 \"Hello again\" Old \"An old line\" Ten 0123456789 "
                       "Fifty \"Fifty characters of caption text, no voice at all!\"";

// Voices and number clips, the scene world around them.
class PimSceneTest : public SceneWorld {
protected:
    PimSceneTest() : SceneWorld(kVoices, MakeFakeCaption) {}
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns from that function alone; the wrapper makes it
        // end this one too.
        ASSERT_NO_FATAL_FAILURE(SceneWorld::SetUp());
        g_captions.clear();
    }
    void FillArchive() override
    {
        // Hello and Hello2 are stored as .afc and Old as .aif alone, so both kinds of resource are
        // reached by name.
        Add(kVoic, "Hello.afc", SceneTone(0.5));
        Add(kVoic, "Hello2.afc", SceneTone(0.5));
        soundfix::AiffSpec aiff;
        Add(kVoic, "Old.aif", soundfix::MakeAiff(aiff, std::string(4000, '\1')));
        // Makes the even numbers from 28 to 118 with three digits: below 100 the format adds a 0,
        // as in Naas028, and from 100 on it does not, as in Naas100.
        for (unsigned n = 28; n <= 118; n += 2) {
            char name[16];
            std::snprintf(name, sizeof name, n < 100 ? "Naas0%u.afc" : "Naas%u.afc", n);
            Add(kSoun, name, SceneTone(0.02));
        }
    }
    int ChannelsWith(int16_t id) const
    {
        int n = 0;
        // A channel without a sound is passed over before its id is asked for; the result of the
        // test adds 0 or 1 to the count.
        for (int32_t i = 0; i < pool.Count(); ++i)
            n += pool.Channel(i)->Sound() && pool.Channel(i)->Sound()->Id() == id;
        return n;
    }
    Preferences& Prefs() { return *app->GetPreferences(); }
};

TEST_F(PimSceneTest, NumberClips)
{
    struct Case {
        int32_t number;
        std::vector<std::string> clips;
    };
    // In these rows units and teens n use 28 + 2(n - 1), so 15 gives 056. Tens go on from 20 at
    // 066, hundreds have 200 at 084, and thousands start at 100. So 1234 is spoken as 1000, 200,
    // 30 and 4: 100, 084, 068, 034. Zero has no clip.
    const Case cases[] = {
        {0, {}},
        {15, {"Naas056"}},
        {20, {"Naas066"}},
        {21, {"Naas066", "Naas028"}},
        {99, {"Naas080", "Naas044"}},
        {200, {"Naas084"}},
        {1234, {"Naas100", "Naas084", "Naas068", "Naas034"}},
        {9999, {"Naas116", "Naas098", "Naas080", "Naas044"}},
    };
    PimScene scene(kSceneHub, 0, false, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        SoundPlayList list(&pool, 4);
        // Ids run up from 300 and the result is the next free one: 1234 takes 300 to 303 and
        // returns 304, while 0 returns 300 unchanged.
        int16_t next = scene.AddNumberClips(c.number, list, 300);
        EXPECT_EQ(next, 300 + static_cast<int16_t>(c.clips.size()));
        std::vector<std::string> expected = c.clips;
        std::vector<std::string> names;
        for (int16_t id = 300; id < next; ++id)
            names.push_back(list.NameOf(id) ? list.NameOf(id)->CStr() : "?");
        for (std::string& clip : expected)
            clip += ".afc";
        EXPECT_EQ(names, expected);
    }
    scene.SayNumber(1234);
    ASSERT_NE(scene.NumberList(), nullptr);
    EXPECT_EQ(scene.NumberList()->Count(), 4);
    EXPECT_TRUE(events.IsRegistered(scene.NumberList()));
}

TEST_F(PimSceneTest, AVoiceIsCompressedElseAiffElseNone)
{
    struct Case {
        const char* voice;
        const char* resource;  // null: no sound
    };
    const Case cases[] = {{"Hello", "Hello.afc"}, {"Old", "Old.aif"}, {"Missing", nullptr}};
    PimScene scene(kSceneHub, 0, false, false);
    // Fetched once before the loop, so the checks also show that one line after another uses this
    // same channel.
    SFxSndChannel* channel = PimScene::BorrowedVoiceChannel();
    ASSERT_NE(channel, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voice);
        SoundFkt* sound = scene.SayVoice(c.voice, nullptr, false, kCaptionDefault);
        if (!c.resource) {
            EXPECT_EQ(sound, nullptr);
            continue;
        }
        ASSERT_NE(sound, nullptr);
        EXPECT_STREQ(sound->GetName(), c.resource);
        EXPECT_EQ(channel->Sound(), sound);
        EXPECT_EQ(sound->Id(), PimScene::kVoiceId);
        EXPECT_EQ(sound->Priority(), 127);
        // The end of the sound is reported to the scene with this message, and so the scene learns
        // when to drop the line and its caption.
        EXPECT_EQ(sound->EventType(), kMsgSpokenLineEnd);
        EXPECT_EQ(sound->NotifyTarget(), scene.AsHandler());
        EXPECT_TRUE(pool.IsPlaying(PimScene::kVoiceId));
    }
    // The second voice has an id and a priority of its own, so the pool can tell it from the
    // first.
    SoundFkt* second = scene.SaySecondVoice("Hello", nullptr, false, kCaptionDefault);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Priority(), 128);
    EXPECT_TRUE(pool.IsPlaying(PimScene::kSecondVoiceId));
}

TEST_F(PimSceneTest, ASecondLineStopsTheFirst)
{
    PimScene scene(kSceneHub, 0, false, false);
    SoundFkt* first = scene.SayVoice("Hello", nullptr, true, kCaptionDefault);
    ASSERT_NE(first, nullptr);
    // 0.1 lies well inside the first tone of 0.5, so the second line interrupts one that is still
    // playing.
    Run(0.1);
    SoundFkt* second = scene.SayVoice("Hello2", nullptr, true, kCaptionDefault);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetName(), "Hello2.afc");
    EXPECT_EQ(ChannelsWith(PimScene::kVoiceId), 1);
    EXPECT_EQ(PimScene::BorrowedVoiceChannel()->Sound(), second);
    // Two captions were made but one sprite is left in the control scene, so the first caption
    // went when the second line began.
    ASSERT_EQ(g_captions.size(), 2u);
    EXPECT_EQ(g_captions[1].text, "Hello again");
    EXPECT_EQ(app->GetControlScene()->GetAnimator()->Sprites().size(), 1u);
    // The end of the second line reaches the scene, which stops it and drops the caption.
    EXPECT_NE(PimScene::CaptionBoxOnScreen(), nullptr);
    Run(1.0);
    EXPECT_FALSE(pool.IsPlaying(PimScene::kVoiceId));
    EXPECT_EQ(PimScene::CaptionBoxOnScreen(), nullptr);
}

TEST_F(PimSceneTest, CaptionsShowOnlyWhenOnAndAskedAndGoWithTheirTimer)
{
    struct Case {
        const char* name;
        bool captionsOn;
        bool flag;
        const char* voice;
        double seconds;  // 0: no caption
    };
    const Case cases[] = {
        {"captions off", false, true, "Ten", 0},
        {"flag off", true, false, "Ten", 0},
        {"no caption text", true, true, "Missing", 0},
        {"10 characters", true, true, "Ten", 1.0},
        {"50 characters", true, true, "Fifty", 4.0},
    };
    PimScene scene(kSceneHub, 0, false, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_captions.clear();
        Prefs().captions = c.captionsOn;
        // None of the voices in this table has a clip, so the result is null in each row, and a
        // caption that does appear runs on its timer instead of the end of a sound.
        EXPECT_EQ(scene.SayVoice(c.voice, nullptr, c.flag, kCaptionTopLeft), nullptr);
        if (c.seconds == 0) {
            EXPECT_TRUE(g_captions.empty());
            EXPECT_EQ(PimScene::CaptionBoxOnScreen(), nullptr);
            EXPECT_EQ(PimScene::CaptionTimer(), 0);
            continue;
        }
        ASSERT_EQ(g_captions.size(), 1u);
        EXPECT_EQ(g_captions[0].target, Rect(0, 0, 510, 0));
        OvkSprite* box = PimScene::CaptionBoxOnScreen();
        ASSERT_NE(box, nullptr);
        std::vector<OvkSprite*> inControl = app->GetControlScene()->GetAnimator()->Sprites();
        EXPECT_EQ(inControl, std::vector<OvkSprite*>{box});
        // A line without sound counts as playing while its caption is up, so code that waits for a
        // voice gives the player time to read.
        EXPECT_TRUE(scene.IsVoicePlaying(-1));
        // Looks 0.05 before and 0.05 after the expected end: for 50 characters the box is still
        // there at 3.95 and gone at 4.05.
        Run(c.seconds - 0.05);
        EXPECT_EQ(PimScene::CaptionBoxOnScreen(), box);
        Run(0.1);
        EXPECT_EQ(PimScene::CaptionBoxOnScreen(), nullptr);
        EXPECT_TRUE(app->GetControlScene()->GetAnimator()->Sprites().empty());
        EXPECT_FALSE(scene.IsVoicePlaying(-1));
    }
}

// A scene whose own captions go to a placement of the test's.
class PlacedScene : public PimScene {
public:
    explicit PlacedScene(intptr_t own) : PimScene(kSceneShop, 0, false, false), m_own(own) {}
    intptr_t CaptionPlacement() override { return m_own; }

private:
    intptr_t m_own;
};

TEST_F(PimSceneTest, EveryCaptionPlacementTheScenesUseAndNoCrashOnAnUnknownOne)
{
    struct Case {
        intptr_t own;
        intptr_t given;
        Rect target;
    };
    // Presets 1 to 3 lie at the bottom and 4 to 6 at the top, in the order full width, ending at
    // 510, starting at 130. As 510 is 640 - 130, the side left free is equally wide. A scene whose
    // own placement is again kCaptionScene would refer to itself; it ends at the bottom.
    const Rect bottom(0, 420, 640, 480);
    const Case cases[] = {
        {1, 1, bottom},
        {1, 2, Rect(0, 420, 510, 480)},
        {1, 3, Rect(130, 420, 640, 480)},
        {1, 4, Rect(0, 0, 640, 0)},
        {1, 5, Rect(0, 0, 510, 0)},
        {1, 6, Rect(130, 0, 640, 0)},
        // None given, or the characters' preset 9: the scene's own placement.
        {5, kCaptionDefault, Rect(0, 0, 510, 0)},
        {5, kCaptionScene, Rect(0, 0, 510, 0)},
        {1, kCaptionScene, bottom},
        {0, kCaptionDefault, bottom},
        {kCaptionScene, kCaptionScene, bottom},
        // No preset: refused, the caption goes to the bottom (9 was read as an address).
        {1, 7, bottom},
        {1, -1, bottom},
        {1, 0x7FFF0, bottom},
        {77, kCaptionDefault, bottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.own << " " << c.given);
        g_captions.clear();
        PlacedScene scene(c.own);
        EXPECT_EQ(scene.SayVoice("Ten", nullptr, true, c.given), nullptr);
        ASSERT_EQ(g_captions.size(), 1u);
        EXPECT_EQ(g_captions[0].target, c.target);
    }
    Rect rect;
    // The preset for the scene's own placement counts as known and 8 does not. After both calls
    // the rectangle is the bottom one, so a refusal still leaves a usable target.
    EXPECT_TRUE(PimScene::CaptionRect(kCaptionScene, rect));
    EXPECT_FALSE(PimScene::CaptionRect(8, rect));
    EXPECT_EQ(rect, bottom);
}

TEST_F(PimSceneTest, ALineAndItsCaptionGoWithTheSceneThatSaidThem)
{
    struct Case {
        const char* voice;
        bool sound;
    };
    const Case cases[] = {{"Hello", true}, {"Ten", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voice);
        {
            // The inner block destroys the scene while its line is still up, once with a sound and
            // once with a caption alone.
            PimScene scene(kSceneHub, 0, false, false);
            EXPECT_EQ(scene.SayVoice(c.voice, nullptr, true, kCaptionDefault) != nullptr, c.sound);
            EXPECT_EQ(pool.IsPlaying(PimScene::kVoiceId), c.sound);
            EXPECT_NE(PimScene::CaptionBoxOnScreen(), nullptr);
        }
        EXPECT_FALSE(pool.IsPlaying(PimScene::kVoiceId));
        EXPECT_EQ(PimScene::CaptionBoxOnScreen(), nullptr);
        EXPECT_TRUE(app->GetControlScene()->GetAnimator()->Sprites().empty());
        // Five seconds outlast both the tone and the one second of Ten's caption, so a late end
        // message or timer would show up here.
        Run(5.0);
        EXPECT_TRUE(app->GetControlScene()->GetAnimator()->Sprites().empty());
    }
    // A scene that said nothing leaves another's line alone.
    PimScene speaker(kSceneHub, 0, false, false);
    ASSERT_NE(speaker.SayVoice("Hello", nullptr, true, kCaptionDefault), nullptr);
    { PimScene quiet(kSceneDice, 0, false, false); }
    EXPECT_TRUE(pool.IsPlaying(PimScene::kVoiceId));
    EXPECT_NE(PimScene::CaptionBoxOnScreen(), nullptr);
}

TEST_F(PimSceneTest, DroppingTheCurrentSceneSilencesTheControlScenesLineToo)
{
    app->SetScene(new PimScene(kSceneHub, 0, false, false), nullptr, nullptr);
    // The line belongs to the control scene and not to the scene being dropped, yet setting no
    // scene must end it as well.
    ASSERT_NE(app->GetControlScene()->SayVoice("Hello", nullptr, true, kCaptionDefault), nullptr);
    app->SetScene(nullptr, nullptr, nullptr);
    EXPECT_FALSE(pool.IsPlaying(PimScene::kVoiceId));
    EXPECT_EQ(PimScene::CaptionBoxOnScreen(), nullptr);
    EXPECT_TRUE(app->GetControlScene()->GetAnimator()->Sprites().empty());
}

TEST_F(PimSceneTest, LevelAndVisitedComeFromThePlayerOnlyForRecordedScenes)
{
    {
        // The block ends this file object before the application gets its own for the same player.
        PlayerFile file("Ann");
        UserRecord record;
        // Level 2 differs from the 1 that unrecorded scenes report, so each row shows whether the
        // record was used.
        for (int i = 0; i < UserRecord::kScenes; ++i)
            record.levels[i] = 2;
        record.visited[kSceneRace / 1000] = 1;
        ASSERT_EQ(record.Write(file), kNoError);
    }
    app->SetOnePlayer(true);
    app->SetPlayerFile(std::make_unique<PlayerFile>("Ann"));
    struct Case {
        int32_t id;
        int32_t level;
        bool visited;
    };
    const Case cases[] = {{kSceneTitle, 1, true},       {kSceneHub, 2, false},
                          {kSceneRace, 2, true},        {kSceneFlightReport, 2, false},
                          {kSceneTwoPlayerChooser, 1, true}, {kSceneCredits, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        PimScene scene(c.id, 0, false, false);
        EXPECT_EQ(scene.Level(), c.level);
        EXPECT_EQ(scene.Visited(), c.visited);
    }
    // Two players: the preferences' level, visited always.
    app->SetOnePlayer(false);
    // 0 differs from the 2 in the player's record, so it can come only from the preferences.
    Prefs().levels[kSceneDice / 1000] = 0;
    PimScene dice(kSceneDice, 0, false, false);
    EXPECT_EQ(dice.Level(), 0);
    EXPECT_TRUE(dice.Visited());
}

TEST_F(PimSceneTest, ActivationRecordsTheVisitInThePlayersRecord)
{
    app->SetOnePlayer(true);
    app->SetPlayerFile(std::make_unique<PlayerFile>("Bob"));
    PimScene hub(kSceneHub, 0, false, false);
    hub.Activate();
    // The credits are not a recorded scene: activated last, they must leave the hub as the last
    // scene and their own visit at 0.
    PimScene credits(kSceneCredits, 0, false, false);
    credits.Activate();
    UserRecord record;
    record.Read(*app->GetPlayerFile());
    EXPECT_EQ(record.visited[kSceneHub / 1000], 1);
    EXPECT_EQ(record.lastSceneId, kSceneHub);
    EXPECT_EQ(record.visited[kSceneCredits / 1000], 0);
    EXPECT_EQ(app->GetLayerRegistry()->Count(), 2);
}

TEST_F(PimSceneTest, TheVoiceChannelIsBorrowedOnceAndHandedBackAtTheSoundVolume)
{
    Prefs().soundVolume = 40;
    SFxSndChannel* channel = nullptr;
    {
        PimScene first(kSceneHub, 0, false, false);
        channel = PimScene::BorrowedVoiceChannel();
        ASSERT_NE(channel, nullptr);
        // The second scene finds the channel already borrowed and takes no other. After both
        // scenes are gone the pointer is null, and the channel has the sound volume of the
        // preferences.
        PimScene second(kSceneDice, 0, false, false);
        EXPECT_EQ(PimScene::BorrowedVoiceChannel(), channel);
    }
    EXPECT_EQ(PimScene::BorrowedVoiceChannel(), nullptr);
    EXPECT_EQ(channel->ChannelVolume(), 40);
    int reserved = 0;
    for (int32_t i = 0; i < pool.Count(); ++i)
        reserved += pool.IsReserved(i);
    // The control scene of the fixture is made first and borrowed it: it is made anew.
    EXPECT_EQ(reserved, 0);
}

TEST_F(PimSceneTest, SuspendPausesVoicesAndStopsTheAnimator)
{
    PimScene scene(kSceneHub, 0, false, false);
    SoundFkt* voice = scene.SayVoice("Hello", nullptr, false, kCaptionDefault);
    SoundFkt* help = scene.SaySecondVoice("Hello2", nullptr, false, kCaptionDefault);
    ASSERT_NE(voice, nullptr);
    ASSERT_NE(help, nullptr);
    scene.Suspend();
    // This is a count and not a flag: Suspend adds a stop and Resume takes it off again, back to
    // 0.
    EXPECT_EQ(scene.GetAnimator()->StopCount(), 1);
    EXPECT_TRUE(PimScene::BorrowedVoiceChannel()->IsPaused());
    // Suspend pauses the borrowed voice channel; the second voice has another channel and goes on.
    EXPECT_FALSE(pool.Channel(pool.FindChannel(PimScene::kSecondVoiceId))->IsPaused());
    scene.Resume();
    EXPECT_EQ(scene.GetAnimator()->StopCount(), 0);
    EXPECT_FALSE(PimScene::BorrowedVoiceChannel()->IsPaused());
}

TEST_F(PimSceneTest, TheGlowPulsesOverTheSceneUntilRemoved)
{
    PimScene scene(kSceneHub, 0, false, false);
    scene.SetBackground("Glow.bmc", 7);
    FadingStaticSprite* glow = scene.GlowSprite();
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(glow->Fade().IsPulsing());
    EXPECT_EQ(glow->GetLayer(), 7);
    EXPECT_EQ(glow->PaletteSlot(), 5);
    EXPECT_EQ(scene.GetAnimator()->Sprites(), std::vector<OvkSprite*>{glow});
    // A second call replaces the glow instead of adding one, so the animator still holds a single
    // sprite.
    scene.SetBackground("Glow.bmc", 8);
    EXPECT_EQ(scene.GetAnimator()->Sprites().size(), 1u);
    scene.RemoveBackground();
    EXPECT_EQ(scene.GlowSprite(), nullptr);
    EXPECT_TRUE(scene.GetAnimator()->Sprites().empty());
}

} // namespace
