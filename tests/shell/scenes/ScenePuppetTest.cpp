#include "engine/media/graphics/ImageWriter.h"
#include "support/SceneWorld.h"

#include "engine/media/graphics/FadingSprites.h"
#include "engine/media/graphics/LipSyncSprite.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "shell/app/GameApp.h"
#include "shell/scenes/PimScene.h"
#include "shell/scenes/Puppet.h"
#include "shell/sound/SoundPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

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

// A puppet, its animations and voices, the scene world around them.
class ScenePuppetTest : public SceneWorld {
protected:
    ScenePuppetTest() : SceneWorld("MEOP002 \"Look at this!\" MEOP003 \"All gone.\"", MakeCaption) {}
    void FillArchive() override
    {
        Add(MakeTypeCode("VOIC"), "MEOP002.afc", SceneTone(0.5));
        Add(MakeTypeCode("VOIC"), "MEOP003.afc", SceneTone(0.5));
        Add(MakeTypeCode("ANMC"), "Body.amc", Animation(3));
        Add(MakeTypeCode("ANMC"), "Mouth.amc", Animation(4));
        Add(MakeTypeCode("ANMd"), "BodyStand", "\"Body.amc\", \"\", 0>2, -1, \"Loop\",");
        Add(MakeTypeCode("ANMd"), "MouthShut", "\"Mouth.amc\", \"\", 0, -1, \"F\",");
        Add(MakeTypeCode("PUPT"), "Meop",
            "\"Body\", 10, \"*Mouth\", 11, \"\", \"Default\", \"Body\", \"BodyStand\", \"*Mouth\", \"MouthShut\", \"\", "
            "\"\",");
        AddList("Glow", "\"MEOP002->HS_GL_Quibb\"\r\"MEOP003-X\"\r");
    }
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
