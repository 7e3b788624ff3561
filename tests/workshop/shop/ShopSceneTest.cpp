/*
 * Plays the shop scene as a user would, dragging coins, moving the conveyor and buying, and
 * compares the till, the coin sprites, the spoken lines and the saved ship. Most tests start with
 * EnterShop, which prepares the player and waits until the buy button is active. Spoken lines
 * collect in a shared recorder, so a test clears it before the step whose line it wants to hear.
 * The last tests cover what the shop shares with its neighbours: fonts, and the checklist laid
 * over it.
 */
#include "workshop/shop/ShopScene.h"

#include "engine/media/graphics/OvkSprite.h"
#include "shell/controls/StdButton.h"

#include "workshop/support/WorkshopHarness.h"

#include <algorithm>
#include <set>

namespace {

// The index serves both as a place on the conveyor and as a place in the ship's owned counts, so
// it depends on the order of the shipped list.
constexpr int kWings1 = 6;  // 100 credits in the shipped list
// Coin values are passed as indices, not amounts: 0, 1 and 2 stand for coins of 1, 10 and 100.
constexpr int kOne = 0;
constexpr int kTen = 1;
constexpr int kHundred = 2;

class ShopSceneTest : public WorkshopHarness {
protected:
    // Starts a fresh visit with the given wallet. With visited false the shop is not marked as
    // seen, so its first-visit lines play instead of a greeting. Returns null if the shop did not
    // become current.
    ShopScene* EnterShop(int32_t credits, bool visited = true, const ShipRecord& ship = ShipRecord::NewShip(3))
    {
        // The old scene goes before the player's records are rewritten, so it cannot act on the
        // new ones.
        app->SetScene(nullptr, nullptr, nullptr);
        if (visited)
            EXPECT_NO_FATAL_FAILURE(PreparePlayer(ship, credits, {kSceneShop}));
        else
            EXPECT_NO_FATAL_FAILURE(PreparePlayer(ship, credits));
        // Cleared before entering, not after, because the greeting may be spoken while this method
        // is still waiting for the button.
        lines.clear();
        ForgetWhatPlays();
        Enter(kSceneShop, true);
        auto* shop = dynamic_cast<ShopScene*>(Current());
        // The display has to be open before a test can buy. The wait steps the scene until then.
        if (shop)
            EXPECT_TRUE(WaitUntil([shop] { return shop->BuyButton()->IsActive(); }));
        Frame(2);
        return shop;
    }
    // Steps in one direction only and ends when the conveyor stands at the index, so an index it
    // cannot reach would loop without end.
    void ShowPart(ShopScene* shop, int index)
    {
        while (shop->ConveyorPosition() != index)
            Command(shop, ShopScene::kNextId);
    }
    static Point Middle(const Rect& r)
    {
        return Point(static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2));
    }
    // A coin of that value from the wallet, dropped at the point.
    void PutCoin(ShopScene* shop, int value, Point to = Point(330, 200))
    {
        // The default point has x = 330, to the right of the wallet's edge at 275, so the coin
        // lands on the counter. The extra frame lets the scene act on the drop.
        Drag(Middle(shop->StackRect(value)), to, 2);
        Frame();
    }
    // Looks through what was spoken since the recorder was last cleared. One match is enough,
    // since the scene picks one line from several.
    bool SaidOneOf(std::initializer_list<const char*> names) const
    {
        for (const std::string& line : lines)
            for (const char* name : names)
                if (line == std::string(name) + ".afc")
                    return true;
        return false;
    }
};

TEST_F(ShopSceneTest, TheListShipsThirteenPartsInOwnedCountOrderUnder3000)
{
    // An empty wallet shows that a part's availability does not depend on the credits.
    ShopScene* shop = EnterShop(0);
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->Parts().size(), 13u);
    for (size_t i = 0; i < shop->Parts().size(); ++i) {
        EXPECT_EQ(shop->Parts()[i].partIndex, static_cast<int32_t>(i));
        // Staying under 3000 keeps each price payable with at most 30 coins of a value, the
        // counter's limit.
        EXPECT_LT(shop->Parts()[i].price, 3000);
        EXPECT_TRUE(shop->Parts()[i].IsAvailable());
    }
    EXPECT_EQ(MissingResources(), "");
}

TEST_F(ShopSceneTest, TheGreetingFollowsTheWallet)
{
    ShipRecord soldOut = ShipRecord::NewShip(3);
    // Three of each must reach the stock limits of the shipped list, or something would remain for
    // sale and the last case would greet differently.
    for (int i = 0; i < ShipRecord::kCounts; ++i)
        soldOut.OwnedCount[i] = 3;
    struct Case {
        const char* name;
        int32_t credits;
        ShipRecord ship;
        std::initializer_list<const char*> lines;
    };
    // The wallets fall into three groups of lines. 50 is below the cheapest part, 500 and 5000 buy
    // something but not everything, and 99999 covers it all. A sold-out shop answers like an empty
    // wallet, however many credits there are.
    const Case cases[] = {
        {"below the cheapest", 50, ShipRecord::NewShip(3), {"MEME008", "MEME012", "MEME016"}},
        {"up to 500", 500, ShipRecord::NewShip(3), {"MEME018", "MEME020", "MEME022", "MEME002", "MEME004", "MEME006"}},
        {"below all that is left", 5000, ShipRecord::NewShip(3),
         {"MEME018", "MEME020", "MEME022", "MEME002", "MEME004", "MEME006"}},
        {"enough for everything", 99999, ShipRecord::NewShip(3), {"MEME026", "MEME028"}},
        {"sold out", 99999, soldOut, {"MEME008", "MEME012", "MEME016"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(EnterShop(c.credits, true, c.ship), nullptr);
        // The greeting's voice starts when the sound pool has it ready, a frame or more on.
        EXPECT_TRUE(WaitUntil([this, &c] { return SaidOneOf(c.lines); }, 60));
    }
    // On the first visit there is no greeting but the first lines.
    ASSERT_NE(EnterShop(50, false), nullptr);
    // The wallet is 50 as in the first case, so a greeting would have come from these three lines.
    EXPECT_FALSE(SaidOneOf({"MEME008", "MEME012", "MEME016"}));
    EXPECT_TRUE(SaidOneOf({"MEWT002"}));
}

TEST_F(ShopSceneTest, ACoinAtX275GoesBackAndAt276OntoTheCounter)
{
    struct Case {
        int16_t x;
        int32_t total;
    };
    // A single ten from a wallet of 100: at 275 it returns and leaves 100, at 276 it counts and
    // leaves 90.
    for (const Case& c : {Case{275, 0}, Case{276, 10}}) {
        SCOPED_TRACE(c.x);
        ShopScene* shop = EnterShop(100);
        ASSERT_NE(shop, nullptr);
        PutCoin(shop, kTen, Point(c.x, 200));
        EXPECT_EQ(shop->Till().Total(), c.total);
        EXPECT_EQ(shop->Till().Wallet(), 100 - c.total);
        // The sprites are counted apart from the till, so a coin that is booked but not drawn, or
        // the reverse, shows up.
        EXPECT_EQ(shop->CoinSpriteCount(kTen), c.total / 10);
        if (shop->CoinSpriteCount(kTen) == 1) {
            // Dropped beside the tray, it slides into it.
            Frame(12);
            EXPECT_TRUE(PointInRect(Middle(shop->CoinSprite(kTen, 0)->GetBounds()), shop->TrayRect()));
        }
    }
}

TEST_F(ShopSceneTest, AThirtyFirstCoinOfAValueIsRefused)
{
    ShopScene* shop = EnterShop(100);
    ASSERT_NE(shop, nullptr);
    for (int i = 0; i < 30; ++i)
        PutCoin(shop, kOne);
    EXPECT_EQ(shop->Till().Count(kOne), 30);
    // Silences the shop first, so that the line found below can only come from the refused coin.
    Hush(shop);
    PutCoin(shop, kOne);
    Frame(2);
    EXPECT_EQ(shop->Till().Count(kOne), 30);
    // Thirty ones have left 100 - 30 = 70. The refused coin stays in the wallet.
    EXPECT_EQ(shop->Till().Wallet(), 70);
    EXPECT_TRUE(SaidOneOf({"MEME132"}));
}

TEST_F(ShopSceneTest, PayingTooMuchTwiceHandsBackThenMebboCountsItOut)
{
    ShopScene* shop = EnterShop(500);
    ASSERT_NE(shop, nullptr);
    ShowPart(shop, kWings1);
    ASSERT_EQ(shop->ShownPart()->price, 100);
    // One group of lines for each attempt in turn, from the first mistake to the last.
    const std::initializer_list<const char*> rounds[] = {
        {"MEPY014", "MEPY016", "MEPY018"}, {"MEPY020", "MEPY022"}, {"MEPY024"}};
    // Each round pays 110 for a part of 100. The first two hand everything back, which lets the
    // next round start from 500 again.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        PutCoin(shop, kHundred);
        PutCoin(shop, kTen);
        ASSERT_EQ(shop->Till().Total(), 110);
        Hush(shop);
        shop->HandleEvent(EventMessage(ShopScene::kBuy));
        Frame(2);
        EXPECT_TRUE(SaidOneOf(rounds[round]));
        if (round < 2) {
            EXPECT_EQ(shop->Till().Total(), 0);
            EXPECT_EQ(shop->Till().Wallet(), 500);
        }
    }
    // After the third attempt the counter holds the exact price: the hundred stays and the ten is
    // gone.
    EXPECT_EQ(shop->Till().Total(), 100);
    EXPECT_EQ(shop->CoinSpriteCount(kHundred), 1);
    EXPECT_EQ(shop->CoinSpriteCount(kTen), 0);
}

TEST_F(ShopSceneTest, APurchaseIsPaidAndWrittenOnlyOutsideTheTutorialWithAPlayerFile)
{
    struct Case {
        const char* name;
        bool tutorial;
        bool playerFile;
        bool paid;
        bool written;
    };
    // Being paid and being written are separate outcomes. Without a player file the credits still
    // go down but there is no ship to save; in the tutorial neither happens.
    const Case cases[] = {
        {"a player", false, true, true, true},
        {"the tutorial", true, true, false, false},
        {"no player file", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopScene* shop = nullptr;
        if (c.playerFile) {
            shop = EnterShop(300);
        } else {
            // The scene is closed before the player, and the credits are set only after the shop
            // has been entered, as no file supplies them.
            app->SetScene(nullptr, nullptr, nullptr);
            app->ClosePlayer();
            Enter(kSceneShop, false);
            app->SetCredits(0, 300);
            shop = dynamic_cast<ShopScene*>(Current());
            ASSERT_NE(shop, nullptr);
            // Without a record of earlier visits the shop opens with its sequence. It has to
            // accept input before the sequence is cut short and coins can be dragged.
            ASSERT_TRUE(WaitUntil([shop] { return !shop->IsInputBlocked(); }));
            shop->InterruptSequence();
        }
        ASSERT_NE(shop, nullptr);
        if (c.tutorial) {
            // The running sequence is what makes this the tutorial. Input is released by hand,
            // because the coins below must be draggable while it runs.
            shop->StartSequence();
            shop->UnblockInput();
        }
        ShowPart(shop, kWings1);
        PutCoin(shop, kHundred);
        // Emptied after the coins are laid down, so the record holds only the change that the
        // purchase makes.
        credits.clear();
        shop->HandleEvent(EventMessage(ShopScene::kBuy));
        Frame(2);
        EXPECT_EQ(credits.size(), c.paid ? 1u : 0u);
        if (c.paid && !credits.empty())
            EXPECT_EQ(credits[0].to, credits[0].from - 100);
        // The shop's own list counts the purchase even without a player file. Only the tutorial
        // leaves it as it was.
        EXPECT_EQ(shop->Parts()[kWings1].ownedCount, c.tutorial ? 0 : 1);
        if (c.playerFile) {
            // Read back from the player file, not from the shop, to show what was really stored.
            // Buying this wing also sets the mounted variant to 1.
            const ShipRecord saved = SavedShip();
            EXPECT_EQ(saved.OwnedCount[kWings1], c.written ? 1 : 0);
            EXPECT_EQ(saved.WingVariant, c.written ? 1 : 0);
        }
        // The crate comes and the display opens again.
        EXPECT_TRUE(WaitUntil([shop] { return shop->BuyButton()->IsActive() || !shop->ShownPart()->IsAvailable(); }, 400));
    }
}

// The hub leaving for the shop goes after the shop is made and lets go of its font 13,
// which the shop's part titles need too.
TEST_F(ShopSceneTest, TheShopKeepsItsFontsWhenTheSceneBeforeLetsGoOfTheSame)
{
    // Stands for the earlier scene's hold on the font. The shop takes its own, so a single removal
    // must leave the font loaded.
    app->LoadFont(13);
    ASSERT_NE(EnterShop(100), nullptr);
    app->RemoveFont(13);
    EXPECT_NE(app->FindFont(13), nullptr);
}

TEST_F(ShopSceneTest, TheChecklistOverTheShopTurnsItsButtonsOff)
{
    ShopScene* shop = EnterShop(300);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->BuyButton()->IsActive());
    shop->HandleEvent(EventMessage(ShopScene::kOpenChecklist));
    Frame();
    ASSERT_NE(shop->ChecklistOverlay(), nullptr);
    EXPECT_FALSE(shop->BuyButton()->IsActive());
    // The coin stacks must be dead too, not just the buttons, or coins could be dragged under the
    // checklist.
    EXPECT_FALSE(shop->HitTest(Middle(shop->StackRect(kTen))));
    // 13000 is the command that closes the checklist. The buttons must come back with it.
    Command(shop->ChecklistOverlay(), 13000);
    Frame();
    EXPECT_EQ(shop->ChecklistOverlay(), nullptr);
    EXPECT_TRUE(shop->BuyButton()->IsActive());
}

} // namespace

#include "engine/media/graphics/StaticSprite.h"
#include "shell/scenes/HubMapScene.h"

namespace {

// Back to the map from the shop: the map is made before the shop goes, and the shop
// lets go of its own font 13, not the one the map's labels are drawn with.
TEST_F(ShopSceneTest, TheMapAfterTheShopKeepsTheFontOfItsLabels)
{
    ASSERT_NE(EnterShop(100), nullptr);
    {
        // Both scene changes run inside the scope, as they would in the middle of a click, so the
        // shop is still there while the map is made. The checks wait until the scope has ended and
        // the shop has gone.
        DispatchScope click;
        app->SetScene(nullptr, nullptr, nullptr);
        app->SetScene(new HubMapScene(0, false, false), nullptr, nullptr);
    }
    auto* hub = dynamic_cast<HubMapScene*>(Current());
    ASSERT_NE(hub, nullptr);
    Font* labels = app->FindFont(HubMapScene::kFont);
    ASSERT_NE(labels, nullptr);
    // The labels' caption draws with the font it was given; it must be the one left.
    for (int i = 0; i < kHubIconCount; ++i)
        hub->LabelSprite(i)->Show(false);
    // Drawing makes the captions use their font. Had the shop taken the wrong one away, they would
    // be left with a font that no longer exists.
    Frame(2);
    app->DrawFrameNow();
    EXPECT_EQ(app->FindFont(HubMapScene::kFont), labels);
}

} // namespace
