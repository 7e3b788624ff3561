// The blueprint designer through the scene harness: its views, painting by the palette
// index under the pointer, the default colours, the drawers and installing the ship.
#include "engine/core/EventMessage.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/FrameImage.h"
#include "shell/app/CursorManager.h"
#include "shell/app/Preferences.h"
#include "shell/controls/StdButton.h"
#include "shell/dialogs/Dialog.h"
#include "shell/scenes/PlayerFile.h"
#include "workshop/HoldButton.h"
#include "workshop/WorkshopScenes.h"
#include "workshop/blueprint/BlueprintScene.h"
#include "workshop/blueprint/PartLabel.h"
#include "workshop/blueprint/PartStrip.h"

#include "support/SceneHarness.h"
#include "workshop/WorkshopTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

class BlueprintSceneTest : public SceneHarness {
protected:
    // A ship with every part bought, variants engine 1, nose 2, wing 3 mounted.
    static ShipRecord FullShip()
    {
        ShipRecord ship = ShipRecord::NewShip(6);
        std::fill(ship.OwnedCount, ship.OwnedCount + 9, 1);
        ship.OwnedCount[ShipRecord::kShields] = 2;
        ship.EngineVariant = 1;
        ship.HullVariant = 2;
        ship.WingVariant = 3;
        return ship;
    }
    BlueprintScene* Start(const std::optional<ShipRecord>& ship = FullShip(), bool printing = true)
    {
        RegisterWorkshopScenes();
        app->GetPreferences()->printOption = printing;
        PrepareShip(*app, ship.value_or(ShipRecord::Defaults()), true);
        scene = dynamic_cast<BlueprintScene*>(Enter(kSceneBlueprint, true));
        EXPECT_NE(scene, nullptr);
        Frame();
        return scene;
    }
    // A point of the ship picture whose palette index lies in the region; none when no
    // pixel of the current frame does.
    std::optional<Point> PointInRegion(int32_t region)
    {
        const Rect bounds = scene->ShipSprite()->GetBounds();
        for (int16_t y = bounds.top; y < bounds.bottom; ++y)
            for (int16_t x = bounds.left; x < bounds.right; ++x)
                if (scene->RegionOf(scene->ShipIndexAt(Point(x, y))) == region)
                    return Point(x, y);
        return std::nullopt;
    }
    void Command(int32_t id) { scene->HandleEvent(EventMessage(kMsgControlCommand, id)); }

    BlueprintScene* scene = nullptr;
};

struct ViewCase {
    int32_t view;
    bool paintable;
    size_t labels;
    bool labelLines;
};

class BlueprintViewTest : public BlueprintSceneTest, public testing::WithParamInterface<ViewCase> {};

TEST_P(BlueprintViewTest, SetViewBuildsThatView)
{
    const ViewCase& c = GetParam();
    ASSERT_NE(Start(), nullptr);
    scene->SetView(c.view);
    EXPECT_EQ(scene->CurrentView(), c.view);
    EXPECT_EQ(scene->VariantCode(), "123");
    ASSERT_NE(scene->ShipSprite(), nullptr);
    EXPECT_GT(scene->ShipSprite()->GetContent()->GetFrameCount(), 0);
    EXPECT_EQ(scene->Labels().size(), c.labels);
    EXPECT_EQ(scene->LabelLines() != nullptr, c.labelLines);
    for (int32_t id = BlueprintScene::kFirstColour; id <= BlueprintScene::kLastColour; ++id)
        EXPECT_EQ(scene->Button(id)->IsActive(), c.paintable) << id;
    EXPECT_EQ(scene->Button(BlueprintScene::kDefaultColours)->IsActive(), c.paintable);
    EXPECT_TRUE(MissingResources().empty()) << MissingResources();
}

INSTANTIATE_TEST_SUITE_P(Views, BlueprintViewTest,
                         testing::Values(ViewCase{BlueprintScene::kRendered, true, 0, false},
                                         ViewCase{BlueprintScene::kWireframe, false, 0, false},
                                         ViewCase{BlueprintScene::kSchematic, false, 3, true}),
                         [](const testing::TestParamInfo<ViewCase>& info) { return std::to_string(info.param.view); });

// The turning position is kept between the rendered view and the wireframe; the plan
// always starts at its first perspective.
TEST_F(BlueprintSceneTest, TheFrameIsKeptBetweenRenderedAndWireframe)
{
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(scene->ShipSprite()->GetFrame(), BlueprintScene::kStartFrame);
    scene->ShipSprite()->SetFrame(5);
    scene->SetView(BlueprintScene::kWireframe);
    EXPECT_EQ(scene->ShipSprite()->GetFrame(), 5);
    scene->ShipSprite()->SetFrame(7);
    scene->SetView(BlueprintScene::kSchematic);
    EXPECT_EQ(scene->ShipSprite()->GetFrame(), 0);
    scene->ShipSprite()->SetFrame(1);
    scene->SetView(BlueprintScene::kRendered);
    EXPECT_EQ(scene->ShipSprite()->GetFrame(), 7);
}

// A click paints the first region holding the index under the pointer with the selected
// colour, and no other.
TEST_F(BlueprintSceneTest, APaintClickPaintsTheRegionUnderThePointer)
{
    ASSERT_NE(Start(), nullptr);
    for (int32_t region = 0; region < ShipRecord::kRegions; ++region) {
        SCOPED_TRACE(region);
        const std::optional<Point> point = PointInRegion(region);
        ASSERT_TRUE(point) << "the ship shows no pixel of the region";
        const ShipRecord before = scene->Ship();
        const int32_t colour = 2 + region;
        Command(BlueprintScene::kFirstColour + colour);
        EXPECT_EQ(scene->SelectedColour(), colour);
        Click(*point);
        for (int32_t i = 0; i < ShipRecord::kRegions; ++i)
            EXPECT_EQ(scene->Ship().RegionColour[i], i == region ? colour : before.RegionColour[i]) << i;
    }
    // Off the ship nothing changes.
    const ShipRecord before = scene->Ship();
    EXPECT_FALSE(scene->PaintAt(Point(630, 5)));
    EXPECT_TRUE(std::equal(before.RegionColour, before.RegionColour + 6, scene->Ship().RegionColour));
}

// Over a paintable pixel of the rendered ship the cursor is the paint brush; elsewhere,
// and in the other views, the pointer.
TEST_F(BlueprintSceneTest, ThePaintCursorShowsOverPaintablePixels)
{
    ASSERT_NE(Start(), nullptr);
    const std::optional<Point> point = PointInRegion(0);
    ASSERT_TRUE(point);
    // The pointer moves as the child moves the mouse.
    app->MouseMove(*point);
    EXPECT_EQ(app->GetCursorManager()->DefaultId(), CursorManager::kPaint) << "the paint cursor never showed";
    app->MouseMove(Point(630, 5));
    EXPECT_EQ(app->GetCursorManager()->DefaultId(), CursorManager::kPoint);
    scene->SetView(BlueprintScene::kWireframe);
    scene->MouseMovedAnywhere(*point);
    EXPECT_EQ(scene->CursorShown(), CursorManager::kPoint);
}

// Holding a turn button turns the ship (right forwards, left backwards) until it is let
// go; in the plan a release steps the perspective, round from the last to the first.
TEST_F(BlueprintSceneTest, TheTurnButtonsTurnTheShip)
{
    ASSERT_NE(Start(), nullptr);
    const struct {
        int32_t button;
        int32_t mode;
    } cases[] = {{BlueprintScene::kTurnRight, AnimSprite::kLoop}, {BlueprintScene::kTurnLeft, AnimSprite::kLoopBackwards}};
    for (const auto& c : cases) {
        scene->HandleEvent(EventMessage(HoldButton::kMsgHoldPressed, c.button, 0));
        int32_t mode = 0;
        scene->ShipSprite()->GetPlay(&mode, nullptr, nullptr, nullptr);
        EXPECT_EQ(mode, c.mode) << c.button;
        const int32_t before = scene->ShipSprite()->GetFrame();
        Frame(3);
        EXPECT_NE(scene->ShipSprite()->GetFrame(), before) << c.button;
        scene->HandleEvent(EventMessage(HoldButton::kMsgHoldReleased, c.button, 1));
        EXPECT_FALSE(scene->ShipSprite()->IsPlaying()) << c.button;
    }
    scene->SetView(BlueprintScene::kSchematic);
    const int32_t count = scene->ShipSprite()->GetContent()->GetFrameCount();
    ASSERT_EQ(count, 2);
    scene->HandleEvent(EventMessage(HoldButton::kMsgHoldPressed, BlueprintScene::kTurnRight, 0));
    EXPECT_EQ(scene->ShipSprite()->GetFrame(), 0) << "a press alone does nothing in the plan";
    scene->HandleEvent(EventMessage(HoldButton::kMsgHoldReleased, BlueprintScene::kTurnRight, 1));
    EXPECT_EQ(scene->ShipSprite()->GetFrame(), 1);
    EXPECT_EQ(scene->LabelLines()->GetFrame(), 1);
    scene->HandleEvent(EventMessage(HoldButton::kMsgHoldReleased, BlueprintScene::kTurnRight, 1));
    EXPECT_EQ(scene->ShipSprite()->GetFrame(), 0);
    scene->HandleEvent(EventMessage(HoldButton::kMsgHoldReleased, BlueprintScene::kTurnLeft, 1));
    EXPECT_EQ(scene->ShipSprite()->GetFrame(), 1);
    EXPECT_EQ(scene->Labels().size(), 3u);
}

TEST_F(BlueprintSceneTest, RegionsAreTakenInOrderAndEmptyOnesNever)
{
    ASSERT_NE(Start(), nullptr);
    const struct {
        uint8_t index;
        int32_t region;
    } cases[] = {{0, -1}, {31, -1}, {32, 0}, {63, 0}, {64, 1}, {127, 2}, {128, 3}, {191, 4}, {192, 5}, {223, 5},
                 {224, -1}, {255, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(scene->RegionOf(c.index), c.region) << int(c.index);
}

// The bare frame has a colour table of its own: its regions are empty and paint clicks
// on it change nothing.
TEST_F(BlueprintSceneTest, AShipWithItsOwnTableIgnoresPaintClicks)
{
    ShipRecord bare = ShipRecord::NewShip(4);
    ASSERT_NE(Start(bare), nullptr);
    EXPECT_EQ(scene->VariantCode(), "000");
    for (const PaintRegion& region : scene->Regions())
        EXPECT_TRUE(region.IsEmpty());
    const Rect bounds = scene->ShipSprite()->GetBounds();
    int32_t painted = 0;
    for (int16_t y = bounds.top; y < bounds.bottom; y = static_cast<int16_t>(y + 4))
        for (int16_t x = bounds.left; x < bounds.right; x = static_cast<int16_t>(x + 4))
            painted += scene->PaintAt(Point(x, y)) ? 1 : 0;
    EXPECT_EQ(painted, 0);
    const uint8_t expected[6] = {1, 4, 1, 1, 1, 4};
    EXPECT_TRUE(std::equal(expected, expected + 6, scene->Ship().RegionColour));
}

TEST_F(BlueprintSceneTest, TheDefaultColoursPutTheAccentIntoRegionsOneAndFive)
{
    ASSERT_NE(Start(), nullptr);
    ShipRecord& ship = scene->MutableShip();
    const uint8_t painted[6] = {3, 4, 5, 6, 7, 8};
    std::copy(painted, painted + 6, ship.RegionColour);
    Command(BlueprintScene::kDefaultColours);
    const uint8_t expected[6] = {1, 6, 1, 1, 1, 6};
    EXPECT_TRUE(std::equal(expected, expected + 6, scene->Ship().RegionColour));
}

// A drawer slides 40 pixels a frame from -292 to 0, shows its items only when open (each
// enabled only when owned), and slides back the same way.
TEST_F(BlueprintSceneTest, ADrawerSlidesInStepsOfForty)
{
    ShipRecord ship = FullShip();
    ship.OwnedCount[1] = 0;
    ASSERT_NE(Start(ship), nullptr);
    PartStrip* strip = scene->Strip(0);
    EXPECT_EQ(strip->GetState(), PartStrip::kClosed);
    EXPECT_EQ(strip->Offset(), -292);
    strip->Open();
    std::vector<int32_t> offsets;
    while (strip->GetState() == PartStrip::kOpening && offsets.size() < 20) {
        Frame();
        offsets.push_back(strip->Offset());
    }
    EXPECT_EQ(offsets, (std::vector<int32_t>{-252, -212, -172, -132, -92, -52, -12, 0}));
    EXPECT_EQ(strip->GetState(), PartStrip::kOpen);
    EXPECT_TRUE(strip->ItemsShown());
    EXPECT_TRUE(strip->PrintShown());
    EXPECT_TRUE(strip->ItemButton(0)->IsActive());
    EXPECT_FALSE(strip->ItemButton(1)->IsActive());
    EXPECT_TRUE(strip->ItemButton(2)->IsActive());
    strip->Close();
    offsets.clear();
    while (strip->GetState() == PartStrip::kClosing && offsets.size() < 20) {
        Frame();
        offsets.push_back(strip->Offset());
    }
    EXPECT_EQ(offsets, (std::vector<int32_t>{-40, -80, -120, -160, -200, -240, -280, -292, -292}));
    EXPECT_EQ(strip->GetState(), PartStrip::kClosed);
    EXPECT_FALSE(strip->ItemsShown());
}

// A pointer resting on a drawer's tab opens that drawer; resting outside it closes it.
TEST_F(BlueprintSceneTest, ThePointerRestingOnATabOpensItsDrawer)
{
    ASSERT_NE(Start(), nullptr);
    app->MouseMove(Point(620, 200));
    Frame(12);
    EXPECT_EQ(scene->Strip(0)->GetState(), PartStrip::kClosed);
    EXPECT_EQ(scene->Strip(1)->GetState(), PartStrip::kOpen);
    EXPECT_EQ(scene->Strip(2)->GetState(), PartStrip::kClosed);
    app->MouseMove(Point(150, 150));
    Frame(12);
    EXPECT_EQ(scene->Strip(1)->GetState(), PartStrip::kClosed);
}

// Choosing a drawer's item mounts that variant and builds the view again.
TEST_F(BlueprintSceneTest, ADrawerItemMountsItsVariant)
{
    ASSERT_NE(Start(), nullptr);
    scene->HandleEvent(EventMessage(BlueprintScene::kNoseItems + 2));
    EXPECT_EQ(scene->Ship().HullVariant, 3);
    EXPECT_EQ(scene->Strip(1)->Selected(), 2);
    EXPECT_EQ(scene->VariantCode(), "133");
}

TEST_F(BlueprintSceneTest, WithPrintingOffEveryPrintButtonIsDisabled)
{
    ASSERT_NE(Start(FullShip(), false), nullptr);
    EXPECT_FALSE(scene->PrintingAllowed());
    EXPECT_FALSE(scene->Button(BlueprintScene::kPrintButton)->IsActive());
    auto openAll = [this]() {
        for (int32_t i = 0; i < 3; ++i)
            scene->Strip(i)->Open();
        Frame(10);
    };
    openAll();
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(scene->Strip(i)->GetState(), PartStrip::kOpen) << i;
        EXPECT_FALSE(scene->Strip(i)->PrintShown()) << i;
        EXPECT_FALSE(scene->Strip(i)->PrintButton()->IsActive()) << i;
        EXPECT_EQ(scene->Strip(i)->PrintFrame(), 0) << i;
    }
    // The options turn it on again.
    app->GetPreferences()->printOption = true;
    scene->RereadPrinting();
    EXPECT_TRUE(scene->Button(BlueprintScene::kPrintButton)->IsActive());
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(scene->Strip(i)->PrintShown()) << i;
        EXPECT_TRUE(scene->Strip(i)->PrintButton()->IsActive()) << i;
    }
}

// Installing writes the whole 'SHIP' record as the designer holds it, and the hangar
// follows; the record reads back the same.
TEST_F(BlueprintSceneTest, InstallWritesTheShipRecord)
{
    ASSERT_NE(Start(), nullptr);
    const std::optional<Point> point = PointInRegion(2);
    ASSERT_TRUE(point);
    Command(BlueprintScene::kFirstColour + 7);
    Click(*point);
    scene->HandleEvent(EventMessage(BlueprintScene::kWingItems + 0));
    Command(BlueprintScene::kInstallButton);
    Frame();
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->SceneId(), kSceneHangar);
    uint8_t bytes[ShipRecord::kSize] = {};
    ASSERT_EQ(app->GetPlayerFile()->ReadRecord(ShipRecord::kId, bytes, ShipRecord::kSize), kNoError);
    const uint8_t golden[ShipRecord::kSize] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 1, 2, 1,
                                               6, 1, 6, 7, 1, 1, 6, 0, 100, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + ShipRecord::kSize),
              std::vector<uint8_t>(golden, golden + ShipRecord::kSize));
    ShipRecord back = ShipRecord::Defaults();
    back.ReadOver(app->GetPlayerFile());
    EXPECT_EQ(back.WingVariant, 1);
    EXPECT_EQ(back.RegionColour[2], 7);
}

// Without a player file the designer works on a new ship's defaults and installing
// writes nothing, on to the hangar all the same.
TEST_F(BlueprintSceneTest, WithoutAPlayerFileInstallingWritesNothing)
{
    RegisterWorkshopScenes();
    scene = dynamic_cast<BlueprintScene*>(Enter(kSceneBlueprint, false));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(app->GetPlayerFile(), nullptr);
    EXPECT_EQ(scene->VariantCode(), "000");
    EXPECT_EQ(scene->Ship().FuelPercent, 100);
    Command(BlueprintScene::kInstallButton);
    Frame();
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->SceneId(), kSceneHangar);
    EXPECT_EQ(MissingResources(), "");
}

// Leaving by Back keeps the record as it was.
TEST_F(BlueprintSceneTest, LeavingWithoutInstallingWritesNothing)
{
    ASSERT_NE(Start(), nullptr);
    Command(BlueprintScene::kFirstColour + 8);
    ASSERT_TRUE(scene->PaintAt(*PointInRegion(0)));
    app->SetScene(nullptr, nullptr, nullptr);
    ShipRecord back = ShipRecord::Defaults();
    back.ReadOver(app->GetPlayerFile());
    EXPECT_EQ(back.RegionColour[0], 1);
}

// In help mode every part of the designer has its own explanation, and the pack holds
// them all.
TEST_F(BlueprintSceneTest, HelpExplainsEachPart)
{
    ASSERT_NE(Start(), nullptr);
    app->SetHelpMode(true);
    const Point parts[] = {{620, 100}, {620, 200}, {620, 300}, {240, 452}, {30, 90}, {30, 190}, {30, 290},
                           {320, 406}, {388, 406}, {252, 406}, {540, 406}, {466, 406}, {380, 454}, {300, 366}};
    for (const Point& p : parts)
        EXPECT_TRUE(scene->HoverHelp(p)) << p.x << "," << p.y;
    EXPECT_FALSE(scene->HoverHelp(Point(200, 30)));
    app->SetHelpMode(false);
    EXPECT_EQ(MissingResources(), "");
}

// A first visit: Mebbo greets the player with input blocked, then asks about the
// tutorial; yes runs the tutorial to its end and gives the player the designer back, no
// has him say the player is on their own.
class BlueprintFirstVisitTest : public BlueprintSceneTest, public testing::WithParamInterface<bool> {
protected:
    void TearDown() override
    {
        BlueprintScene::SetDialogRunner(nullptr);
        BlueprintSceneTest::TearDown();
    }
    void Finish()
    {
        const std::string name = FinishVoice(*app);
        if (!name.empty())
            said.push_back(name);
    }
    // The lines said to their end.
    bool Heard(const char* line) const { return std::find(said.begin(), said.end(), line) != said.end(); }
    std::vector<std::string> said;
};

TEST_P(BlueprintFirstVisitTest, MebboGreetsAndAsksAboutTheTutorial)
{
    const bool yes = GetParam();
    int asked = 0;
    BlueprintScene::SetDialogRunner([&](Dialog&) {
        ++asked;
        return static_cast<int32_t>(yes ? Dialog::kResultOk : Dialog::kResultCancel);
    });
    RegisterWorkshopScenes();
    PrepareShip(*app, FullShip(), false);
    const bool cursorBefore = app->IsCursorVisible();
    scene = dynamic_cast<BlueprintScene*>(Enter(kSceneBlueprint, true));
    ASSERT_NE(scene, nullptr);
    Frame();
    EXPECT_TRUE(scene->IsInputBlocked());
    const char* last = yes ? "MEBT068.afc" : "MEBT070.afc";
    for (int i = 0; i < 200 && !Heard(last); ++i) {
        if (i % 3 == 0)
            Finish();
        Frame();
    }
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Heard("MEBT002.afc"));
    EXPECT_TRUE(Heard(last)) << testing::PrintToString(said);
    EXPECT_EQ(Heard("MEBT010.afc"), yes);
    for (int i = 0; i < 10; ++i) {
        Finish();
        Frame();
    }
    EXPECT_FALSE(scene->TutorialRunning());
    EXPECT_FALSE(scene->IsInputBlocked());
    EXPECT_EQ(app->IsCursorVisible(), cursorBefore);
    EXPECT_EQ(MissingResources(), "");
}

INSTANTIATE_TEST_SUITE_P(Answers, BlueprintFirstVisitTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Yes" : "No"; });

} // namespace
