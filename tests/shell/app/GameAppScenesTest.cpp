/*
 * Shows that a scene gets the game's idle, frame and sprite ticks while it is active and not
 * before or after. A scene and a sprite count their calls into one Counts, and the test calls the
 * hooks before Activate, after it and after Suspend, checking the running totals.
 */
#include "shell/app/GameApp.h"

#include "engine/media/graphics/OvkSprite.h"
#include "shell/scenes/LayerRegistry.h"
#include "shell/scenes/PimScene.h"

#include <gtest/gtest.h>

namespace {

struct Counts {
    int idle = 0;
    int frames = 0;
    int ticks = 0;
};

class CountingScene : public PimScene {
public:
    CountingScene(Counts& counts, int32_t layer) : PimScene(kSceneCredits, layer, false, false), m_counts(counts) {}
    void IdleTick() override { ++m_counts.idle; }
    void FrameTick() override { ++m_counts.frames; }

private:
    // A reference, so the test reads the totals while the game holds the scene; the Counts must
    // outlive it.
    Counts& m_counts;
};

class TickingSprite : public OvkSprite {
public:
    explicit TickingSprite(Counts& counts) : OvkSprite(1), m_counts(counts) {}
    void Tick(Animator* animator) override
    {
        OvkSprite::Tick(animator);
        ++m_counts.ticks;
    }
    void Draw(const DrawTarget&, const Rect&) override {}

private:
    Counts& m_counts;
};

// The game's frame hooks reach the scenes through the layer registry; a stopped animator
// is not updated.
TEST(GameAppScenesTest, FrameHooksTickTheRegisteredScenes)
{
    GameApp app;
    Counts counts;
    app.SetCurrentScene(MakeDeferred<CountingScene>(counts, 0));
    PimScene* scene = app.GetCurrentScene();
    scene->GetAnimator()->AddSprite(new TickingSprite(counts), true);
    app.IdleTick();
    app.FrameTick();
    app.UpdateSprites();
    EXPECT_EQ(counts.idle, 0);  // not active yet
    scene->Activate();
    EXPECT_EQ(app.GetLayerRegistry()->Count(), 1);
    app.IdleTick();
    app.FrameTick();
    app.UpdateSprites();
    app.DrawFrame();
    // The totals are never reset, so 1 here also proves that the round before Activate added
    // nothing and that DrawFrame does not tick the sprite.
    EXPECT_EQ(counts.idle, 1);
    EXPECT_EQ(counts.frames, 1);
    EXPECT_EQ(counts.ticks, 1);
    scene->Suspend();
    app.UpdateSprites();
    // Still 1: the UpdateSprites after Suspend passed the sprite by.
    EXPECT_EQ(counts.ticks, 1);
    // Replacing the scene deletes the old one, which leaves the registry.
    app.SetCurrentScene(nullptr);
    EXPECT_EQ(app.GetLayerRegistry()->Count(), 0);
}

} // namespace
