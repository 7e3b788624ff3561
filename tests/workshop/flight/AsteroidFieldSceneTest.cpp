// The asteroid flight on the null platform with the content pack: fuel, damage, steering,
// the blaster, shots, the tutorial, the view and whole flights flown by script.
#include "workshop/flight/AsteroidFieldScene.h"

#include "engine/core/KeyCodes.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/ScreenSurface.h"
#include "engine/media/sound/SoundPlayList.h"
#include "shell/app/Preferences.h"
#include "shell/dialogs/Dialog.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundFkt.h"
#include "shell/scenes/FlightResults.h"

#include "support/GoldenPicture.h"
#include "support/SceneHarness.h"
#include "workshop/WorkshopTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Shared base for the flight tests. A test starts a scene, usually empties it with Quiet, places
// its objects with Put, then sets the few fields it cares about and runs one step. The scene's
// state is reached directly, so a test can begin from values that a normal flight would need many
// frames to reach.
class AsteroidFieldSceneTest : public SceneHarness {
protected:
    // A flight without a player file (the plain 1, 1, 1 ship), at level 0.
    AsteroidFieldScene* Start(int32_t level = 0)
    {
        RegisterFlightScene();
        // The level goes into the preferences before Enter builds the scene, so a different level
        // needs a new Start. The cast to the scene type gives null when something else was built,
        // which is why the callers assert the result before using it.
        if (Preferences* preferences = app->GetPreferences())
            preferences->levels[5] = static_cast<uint8_t>(level);
        return dynamic_cast<AsteroidFieldScene*>(Enter(kSceneAsteroidFlight, false));
    }
    // An empty field that spawns nothing, standing still.
    static void Quiet(AsteroidFieldScene& scene)
    {
        // With room for no objects, the ones a test puts in are the whole field, and indices and
        // counts can be checked exactly. Fuel, shields, heat and the heading are left alone, so a
        // test that depends on them sets them itself.
        scene.MaxObjects = 0;
        scene.Field.Clear();
        // Value and target are set together here and in the tests. With both equal, a tick has
        // nothing to ease toward and the speed a test asks for is the one it gets.
        scene.Speed = scene.TargetSpeed = 0;
        scene.Steer = scene.TargetSteer = 0;
    }
    // Appends one object of size 1 and returns its index. The index holds for as long as no
    // removal moves the entries, so tests that check an object later keep it from here. Another
    // size has to be written into the object afterwards.
    static int32_t Put(AsteroidFieldScene& scene, int32_t kind, float x, float y, int32_t picture)
    {
        FlightObject o;
        o.Kind = kind;
        o.X = x;
        o.Y = y;
        o.Size = 1;
        o.SpriteIndex = picture;
        // The pivot comes from the picture itself, so the object is placed on the screen by the
        // same anchor as the picture that is drawn for it.
        o.Pivot = scene.PictureAt(picture).pivot;
        o.Collectable = kind == kTrash || kind == kPowerUp;
        // Junk needs a number before the ship can judge it. The draw asks for one that fits the
        // present rule, so junk placed here can be caught without damage; other kinds keep the
        // default value.
        if (kind == kTrash)
            o.Value = static_cast<int16_t>(scene.RandomValueForRule(true));
        scene.Field.Append(o);
        return scene.Field.ObjectCount - 1;
    }
};

// One frame's burn: the fuel tank level, the speed flown and the fuel that must be gone
// afterwards.
struct FuelCase {
    int tank;
    float speed;
    float used;
};

TEST_F(AsteroidFieldSceneTest, FlyingBurnsFuelBySpeedAndTank)
{
    AsteroidFieldScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    // The numbers fit (3 - tank) + sqrt(speed). Tank 2 at speed 16 gives 1 + 4 = 5, and tank 0 at
    // speed 64 gives 3 + 8 = 11. The best tank at a standstill burns nothing, which other tests
    // use to hold the fuel steady.
    const FuelCase cases[] = {{3, 0, 0}, {0, 0, 3}, {2, 16, 5}, {0, 64, 11}};
    for (const FuelCase& c : cases) {
        Quiet(*scene);
        scene->Ship.OwnedCount[ShipRecord::kFuelTank] = static_cast<uint8_t>(c.tank);
        // The top speed is fixed above the fastest case, 64, so the ship's own engine has no say
        // in the speeds tried here.
        scene->TopSpeed = 150;
        scene->Speed = scene->TargetSpeed = c.speed;
        scene->Fuel = 5000;
        scene->FrameTick();
        EXPECT_FLOAT_EQ(scene->Fuel, 5000 - c.used) << "tank " << c.tank << " speed " << c.speed;
    }
}

TEST_F(AsteroidFieldSceneTest, AnEmptyTankEndsTheFlightOutOfFuel)
{
    AsteroidFieldScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    Quiet(*scene);
    // Standing still without a tank costs 3 a frame, more than the 2 left. The fuel must stop at
    // exactly 0 instead of going to -1, and the flight must end in that same tick.
    scene->Fuel = 2;
    scene->FrameTick();
    EXPECT_EQ(scene->Fuel, 0);
    EXPECT_TRUE(scene->FlightEnded());
    EXPECT_EQ(FlightOutcome(), kFlightOutOfFuel);
}

// One collision: the shield level, the ship's speed, the asteroid's size and the shields it must
// cost.
struct DamageCase {
    int shieldLevel;
    float speed;
    float size;
    float damage;
};

TEST_F(AsteroidFieldSceneTest, AHitCostsShieldsBySpeedAndSizeCappedAndScaledByTheShieldLevel)
{
    AsteroidFieldScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    // At a top speed of 150 the numbers fit min(30 * speed * size, 999) * (12 - level) / 30. Speed
    // 10, size 0.6 and level 2 give 180 * 10 / 30 = 60. Speed 150 would give 4500, so the cap of
    // 999 applies and level 0 loses 999 * 0.4 = 399.6. At speed 0 the hit costs nothing, yet the
    // asteroid still explodes.
    const DamageCase cases[] = {
        {3, 150, 1, 299.7f}, {0, 150, 1, 399.6f}, {2, 10, 0.6f, 60.0f}, {1, 0, 1, 0}, {0, 30, 1, 360.0f},
    };
    for (const DamageCase& c : cases) {
        Quiet(*scene);
        scene->Ship.OwnedCount[ShipRecord::kShields] = static_cast<uint8_t>(c.shieldLevel);
        scene->TopSpeed = 150;
        scene->Speed = scene->TargetSpeed = c.speed;
        // ShownShields is set along with Shields so that the value on display and the real one
        // start out equal.
        scene->Shields = scene->ShownShields = 1000;
        scene->Fuel = 5000;
        // It lies just ahead: the frame's move brings it within reach.
        const int32_t index = Put(*scene, kAsteroid, 0, c.speed + 10, 11);
        // Put gives size 1, so the case's own size is written in before the tick that makes the
        // collision.
        scene->Field.Objects[index].Size = c.size;
        scene->FrameTick();
        // The small tolerance covers float rounding. Starting from 1000, the largest loss of 399.6
        // still leaves 600.4, so the flight goes on in all five cases.
        EXPECT_NEAR(scene->Shields, 1000 - c.damage, 0.05) << "level " << c.shieldLevel << " speed " << c.speed;
        EXPECT_EQ(scene->Speed, 0) << "the ship stops dead";
        EXPECT_EQ(scene->Field.Objects[index].Kind, kExplosion);
        EXPECT_FALSE(scene->FlightEnded());
    }
}

TEST_F(AsteroidFieldSceneTest, BrokenShieldsEndTheFlightWithHalfTheFuel)
{
    AsteroidFieldScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    Quiet(*scene);
    scene->TopSpeed = 150;
    scene->Speed = scene->TargetSpeed = 100;
    // A hit at speed 100 reaches the damage cap and costs far more than 100. The shields must stop
    // at 0 rather than turn negative.
    scene->Shields = scene->ShownShields = 100;
    scene->Fuel = 4000;
    Put(*scene, kAsteroid, 0, 110, 11);
    scene->FrameTick();
    EXPECT_TRUE(scene->FlightEnded());
    EXPECT_EQ(scene->Shields, 0);
    // The frame's burn comes first and the halving after it. Speed 100 costs sqrt(100) = 10 and
    // the missing tank costs 3, so 4000 becomes 3987 and then 1993.5. Halving before burning would
    // leave 1987 instead.
    EXPECT_NEAR(scene->Fuel, (4000 - 10 - 3) / 2.0f, 0.01);
    EXPECT_EQ(FlightOutcome(), kFlightShieldsGone);
}

TEST_F(AsteroidFieldSceneTest, BankFramesFollowTheTurningRateAndNeverShowNine)
{
    // Rates between -3 and 3 show the level frame 8. Turning one way runs from frame 1 at 3 up to
    // 7 at 37.5, and turning the other way from 10 at -3 up to 16 at -37.5. The end value 37.5 is
    // the strongest steering that wing 1 allows, 300 * 0.125.
    EXPECT_EQ(AsteroidFieldScene::BankFrame(3), 1);
    EXPECT_EQ(AsteroidFieldScene::BankFrame(-3), 10);
    EXPECT_EQ(AsteroidFieldScene::BankFrame(0), 8);
    EXPECT_EQ(AsteroidFieldScene::BankFrame(2.99f), 8);
    EXPECT_EQ(AsteroidFieldScene::BankFrame(-2.99f), 8);
    EXPECT_EQ(AsteroidFieldScene::BankFrame(37.5f), 7);
    EXPECT_EQ(AsteroidFieldScene::BankFrame(-37.5f), 16);
    // Frame 9 lies between the two runs, where an error in rounding or offset would land. The
    // sweep goes from -40 to 40 in steps of 0.01, a little beyond the strongest steering.
    for (int i = -4000; i <= 4000; ++i)
        ASSERT_NE(AsteroidFieldScene::BankFrame(static_cast<float>(i) * 0.01f), 9) << i;
}

TEST_F(AsteroidFieldSceneTest, TheLowestFortyRowsFlyStraight)
{
    AsteroidFieldScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    // Row 439 is the last that steers and row 440 the first that flies straight. The steering is
    // (320 - x) * 0.125 with the offset limited, so x = 0 gives an offset of 320, cut to 300, and
    // a rate of 37.5.
    scene->MouseMovedAnywhere(Point(0, 439));
    EXPECT_FLOAT_EQ(scene->TargetSteer, 300 * 0.125f) << "wing 1 limits the offset to 300";
    scene->MouseMovedAnywhere(Point(0, 440));
    EXPECT_EQ(scene->TargetSteer, 0);
    scene->MouseMovedAnywhere(Point(600, 479));
    EXPECT_EQ(scene->TargetSteer, 0);
    // Right of the middle the rate is negative: 320 - 400 = -80, which gives -10. The row no
    // longer matters once it is above the straight band.
    scene->MouseMovedAnywhere(Point(400, 200));
    EXPECT_FLOAT_EQ(scene->TargetSteer, -80 * 0.125f);
}

TEST_F(AsteroidFieldSceneTest, AWarmBlasterFiresForFuelAndAHotOneOnlyBeeps)
{
    AsteroidFieldScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    Quiet(*scene);
    scene->Fuel = 5000;
    scene->Target = Put(*scene, kAsteroid, 0, 1000, 11);

    // Each hull heats the blaster by its own amount a shot.
    const int32_t heat[4] = {15, 25, 10, 5};
    for (uint8_t hull = 0; hull <= 3; ++hull) {
        scene->Ship.HullVariant = hull;
        // The heat is cleared for each hull, so the value read afterwards is that one shot's heat.
        // It also keeps the shots free of charge, and the fuel stays at 5000 through the whole
        // loop.
        scene->LaserHeat = 0;
        scene->MouseDown(Point(320, 200), 1, 0, 1);
        // MouseDown only raises the request. TakeFireRequest is what uses it up, charges the fuel
        // and heats the blaster, so the two are checked one after the other.
        ASSERT_TRUE(scene->FireRequested);
        EXPECT_TRUE(scene->TakeFireRequest());
        EXPECT_FLOAT_EQ(scene->Fuel, 5000) << "the first shot from a cold blaster is free";
        EXPECT_EQ(scene->LaserHeat, heat[hull]) << "hull " << int(hull);
    }

    // One below the limit of 80 the blaster still fires. The shot costs heat / 40, so 79 / 40 =
    // 1.975.
    scene->LaserHeat = 79;
    scene->MouseDown(Point(320, 200), 1, 0, 1);
    EXPECT_TRUE(scene->TakeFireRequest());
    EXPECT_NEAR(scene->Fuel, 5000 - 1.975f, 0.001f);

    scene->LaserHeat = 80;
    // The list is emptied first so that the beep found below can only come from this refused shot.
    // The Frame call gives the sound time to be played and recorded.
    sounds.clear();
    scene->MouseDown(Point(320, 200), 1, 0, 1);
    EXPECT_FALSE(scene->FireRequested);
    EXPECT_FALSE(scene->TakeFireRequest());
    Frame();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), std::string("in_beep.afc")), sounds.end());
}

// One shot: what is hit and with which picture, how far the destroyed count must rise, and how
// many objects the hit adds to the field.
struct ShotCase {
    int32_t kind;
    int32_t picture;
    int32_t destroyed;
    int32_t added;
};

TEST_F(AsteroidFieldSceneTest, ShotsDestroyWhatTheyHitAndFusedJunkBreaksOpen)
{
    AsteroidFieldScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    // Power-ups and loose junk explode when shot but do not count as destroyed. Fused junk counts
    // once and leaves two objects, the loose junk and an explosion.
    const ShotCase cases[] = {
        {kPowerUp, 4, 0, 0}, {kTrash, 5, 0, 0}, {kAsteroid, 11, 1, 0}, {kFusedTrash, 8, 1, 1},
    };
    for (const ShotCase& c : cases) {
        Quiet(*scene);
        scene->Fuel = 5000;
        scene->LaserHeat = 0;
        // The counter belongs to the flight results and not to the scene, so Quiet does not clear
        // it. Without this reset the cases would add up.
        SetFlightDestroyed(0);
        const int32_t index = Put(*scene, c.kind, 0, 1000, c.picture);
        scene->Target = index;
        scene->FireRequested = true;
        // Taking the request fires the shot and the following tick carries out the hit. A test
        // that leaves out either step sees the object unharmed.
        ASSERT_TRUE(scene->TakeFireRequest());
        scene->FrameTick();
        EXPECT_EQ(FlightDestroyed(), c.destroyed) << "kind " << c.kind;
        ASSERT_EQ(scene->Field.ObjectCount, 1 + c.added) << "kind " << c.kind;
        if (c.kind == kFusedTrash) {
            // The opened junk keeps the fused junk's index and the explosion is appended behind
            // it. It becomes collectable and holds a number of at least 1, so the player can go on
            // to catch it.
            const FlightObject& opened = scene->Field.Objects[index];
            EXPECT_EQ(opened.Kind, kTrash);
            EXPECT_EQ(opened.SpriteIndex, 5);
            EXPECT_TRUE(opened.Collectable);
            EXPECT_GE(opened.Value, 1);
            EXPECT_EQ(scene->Field.Objects[index + 1].Kind, kExplosion);
        } else {
            EXPECT_EQ(scene->Field.Objects[index].Kind, kExplosion) << "kind " << c.kind;
        }
    }
}

TEST_F(AsteroidFieldSceneTest, FlyingIntoFittingJunkCollectsIt)
{
    AsteroidFieldScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    Quiet(*scene);
    scene->Fuel = 5000;
    scene->Shields = scene->ShownShields = 900;
    SetFlightCollected(0);
    const int32_t index = Put(*scene, kTrash, 0, 10, 5);
    scene->FrameTick();
    EXPECT_EQ(FlightCollected(), 1);
    EXPECT_EQ(scene->Field.Objects[index].Kind, kExplosion);
    // A catch gives one shield back, 900 to 901. The junk turns into an explosion in the same
    // tick, so it cannot be collected a second time.
    EXPECT_FLOAT_EQ(scene->Shields, 901);
    scene->FrameTick();
    EXPECT_EQ(scene->Field.ObjectCount, 0) << "the caught junk vanishes at the next move";
}

TEST_F(AsteroidFieldSceneTest, TheTutorialShieldsSurviveEveryHitAndItsValuesComeBack)
{
    AsteroidFieldScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    // These odd values stand for a flight already under way. The tutorial replaces them when it
    // starts and must put exactly these back when it is interrupted.
    scene->Fuel = 3333;
    scene->Shields = scene->ShownShields = 150;
    scene->LaserHeat = 40;
    SetFlightDestroyed(7);
    scene->StartSequence();
    EXPECT_TRUE(scene->TutorialRunning());
    EXPECT_FLOAT_EQ(scene->Fuel, 0.8f * scene->FuelCapacity);
    EXPECT_EQ(scene->Shields, 1000);
    EXPECT_EQ(FlightDestroyed(), 0);
    for (int hit = 0; hit < 5; ++hit) {
        // The limits and the speed are set anew in each round because the previous hit has brought
        // the ship to a stop. At speed 150 an asteroid 160 ahead ends the move 10 away, within
        // reach.
        scene->MaxObjects = 0;
        scene->TopSpeed = 150;
        scene->Speed = scene->TargetSpeed = 150;
        Put(*scene, kAsteroid, 0, 160, 11);
        scene->FrameTick();
        EXPECT_FALSE(scene->FlightEnded());
        // During the tutorial 200 is the floor. The first hit takes the shields from 1000 down to
        // it, and the later hits start at 200 and leave it unchanged, so the flight cannot end.
        EXPECT_EQ(scene->Shields, 200);
    }
    scene->InterruptSequence();
    EXPECT_FALSE(scene->TutorialRunning());
    EXPECT_FLOAT_EQ(scene->Fuel, 3333);
    EXPECT_FLOAT_EQ(scene->Shields, 150);
    EXPECT_EQ(scene->LaserHeat, 40);
}

TEST_F(AsteroidFieldSceneTest, TheViewPutsTheShipAndTheGroundAheadWhereTheyBelong)
{
    AsteroidFieldScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    Quiet(*scene);
    scene->SetHeading(0);
    const Matrix4 view = scene->BuildViewMatrix(true);
    float x;
    float y;
    // The ship's own position must fall in the middle column, near the bottom of the screen. The
    // next points lie 1000 and 3000 straight ahead and climb toward the horizon: the first 1000
    // take up 253 rows, the next 2000 only 74.
    AsteroidFieldScene::Project(view, 0, 0, 0, x, y);
    EXPECT_NEAR(x, 320, 0.01);
    EXPECT_NEAR(y, 355, 0.01);
    AsteroidFieldScene::Project(view, 0, 1000, 0, x, y);
    EXPECT_NEAR(x, 320, 0.01);
    EXPECT_NEAR(y, 102, 1.0);
    AsteroidFieldScene::Project(view, 0, 3000, 0, x, y);
    EXPECT_NEAR(y, 28, 1.0);
    AsteroidFieldScene::Project(view, 100, 1000, 0, x, y);
    EXPECT_GT(x, 320) << "+X lies to the right";
}

TEST_F(AsteroidFieldSceneTest, ThePlanetCrossesTheScreenInTwoUnequalHeadingWindows)
{
    const int32_t width = 200;
    struct {
        int32_t heading;
        bool shown;
        int32_t x;
    } cases[] = {
        {2199, false, 0}, {2200, true, -200}, {2924, true, 724}, {2925, false, 0},
        {-1497, false, 0}, {-1496, true, -200}, {-762, true, 743}, {-761, false, 0}, {0, false, 0},
    };
    for (const auto& c : cases) {
        int32_t x = 0;
        EXPECT_EQ(AsteroidFieldScene::PlanetX(c.heading, width, x), c.shown) << c.heading;
        if (c.shown) {
            // One pixel of leeway allows for how the position is rounded to a whole number.
            EXPECT_NEAR(x, c.x, 1) << c.heading;
        }
    }
}

TEST_F(AsteroidFieldSceneTest, ObjectsLowerOnTheScreenAreDrawnLater)
{
    AsteroidFieldScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    Quiet(*scene);
    scene->Fuel = 5000;
    // The distances are deliberately out of order, so the field's own order cannot pass for the
    // drawing order. The sideways offset grows with the distance and keeps the objects from
    // standing exactly behind one another.
    for (float y : {900.0f, 300.0f, 1500.0f, 600.0f, 2500.0f, 450.0f})
        Put(*scene, kAsteroid, y / 10, y, 11);
    scene->FrameTick();
    int32_t lastBottom = -1000;
    int32_t drawn = 0;
    for (int32_t row = scene->DrawRowsFirst; row <= scene->DrawRowsLast; ++row) {
        // DrawRows holds an object's index for a screen row, or a negative number for a row with
        // nothing to draw. Going from the first row to the last is the order of drawing, so the
        // bottoms met on the way must not get smaller.
        const int32_t index = scene->DrawRows[static_cast<size_t>(row)];
        if (index < 0)
            continue;
        const int32_t bottom = scene->Field.Objects[index].ScreenRect.bottom;
        EXPECT_GE(bottom, lastBottom);
        lastBottom = bottom;
        ++drawn;
    }
    // All six must turn up. Without this count the order check would also pass for a list that had
    // lost objects.
    EXPECT_EQ(drawn, 6);
}

// A far junk whose number would stand on the Junk counter leaves the counter as it was.
TEST_F(AsteroidFieldSceneTest, NoJunkNumberIsWrittenOverTheCounter)
{
    AsteroidFieldScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    Quiet(*scene);
    scene->Fuel = 5000;
    const int32_t junk = Put(*scene, kTrash, 0, 600, 5);
    scene->FrameTick();
    // Moves the junk over the counter, gives it the value asked for, draws the whole screen and
    // returns the counter's pixels. The tick before it gave the junk a screen rectangle, whose
    // width and height are used here.
    auto counter = [&](int16_t value) {
        FlightObject& o = scene->Field.Objects[junk];
        o.Value = value;
        const Rect box = scene->CounterRect();
        const Point middle(static_cast<int16_t>(box.right / 2), static_cast<int16_t>(box.bottom / 2));
        const int16_t w = static_cast<int16_t>(o.ScreenRect.right - o.ScreenRect.left);
        const int16_t h = static_cast<int16_t>(o.ScreenRect.bottom - o.ScreenRect.top);
        // The far edges are computed as near edge plus size, so an odd size is kept: a width of 7
        // spans from 3 before the middle to 4 after it.
        o.ScreenRect = Rect{static_cast<int16_t>(middle.x - w / 2), static_cast<int16_t>(middle.y - h / 2),
                            static_cast<int16_t>(middle.x - w / 2 + w), static_cast<int16_t>(middle.y - h / 2 + h)};
        // Invalidating the full screen on all pages makes the drawing start afresh, so nothing
        // left from the previous call can hide or fake a difference.
        scene->GetAnimator()->Invalidate(Rect{0, 0, 640, 480}, Animator::kAllPages);
        app->DrawFrameNow();
        std::vector<uint16_t> pixels;
        ScreenSurface* back = app->GetDisplay()->GetBackSurface();
        SurfaceLock lock(*back);
        const DrawTarget& t = lock.Target();
        // The stride counts bytes while the pixels are 16 bits wide. The row offset is therefore
        // added to the byte pointer first, and the cast comes before indexing by x.
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                pixels.push_back(reinterpret_cast<const uint16_t*>(t.pixels + static_cast<ptrdiff_t>(y) * t.stride)[x]);
        return pixels;
    };
    // A first frame draws the counter and learns its box.
    counter(-1);
    ASSERT_GT(scene->CounterRect().right, 0);
    // The two calls may run in either order, since each one sets its own value and redraws
    // everything before it reads.
    EXPECT_EQ(counter(88), counter(-1)) << "a junk number was written over the Junk counter";
}

// A child's flight by mouse and keys: the mouse steers toward the nearest junk that fits
// (or, to break the shields, toward the nearest asteroid) and the number keys set the
// throttle, until the flight ends.
class ScriptedFlightTest : public AsteroidFieldSceneTest {
protected:
    // Sets the throttle once, then steers anew before each frame. It stops when the flight has an
    // outcome or the frame limit is reached, and returns the catches it saw itself, so the scene's
    // own count can be checked against an independent one.
    int32_t Fly(AsteroidFieldScene* scene, bool seekAsteroids, int16_t throttleKey, int limit)
    {
        Key(throttleKey);
        int catches = 0;
        for (int frame = 0; frame < limit && FlightOutcome() == kFlightFlying; ++frame) {
            int32_t best = -1;
            float bestDistance = 1e9f;
            // Objects lie in the ground's own axes; the ship heads along (-sin h, cos h).
            const float heading = scene->HeadingDegrees * 0.017453292f;
            // The angle from the ship's heading to an object, positive to the left. The remainder
            // keeps it within half a turn either way, so an object just across the wrap of the
            // circle is not taken for one far behind. With heading 0, an object at (-100, 100) has
            // a bearing of about 0.785.
            auto bearing = [heading](const FlightObject& o) {
                return std::remainder(std::atan2(-o.X, o.Y) - heading, 6.2831853f);
            };
            for (int32_t i = 0; i < scene->Field.ObjectCount; ++i) {
                const FlightObject& o = scene->Field.Objects[i];
                const bool wanted = seekAsteroids ? o.Kind == kAsteroid
                                                  : o.Kind == kTrash && scene->FitsRule(o.Value);
                // Only objects within 1.2 radians, about 69 degrees, of straight ahead are chased.
                // Anything further round would keep the ship circling.
                if (wanted && std::fabs(bearing(o)) < 1.2f && o.Distance < bestDistance) {
                    best = i;
                    bestDistance = o.Distance;
                }
            }
            // With nothing to chase the mouse rests in the lowest forty rows, which fly straight.
            // A target moves it to row 200, where the column steers: a bearing of 0.785 to the
            // left gives 320 - 314, near the left edge.
            Point mouse(320, 460);
            // A positive turning rate turns the ship to the left (the heading grows).
            if (best >= 0)
                mouse = Point(static_cast<int16_t>(std::clamp(320.0f - bearing(scene->Field.Objects[best]) * 400.0f, 0.0f, 639.0f)), 200);
            app->MouseMove(mouse);
            // A catch: fitting junk that, moved with the world, turns into the explosion's
            // last frame where it stood.
            std::vector<std::pair<float, float>> fitting;
            for (int32_t i = 0; i < scene->Field.ObjectCount; ++i) {
                const FlightObject& o = scene->Field.Objects[i];
                if (o.Kind == kTrash && scene->FitsRule(o.Value))
                    fitting.emplace_back(o.X, o.Y);
            }
            // The positions of the fitting junk were noted before this frame, since a catch
            // changes the object's kind and afterwards it can no longer be recognised as junk.
            Frame();
            if (FlightOutcome() != kFlightFlying)
                break;
            const int32_t lastFrame = scene->PictureAt(0).frames - 1;
            for (int32_t i = 0; i < scene->Field.ObjectCount; ++i) {
                const FlightObject& o = scene->Field.Objects[i];
                // Caught junk goes straight to the last frame of picture 0 and is gone at the next
                // move, so one catch is counted in one frame only. Other explosions are left out
                // by the frame number or by the position test that follows.
                if (o.Kind != kExplosion || o.SpriteIndex != 0 || o.Frame != lastFrame)
                    continue;
                for (const auto& [x, y] : fitting)
                    if (std::fabs(x + scene->WorldDelta[0] - o.X) < 0.01f && std::fabs(y + scene->WorldDelta[1] - o.Y) < 0.01f)
                        ++catches;
            }
        }
        return catches;
    }
};

TEST_F(ScriptedFlightTest, AFlightEndsWhenTheFuelIsGone)
{
    AsteroidFieldScene* scene = Start(0);
    ASSERT_NE(scene, nullptr);
    scene->Fuel = 5000;
    // Without a tank at least 3 is burnt in a frame, so 5000 lasts at most about 1667 frames
    // unless fuel is picked up. The limit of 3000 leaves room, and a flight that never ends shows
    // up as a wrong outcome instead of a hang.
    const int catches = Fly(scene, false, '2', 3000);
    EXPECT_EQ(FlightOutcome(), kFlightOutOfFuel);
    EXPECT_EQ(FlightCollected(), catches);
    EXPECT_GT(catches, 0);
}

TEST_F(ScriptedFlightTest, AFlightEndsWhenTheShieldsBreak)
{
    AsteroidFieldScene* scene = Start(0);
    ASSERT_NE(scene, nullptr);
    // A high throttle makes each hit costly, since damage grows with speed, so the shields give
    // out before the fuel does.
    Fly(scene, true, '9', 3000);
    EXPECT_EQ(FlightOutcome(), kFlightShieldsGone);
}

TEST_F(AsteroidFieldSceneTest, FirstFrameMatchesTheGoldenPicture)
{
    ASSERT_NE(Start(0), nullptr);
    Frame();
    ExpectGoldenPicture("workshop/flight", "flight_first_frame", SampledScreen());
}

TEST_F(AsteroidFieldSceneTest, AFlightInPlayIsKeptAsAScreenshot)
{
    AsteroidFieldScene* scene = Start(0);
    ASSERT_NE(scene, nullptr);
    Key('3');
    app->MouseMove(Point(300, 300));
    Frame(40);
    // The request is set directly, without a mouse click, so the shot falls in exactly the frame
    // that is captured.
    scene->FireRequested = true;
    Frame();
    EXPECT_TRUE(std::filesystem::exists(Screenshot("FlightInPlay")));
}

TEST_F(AsteroidFieldSceneTest, EverythingItNamesIsInThePack)
{
    // Every level is flown, as rules and their sounds and pictures can differ between levels.
    // Cruising, a shot and a key press each bring in further resources, and one check after the
    // loop covers the names from all three flights.
    for (int32_t level = 0; level <= 2; ++level) {
        AsteroidFieldScene* scene = Start(level);
        ASSERT_NE(scene, nullptr);
        Key('5');
        Frame(60);
        scene->FireRequested = true;
        Frame(10);
        Key('e');
        Frame(2);
    }
    EXPECT_EQ(MissingResources(), "");
}

// Under Xvfb: a flight in the game's real window.
class XvfbAsteroidFieldTest : public AsteroidFieldSceneTest {};

TEST_F(XvfbAsteroidFieldTest, AFlightInPlayShowsInTheWindow)
{
    if (!UnderXvfb())
        GTEST_SKIP() << "needs Xvfb";
    ASSERT_NE(Start(0), nullptr);
    Key('3');
    app->MouseMove(Point(300, 300));
    Frame(40);
    // The cursor is hidden and one more frame drawn, so that it is not in the captured window.
    app->HideCursor();
    Frame();
    const std::filesystem::path back = Screenshot("XvfbFlightInPlay");
    // Screenshot returns the path of the back surface's picture. The capture of the real window
    // lies beside it under the same name with "-window" added.
    EXPECT_TRUE(std::filesystem::exists(back.parent_path() / "XvfbFlightInPlay-window.ppm"));
}

} // namespace

namespace {

// One tutorial line and the object it must bring. The last field matters for junk alone, where it
// says whether the number has to fit the rule.
struct CueCase {
    const char* line;
    int32_t kind;
    int32_t picture;  // -1: any of the three designs
    bool fits;
};

TEST_F(AsteroidFieldSceneTest, TutorialLinesBringTheirDemonstrationObjects)
{
    AsteroidFieldScene* scene = Start(0);
    ASSERT_NE(scene, nullptr);
    const CueCase cases[] = {
        {"MEAS016.afc", kTrash, -1, true}, {"MEAS018.afc", kTrash, -1, false}, {"MEAS024.afc", kPowerUp, 4, false},
        {"MEAS028.afc", kAsteroid, -1, false}, {"MEAS030.afc", kPowerUp, 3, false},
    };
    for (const CueCase& c : cases) {
        scene->Field.Clear();
        // The shields are lowered before each line, so the refill to 1000 that comes with the
        // asteroid can be seen.
        scene->Shields = 300;
        scene->AddDemonstration(c.line, 4.0);
        ASSERT_EQ(scene->Field.ObjectCount, 1) << c.line;
        const FlightObject& o = scene->Field.Objects[0];
        EXPECT_EQ(o.Kind, c.kind) << c.line;
        if (c.picture >= 0) {
            EXPECT_EQ(o.SpriteIndex, c.picture) << c.line;
        }
        // The object starts 1000 ahead, and its negative drift carries it toward the ship at the
        // origin.
        EXPECT_EQ(o.Y, 1000) << c.line;
        EXPECT_LT(o.DriftY, 0) << c.line;
        if (c.kind == kTrash) {
            EXPECT_EQ(scene->FitsRule(o.Value), c.fits) << c.line;
        }
        if (c.kind == kAsteroid) {
            EXPECT_EQ(scene->Shields, 1000) << "the asteroid's line refills the shields";
        }
    }
}

// A less-than rule whose target is the lowest number has no fitting number: the fitting
// junk's draw gives up after a bounded number of tries instead of hanging the flight.
TEST_F(AsteroidFieldSceneTest, TheFittingDemonstrationJunkNeverHangsOnARuleNothingFits)
{
    AsteroidFieldScene* scene = Start(1);
    ASSERT_NE(scene, nullptr);
    scene->Rule.RuleKind = FlightRule::kLessThan;
    // Numbers from 1 to 200 that must be less than 1: there are none. The test asks only for a
    // piece of junk to appear and does not look at its number, since no number could be right.
    scene->Rule.RuleTarget = 1;
    scene->Rule.RuleMin = 1;
    scene->Rule.RuleMax = 200;
    scene->Field.Clear();
    scene->AddDemonstration("MEAS016.afc", 4.0);
    ASSERT_EQ(scene->Field.ObjectCount, 1);
    EXPECT_EQ(scene->Field.Objects[0].Kind, kTrash);
}

} // namespace

namespace {

// A player's first flight: the player's own ship and tank, the hologram's welcome with
// the input blocked, and the fuel left written back as a share of the tank on leaving.
TEST_F(AsteroidFieldSceneTest, APlayersFirstFlightWelcomesAndLeavesTheFuelInTheShip)
{
    RegisterFlightScene();
    app->OpenPlayer("Harness");
    app->SetOnePlayer(true);
    ASSERT_NE(app->GetPlayerFile(), nullptr);
    ShipRecord ship = ShipRecord::NewShip(3);
    ship.OwnedCount[1] = ship.OwnedCount[5] = ship.OwnedCount[6] = 1;
    ship.EngineVariant = 2;
    ship.HullVariant = 3;
    ship.WingVariant = 1;
    ship.OwnedCount[ShipRecord::kFuelTank] = 2;
    // The share is stored as a percentage of this ship's tank. Two tank levels give a capacity of
    // 15000, and 80 percent of that is the 12000 expected below.
    ship.FuelPercent = 80;
    ASSERT_EQ(ship.Write(*app->GetPlayerFile()), kNoError);

    // Built as the level chooser builds it, with this player's file open.
    DeferredPtr<PimScene> made = MakeScene(kSceneAsteroidFlight, 0, false, false);
    // The plain pointer is taken before release hands the scene over to the app, which owns it
    // from then on.
    auto* scene = dynamic_cast<AsteroidFieldScene*>(made.get());
    ASSERT_NE(scene, nullptr);
    app->SetScene(made.release(), nullptr, nullptr);
    EXPECT_FLOAT_EQ(scene->FuelCapacity, 15000);
    EXPECT_FLOAT_EQ(scene->Fuel, 12000);
    EXPECT_FLOAT_EQ(scene->TopSpeed, 105);
    EXPECT_TRUE(scene->IsInputBlocked());
    EXPECT_FALSE(scene->FlightRunning);
    Frame(3);
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("MEAS004.afc")), lines.end());
    EXPECT_TRUE(std::filesystem::exists(Screenshot("FlightWelcome")));

    // Half of 15000, to be written back as 50 percent. Setting the scene to null is what leaves
    // the flight; the scene pointer must not be used after that, so the result is read from the
    // player's file.
    scene->Fuel = 7500;
    app->SetScene(nullptr, nullptr, nullptr);
    EXPECT_EQ(ShipRecord::ForScene(app->GetPlayerFile()).FuelPercent, 50);
    EXPECT_EQ(MissingResources(), "");
}

TEST_F(AsteroidFieldSceneTest, TheLastObjectLeavingTheFieldIsRemovedAlone)
{
    AsteroidFieldScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    Quiet(*scene);
    scene->FlightRunning = false;
    Put(*scene, kAsteroid, 0, 1000, 11);
    Put(*scene, kAsteroid, 0, 3510, 12);
    // The delta is added to the positions: the first object goes from 1000 to 1020 and stays, the
    // second from 3510 to 3530 and drops out.
    const float delta[2] = {0, 20};
    scene->MoveObjects(delta);
    ASSERT_EQ(scene->Field.ObjectCount, 1);
    EXPECT_EQ(scene->Field.Objects[0].SpriteIndex, 11);
    EXPECT_FLOAT_EQ(scene->Field.Objects[0].Y, 1020);
    // The freed slot behind the count must be marked as spare, and the object before it must keep
    // its own picture and position. Removing the last entry is the edge case, as there is nothing
    // behind it to fill the gap.
    EXPECT_EQ(scene->Field.Objects[1].Kind, kSpare);
}

} // namespace

namespace {

// The spoken rule: the rule's clip at 20000, the number clips after it, the operator's
// clip between two operands.
TEST_F(AsteroidFieldSceneTest, TheSpokenRuleListsTheRuleClipThenItsNumbers)
{
    for (int32_t level = 0; level <= 2; ++level) {
        AsteroidFieldScene* scene = Start(level);
        ASSERT_NE(scene, nullptr);
        for (uint32_t seed = 1; seed <= 30; ++seed) {
            // Fixed seeds give the same rules on each run, and thirty of them for each level bring
            // up a range of rule kinds with different numbers of operands.
            RandomSeed(seed);
            scene->NewRule();
            ASSERT_NE(scene->RuleList, nullptr);
            const String* first = scene->RuleList->NameOf(20000);
            ASSERT_NE(first, nullptr);
            // Seven characters are compared, the length of the clip names without their extension.
            EXPECT_EQ(std::string(first->CStr()).substr(0, 7), scene->Rule.RuleClip());
            const int32_t operands = scene->Rule.Operands;
            // A rule without operands is spoken by its own clip alone. Any operand adds number
            // clips, and with two an operator must be heard between them.
            EXPECT_EQ(scene->RuleList->Count() > 1, operands > 0) << "seed " << seed;
            bool sawOperator = false;
            for (int16_t id = 20001; id < 20000 + scene->RuleList->Count(); ++id)
                if (const String* name = scene->RuleList->NameOf(id))
                    sawOperator = sawOperator || std::string(name->CStr()).substr(0, 7) == "NAAS020" ||
                                  std::string(name->CStr()).substr(0, 7) == "NAAS022" ||
                                  std::string(name->CStr()).substr(0, 7) == "NAAS024";
            EXPECT_EQ(sawOperator, operands == 2) << "seed " << seed;
            EXPECT_FALSE(scene->RuleCaption.IsEmpty());
            // A "%s" left over would mean that a number had not been filled into the caption.
            EXPECT_EQ(std::string(scene->RuleCaption.CStr()).find("%s"), std::string::npos);
        }
    }
}

// While the tutorial runs without a steering line, the heading is pulled back to 0.
TEST_F(AsteroidFieldSceneTest, TheTutorialPullsTheHeadingBackStraight)
{
    AsteroidFieldScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    scene->StartSequence();
    // The tutorial has started by now, so the spawn limit is set after it. An empty field keeps
    // collisions from disturbing the steering.
    scene->MaxObjects = 0;
    struct {
        int32_t heading;
        float steer;
    } cases[] = {{-40, 3}, {-3, 1}, {0, 0}, {4, -1}, {50, -3}};
    for (const auto& c : cases) {
        scene->Heading = c.heading;
        scene->FrameTick();
        EXPECT_FLOAT_EQ(scene->TargetSteer, c.steer) << c.heading;
    }
    scene->InterruptSequence();
}

} // namespace

namespace {

// An asteroid straight ahead is caught in the aiming range, and a shot at it draws the
// glowing beam from the gun to it in that frame's drawing.
TEST_F(AsteroidFieldSceneTest, AShotDrawsTheBeamFromTheGunToTheTarget)
{
    AsteroidFieldScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    Quiet(*scene);
    scene->Fuel = 5000;
    Put(*scene, kAsteroid, 0, 600, 11);
    // This tick projects the asteroid onto the screen and picks it as the target. Both the
    // rectangle read below and the shot depend on it.
    scene->FrameTick();
    ASSERT_EQ(scene->Target, 0) << "the asteroid ahead is the target";
    const Rect r = scene->Field.Objects[0].ScreenRect;
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    // The plain hull fires one beam a shot, by turns from its right gun (330, 350) to the
    // target's right and from its left gun (310, 350) to its left: points along both.
    struct Beam {
        int gx, tx;
    };
    const Beam beams[] = {{330, cx + 5}, {310, cx - 5}};
    // Draws the whole screen and returns ten pixels, five along the right beam and then five along
    // the left. They lie at three to seven tenths of the way, clear of both the gun and the
    // target, where other drawing could change them.
    auto screen = [this, scene, &beams, cy] {
        scene->GetAnimator()->Invalidate(Rect{0, 0, 640, 480}, Animator::kAllPages);
        app->DrawFrameNow();
        ScreenSurface* back = app->GetDisplay()->GetBackSurface();
        SurfaceLock lock(*back);
        const DrawTarget& t = lock.Target();
        std::vector<uint16_t> pixels;
        for (const Beam& beam : beams) {
            for (int k = 3; k <= 7; ++k) {
                const int px = beam.gx + (beam.tx - beam.gx) * k / 10;
                const int py = 350 + (cy - 350) * k / 10;
                pixels.push_back(reinterpret_cast<const uint16_t*>(t.pixels + static_cast<ptrdiff_t>(py) * t.stride)[px]);
            }
        }
        return pixels;
    };
    const std::vector<uint16_t> before = screen();
    // A cold blaster is needed, as a hot one refuses the shot. The drawing itself takes the
    // request and leaves the shot pending for a later tick to carry out the hit.
    scene->LaserHeat = 0;
    scene->FireRequested = true;
    const std::vector<uint16_t> during = screen();
    EXPECT_FALSE(scene->FireRequested);
    EXPECT_TRUE(scene->ShotPending);
    // A star may cover one point of a beam.
    size_t right = 0, left = 0;
    for (size_t i = 0; i < 5; ++i) {
        right += before[i] != during[i] ? 1 : 0;
        left += before[i + 5] != during[i + 5] ? 1 : 0;
    }
    // One gun fires a shot, so the better of the two sides has to show the change, and four of its
    // five points are enough.
    EXPECT_GE(std::max(right, left), 4u) << "no beam from a gun to the target at (" << cx << ", " << cy << ")";
}

} // namespace

namespace {

// The line on the voice channel now ("" for none).
std::string VoiceNow()
{
    SoundChannelPool* pool = GameApp::Get()->GetSoundPool();
    const int32_t index = pool ? pool->FindChannel(PimScene::kVoiceId) : -1;
    // A missing pool gives index -1, so the pool is used only when a channel was found. A channel
    // may still have no sound, or a sound no name; both come out as an empty string.
    SoundFkt* sound = index < 0 ? nullptr : pool->Channel(index)->Sound();
    return sound && sound->GetName() ? sound->GetName() : "";
}

// The flight whose tutorial question a test answers.
class QuestionFlight : public AsteroidFieldScene {
public:
    using AsteroidFieldScene::AsteroidFieldScene;
    // Replaces the dialog, which would wait for a person, with the prepared answer and counts how
    // often it was asked.
    int32_t RunTutorialQuestion() override
    {
        ++asked;
        return answer;
    }
    // Static, because the scene is built by the registered maker and the test has no say in its
    // construction. The values outlive a scene, so the test sets both again for each case.
    static inline int32_t answer = Dialog::kResultOk;
    static inline int asked = 0;
};

// The question comes at the end of the welcome's "MEAS004" and on the host's head (event
// 20002): Yes starts the tutorial, No lets the hologram say so and the flight go on.
TEST_F(AsteroidFieldSceneTest, TheTutorialQuestionStartsTheTutorialOnYesAndFliesOnOnNo)
{
    struct Case {
        const char* what;
        bool firstFlight;
        int32_t answer;
    };
    const Case cases[] = {
        {"welcome, yes", true, Dialog::kResultOk},
        {"welcome, no", true, Dialog::kResultCancel},
        {"host's head, yes", false, Dialog::kResultOk},
        {"host's head, no", false, Dialog::kResultCancel},
    };
    for (const Case& c : cases) {
        RegisterSceneMaker(kSceneAsteroidFlight, MakeSceneOf<QuestionFlight>);
        AsteroidFieldScene* scene = nullptr;
        if (c.firstFlight) {
            // A new player's first flight, built as the level chooser builds it.
            app->SetScene(nullptr, nullptr, nullptr);
            // The position in the table makes the name different for each case. A name used before
            // would no longer be a player on a first flight, and the welcome would not come.
            app->OpenPlayer(("Question" + std::to_string(&c - cases)).c_str());
            app->SetOnePlayer(true);
            ShipRecord ship = ShipRecord::NewShip(3);
            ship.EngineVariant = ship.HullVariant = ship.WingVariant = 1;
            ASSERT_EQ(ship.Write(*app->GetPlayerFile()), kNoError);
            DeferredPtr<PimScene> made = MakeScene(kSceneAsteroidFlight, 0, false, false);
            scene = dynamic_cast<AsteroidFieldScene*>(made.get());
            app->SetScene(made.release(), nullptr, nullptr);
        } else {
            scene = dynamic_cast<AsteroidFieldScene*>(Enter(kSceneAsteroidFlight, false));
        }
        ASSERT_NE(scene, nullptr) << c.what;
        QuestionFlight::answer = c.answer;
        QuestionFlight::asked = 0;
        Frame(3);
        if (c.firstFlight) {
            ASSERT_EQ(VoiceNow(), "MEAS004.afc") << c.what;
            EXPECT_TRUE(scene->IsInputBlocked()) << c.what;
            EXPECT_FALSE(scene->FlightRunning) << c.what;
            // Ending the line is what brings up the question on a first flight. Without the
            // welcome the same question is raised by the event below.
            EndVoiceLine();
        } else {
            scene->HandleEvent(EventMessage(AsteroidFieldScene::kAskTutorial));
        }
        EXPECT_EQ(QuestionFlight::asked, 1) << c.what;
        Frame(3);
        const bool yes = c.answer == Dialog::kResultOk;
        EXPECT_EQ(scene->TutorialRunning(), yes) << c.what;
        // The hologram speaks the tutorial's first line, or its answer to a No.
        EXPECT_EQ(VoiceNow(), yes ? "MEAS006.afc" : "MEAS005.afc") << c.what;
        // After Yes the controls stay blocked while the tutorial speaks; after No they are free.
        // The flight itself runs in both cases, though it was held back during the welcome.
        EXPECT_EQ(scene->IsInputBlocked(), yes) << c.what << ": the tutorial holds the controls";
        EXPECT_TRUE(scene->FlightRunning) << c.what;
    }
    EXPECT_EQ(MissingResources(), "");
}

} // namespace

namespace {

// The tutorial's steering is timed by the line "MEAS008": from its start to its end.
TEST_F(AsteroidFieldSceneTest, TheTimedSteeringLastsFromTheStartOfItsLineToItsEnd)
{
    AsteroidFieldScene* scene = Start(0);
    ASSERT_NE(scene, nullptr);
    // The line has to be on the voice channel first, because the markers below carry a pointer to
    // its sound and the scene can tell from that which line they belong to.
    ASSERT_NE(scene->SayVoice("MEAS008", scene->AsHandler(), false, 0), nullptr);
    SoundChannelPool* pool = app->GetSoundPool();
    SoundFkt* sound = pool->Channel(pool->FindChannel(PimScene::kVoiceId))->Sound();
    // One message reports both ends of a line, and the marker beside it tells the start from the
    // end.
    scene->HandleEvent(EventMessage(kMsgSpokenLineEnd, kStartMarker, reinterpret_cast<intptr_t>(sound)));
    EXPECT_TRUE(scene->TimedSteer);
    scene->HandleEvent(EventMessage(kMsgSpokenLineEnd, kEndMarker, reinterpret_cast<intptr_t>(sound)));
    EXPECT_FALSE(scene->TimedSteer);
}

} // namespace

namespace {

// The flight a player with this ship starts, built as the level chooser builds it.
AsteroidFieldScene* FlyShip(GameApp& app, const ShipRecord& ship)
{
    RegisterFlightScene();
    // The ship is saved before the scene is made, since the flight takes its engine, tank and fuel
    // from the record when it is built.
    PrepareShip(app, ship, false);
    app.SetOnePlayer(true);
    DeferredPtr<PimScene> made = MakeScene(kSceneAsteroidFlight, 0, false, false);
    auto* scene = dynamic_cast<AsteroidFieldScene*>(made.get());
    app.SetScene(made.release(), nullptr, nullptr);
    return scene;
}

TEST_F(AsteroidFieldSceneTest, EachEngineHasItsTopSpeed)
{
    struct Case {
        uint8_t engine;
        float topSpeed;
    };
    // Engine 0 is the fastest, not the slowest. The others reach 55, 70 and 89 percent of its 150.
    for (const Case& c : {Case{1, 82.5f}, Case{2, 105.0f}, Case{3, 133.5f}, Case{0, 150.0f}}) {
        ShipRecord ship = ShipRecord::NewShip(3);
        ship.EngineVariant = c.engine;
        AsteroidFieldScene* scene = FlyShip(*app, ship);
        ASSERT_NE(scene, nullptr);
        EXPECT_FLOAT_EQ(scene->TopSpeed, c.topSpeed) << "engine " << int(c.engine);
    }
}

TEST_F(AsteroidFieldSceneTest, EachLevelKeepsItsNumberOfObjects)
{
    const int32_t kept[3] = {100, 128, 175};
    for (int32_t level = 0; level <= 2; ++level) {
        AsteroidFieldScene* scene = Start(level);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->MaxObjects, kept[level]) << "level " << level;
    }
}

TEST_F(AsteroidFieldSceneTest, EachBlasterCoolsByItsLevelPlusOneAFrame)
{
    AsteroidFieldScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    for (uint8_t blaster = 0; blaster <= 3; ++blaster) {
        Quiet(*scene);
        scene->Ship.OwnedCount[ShipRecord::kBlaster] = blaster;
        // From 50 the four blasters must come to 49, 48, 47 and 46. The heat is set again for each
        // one, so the steps do not add up.
        scene->LaserHeat = 50;
        scene->FrameTick();
        EXPECT_EQ(scene->LaserHeat, 50 - (blaster + 1)) << "blaster " << int(blaster);
    }
}

// Below a quarter of the tank the hero warns of low fuel.
TEST_F(AsteroidFieldSceneTest, TheLowFuelWarningComesBelowAQuarterOfTheTank)
{
    AsteroidFieldScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    struct Case {
        float fuel;
        bool warned;
    };
    // The limit is 10000 / 4 = 2500. Exactly a quarter does not warn yet, and one unit less does.
    for (const Case& c : {Case{2600, false}, Case{2500, false}, Case{2499, true}, Case{2100, true}}) {
        Quiet(*scene);
        scene->Ship.OwnedCount[ShipRecord::kFuelTank] = 3;  // standing still burns nothing
        scene->FuelCapacity = 10000;
        scene->Fuel = c.fuel;
        // The flag stays set once the warning is given, so it is cleared before each case.
        scene->LowFuelWarned = false;
        scene->FrameTick();
        EXPECT_EQ(scene->LowFuelWarned, c.warned) << "fuel " << c.fuel;
    }
}

// A blaster at 80 or more after the frame's cooling lets go of its target.
TEST_F(AsteroidFieldSceneTest, AHotBlasterLetsGoOfItsTarget)
{
    AsteroidFieldScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    struct Case {
        int32_t heat;  // before the frame's cooling by 1
        bool targeted;
    };
    // Cooling comes before the check. Heat 80 drops to 79 and the asteroid is targeted; heat 81
    // drops to 80, which is the limit, and the target must be -1. This is the same limit at which
    // the blaster refuses to fire.
    for (const Case& c : {Case{80, true}, Case{81, false}}) {
        Quiet(*scene);
        scene->Ship.OwnedCount[ShipRecord::kBlaster] = 0;
        scene->Fuel = 5000;
        Put(*scene, kAsteroid, 0, 600, 11);
        scene->LaserHeat = c.heat;
        scene->FrameTick();
        EXPECT_EQ(scene->Target, c.targeted ? 0 : -1) << "heat " << c.heat;
    }
}

} // namespace
