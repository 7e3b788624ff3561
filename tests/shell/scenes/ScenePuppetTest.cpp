#include "engine/media/graphics/ImageWriter.h"
#include "engine/media/sound/SoundWorld.h"

#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/core/StringList.h"
#include "engine/media/graphics/BlitterRegistry.h"
#include "engine/media/graphics/FadingSprites.h"
#include "engine/media/graphics/ImageConverters.h"
#include "engine/media/graphics/LipSyncSprite.h"
#include "engine/media/sound/QIRAEncoder.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "shell/app/GameApp.h"
#include "shell/app/Preferences.h"
#include "shell/scenes/PimScene.h"
#include "shell/scenes/Puppet.h"
#include "shell/sound/SoundPlayer.h"
#include "shell/sound/VoiceList.h"

#include "support/SavedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string Tone(double seconds)
{
    QIRASource source;
    source.samples.assign(static_cast<size_t>(seconds * 22050), 3000);
    std::vector<uint8_t> bytes = EncodeQIRAFile(source);
    return std::string(bytes.begin(), bytes.end());
}

std::string Animation(int frames)
{
    std::vector<AnimationFrame> list(frames);
    for (int i = 0; i < frames; ++i) {
        list[i].picture = IndexedPicture{4, 4, std::vector<uint8_t>(16, static_cast<uint8_t>(i + 1))};
        list[i].layout = {2, 1, 0, 0, 4, 4, 0};
    }
    std::vector<uint8_t> bytes = WriteAnimation(list, 0, 0);
    return std::string(bytes.begin(), bytes.end());
}

class CaptionStandIn : public OvkSprite {
public:
    CaptionStandIn() : OvkSprite(PimScene::kCaptionLayer) {}
    void Draw(const DrawTarget&, const Rect&) override {}
};

std::unique_ptr<OvkSprite> MakeCaption(const String&, const Rect&)
{
    return std::make_unique<CaptionStandIn>();
}

// A scene that keeps the puppet messages it hears.
class ListeningScene : public PimScene {
public:
    ListeningScene() : PimScene(kSceneHub, 0, false, false) {}
    bool HandleEvent(const EventMessage& message) override
    {
        if (message.type == kMsgPuppetEvent)
            puppetMessages.push_back(message);
        return PimScene::HandleEvent(message);
    }
    std::vector<EventMessage> puppetMessages;
};

// The sound world, an archive of a puppet, its animations and voices, and a game
// application (without its start-up) with its sound player, preferences, voice list
// and control scene.
class ScenePuppetTest : public SoundWorld {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zm-scenepuppet-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        ReleaseBlitters();
        RegisterStandardBlitters();
        RegisterImageConverters();
        library = std::make_unique<Library>((folder / "Puppet.dat").string().c_str());
        ASSERT_EQ(library->Create(0), 0);
        ASSERT_EQ(library->Open(), 0);
        Add(MakeTypeCode("VOIC"), "MEOP002.afc", Tone(0.5));
        Add(MakeTypeCode("VOIC"), "MEOP003.afc", Tone(0.5));
        Add(MakeTypeCode("ANMC"), "Body.amc", Animation(3));
        Add(MakeTypeCode("ANMC"), "Mouth.amc", Animation(4));
        Add(MakeTypeCode("ANMd"), "BodyStand", "\"Body.amc\", \"\", 0>2, -1, \"Loop\",");
        Add(MakeTypeCode("ANMd"), "MouthShut", "\"Mouth.amc\", \"\", 0, -1, \"F\",");
        Add(MakeTypeCode("PUPT"), "Meop",
            "\"Body\", 10, \"*Mouth\", 11, \"\", \"Default\", \"Body\", \"BodyStand\", \"*Mouth\", \"MouthShut\", \"\", "
            "\"\",");
        AddList("Pimsy.str", "\"Zelbrin Math\", \"Saves\\\", \"^0.dat\"");
        AddList("Glow", "\"MEOP002->HS_GL_Quibb\"\r\"MEOP003-X\"\r");
        ASSERT_EQ(library->Close(), 0);
        ASSERT_EQ(loader.AddLibrary(*library), 0);
        GetAppServices().loader = &loader;
        GetAppServices().strings = &strings;

        auto player = std::make_unique<SoundPlayer>();
        ASSERT_EQ(player->Init(&pool, 1), 0);
        events.Register(&pool);
        GetMediaServices().soundPool = &pool;
        app = std::make_unique<GameApp>();
        app->SetSoundPlayer(std::move(player));
        auto preferences = std::make_unique<Preferences>(String((folder / "Options.sdb").c_str()), nullptr);
        preferences->captions = true;
        app->SetPreferences(std::move(preferences));
        const char voices[] = "MEOP002 \"Look at this!\" MEOP003 \"All gone.\"";
        app->SetVoiceList(std::make_unique<VoiceList>(voices, static_cast<uint32_t>(sizeof voices - 1)));
        app->SetControlScene(MakeDeferred<PimScene>(kSceneControl, 31000, false, false));
        PimScene::SetCaptionMaker(MakeCaption);
    }
    void TearDown() override
    {
        app.reset();
        PimScene::SetCaptionMaker(nullptr);
        events.Unregister(&pool);
        GetAppServices().loader = nullptr;
        GetAppServices().strings = nullptr;
        loader.RemoveLibrary(*library);
        ReleaseBlitters();
        std::filesystem::remove_all(folder);
    }
    void Add(TypeCode type, const char* name, const std::string& data)
    {
        ASSERT_EQ(library->Add(type, name, static_cast<uint32_t>(data.size()), data.data()), 0);
    }
    void AddList(const char* name, const std::string& source)
    {
        std::vector<uint8_t> block;
        CompileStringListBlock(source.data(), static_cast<uint32_t>(source.size()), block);
        ASSERT_EQ(library->Add(StringList::kType, name, static_cast<uint32_t>(block.size()), block.data()), kNoError);
    }

    SavedEnvironment savedEnvironment{"XDG_DATA_HOME"};
    std::filesystem::path folder;
    SoundChannelPool pool;
    Loader loader;
    StringList strings{"Pimsy.str"};
    std::unique_ptr<Library> library;
    std::unique_ptr<GameApp> app;
};

TEST_F(ScenePuppetTest, SpeaksThroughItsSceneAndStopsAtTheEndOfTheLine)
{
    ListeningScene scene;
    {
        Puppet puppet(&scene, String("Meop"), 7, nullptr, 100);
        ASSERT_EQ(scene.GetAnimator()->Sprites().size(), 2u);
        ASSERT_NE(puppet.TalkSprite(), nullptr);
        EXPECT_EQ(puppet.TalkSprite()->GetLayer(), 111);

        EXPECT_TRUE(puppet.Say(String("MEOP002"), nullptr, true, kCaptionDefault));
        EXPECT_TRUE(puppet.IsTalking());
        ASSERT_NE(PimScene::BorrowedVoiceChannel(), nullptr);
        EXPECT_EQ(PimScene::BorrowedVoiceChannel()->Sound(), puppet.TalkSprite()->FollowedSound());
        EXPECT_NE(PimScene::CaptionBoxOnScreen(), nullptr);
        Run(0.2);
        scene.GetAnimator()->Update(false);
        EXPECT_TRUE(puppet.IsTalking());
        Run(1.0);
        EXPECT_FALSE(puppet.IsTalking()) << "the end of the line reached the puppet";
        EXPECT_FALSE(pool.IsPlaying(PimScene::kVoiceId)) << "and through it the scene";
        EXPECT_EQ(PimScene::CaptionBoxOnScreen(), nullptr);
        EXPECT_FALSE(puppet.Say(String("MEOP404"), nullptr, true, kCaptionDefault));
    }
    EXPECT_TRUE(scene.GetAnimator()->Sprites().empty());
}

TEST_F(ScenePuppetTest, LineListShowsAndRemovesTheControlScenesPicture)
{
    ListeningScene scene;
    Puppet puppet(&scene, String("Meop"), 0, nullptr, 0);
    const String list("Glow");
    puppet.SayLines(&list, false);
    PimScene* control = app->GetControlScene();
    ASSERT_NE(control->GlowSprite(), nullptr);
    EXPECT_EQ(control->GlowSprite()->GetLayer(), 31999);
    Run(1.0);
    EXPECT_EQ(control->GlowSprite(), nullptr) << "the second line removed it";
    EXPECT_TRUE(puppet.IsTalking());
    EXPECT_TRUE(scene.puppetMessages.empty());
    Run(1.0);
    ASSERT_EQ(scene.puppetMessages.size(), 1u);
    EXPECT_EQ(scene.puppetMessages[0].param1, 1);
    EXPECT_EQ(puppet.LineCounter(), 0);
}

} // namespace
