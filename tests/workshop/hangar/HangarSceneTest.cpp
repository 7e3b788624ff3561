/*
 * Runs the hangar scene inside a live app and checks refuelling, the fuel gauge, the projector,
 * the overlays and the throttle with its flame. A test first saves a player with PreparePlayer,
 * then enters the scene, sends it messages, commands or mouse input, and steps frames where the
 * effect needs them. The overlays follow one rule: while one is open the cockpit is off, and
 * closing it turns the cockpit on again. Credit changes and spoken lines collect in credits and
 * lines, so a test clears them just before the step it measures.
 */
#include "workshop/hangar/HangarScene.h"

#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/FrameImage.h"
#include "shell/scenes/ControlScene.h"
#include "workshop/hangar/ThrottleLever.h"
#include "workshop/report/AsteroidReportScene.h"

#include "workshop/WorkshopTestSupport.h"
#include "workshop/support/WorkshopHarness.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

class HangarSceneTest : public WorkshopHarness {
protected:
    // With the outcome of a flight: the scene left before sets it back to none.
    HangarScene* EnterHangar(int32_t outcome = kFlightNone)
    {
        // This has to come before the outcome is set. The other way round, the old scene's exit
        // would wipe the new value and no report would open.
        app->SetScene(nullptr, nullptr, nullptr);
        SetFlightOutcome(outcome);
        Enter(kSceneHangar, true);
        Frame(2);
        // The result is null when another scene is current, so callers check it before use.
        return dynamic_cast<HangarScene*>(Current());
    }
    bool Said(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

TEST_F(HangarSceneTest, RefuellingAt37PercentCosts63AndWritesTheShip)
{
    // A fatal failure inside a helper only returns from that helper. The wrapper ends the test
    // here, before it goes on with a player that was not set up.
    ASSERT_NO_FATAL_FAILURE(PreparePlayer(CompleteShip(37), 100, {kSceneHangar, kSceneFlightReport}));
    HangarScene* hangar = EnterHangar();
    ASSERT_NE(hangar, nullptr);
    credits.clear();
    hangar->HandleEvent(EventMessage(HangarScene::kRefuelButton));
    Frame();
    // Each missing percent costs one credit: 100 - 37 is 63, which takes the credits from 100 to
    // 37.
    EXPECT_EQ(credits, (std::vector<CreditChange>{{0, 100, 37}}));
    EXPECT_EQ(hangar->Ship().FuelPercent, 100);
    // The scene's own ship and the saved one are read separately, since a refuelling that changed
    // only the first would be lost on leaving.
    EXPECT_EQ(SavedShip().FuelPercent, 100);
    // Now full: free, and only "MEHA042".
    hangar->StopVoice(-1);
    Frame();
    credits.clear();
    // Cleared only after the first press has had its voice stopped, so that the list holds nothing
    // but what the second press says.
    lines.clear();
    hangar->HandleEvent(EventMessage(HangarScene::kRefuelButton));
    Frame(2);
    EXPECT_TRUE(credits.empty());
    EXPECT_EQ(lines, std::vector<std::string>{"MEHA042.afc"});
}

TEST_F(HangarSceneTest, OnlyThePlayersCreditLabelShows)
{
    ASSERT_NO_FATAL_FAILURE(PreparePlayer(CompleteShip(37), 100, {kSceneHangar, kSceneFlightReport}));
    ASSERT_NE(EnterHangar(), nullptr);
    ExpectOnlyThePlayersCreditLabel(*app);
}

TEST_F(HangarSceneTest, RefuellingNeedsTheWholePrice)
{
    // One credit short of the price of 63. The tank is not filled in part for the 62 that are
    // there: fuel and credits both stay as they were.
    ASSERT_NO_FATAL_FAILURE(PreparePlayer(CompleteShip(37), 62, {kSceneHangar, kSceneFlightReport}));
    HangarScene* hangar = EnterHangar();
    ASSERT_NE(hangar, nullptr);
    credits.clear();
    hangar->HandleEvent(EventMessage(HangarScene::kRefuelButton));
    Frame();
    EXPECT_TRUE(credits.empty());
    EXPECT_EQ(hangar->Ship().FuelPercent, 37);
    EXPECT_EQ(SavedShip().FuelPercent, 37);
}

TEST_F(HangarSceneTest, TheGaugeShowsTheFuel)
{
    ASSERT_NO_FATAL_FAILURE(PreparePlayer(CompleteShip(37), 0, {kSceneHangar, kSceneFlightReport}));
    HangarScene* hangar = EnterHangar();
    ASSERT_NE(hangar, nullptr);
    const int32_t frames = hangar->FuelGauge()->GetContent()->GetFrameCount();
    // The gauge runs backwards: frame 0 is a full tank and the last frame an empty one. With 11
    // frames, 37 percent gives 10 - 3.7 = 6.3, and the cast drops the fraction to frame 6.
    EXPECT_EQ(hangar->FuelGauge()->GetFrame(), static_cast<int32_t>((frames - 1) - (frames - 1) * 37 * 0.01));
}

TEST_F(HangarSceneTest, WithoutACompleteShipThereIsNoProjectorNorShip)
{
    // Two purchases do not complete a ship, which is what keeps the ship and the projector away.
    ShipRecord ship = ShipRecord::NewShip(3);
    ship.RecordPurchase(0);
    ship.RecordPurchase(3);
    ASSERT_NO_FATAL_FAILURE(PreparePlayer(ship, 0, {kSceneHangar, kSceneFlightReport}));
    HangarScene* hangar = EnterHangar();
    ASSERT_NE(hangar, nullptr);
    EXPECT_FALSE(hangar->ShipShown());
    EXPECT_EQ(hangar->Projector(), nullptr);
    // A later visit with an incomplete ship opens the checklist without its done button.
    EXPECT_NE(hangar->ChecklistOverlay(), nullptr);
    // The press must go unhandled, and the level chooser must stay closed.
    EXPECT_FALSE(hangar->MouseDown(Point(480, 90), 1, 0, 1));
    EXPECT_EQ(hangar->LevelOverlay(), nullptr);
    EXPECT_EQ(MissingBesidesShipViews(), "");
}

TEST_F(HangarSceneTest, AnOverlayTurnsTheCockpitOffUntilItCloses)
{
    ASSERT_NO_FATAL_FAILURE(PreparePlayer(CompleteShip(80), 0, {kSceneHangar, kSceneFlightReport}));
    HangarScene* hangar = EnterHangar();
    ASSERT_NE(hangar, nullptr);
    ASSERT_NE(hangar->Projector(), nullptr);
    EXPECT_TRUE(hangar->ControlsEnabled());
    EXPECT_EQ(hangar->Projector()->HideCount(), 0);
    hangar->HandleEvent(EventMessage(HangarScene::kChecklistButton));
    Frame();
    ASSERT_NE(hangar->ChecklistOverlay(), nullptr);
    EXPECT_FALSE(hangar->ControlsEnabled());
    EXPECT_FALSE(hangar->Throttle()->IsActive());
    // A hide count of 0 means that the sprite shows, and any other value hides it.
    EXPECT_NE(hangar->Projector()->HideCount(), 0);
    // The checklist's done button closes it from inside its own handler.
    Command(hangar->ChecklistOverlay(), 13000);
    Frame();
    // The overlay closes while its own code is still running, so the hangar has to drop its
    // pointer without pulling the overlay from under that handler.
    EXPECT_EQ(hangar->ChecklistOverlay(), nullptr);
    EXPECT_TRUE(hangar->ControlsEnabled());
    EXPECT_TRUE(hangar->Throttle()->IsActive());
    // The count must be back at exactly 0. A hide without its matching show would leave the
    // projector invisible although the controls are on.
    EXPECT_EQ(hangar->Projector()->HideCount(), 0);
}

TEST_F(HangarSceneTest, TheProjectorOpensTheChooserOnlyWithFuel)
{
    for (int fuel : {50, 0}) {
        SCOPED_TRACE(fuel);
        ASSERT_NO_FATAL_FAILURE(PreparePlayer(CompleteShip(fuel), 0, {kSceneHangar, kSceneFlightReport}));
        HangarScene* hangar = EnterHangar();
        ASSERT_NE(hangar, nullptr);
        const Rect r = hangar->Projector()->GetBounds();
        // The centre is worked out from the sprite's own bounds, so the click follows the
        // projector if its place changes. The sums are int, hence the casts back to int16_t.
        Click(Point(static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2)));
        Frame();
        EXPECT_EQ(hangar->LevelOverlay() != nullptr, fuel > 0);
        if (hangar->LevelOverlay()) {
            EXPECT_FALSE(hangar->ControlsEnabled());
            Command(hangar->LevelOverlay(), 15003);  // cancel
            // No frame runs after the command, so cancelling has to close the chooser and give the
            // controls back at once.
            EXPECT_EQ(hangar->LevelOverlay(), nullptr);
            EXPECT_TRUE(hangar->ControlsEnabled());
        }
    }
}

TEST_F(HangarSceneTest, AFlightOutcomeOpensTheReport)
{
    struct Case {
        int32_t outcome;
        bool report;
    };
    // The value 1 stands for an outcome that is not none and yet opens no report, so the hangar
    // cannot simply test for anything other than none.
    const Case cases[] = {{kFlightNone, false}, {kFlightFlying, true}, {kFlightOutOfFuel, true},
                          {kFlightShieldsGone, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        ASSERT_NO_FATAL_FAILURE(PreparePlayer(CompleteShip(50), 0, {kSceneHangar, kSceneFlightReport}));
        HangarScene* hangar = EnterHangar(c.outcome);
        ASSERT_NE(hangar, nullptr);
        EXPECT_EQ(hangar->ReportOverlay() != nullptr, c.report);
        EXPECT_EQ(hangar->ControlsEnabled(), !c.report);
    }
    // Leaving the hangar is what clears the outcome, so the next visit does not show the same
    // report again.
    app->SetScene(nullptr, nullptr, nullptr);
    EXPECT_EQ(FlightOutcome(), kFlightNone);
}

TEST_F(HangarSceneTest, TheReportPaysAfterTheHangarClosesIt)
{
    struct Case {
        int level;
        int collected;
        int paid;
    };
    // The pay per object grows with the level: 7 at level 2 bring 21, or 3 each, and 12 at level 1
    // bring 24, or 2 each.
    const Case cases[] = {{2, 7, 21}, {0, 0, 0}, {1, 12, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paid);
        ASSERT_NO_FATAL_FAILURE(PreparePlayer(CompleteShip(50), 10, {kSceneHangar, kSceneFlightReport}));
        SetFlightLevel(c.level);
        SetFlightCollected(c.collected);
        HangarScene* hangar = EnterHangar(kFlightOutOfFuel);
        ASSERT_NE(hangar, nullptr);
        ASSERT_NE(hangar->ReportOverlay(), nullptr);
        EXPECT_EQ(AsteroidReportScene::CreditsEarned(), c.paid);
        // The amount is already known while the report is open, but the credits must change only
        // after it closes. Clearing here leaves just that change in the list.
        credits.clear();
        Command(hangar->ReportOverlay(), AsteroidReportScene::kCloseId);
        Frame();
        EXPECT_EQ(hangar->ReportOverlay(), nullptr);
        EXPECT_TRUE(hangar->ControlsEnabled());
        // An empty catch must record no change at all, not one from 10 to 10.
        if (c.paid == 0)
            EXPECT_TRUE(credits.empty());
        else
            EXPECT_EQ(credits, (std::vector<CreditChange>{{0, 10, 10 + c.paid}}));
    }
}

TEST_F(HangarSceneTest, TheReportSaysTheLineByTheCatch)
{
    struct Case {
        int collected;
        std::vector<std::string> lines;
    };
    // The counts sit on the edges between the lines: 0 and 1, 9 and 10. Only an empty catch has
    // several lines to choose from by the roll.
    const Case cases[] = {{0, {"MEHA092", "MEHA093", "MEHA095"}}, {1, {"MEHA094"}}, {9, {"MEHA094"}}, {10, {"MEHA090"}}};
    for (const Case& c : cases)
        for (int roll = 0; roll < 3; ++roll) {
            const std::string line = AsteroidReportScene::LineForCatch(c.collected, roll);
            EXPECT_NE(std::find(c.lines.begin(), c.lines.end(), line), c.lines.end()) << c.collected << " " << roll;
        }
    // The loop would also pass if every roll gave the same line, so two rolls are compared to show
    // that the roll counts.
    EXPECT_STRNE(AsteroidReportScene::LineForCatch(0, 0), AsteroidReportScene::LineForCatch(0, 2));
}

} // namespace

namespace {

// The shop left for the hangar from inside a click, as the back button and the hub do:
// the shop goes only when the click's handling ends, after the hangar is made.
TEST_F(HangarSceneTest, TheHangarFollowsTheShopLeftInsideAClick)
{
    // One purchase leaves the ship incomplete, which is why the hangar opens its checklist at the
    // end of the test.
    ShipRecord ship = ShipRecord::NewShip(3);
    ship.RecordPurchase(6);
    ASSERT_NO_FATAL_FAILURE(PreparePlayer(ship, 0, {kSceneShop, kSceneHangar}));
    Enter(kSceneShop, true);
    Frame(60);
    // The checklist opened over the shop and closed by its done button.
    ASSERT_NE(Current(), nullptr);
    Current()->HandleEvent(EventMessage(10010));
    Frame(3);
    Click(Point(550, 416));
    Frame(3);
    {
        DispatchScope click;
        app->SetScene(nullptr, nullptr, nullptr);
        DeferredPtr<PimScene> hangar = MakeScene(kSceneHangar, 0, false, false);
        // release() hands the scene over to the app, so the pointer no longer owns it when the
        // block ends.
        app->SetScene(hangar.release(), nullptr, nullptr);
    }
    Frame(30);
    auto* hangar = dynamic_cast<HangarScene*>(Current());
    ASSERT_NE(hangar, nullptr);
    // The checklist belongs to the hangar and must still be there after the shop has gone for
    // good.
    EXPECT_NE(hangar->ChecklistOverlay(), nullptr);
}

} // namespace

namespace {

// The drawn pixels of a sprite's current frame.
std::vector<Point> DrawnPixels(AnimSprite& sprite)
{
    std::vector<Point> out;
    const Rect b = sprite.GetBounds();
    // The right and bottom edges are exclusive. HitTest decides for each pixel, so the empty parts
    // of the bounds are left out.
    for (int16_t y = b.top; y < b.bottom; ++y)
        for (int16_t x = b.left; x < b.right; ++x)
            if (sprite.HitTest(Point(x, y)))
                out.emplace_back(x, y);
    return out;
}

TEST_F(HangarSceneTest, AtFullThrottleTheFlameLeavesTheEngine)
{
    // The flame floated about 100 pixels from the ship turned to the front: it touches
    // the ship at its engine.
    ASSERT_NO_FATAL_FAILURE(PreparePlayer(CompleteShip(80), 0, {kSceneHangar, kSceneFlightReport}));
    HangarScene* hangar = EnterHangar();
    ASSERT_NE(hangar, nullptr);
    ASSERT_NE(hangar->EngineFlame(), nullptr);
    // The shopkeeper may open the checklist on entry: it goes, and the cockpit is on.
    if (hangar->ChecklistOverlay())
        hangar->CloseChecklist();
    Frame(2);
    ASSERT_TRUE(hangar->ControlsEnabled());
    // The handle pressed and pushed all the way up, and held there.
    const Rect lever = hangar->Throttle()->GetBounds();
    // A negative y means that no handle has been found yet, and finding one ends both loops. The
    // search goes up from the bottom row and takes the leftmost hit, moved 4 pixels inwards to get
    // away from the edge. The assertion after the loops checks that the moved point is still on
    // the handle.
    Point at(-1, -1);
    for (int16_t y = static_cast<int16_t>(lever.bottom - 1); y >= lever.top && at.y < 0; --y)
        for (int16_t x = lever.left; x < lever.right && at.y < 0; ++x)
            if (hangar->Throttle()->HandlerHitTest(Point(x, y)))
                at = Point(static_cast<int16_t>(x + 4), y);
    ASSERT_TRUE(hangar->Throttle()->HandlerHitTest(at)) << "no handle to take";
    app->MouseMove(at);
    app->MouseDown(at, 1, 0);
    // Moves 4 pixels a frame, as a hand would, and goes 40 pixels past the top of the lever so
    // that the handle surely reaches its stop.
    for (int16_t y = at.y; y >= lever.top - 40; y = static_cast<int16_t>(y - 4)) {
        app->MouseMove(Point(at.x, y));
        Frame();
    }
    // The button is still down during these frames, which give the engine time to follow the
    // lever.
    Frame(60);
    ASSERT_EQ(hangar->Throttle()->Frame(), hangar->Throttle()->FrameCount() - 1) << "the throttle is not up";
    ASSERT_GT(hangar->EngineLights()->GetFrame(), 0);
    AnimSprite* flame = hangar->EngineFlame();
    ASSERT_EQ(flame->HideCount(), 0) << "no flame shows";
    EXPECT_TRUE(std::filesystem::exists(Screenshot("HangarFullThrottle")));
    // Compares drawn pixels and not bounds, since two rectangles can touch while the pictures
    // inside them are far apart.
    const std::vector<Point> flamePixels = DrawnPixels(*flame);
    const std::vector<Point> shipPixels = DrawnPixels(*hangar->ShipSprite());
    ASSERT_FALSE(flamePixels.empty());
    ASSERT_FALSE(shipPixels.empty());
    // The distance is the larger of the two offsets, so 2 across and 1 down counts as 2, and a
    // diagonal neighbour as 1. An overlap gives 0.
    int nearest = 10000;
    for (const Point& f : flamePixels)
        for (const Point& s : shipPixels)
            nearest = std::min(nearest, std::max(std::abs(f.x - s.x), std::abs(f.y - s.y)));
    EXPECT_LE(nearest, 2) << "the flame is " << nearest << " pixels from the ship";
    // Ends the press begun above, only after the flame has been measured at full throttle.
    app->MouseUp(Point(at.x, lever.top), 1);
}

} // namespace
