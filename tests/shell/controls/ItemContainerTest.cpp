/*
 * Builds item containers from layout text and checks the items' rectangles, lookup, moving,
 * hiding, drawing and the record kept of layouts that stop early. A layout gives the container's
 * rectangle and then, for each item, an id, a creator's name, a rectangle and whatever that
 * creator reads for itself. Item rectangles are written relative to the container's corner and
 * come out absolute. The fixture registers three creators for the texts to name and removes them
 * afterwards, because the registry outlives a single test.
 */
#include "engine/media/graphics/ImageArchiveTest.h"

#include "engine/core/MissingResourceLog.h"
#include "engine/core/Tokenizer.h"
#include "engine/media/graphics/DrawTarget.h"
#include "shell/controls/ItemContainer.h"
#include "shell/controls/ItemCreator.h"

#include "support/SavedEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// Takes the rectangle it was made with as its bounds and counts its draws.
class Box : public Drawable {
public:
    // Sets the field directly instead of calling SetBounds, so a FixedBox, whose SetBounds does
    // nothing, still starts with the right rectangle.
    explicit Box(const Rect& rect) { m_bounds = rect; }
    void Draw(const DrawTarget&, const Rect&) override { ++draws; }
    int draws = 0;
};

// Keeps its bounds whatever it is given, as a button does that follows its picture.
class FixedBox : public Box {
public:
    using Box::Box;
    void SetBounds(const Rect&) override {}
};

// Global because creators are plain functions with no object to write to; SetUp empties it for
// each test.
std::vector<Rect> g_received;

Drawable* MakeBox(uint32_t, const Rect* rect, Tokenizer&)
{
    g_received.push_back(*rect);
    return new Box(*rect);
}

Drawable* MakeFixedBox(uint32_t, const Rect* rect, Tokenizer&)
{
    return new FixedBox(*rect);
}

Drawable* MakeNothing(uint32_t, const Rect*, Tokenizer& tokenizer)
{
    int32_t ignored = 0;
    // Takes its own argument even though it builds nothing; otherwise that number would be read as
    // the id of the next item.
    tokenizer.ReadInt32(ignored);
    return nullptr;
}

class ItemContainerTest : public ImageArchiveTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ImageArchiveTest::SetUp());
        g_received.clear();
        RegisterItemCreator("Box", MakeBox, false);
        RegisterItemCreator("Fixed", MakeFixedBox, false);
        RegisterItemCreator("Nothing", MakeNothing, false);
    }
    void TearDown() override
    {
        // Registered as "Box" but removed as "box": removal ignores case, just as lookup does.
        UnregisterItemCreator("box", MakeBox);
        UnregisterItemCreator("Fixed", MakeFixedBox);
        UnregisterItemCreator("Nothing", MakeNothing);
        ImageArchiveTest::TearDown();
    }

    // Flattens the container into pairs of id and absolute rectangle, in layout order, so a whole
    // layout can be compared with one ==.
    static std::vector<std::pair<uint32_t, Rect>> Items(ItemContainer& container)
    {
        std::vector<std::pair<uint32_t, Rect>> items;
        auto it = container.NewIterator();
        for (; it->More(); it->Next()) {
            auto* entry = it->ItemAs<ItemEntry>();
            items.emplace_back(entry->Id(), entry->Item()->GetBounds());
        }
        return items;
    }
};

// The flag passRect says whether a rectangle is handed in at all, since an empty one in passed
// could not tell that apart. The expected bounds and items are absolute.
struct LayoutCase {
    const char* name;
    const char* text;
    bool passRect;
    Rect passed;
    Rect bounds;
    std::vector<std::pair<uint32_t, Rect>> items;
};

// A rectangle in double braces shifts the one before it, and the first starts from the container's
// rectangle as written in the text. With {100, 50, 400, 300} and {{0, 40}} that gives (100, 90,
// 400, 340), and adding the corner (100, 50) makes (200, 140, 500, 390). The shift builds on the
// relative rectangle, so the corner is added just once for each item.
const LayoutCase kLayoutCases[] = {
    {"GrowsToEncloseItsItems", "{100, 50, 0, 0}, 1, \"Box\", {10, 10, 60, 40}, 2, \"Box\", {70, 0, 200, 30},", false,
     {}, {100, 50, 300, 90}, {{1, {110, 60, 160, 90}}, {2, {170, 50, 300, 80}}}},
    {"GrowsDownOnly", "{100, 50, 400, 0}, 1, \"Box\", {10, 10, 500, 40},", false, {}, {100, 50, 400, 90},
     {{1, {110, 60, 600, 90}}}},
    {"PassedRectReplacesTheLayouts", "{100, 50, 300, 200}, 1, \"Box\", {10, 10, 20, 20},", true, {0, 0, 50, 50},
     {0, 0, 50, 50}, {{1, {10, 10, 20, 20}}}},
    {"ZeroRightAndBottomStayZero", "{100, 50, 400, 300}, 1, \"Box\", {5, 5, 0, 0},", false, {},
     {100, 50, 400, 300}, {{1, {105, 55, 0, 0}}}},
    {"OffsetFormMovesThePreviousRectangle",
     "{100, 50, 400, 300}, 1, \"Box\", {{0, 40}}, 2, \"Box\", {{0, 40}}, 3, \"Box\", {1, 2, 3, 4}, 4, \"Box\", {{10, 0}},",
     false, {}, {100, 50, 400, 300},
     {{1, {200, 140, 500, 390}}, {2, {200, 180, 500, 430}}, {3, {101, 52, 103, 54}}, {4, {111, 52, 113, 54}}}},
    {"OffsetFormStartsFromTheTextsRectangle", "{100, 50, 400, 300}, 1, \"Box\", {{0, 40}},", true, {0, 0, 640, 480},
     {0, 0, 640, 480}, {{1, {100, 90, 400, 340}}}},
    {"NamesIgnoreCase", "{0, 0, 10, 10}, 7, \"bOX\", {1, 1, 2, 2},", false, {}, {0, 0, 10, 10},
     {{7, {1, 1, 2, 2}}}},
    {"UnknownCreatorEndsTheList",
     "{0, 0, 10, 10}, 1, \"Box\", {1, 1, 2, 2}, 2, \"Nope\", {1, 1, 2, 2}, 3, \"Box\", {1, 1, 2, 2},", false, {},
     {0, 0, 10, 10}, {{1, {1, 1, 2, 2}}}},
    {"SyntaxErrorEndsTheList", "{0, 0, 10, 10}, 1, \"Box\", {1, 1, 2, 2}, 2, Box, {1, 1, 2, 2},", false, {},
     {0, 0, 10, 10}, {{1, {1, 1, 2, 2}}}},
    {"CreatorThatBuildsNothingIsPassedOver",
     "{0, 0, 10, 10}, 1, \"Nothing\", {1, 1, 2, 2}, 5, 2, \"Box\", {3, 3, 4, 4},", false, {}, {0, 0, 10, 10},
     {{2, {3, 3, 4, 4}}}},
    {"NoContainerRectangleMeansEmpty", "1, \"Box\", {1, 1, 2, 2},", false, {}, {}, {}},
    {"EmptyText", "", false, {}, {}, {}},
};

// Joins the fixture with the table, so each row runs as a test of its own with freshly registered
// creators.
class LayoutTable : public ItemContainerTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTable, BuildsTheItems)
{
    const LayoutCase& c = GetParam();
    ItemContainer container(c.text, static_cast<uint32_t>(std::strlen(c.text)), c.passRect ? &c.passed : nullptr,
                            false);
    // A zero right or bottom in the container's rectangle grows to fit the items. In the first row
    // the right edge is 100 + 200 = 300 and the bottom is the larger of 90 and 80; a width that is
    // given stays, even when an item reaches past it.
    EXPECT_EQ(container.GetBounds(), c.bounds);
    EXPECT_EQ(Items(container), c.items);
}

// The row names become test names, so they have to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTable, testing::ValuesIn(kLayoutCases),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(ItemContainerTest, ZeroSizedItemRectangleReachesTheCreatorAsAPoint)
{
    const char text[] = "{100, 50, 400, 300}, 1, \"Box\", {5, 5, 0, 0},";
    ItemContainer container(text, sizeof(text) - 1, nullptr, false);
    ASSERT_EQ(g_received.size(), 1u);
    // The corner is moved by (100, 50), but a zero right and bottom stay zero instead of becoming
    // 100 and 50.
    EXPECT_EQ(g_received[0], Rect(105, 55, 0, 0));
}

TEST_F(ItemContainerTest, FindItemAnswersTheFirstOfAnId)
{
    const char text[] = "{0, 0, 100, 100}, 4, \"Box\", {1, 1, 2, 2}, 4, \"Box\", {3, 3, 4, 4},";
    ItemContainer container(text, sizeof(text) - 1, nullptr, false);
    ASSERT_NE(container.FindItem(4), nullptr);
    EXPECT_EQ(container.FindItem(4)->GetBounds(), Rect(1, 1, 2, 2));
    EXPECT_EQ(container.FindItem(5), nullptr);
}

// Items move through their own SetBounds: a fixed one stays where it was; AddItem moves
// by Offset, which every drawable obeys.
TEST_F(ItemContainerTest, MovingGoesThroughEachItemsSetBounds)
{
    const char text[] = "{10, 10, 100, 100}, 1, \"Box\", {0, 0, 5, 5}, 2, \"Fixed\", {0, 0, 5, 5},";
    ItemContainer container(text, sizeof(text) - 1, nullptr, false);
    // Neither a move by nothing nor new bounds with the same corner may disturb the items; only
    // the container itself gets larger.
    container.Offset(0, 0);
    container.SetBounds(Rect(10, 10, 300, 300));
    EXPECT_EQ(container.FindItem(1)->GetBounds(), Rect(10, 10, 15, 15));

    container.Offset(5, 7);
    EXPECT_EQ(container.GetBounds(), Rect(15, 17, 305, 307));
    EXPECT_EQ(container.FindItem(1)->GetBounds(), Rect(15, 17, 20, 22));
    EXPECT_EQ(container.FindItem(2)->GetBounds(), Rect(10, 10, 15, 15));

    // The container goes from (15, 17) back to the origin, so the box moves by (-15, -17).
    container.MoveTo(0, 0);
    EXPECT_EQ(container.FindItem(1)->GetBounds(), Rect(0, 0, 5, 5));

    // At the origin an added item keeps its rectangle, and the later move leaves this fixed one
    // behind. The next is added with the container at (20, 30) and so lands at (21, 31).
    container.AddItem(new FixedBox(Rect(1, 1, 2, 2)), 3, false);
    container.MoveTo(20, 30);
    container.AddItem(new FixedBox(Rect(1, 1, 2, 2)), 4, false);
    EXPECT_EQ(container.FindItem(3)->GetBounds(), Rect(1, 1, 2, 2));
    EXPECT_EQ(container.FindItem(4)->GetBounds(), Rect(21, 31, 22, 32));
}

TEST_F(ItemContainerTest, HideShowAndPaletteReachTheItems)
{
    const char text[] = "{0, 0, 100, 100}, 1, \"Box\", {0, 0, 5, 5}, 2, \"Box\", {5, 5, 9, 9},";
    // The last argument decides whether a palette slot is handed on: after setting 6, the items of
    // the first container have 6 and those of the second still have 0.
    ItemContainer passing(text, sizeof(text) - 1, nullptr, true);
    ItemContainer keeping(text, sizeof(text) - 1, nullptr, false);

    // Each hide is counted and passed on, so two give 2 in the container and in its items.
    // Show(false) takes off one, Show(true) all that are left.
    passing.Hide(1);
    passing.Hide(1);
    EXPECT_EQ(passing.HideCount(), 2);
    EXPECT_EQ(passing.FindItem(2)->HideCount(), 2);
    passing.Show(false);
    EXPECT_EQ(passing.FindItem(1)->HideCount(), 1);
    passing.Show(true);
    EXPECT_EQ(passing.HideCount(), 0);
    EXPECT_EQ(passing.FindItem(1)->HideCount(), 0);

    passing.SetPaletteSlot(6);
    keeping.SetPaletteSlot(6);
    EXPECT_EQ(passing.FindItem(2)->PaletteSlot(), 6);
    EXPECT_EQ(keeping.PaletteSlot(), 6);
    EXPECT_EQ(keeping.FindItem(2)->PaletteSlot(), 0);
}

TEST_F(ItemContainerTest, DrawsVisibleItemsInsideTheClip)
{
    const char text[] = "{0, 0, 100, 100}, 1, \"Box\", {0, 0, 5, 5}, 2, \"Box\", {50, 50, 60, 60},";
    ItemContainer container(text, sizeof(text) - 1, nullptr, false);
    // An empty target is enough, since a Box counts its draws and never touches pixels.
    DrawTarget target{};
    const Rect clip(0, 0, 10, 10);
    container.DrawClipped(target, &clip, false);
    EXPECT_EQ(static_cast<Box*>(container.FindItem(1))->draws, 1);
    EXPECT_EQ(static_cast<Box*>(container.FindItem(2))->draws, 0);
    // Without a clip the second box is drawn for the first time, while the hidden first one stays
    // at a single draw.
    container.FindItem(1)->Hide(0);
    container.DrawClipped(target, nullptr, false);
    EXPECT_EQ(static_cast<Box*>(container.FindItem(1))->draws, 1);
    EXPECT_EQ(static_cast<Box*>(container.FindItem(2))->draws, 1);
}

TEST_F(ItemContainerTest, LoadsALayoutByNameAndAMissingOneIsEmpty)
{
    ASSERT_NO_FATAL_FAILURE(UseArchive({{"ITM#", "Boxes.txt", "{100, 80, 540, 380}, 3, \"Box\", {30, 36, 410, 226},"}}));
    ItemContainer loaded("Boxes.txt", nullptr, false);
    EXPECT_EQ(loaded.GetBounds(), Rect(100, 80, 540, 380));
    ASSERT_EQ(loaded.ItemCount(), 1);
    EXPECT_EQ(loaded.FindItem(3)->GetBounds(), Rect(130, 116, 510, 306));

    // A missing layout gives an empty container, not a failure, so callers have to be ready for
    // one without items.
    ItemContainer missing("Nowhere.txt", nullptr, false);
    EXPECT_EQ(missing.GetBounds(), Rect());
    EXPECT_EQ(missing.ItemCount(), 0);
}

// A layout of the pack that stops short of its end is recorded with the line it stopped
// at; its end, a caller's own text and a missing layout's empty text are not.
TEST_F(ItemContainerTest, ALayoutThatStopsShortIsRecordedWithItsLine)
{
    SavedEnvironment saved{"ZM_MISSING_RESOURCES"};
    const std::filesystem::path record = std::filesystem::temp_directory_path() / "zm-layout-record.txt";
    // A file left by an earlier run would otherwise mix with the text compared at the end.
    std::filesystem::remove(record);
    setenv("ZM_MISSING_RESOURCES", record.c_str(), 1);
    SetMissingResourceScene("scene 1000");
    // The comment line counts too: the unknown name stands on the fourth line. The box before it
    // is kept, so one item remains.
    const char* unknown = "{0, 0, 640, 480},\n// a box\n3, \"Box\", {0, 0, 10, 10},\n4, \"Nobody\", {0, 0, 10, 10},\n";
    // The rectangle lacks its fourth number, so the item is dropped and the container has none.
    const char* shortRect = "{0, 0, 640, 480},\n3, \"Box\", {0, 0, 10},\n";
    const char* whole = "{0, 0, 640, 480},\n3, \"Box\", {0, 0, 10, 10},\n// the end\n";
    ASSERT_NO_FATAL_FAILURE(UseArchive({{"ITM#", "Unknown.txt", unknown},
                                        {"ITM#", "Short.txt", shortRect},
                                        {"ITM#", "Whole.txt", whole}}));
    EXPECT_EQ(ItemContainer("Unknown.txt", nullptr, false).ItemCount(), 1);
    EXPECT_EQ(ItemContainer("Short.txt", nullptr, false).ItemCount(), 0);
    EXPECT_EQ(ItemContainer("Whole.txt", nullptr, false).ItemCount(), 1);
    EXPECT_EQ(ItemContainer(unknown, static_cast<uint32_t>(std::strlen(unknown)), nullptr, false).ItemCount(), 1);
    // The scene name is shared by the whole program, so it is cleared for the tests that follow.
    SetMissingResourceScene(nullptr);
    std::ifstream in(record);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removed before the comparison, so the file is gone even when the comparison fails.
    std::filesystem::remove(record);
    EXPECT_EQ(text, "ITM#\tUnknown.txt\tscene 1000\tdoes not parse at line 4\n"
                    "ITM#\tShort.txt\tscene 1000\tdoes not parse at line 2\n");
}

TEST(ItemCreatorRegistry, FirstOfANameWinsAndUnregisterNeedsNameAndFunction)
{
    // Other creators may already be in the registry, so the counts are checked against this
    // starting value.
    const int32_t before = ItemCreatorCount();
    // An entry without a name or without a function is refused and leaves the count alone.
    RegisterItemCreator(nullptr, MakeBox, false);
    RegisterItemCreator("Twice", nullptr, false);
    EXPECT_EQ(ItemCreatorCount(), before);

    RegisterItemCreator("Twice", MakeBox, false);
    // A second entry of the same name is kept, but lookup stops at the first.
    RegisterItemCreator("Twice", MakeFixedBox, true);
    EXPECT_EQ(FindItemCreator("TWICE")->Function(), MakeBox);
    // A matching name with another function, or the reverse, removes nothing, so both entries are
    // still counted.
    UnregisterItemCreator("Twice", MakeNothing);
    UnregisterItemCreator("Other", MakeBox);
    EXPECT_EQ(ItemCreatorCount(), before + 2);
    // Removing the first entry uncovers the second, which still has the control flag it was
    // registered with.
    UnregisterItemCreator("twice", MakeBox);
    EXPECT_EQ(FindItemCreator("Twice")->Function(), MakeFixedBox);
    EXPECT_TRUE(FindItemCreator("Twice")->IsControl());
    UnregisterItemCreator("Twice", MakeFixedBox);
    EXPECT_EQ(FindItemCreator("Twice"), nullptr);
    EXPECT_EQ(ItemCreatorCount(), before);
}

} // namespace
