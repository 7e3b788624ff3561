#include "shell/scenes/StarfieldScene.h"

#include "engine/core/Random.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/ResImage.h"
#include "engine/media/graphics/ScreenSurface.h"
#include "platform/Clock.h"

#include "support/ContentGameApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace {

constexpr uint32_t kConstructorDraws = 10 + 3 * StarfieldScene::kStarCount;

// What the first tick of a backdrop built right after seeding spawns, replayed from the
// generator alone: how many attempts find a free cell.
int ReplayFirstSpawn(uint32_t seed)
{
    RandomSeed(seed);
    for (uint32_t i = 0; i < kConstructorDraws; ++i)
        RandomInRange(0, 2);
    RandomInRange(0, 21);  // the first course's target speed
    std::set<int> cells;
    int spawned = 0;
    for (int attempt = 0; attempt < 17; ++attempt) {
        const float d = static_cast<float>(100 + RandomInRange(0, 1901));
        const float a = static_cast<float>(RandomInRange(0, 32401)) / 90.0f * 0.017453292f;
        const int cell = static_cast<int>(std::sin(a) * d * 0.005f + 19.0f) +
                         39 * static_cast<int>(std::cos(a) * d * 0.005f + 19.0f);
        if (!cells.insert(cell).second)
            continue;
        for (int i = 0; i < 8; ++i)  // drifts, step, animation, size, frame, height, reverse
            RandomInRange(0, 2);
        ++spawned;
    }
    return spawned;
}

class StarfieldSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StarfieldScene::ResetCourseClock();
        ASSERT_TRUE(app.Start());
    }
    void TearDown() override { StarfieldScene::ResetCourseClock(); }

    std::unique_ptr<StarfieldScene> Make(uint32_t seed)
    {
        RandomSeed(seed);
        return std::make_unique<StarfieldScene>(0, false, false);
    }

    platform::FakeClock clock{500.0};
    platform::ScopedClock scopedClock{clock};
    ContentGameApp app;
};

// A seed whose first spawn loses attempts to taken cells, and one that loses none: the
// tick spawns exactly what the replay of the draws in their order says.
TEST_F(StarfieldSceneTest, TheSeededFirstTickSpawnsWhereCellsAreFree)
{
    uint32_t collidingSeed = 0;
    uint32_t cleanSeed = 0;
    for (uint32_t seed = 1; seed < 400 && (!collidingSeed || !cleanSeed); ++seed) {
        const int n = ReplayFirstSpawn(seed);
        if (n < 17 && !collidingSeed)
            collidingSeed = seed;
        if (n == 17 && !cleanSeed)
            cleanSeed = seed;
    }
    ASSERT_NE(collidingSeed, 0u);
    ASSERT_NE(cleanSeed, 0u);
    for (uint32_t seed : {collidingSeed, cleanSeed}) {
        SCOPED_TRACE(seed);
        StarfieldScene::ResetCourseClock();
        const int expected = ReplayFirstSpawn(seed);
        auto scene = Make(seed);
        // Drawn before its first tick, nothing is listed.
        EXPECT_LT(scene->HighestListed(), scene->LowestListed());
        scene->FrameTick();
        EXPECT_EQ(scene->MeteorCount(), expected);
        EXPECT_EQ(StarfieldScene::CourseClock(), 500.0);
        EXPECT_GE(scene->TargetSpeed(), 30.0f);
        EXPECT_LE(scene->TargetSpeed(), 50.0f);
        // The first course has no impulse: the heading stays 0, the field moves straight.
        EXPECT_EQ(scene->Heading(), 0);
        for (int i = 0; i < scene->MeteorCount(); ++i) {
            const StarfieldScene::Meteor& m = scene->MeteorAt(i);
            // Back to where it was spawned: before the field's shift and its own drift.
            const float x = m.x - m.vx;
            const float y = m.y - m.vy + scene->Speed();
            const float d = std::sqrt(x * x + y * y);
            EXPECT_GE(d, 99.0f) << i;
            EXPECT_LE(d, 2001.0f) << i;
            EXPECT_EQ(m.loop, 1);
            EXPECT_GE(m.size, 0.599f);
            EXPECT_LE(m.size, 1.301f);
            EXPECT_GE(m.z, -5.0f);
            EXPECT_LE(m.z, 5.0f);
            EXPECT_TRUE(scene->IsCellTaken(m.x, m.y));
        }
    }
}

// Later spawns come in at the edge of the field, 2900 to 3000 from its centre.
TEST_F(StarfieldSceneTest, LaterSpawnsComeInAtTheEdge)
{
    auto scene = Make(7);
    scene->FrameTick();
    const int first = scene->MeteorCount();
    scene->FrameTick();
    ASSERT_GT(scene->MeteorCount(), first);
    for (int i = first; i < scene->MeteorCount(); ++i) {
        const StarfieldScene::Meteor& m = scene->MeteorAt(i);
        const float x = m.x - m.vx - scene->Speed() * std::sin(0.0f);
        const float y = m.y - m.vy + scene->Speed();
        const float d = std::sqrt(x * x + y * y);
        EXPECT_GE(d, 2899.0f) << i;
        EXPECT_LE(d, 3001.0f) << i;
    }
}

TEST_F(StarfieldSceneTest, SpawningStopsAtOneHundredAndFifty)
{
    auto scene = Make(3);
    StarfieldScene::Meteor meteor;
    meteor.animation = 0;
    for (int i = 0; i < 150; ++i)
        scene->PlaceMeteor(meteor);
    scene->FrameTick();
    EXPECT_EQ(scene->MeteorCount(), 150);
}

// The heading follows the turn rate truncated toward zero, so a slow turn never moves it.
TEST_F(StarfieldSceneTest, TheHeadingIsTruncatedTowardZero)
{
    struct Case {
        int32_t heading;
        float turnRate;
        int32_t after;
    };
    const Case cases[] = {
        {10, 0.5f, 10},    // 10.33
        {-10, 0.5f, -9},   // -9.67
        {2999, 6.0f, 3},   // 3003: one turn back
        {-2990, -6.0f, -2994},  // no wrap below 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        auto scene = Make(11);
        scene->SetCourse(c.heading, c.turnRate);
        scene->FrameTick();
        EXPECT_EQ(scene->Heading(), c.after);
    }
}

TEST_F(StarfieldSceneTest, ThePlanetShowsAtItsHeadingsOnly)
{
    constexpr int32_t w = 220;
    struct Case {
        int32_t heading;
        int32_t left;
    };
    const Case cases[] = {
        {2199, StarfieldScene::kNoPlanet},
        {2200, -w},
        {2562, static_cast<int32_t>(362.0f * (1.0f / 724.0f) * (w + 724)) - w},
        {2924, 724},
        {2925, StarfieldScene::kNoPlanet},
        {-1497, StarfieldScene::kNoPlanet},
        {-1496, -w},
        {-762, static_cast<int32_t>(734.0f * (1.0f / 700.0f) * (w + 700)) - w},
        {-761, StarfieldScene::kNoPlanet},
        {0, StarfieldScene::kNoPlanet},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StarfieldScene::PlanetLeft(c.heading, w), c.left) << c.heading;

    // A draw at heading 2200 puts the planet's left edge just off the screen.
    auto scene = Make(5);
    scene->SetCourse(2200, 0.0f);
    ScreenSurface* back = app.GetDisplay()->GetBackSurface();
    {
        SurfaceLock lock(*back);
        ASSERT_TRUE(lock.IsLocked());
        scene->Draw(lock.Target(), Rect(0, 0, 640, 480));
    }
    ResImage planet(MakeTypeCode("BMPC"), "SP_Kessaro.bmc");
    ASSERT_GT(planet.Width(), 0);
    EXPECT_EQ(scene->PlanetX(), -static_cast<int32_t>(planet.Width()));
}

// When the last meteor of the list leaves the square the count drops by one and no
// other is lost; one in the middle that leaves takes the last one's place.
TEST_F(StarfieldSceneTest, MeteorsThatLeaveTheSquareAreDropped)
{
    struct Case {
        const char* name;
        int leaving;
        int after;
    };
    const Case cases[] = {{"the last", 2, 2}, {"the first", 0, 2}, {"none", -1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = Make(9);
        for (int i = 0; i < 3; ++i) {
            StarfieldScene::Meteor meteor;
            meteor.x = static_cast<float>(i * 400);
            meteor.y = i == c.leaving ? 3501.0f : 0.0f;
            meteor.animation = i;
            scene->PlaceMeteor(meteor);
        }
        scene->MoveMeteors(0.0f, 0.0f);
        ASSERT_EQ(scene->MeteorCount(), c.after);
        std::set<int> kept;
        for (int i = 0; i < scene->MeteorCount(); ++i) {
            kept.insert(scene->MeteorAt(i).animation);
            EXPECT_TRUE(scene->IsCellTaken(scene->MeteorAt(i).x, scene->MeteorAt(i).y));
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(kept.count(i), i == c.leaving ? 0u : 1u) << i;
    }
}

// A full screen draws after some ticks: meteors are listed by their bottom edge and the
// fill is the dark colour of table 1.
TEST_F(StarfieldSceneTest, DrawsTheWholeScreen)
{
    auto scene = Make(21);
    for (int i = 0; i < 30; ++i) {
        clock.Advance(1.0 / 15.0);
        scene->FrameTick();
    }
    EXPECT_LE(scene->LowestListed(), scene->HighestListed());
    ScreenSurface* back = app.GetDisplay()->GetBackSurface();
    SurfaceLock lock(*back);
    ASSERT_TRUE(lock.IsLocked());
    scene->Draw(lock.Target(), Rect(0, 0, 640, 480));
}

} // namespace
