#pragma once

#include "shell/app/Preferences.h"
#include "shell/scenes/FlightResults.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/ShipRecord.h"
#include "shell/scenes/UserRecord.h"
#include "shell/controls/StdButton.h"
#include "workshop/WorkshopScenes.h"
#include "workshop/shop/ShopScene.h"

#include "support/SceneHarness.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>

// The scene harness with the workshop's scenes registered and a player whose ship,
// credits and visited scenes a test chooses before it enters a scene.
class WorkshopHarness : public SceneHarness {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SceneHarness::SetUp());
        RegisterWorkshopScenes();
        SetFlightOutcome(kFlightNone);
        SetFlightCollected(0);
        SetFlightDestroyed(0);
    }
    void TearDown() override
    {
        SetFlightOutcome(kFlightNone);
        SceneHarness::TearDown();
    }

    // The player "Harness" with that ship, credit counter 0 and the scenes visited.
    void PreparePlayer(const ShipRecord& ship, int32_t credits, std::initializer_list<int32_t> visited = {})
    {
        app->OpenPlayer("Harness");
        PlayerFile* file = app->GetPlayerFile();
        ASSERT_NE(file, nullptr);
        UserRecord user;
        user.Read(*file);
        user.counters[0] = credits;
        std::fill(std::begin(user.visited), std::end(user.visited), 0);
        for (int32_t scene : visited)
            user.visited[scene / 1000] = 1;
        ASSERT_EQ(user.Write(*file), kNoError);
        ASSERT_EQ(ship.Write(*file), kNoError);
        ASSERT_EQ(file->Flush(), kNoError);
    }

    // A ship of the first engine, hull and wing with fuel in percent.
    static ShipRecord CompleteShip(int32_t fuel)
    {
        ShipRecord ship = ShipRecord::NewShip(3);
        for (int part : {0, 3, 6})
            ship.RecordPurchase(part);
        ship.FuelPercent = fuel;
        return ship;
    }

    // The missing-resource log less the ship's views and their colour table, which are
    // the blueprint's art.
    std::string MissingBesidesShipViews() const
    {
        std::string kept;
        std::istringstream in(MissingResources());
        for (std::string line; std::getline(in, line);) {
            std::string folded = line;
            std::transform(folded.begin(), folded.end(), folded.begin(), [](unsigned char c) { return std::tolower(c); });
            if (folded.find("\tha_ship_") == std::string::npos)
                kept += line + "\n";
        }
        return kept;
    }

    ShipRecord SavedShip()
    {
        ShipRecord ship;
        ship.ReadOver(app->GetPlayerFile());
        return ship;
    }

    void SetFlightLevel(int level)
    {
        app->GetPreferences()->levels[5] = static_cast<uint8_t>(level);
    }

    // Lets the voice go and steps a frame, so that the next line shows in the recorder
    // even when its sound takes the old one's place in memory.
    void Hush(PimScene* scene)
    {
        scene->StopVoice(-1);
        Frame();
        lines.clear();
    }

    // A control command as the control of that id sends it.
    void Command(PimScene* scene, int32_t id)
    {
        ASSERT_NE(scene, nullptr);
        scene->HandleEvent(EventMessage(kMsgControlCommand, id));
        Frame();
    }

    static Point Middle(const Rect& r)
    {
        return Point(static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2));
    }
    // Pays the part at that place of the shop with coins from the wallet and presses buy.
    void Buy(ShopScene* shop, int index)
    {
        while (shop->ConveyorPosition() != index)
            Command(shop, ShopScene::kNextId);
        int32_t price = shop->ShownPart()->price;
        for (int value = 2; value >= 0; --value) {
            const int32_t coin = value == 2 ? 100 : value == 1 ? 10 : 1;
            for (; price >= coin; price -= coin) {
                Drag(Middle(shop->StackRect(value)), Point(450, 335), 2);
                Frame();
            }
        }
        Click(Middle(shop->BuyButton()->GetBounds()));
        Frame(2);
        // The display closes, the crate comes along the conveyor, the display opens again.
        ASSERT_FALSE(shop->BuyButton()->IsActive());
        ASSERT_TRUE(WaitUntil([shop] { return shop->ShowsPartPicture(); }, 400));
    }
};
