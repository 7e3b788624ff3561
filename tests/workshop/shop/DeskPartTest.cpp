/*
 * Feeds small parts lists as text through the tokenizer and the list reader, then checks the parts
 * and the totals summed from them. A part's place in the list is its index into the ship's owned
 * counts, so the reader needs the ship as well as the text. What is left for sale follows from
 * price, stock limit and owned count together, and the summary adds up just that.
 */
#include "workshop/shop/DeskPart.h"

#include "engine/core/Tokenizer.h"
#include "shell/scenes/ShipRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::vector<DeskPart> Read(const std::string& text, const ShipRecord& ship = ShipRecord())
{
    Tokenizer tokenizer(text.c_str(), static_cast<uint32_t>(text.size()));
    return ReadPartsList(tokenizer, ship);
}

// Builds count entries that differ only in name, each with a stock limit of 1 and the small crate.
// The trailing comma after each entry is part of the list's form.
std::string PartsOf(int count, int price = 45)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "\"PART_" + std::to_string(i) + ".amc\", " + std::to_string(price) + ", 1, 'S',\n";
    return text;
}

TEST(DeskPartTest, ReadsTheFieldsOfEachPart)
{
    ShipRecord ship;
    ship.OwnedCount[1] = 2;
    // The first name is split into two quoted pieces, which the reader must join, and a line
    // comment stands before it. The second part takes owned count 1 and, with 2 of 3 owned, is
    // still available.
    const auto parts = Read("// engines\n\"FD_Engine\" \"_1.amc\", 120, 1, 'L',\n"
                            "\"FD_Engine_2.amc\", 250, 3, 'M',\n\"FD_Shield.amc\", 99, 3, 'S',",
                            ship);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_STREQ(parts[0].name.CStr(), "FD_Engine_1.amc");
    EXPECT_STREQ(parts[0].PaletteName().CStr(), "FD_Engine_1.act");
    EXPECT_EQ(parts[0].price, 120);
    EXPECT_EQ(parts[0].stockLimit, 1);
    EXPECT_EQ(parts[0].crateSize, DeskPart::kLarge);
    EXPECT_EQ(parts[1].partIndex, 1);
    EXPECT_EQ(parts[1].ownedCount, 2);
    EXPECT_EQ(parts[1].crateSize, DeskPart::kMedium);
    EXPECT_TRUE(parts[1].IsAvailable());
    EXPECT_EQ(parts[2].crateSize, DeskPart::kSmall);
}

// A 14th part would have an owned count in the ship's mounted-variant bytes, and a 21st
// was written past the list's room.
TEST(DeskPartTest, AListOfTwentyPartsIsReadAsTheThirteenTheShipCounts)
{
    for (int count : {13, 14, 20, 21}) {
        SCOPED_TRACE(count);
        const auto parts = Read(PartsOf(count));
        ASSERT_EQ(parts.size(), 13u);
        EXPECT_EQ(parts.back().partIndex, 12);
    }
}

// Counting out 3,100 needs 31 coins of 100, one more than the counter holds.
TEST(DeskPartTest, APriceTheCounterCannotCountOutIsNotForSale)
{
    struct Case {
        int price;
        bool forSale;
    };
    // 3099 is 30 hundreds, 9 tens and 9 ones, which keeps each value within 30 coins.
    for (const Case& c : {Case{3099, true}, Case{3100, false}, Case{99999, false}}) {
        SCOPED_TRACE(c.price);
        const auto parts = Read(PartsOf(2, c.price));
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(parts[1].IsAvailable(), c.forSale);
        // A part that is not for sale keeps its place. Dropping it would shift the later parts
        // onto the wrong owned counts.
        EXPECT_EQ(parts[1].partIndex, 1);
    }
}

TEST(DeskPartTest, SummaryCountsOnlyWhatIsLeftForSale)
{
    ShipRecord ship;
    ship.OwnedCount[0] = 1;
    ship.OwnedCount[2] = 1;
    // A is sold out at 1 of 1, B has 3 left at 30 and C has 1 left at 10, so the sum is 90 + 10 =
    // 100.
    const auto parts = Read("\"A.amc\", 100, 1, 'S', \"B.amc\", 30, 3, 'S', \"C.amc\", 10, 2, 'S',", ship);
    const PartsSummary summary = SummarizeParts(parts);
    EXPECT_EQ(summary.costOfAll, 3 * 30 + 1 * 10);
    EXPECT_EQ(summary.cheapest, 10);
    ship.OwnedCount[1] = 3;
    ship.OwnedCount[2] = 2;
    // Owned counts are taken over while the list is read, so the changed ship needs a new reading.
    const PartsSummary soldOut = SummarizeParts(Read("\"A.amc\", 100, 1, 'S', \"B.amc\", 30, 3, 'S', \"C.amc\", 10, 2, 'S',", ship));
    EXPECT_EQ(soldOut.costOfAll, 0);
    // With nothing left to buy, the cheapest price stays at this high value instead of falling to
    // 0, which any wallet could meet.
    EXPECT_EQ(soldOut.cheapest, 9999999);
}

// A damaged list's negative price or huge stock limit overflowed the summary's sum.
TEST(DeskPartTest, PricesAndStockLimitsOutOfRangeAreKeptFromTheSums)
{
    // Three times A's price is -2863311531, below what 32 bits hold. C's limit of -5 becomes 0, so
    // its price of 10 must not count as the cheapest.
    const auto parts = Read("\"A.amc\", -954437177, 3, 'S', \"B.amc\", 3000, 2000000000, 'S', \"C.amc\", 10, -5, 'S',");
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_FALSE(parts[0].IsAvailable());
    EXPECT_EQ(parts[1].stockLimit, kMaxStock);
    EXPECT_EQ(parts[2].stockLimit, 0);
    const PartsSummary summary = SummarizeParts(parts);
    EXPECT_EQ(summary.costOfAll, kMaxStock * 3000);
    EXPECT_EQ(summary.cheapest, 3000);
}

} // namespace
