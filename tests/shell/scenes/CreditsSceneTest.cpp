/*
 * Runs the credits scene inside a game application fed from a throwaway archive, and checks its
 * frame timing, its two sound keys and its return to the title. Set-up writes fonts, pages, an
 * animation and sounds into a library, gives that to the loader, then connects sound pool, player,
 * preferences and application. Each test enters the scene with a chosen random seed and drives it
 * by whole game frames or direct key and mouse calls. Results are read from the application's
 * current scene, the channels in use and a shared map of play counts.
 */
#include "engine/media/sound/SoundWorld.h"

#include "engine/core/KeyCodes.h"
#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/core/Random.h"
#include "engine/core/StringList.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/ImageConverters.h"
#include "engine/media/graphics/ImageWriter.h"
#include "engine/media/sound/QIRAEncoder.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundFkt.h"
#include "shell/app/GameApp.h"
#include "shell/app/Preferences.h"
#include "shell/scenes/CreditsRoll.h"
#include "shell/scenes/CreditsScene.h"
#include "shell/scenes/SceneMakers.h"
#include "shell/sound/GameSoundList.h"
#include "shell/sound/SoundPlayer.h"

#include "support/BlockFont.h"
#include "support/SavedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr TypeCode kSoun = MakeTypeCode("SOUN");
constexpr TypeCode kAnmc = MakeTypeCode("ANMC");
constexpr TypeCode kFont = MakeTypeCode("FONT");
constexpr TypeCode kSndList = MakeTypeCode("SND#");

std::string Tone(double seconds)
{
    QIRASource source;
    // The length is multiplied by 22050 samples a second, so the 2.0 seconds used below give 44100
    // samples, all with the value 3000.
    source.samples.assign(static_cast<size_t>(seconds * 22050), 3000);
    std::vector<uint8_t> bytes = EncodeQIRAFile(source);
    return std::string(bytes.begin(), bytes.end());
}

// Two frames of 40 x 60 placed at (300, 300).
std::string IdleAnimation()
{
    std::vector<AnimationFrame> frames;
    for (uint8_t f = 0; f < 2; ++f) {
        AnimationFrame frame;
        // Each frame is filled with one pixel value, 10 for the first and 11 for the second, so
        // the two pictures differ.
        frame.picture = IndexedPicture{40, 60, std::vector<uint8_t>(40 * 60, static_cast<uint8_t>(10 + f))};
        frame.layout = {2, 1, 0, 0, 40, 60, 0};
        frames.push_back(frame);
    }
    std::vector<uint8_t> bytes = WriteAnimation(frames, 300, 300);
    return std::string(bytes.begin(), bytes.end());
}

// The application sounds, counting what they are asked to play.
class CountingSounds : public GameSoundList {
public:
    // The map is kept by reference and belongs to the fixture, so a test can read the counts while
    // the application owns this object. The map must outlive it.
    CountingSounds(SoundPlayer* player, std::map<int16_t, int>& plays)
        : GameSoundList(player, "DefaultAppSounds.txt", 4), m_plays(plays)
    {
    }
    ErrorCode PlayById(int16_t id, int16_t volume, int16_t pan) override
    {
        // Counting comes before the call is passed on, so a request is recorded whatever the base
        // class returns.
        ++m_plays[id];
        return GameSoundList::PlayById(id, volume, pan);
    }

private:
    std::map<int16_t, int>& m_plays;
};

// Carries the title's scene id and adds no behaviour, which is enough to show that the credits
// have handed over.
class TitleStandIn : public PimScene {
public:
    TitleStandIn(int32_t layer, bool ownedByLayers, bool spare) : PimScene(kSceneTitle, layer, ownedByLayers, spare) {}
};

// The sound world with an archive of the credits' fonts, pages, character and sounds,
// and a game application (without its start-up) holding the sound player, the
// application sounds, the preferences and a control scene. The title is a stand-in.
class CreditsSceneTest : public SoundWorld {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string; afterwards it holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "zm-credits-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // The variable is changed before the application and preferences are built, so a lookup
        // through it leads into the temporary folder. The savedEnvironment member already exists
        // at this point.
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        library = std::make_unique<Library>((folder / "Credits.dat").string().c_str());
        ASSERT_EQ(library->Create(0), 0);
        ASSERT_EQ(library->Open(), 0);
        std::string names;
        // Sixty-two blank names push the three real ones to positions 62, 63 and 64, counted from
        // zero, which are the font numbers the tests look up.
        for (int i = 0; i < 62; ++i)
            names += "\"\",";
        names += "\"Small\", \"Middle\", \"Large\"";
        AddList(StringList::kType, "FontNames.str", names);
        const int16_t heights[] = {16, 20, 12};
        const char* fontNames[] = {"Small", "Middle", "Large"};
        for (int i = 0; i < 3; ++i) {
            std::vector<uint8_t> font = BlockFontBytes(heights[i]);
            Add(kFont, fontNames[i], std::string(font.begin(), font.end()));
        }
        // One page resource is listed as often as there are pages, so a long roll needs no further
        // data. The first entry is there whatever the value of pages.
        std::string pageList = "\"CR_Page1.str\"";
        for (int i = 1; i < pages; ++i)
            pageList += ", \"CR_Page1.str\"";
        AddList(StringList::kType, "CR_FileList.str", pageList);
        AddList(StringList::kType, "CR_Page1.str", "\"1!Credits\", \"2-Left_Right\"");
        Add(kAnmc, "PT_ZU_idle.amc", IdleAnimation());
        Add(kSoun, "QQPT070.afc", Tone(2.0));
        Add(kSoun, "What would.afc", Tone(2.0));
        Add(kSoun, "UI_Confirm.afc", Tone(2.0));
        AddList(kSndList, "DefaultAppSounds.txt", "UI_Confirm 1505\r");
        ASSERT_EQ(library->Close(), 0);
        RegisterImageConverters();
        ASSERT_EQ(loader.AddLibrary(*library), 0);
        GetAppServices().loader = &loader;

        auto player = std::make_unique<SoundPlayer>();
        ASSERT_EQ(player->Init(&pool, 1), 0);
        events.Register(&pool);
        GetMediaServices().soundPool = &pool;
        app = std::make_unique<GameApp>();
        app->SetRunning(true);
        // The sounds take the raw player pointer here, before the next statement moves the player
        // into the application and leaves this unique_ptr null. Swapping the two would hand over a
        // null player.
        app->SetAppSounds(std::make_unique<CountingSounds>(player.get(), appSoundPlays));
        app->SetSoundPlayer(std::move(player));
        app->SetPreferences(std::make_unique<Preferences>(String((folder / "Options.sdb").c_str()), nullptr));
        app->SetControlScene(MakeDeferred<PimScene>(kSceneControl, 31000, false, false));
        // The credits reach the title through its scene id, so this registration decides what they
        // get. It lives outside the fixture and is set back to null in TearDown.
        RegisterSceneMaker(kSceneTitle, MakeSceneOf<TitleStandIn>);
    }
    void TearDown() override
    {
        // The application goes first, while the loader, the sound pool and the archive that its
        // scenes and sounds use are still in place. The folder is removed last, after the library
        // has left the loader.
        app.reset();
        RegisterSceneMaker(kSceneTitle, nullptr);
        events.Unregister(&pool);
        GetAppServices().loader = nullptr;
        loader.RemoveLibrary(*library);
        std::filesystem::remove_all(folder);
    }
    void Add(TypeCode type, const char* name, const std::string& data)
    {
        ASSERT_EQ(library->Add(type, name, static_cast<uint32_t>(data.size()), data.data()), 0);
    }
    void AddList(TypeCode type, const char* name, const std::string& source)
    {
        std::vector<uint8_t> block;
        // String lists are compiled to their block form before being stored, while other lists,
        // here the sound list, go in as the plain text bytes.
        if (type == StringList::kType)
            CompileStringListBlock(source.data(), static_cast<uint32_t>(source.size()), block);
        else
            block.assign(source.begin(), source.end());
        ASSERT_EQ(library->Add(type, name, static_cast<uint32_t>(block.size()), block.data()), kNoError);
    }
    int ChannelsWith(int16_t id) const
    {
        int n = 0;
        // A channel may have no sound, so the pointer is tested before its id is read. Each match
        // adds 1 to the count.
        for (int32_t i = 0; i < pool.Count(); ++i)
            n += pool.Channel(i)->Sound() && pool.Channel(i)->Sound()->Id() == id;
        return n;
    }
    // The credits entered as the title enters them, with the G key not yet used (or,
    // with gUsed, used from the start: the one draw in six that is 0).
    CreditsScene* Enter(bool gUsed = false)
    {
        // Seeds are tried from 1 upwards until the first draw from 0 to 6 has the wanted result,
        // so the key state is chosen without reaching into the scene. The loop has no other end.
        for (uint32_t seed = 1;; ++seed) {
            RandomSeed(seed);
            if ((RandomInRange(0, 6) == 0) == gUsed) {
                // The trial draw has used up the first number, so the same seed is set again. The
                // scene must be built with no draw in between, or it would see a different number.
                RandomSeed(seed);
                break;
            }
        }
        auto* scene = new CreditsScene(1, false, false);
        app->SetScene(scene, nullptr, nullptr);
        return scene;
    }

    // One frame of the game: the scenes' frame ticks, then their sprites.
    void GameFrame()
    {
        app->FrameTick();
        app->UpdateSprites();
    }

    // SetUp reads this while writing the page list, so a derived fixture has to set it in its
    // constructor; a change made in a test body comes too late.
    int pages = 1;
    std::map<int16_t, int> appSoundPlays;
    SavedEnvironment savedEnvironment{"XDG_DATA_HOME"};
    std::filesystem::path folder;
    SoundChannelPool pool;
    Loader loader;
    std::unique_ptr<Library> library;
    std::unique_ptr<GameApp> app;
};

TEST_F(CreditsSceneTest, AOnePageRollLasts89FramesThenTheTitleComesBack)
{
    CreditsScene* scene = Enter();
    EXPECT_EQ(scene->StatusPlacement(), 0);
    ASSERT_NE(app->FindFont(62), nullptr);
    ASSERT_NE(app->FindFont(64), nullptr);
    EXPECT_EQ(scene->Roll()->TotalFrames(), 89);
    // Frames 1 to 88 must leave the credits in place. The single frame after the loop is the 89th
    // and brings the title.
    for (int frame = 1; frame < 89; ++frame) {
        GameFrame();
        ASSERT_EQ(app->GetCurrentScene(), scene) << frame;
    }
    GameFrame();
    // The credits have been replaced, so from here on the test asks the application and no longer
    // uses the scene pointer.
    ASSERT_NE(app->GetCurrentScene(), nullptr);
    EXPECT_EQ(app->GetCurrentScene()->SceneId(), kSceneTitle);
    // The credits took their fonts with them.
    EXPECT_EQ(app->FindFont(62), nullptr);
    EXPECT_EQ(app->FindFont(64), nullptr);
}

// Fifteen pages: 1335 frames.
class LongCreditsSceneTest : public CreditsSceneTest {
protected:
    LongCreditsSceneTest() { pages = 15; }
};

TEST_F(LongCreditsSceneTest, TheCharacterRisesAt1150SpeaksAt1195AndDropsAt1200)
{
    CreditsScene* scene = Enter();
    EXPECT_EQ(scene->Roll()->TotalFrames(), 15 * 89);
    AnimSprite* idle = scene->IdleCharacter();
    EXPECT_EQ(idle->GetBounds().left, 300);
    EXPECT_EQ(idle->GetBounds().top, 300 + 60 + 32) << "moved down by its height and 32";
    for (int frame = 1; frame <= 1149; ++frame)
        GameFrame();
    EXPECT_FALSE(idle->IsMoving());
    EXPECT_EQ(idle->GetBounds().top, 392);
    GameFrame();
    Point target;
    uint32_t steps = 0;
    idle->GetMotion(&target, &steps, nullptr, nullptr);
    // The rise is 190 from the lowered position: 392 - 190 = 202, with the horizontal position
    // unchanged.
    EXPECT_EQ(target, Point(300, 392 - 190));
    EXPECT_EQ(steps, 30u);
    // Frames 1151 to 1194 are 44 frames, more than the 30 steps of the rise, so the character has
    // arrived at 202 and the sound has not yet begun.
    for (int frame = 1151; frame < 1195; ++frame)
        GameFrame();
    EXPECT_EQ(idle->GetBounds().top, 202);
    EXPECT_EQ(ChannelsWith(CreditsScene::kSoundId), 0);
    GameFrame();
    EXPECT_EQ(ChannelsWith(CreditsScene::kSoundId), 1) << "the character speaks at 1195";
    for (int frame = 1196; frame <= 1200; ++frame)
        GameFrame();
    idle->GetMotion(&target, &steps, nullptr, nullptr);
    // The drop ends at 490, which is 98 below the starting 392 and 288 below the raised position,
    // and takes 3 steps where the rise took 30.
    EXPECT_EQ(target, Point(300, 490));
    EXPECT_EQ(steps, 3u);
    // This runs up to frame 1334, the last one of the credits; the next, 15 * 89 = 1335, ends the
    // roll.
    for (int frame = 1201; frame < 15 * 89; ++frame)
        GameFrame();
    EXPECT_EQ(app->GetCurrentScene(), scene);
    EXPECT_EQ(idle->GetBounds().top, 490);
    GameFrame();
    EXPECT_EQ(app->GetCurrentScene()->SceneId(), kSceneTitle);
}

TEST_F(CreditsSceneTest, GAndSPlayOnceAndOtherKeysAndClicksLeave)
{
    CreditsScene* scene = Enter();
    EXPECT_FALSE(scene->GKeyUsed());
    EXPECT_TRUE(scene->KeyDown('g', 0));
    EXPECT_EQ(appSoundPlays[CreditsScene::kGSound], 1);
    // Both cases of the letter share one use. The second press is still reported as handled, so it
    // neither plays nor leaves the scene.
    EXPECT_TRUE(scene->KeyDown('G', 0));
    EXPECT_EQ(appSoundPlays[CreditsScene::kGSound], 1) << "G plays once";
    EXPECT_TRUE(scene->GKeyUsed());

    EXPECT_TRUE(scene->KeyDown('S', 0));
    EXPECT_EQ(ChannelsWith(CreditsScene::kSoundId), 1);
    // The first sound is stopped so that its channel no longer counts; otherwise a second play
    // could not be told from the first one still sounding.
    app->GetSoundPlayer()->KillSound(CreditsScene::kSoundId);
    EXPECT_TRUE(scene->KeyDown('s', 0));
    EXPECT_EQ(ChannelsWith(CreditsScene::kSoundId), 0) << "S plays once";
    EXPECT_EQ(app->GetCurrentScene(), scene);

    EXPECT_TRUE(scene->KeyDown(kKeyEscape, 0));
    EXPECT_EQ(app->GetCurrentScene()->SceneId(), kSceneTitle);

    CreditsScene* again = Enter();
    // Through the event manager, as a child's key and click come.
    EXPECT_TRUE(again->KeysOn());
    EXPECT_TRUE(again->ClicksOn());
    EXPECT_TRUE(again->HitTest(Point(5, 5)));
    EXPECT_TRUE(again->MouseDown(Point(5, 5), 1, 0, 1));
    EXPECT_EQ(app->GetCurrentScene()->SceneId(), kSceneTitle);
}

TEST_F(CreditsSceneTest, WhenTheFirstDrawIsZeroGNeverPlays)
{
    CreditsScene* scene = Enter(true);
    EXPECT_TRUE(scene->GKeyUsed());
    EXPECT_TRUE(scene->KeyDown('G', 0));
    // Indexing the map creates a zero for an id that was never counted, so this also holds when
    // nothing has been played.
    EXPECT_EQ(appSoundPlays[CreditsScene::kGSound], 0);
    EXPECT_EQ(app->GetCurrentScene(), scene);
}

} // namespace
