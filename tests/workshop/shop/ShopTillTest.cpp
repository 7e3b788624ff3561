/*
 * Tests the till's bookkeeping without any scene: coins leave the wallet, are dropped on either
 * side of a line, and a press of buy gives a verdict on the counter's total. A coin that has been
 * taken belongs to neither side until it is dropped. The till also remembers the last kind of
 * mistake and how often it was made, so the same payment can give a different verdict on the next
 * press.
 */
#include "workshop/shop/ShopTill.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Verdict = ShopTill::Verdict;

// Puts coins of each value from the wallet on the counter.
void Pay(ShopTill& till, int ones, int tens, int hundreds = 0)
{
    // The place in this array is the coin index the till expects: 0 for ones, 1 for tens, 2 for
    // hundreds.
    const int counts[3] = {ones, tens, hundreds};
    for (int v = 0; v < 3; ++v)
        for (int i = 0; i < counts[v]; ++i) {
            ASSERT_TRUE(till.TakeFromWallet(v));
            // 300 lies beyond the wallet's edge at 275, so the drop must report the counter.
            ASSERT_TRUE(till.Drop(v, 300));
        }
}

TEST(ShopTillTest, PayingFiftyForFortyFiveTwiceHandsBackThenCountsOut)
{
    ShopTill till;
    till.Open(200);
    const Verdict expected[] = {Verdict::kTooMuch, Verdict::kTooMuchMore, Verdict::kTooMuchFinal};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Five tens are 50, which is 5 too much. Handing them back restores 200, so each round
        // meets the same till and only its memory differs.
        Pay(till, 0, 5);
        EXPECT_EQ(till.Buy(45), expected[round]);
        if (round < 2) {
            till.HandBack();
            EXPECT_EQ(till.Wallet(), 200);
            EXPECT_EQ(till.Total(), 0);
        }
    }
    // The 50 of the third round still lies on the counter. It is replaced by four tens and five
    // ones, and the wallet is left with 200 - 45 = 155.
    till.CountOut(45);
    EXPECT_EQ(till.Count(2), 0);
    EXPECT_EQ(till.Count(1), 4);
    EXPECT_EQ(till.Count(0), 5);
    EXPECT_EQ(till.Wallet(), 155);
    EXPECT_EQ(till.Buy(45), Verdict::kPurchase);
}

TEST(ShopTillTest, TheEscalationRunsByTheKindOfMistake)
{
    struct Case {
        const char* name;
        // A zero leaves the counter as it is, and a negative number takes that many tens back. {6,
        // -3} therefore pays 60, then 30, against the price of 45.
        std::vector<int> paid;  // tens put on the counter before each press of buy
        bool moveBeforeLast;
        std::vector<Verdict> verdicts;
    };
    // Repeating one kind of mistake climbs a step. Changing the kind or moving the conveyor starts
    // again at the first step.
    const Case cases[] = {
        {"too little three times", {3, 0, 0}, false,
         {Verdict::kTooLittle, Verdict::kTooLittleMore, Verdict::kTooLittleFinal}},
        {"too little then too much starts at the first too-much step", {3, 3}, false,
         {Verdict::kTooLittle, Verdict::kTooMuch}},
        {"too much then too little", {6, -3}, false, {Verdict::kTooMuch, Verdict::kTooLittle}},
        {"moving the conveyor starts again", {6, 0}, true, {Verdict::kTooMuch, Verdict::kTooMuch}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopTill till;
        till.Open(1000);
        for (size_t i = 0; i < c.paid.size(); ++i) {
            if (c.paid[i] >= 0) {
                Pay(till, 0, c.paid[i]);
            } else {
                for (int k = 0; k < -c.paid[i]; ++k) {
                    ASSERT_TRUE(till.TakeFromCounter(1));
                    // Dropping at 100 is on the wallet's side, so the ten goes back to the wallet.
                    till.Drop(1, 100);
                }
            }
            if (c.moveBeforeLast && i + 1 == c.paid.size())
                till.ConveyorMove();
            EXPECT_EQ(till.Buy(45), c.verdicts[i]) << "press " << i;
        }
    }
}

// Buying is refused only with an empty counter or when counter and wallet together fall
// short: the last credit buys, and the shopkeeper never counts out a price nobody paid.
TEST(ShopTillTest, BuyingIsRefusedOnlyWithAnEmptyCounterOrTooLittleMoney)
{
    struct Case {
        const char* name;
        int32_t wallet;
        int ones, tens;
        Verdict verdict;
    };
    // Counter and wallet are added up. With 40 credits, 20 laid down and 20 kept cannot reach 45;
    // with 45, 20 and 25 can, so that is a mistake in paying and not a lack of money.
    const Case cases[] = {
        {"an empty counter with money to spare", 100, 0, 0, Verdict::kCannotPay},
        {"an empty counter with too little money", 40, 0, 0, Verdict::kCannotPay},
        {"counter and wallet short of the price", 40, 0, 2, Verdict::kCannotPay},
        {"all her money on the counter, one short", 44, 4, 4, Verdict::kCannotPay},
        {"all her money on the counter, the exact price", 45, 5, 4, Verdict::kPurchase},
        {"too little on the counter, the rest in the wallet", 45, 0, 2, Verdict::kTooLittle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopTill till;
        till.Open(c.wallet);
        Pay(till, c.ones, c.tens);
        EXPECT_EQ(till.Buy(45), c.verdict);
        if (c.verdict == Verdict::kCannotPay) {
            // Being unable to pay is no mistake in counting, so it must not start the escalation.
            EXPECT_EQ(till.EscalationStep(), ShopTill::kNoStep);
        }
    }
}

TEST(ShopTillTest, TheWalletSideEndsAtX275)
{
    struct Case {
        int16_t x;
        bool onCounter;
    };
    // 275 still belongs to the wallet and 276 is the counter's first column.
    for (const Case& c : {Case{0, false}, Case{275, false}, Case{276, true}, Case{639, true}}) {
        SCOPED_TRACE(c.x);
        ShopTill till;
        till.Open(10);
        ASSERT_TRUE(till.TakeFromWallet(1));
        // The ten has left the wallet as soon as it is taken, before anyone knows where it will
        // land.
        EXPECT_EQ(till.Wallet(), 0);
        EXPECT_EQ(till.Drop(1, c.x), c.onCounter);
        EXPECT_EQ(till.Total(), c.onCounter ? 10 : 0);
        EXPECT_EQ(till.Wallet(), c.onCounter ? 0 : 10);
    }
}

TEST(ShopTillTest, TheCounterTakesThirtyCoinsOfAValue)
{
    ShopTill till;
    till.Open(100);
    Pay(till, 30, 0);
    EXPECT_TRUE(till.CounterFull(0));
    // The limit stops the coin before it leaves the wallet, so 70 remains. It holds for each value
    // apart, which is why a ten can still be taken.
    EXPECT_FALSE(till.TakeFromWallet(0));
    EXPECT_EQ(till.Wallet(), 70);
    EXPECT_TRUE(till.TakeFromWallet(1));
}

TEST(ShopTillTest, ValuesAboveTheWalletAreUnavailable)
{
    ShopTill till;
    till.Open(105);
    EXPECT_TRUE(till.Available(2));
    // 105 - 10 = 95, so a hundred is out of reach while the ten is held. Dropped at 10 it goes
    // back, and 105 covers a hundred again.
    ASSERT_TRUE(till.TakeFromWallet(1));
    EXPECT_FALSE(till.Available(2));
    EXPECT_TRUE(till.Available(1));
    till.Drop(1, 10);
    EXPECT_TRUE(till.Available(2));
}

TEST(ShopTillTest, TheFirstDropAfterAMoveIsNoted)
{
    ShopTill till;
    till.Open(100);
    // A newly opened till counts as just moved. Asking also clears the note, so the second call
    // returns false until the conveyor moves again.
    EXPECT_TRUE(till.TakeConveyorMoved());
    EXPECT_FALSE(till.TakeConveyorMoved());
    till.ConveyorMove();
    EXPECT_TRUE(till.TakeConveyorMoved());
}

} // namespace
