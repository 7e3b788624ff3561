/*
 * Drives list boxes by keys, mouse and direct calls, and checks the selection, the scroll position
 * and the messages sent to the owner. Ten fills a list of four visible rows with ten items and
 * registers it, so that events sent through the event manager reach it too. The owner records what
 * it hears, which lets a test compare the exact sequence of messages. The player list tests reuse
 * that fixture and add a data folder on disk, whose files become the rows. Lists have to go before
 * the event manager and the item texts they refer to.
 */
#include "engine/media/graphics/ImageArchiveTest.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/StringList.h"
#include "engine/media/graphics/ImageWriter.h"
#include "platform/Clock.h"
#include "shell/controls/ListBox.h"
#include "shell/controls/PlayerListBox.h"
#include "shell/controls/Slider.h"
#include "support/SavedEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// One frame of 8 x 8.
std::string Arrow()
{
    AnimationFrame frame;
    frame.picture = IndexedPicture{8, 8, std::vector<uint8_t>(64, 5)};
    frame.layout = {2, 1, 0, 0, 8, 8, 0};
    // The one frame is written four times, so the animation looks the same whichever of its frames
    // is drawn.
    std::vector<uint8_t> bytes = WriteAnimation({frame, frame, frame, frame}, 0, 0);
    return std::string(bytes.begin(), bytes.end());
}

// Compiles the source text to the binary form that the archive stores. The range constructor keeps
// the zero bytes of the block.
std::string StringListBlock(const std::string& source)
{
    std::vector<uint8_t> block;
    CompileStringListBlock(source.data(), static_cast<uint32_t>(source.size()), block);
    return std::string(block.begin(), block.end());
}

// Keeps the list messages it hears as (type, item).
class Owner : public EventHandler {
public:
    Owner() : EventHandler(false, false, false, 0, 0) {}
    bool HandleEvent(const EventMessage& message) override
    {
        // In these tests type 101 reports a selection and 100 a double click; param2 carries the
        // index of the item.
        heard.emplace_back(message.type, static_cast<int32_t>(message.param2));
        return true;
    }
    std::vector<std::pair<int32_t, int32_t>> heard;
};

// Rows of names compared by their text.
class NameList : public ListBox {
public:
    // A height of 40 with rows of 10 gives the four visible rows that the scroll positions in the
    // tests are computed from.
    NameList(EventHandler* owner, bool sorted)
        : ListBox(Rect(0, 0, 100, 40), 50, owner, 1, 10), m_sorted(sorted)
    {
    }
    int32_t CompareItems(const ListEntry& added, const ListEntry& existing) override
    {
        // Returning 0 for all pairs makes the items equal, and equal items stay in the order they
        // were added, so the unsorted list is simply a list in insertion order.
        return m_sorted ? std::strcmp(static_cast<const char*>(added.data), static_cast<const char*>(existing.data)) : 0;
    }
    std::unique_ptr<ScrollArrows> CreateScrollArrows() override
    {
        return std::make_unique<ScrollArrows>(Id() + 1, this, 0, 100, 0, "up.amc", "dn.amc", 0);
    }

private:
    bool m_sorted;
};

using Heard = std::vector<std::pair<int32_t, int32_t>>;

class ListBoxTest : public ImageArchiveTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ImageArchiveTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseArchive({{"ANMC", "up.amc", Arrow()},
                                            {"ANMC", "dn.amc", Arrow()},
                                            {"ANMC", "TS_Scroll_Up.amc", Arrow()},
                                            {"ANMC", "TS_Scroll_Dn.amc", Arrow()},
                                            {"STR#", "Pimsy.str", StringListBlock("\"Zelbrin Math\", \"Saves\\\"")}}));
        GetAppServices().events = &events;
        events.Register(&owner);
    }
    void TearDown() override
    {
        // The list goes first, while the services still point to the event manager it may be
        // registered with.
        list.reset();
        events.Unregister(&owner);
        GetAppServices().events = nullptr;
        ImageArchiveTest::TearDown();
    }
    // Ten items "0" to "9" in four visible rows.
    NameList& Ten()
    {
        list = std::make_unique<NameList>(&owner, false);
        // The size 2 is one digit and its terminator. The list keeps the pointers without copying
        // the text, so names must stay unchanged and outlive the list.
        for (auto& name : names)
            list->AddItem(name.data(), 2, false, false);
        events.Register(list.get());
        return *list;
    }
    int32_t Selected() const
    {
        // Stays -1 if the list writes no index.
        int32_t index = -1;
        list->GetSelectedIndex(index);
        return index;
    }

    platform::FakeClock clock;
    platform::ScopedClock clockScope{clock};
    EventManager events{0};
    Owner owner;
    // Declared before the list, and therefore destroyed after it.
    std::vector<std::string> names{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    std::unique_ptr<NameList> list;
};

TEST_F(ListBoxTest, DownKeysWalkToTheLastItemAndScrollIt)
{
    NameList& l = Ten();
    EXPECT_EQ(l.VisibleRows(), 4);
    // This selection is not reported: the first message heard below is for item 3.
    l.SetSelected(2, true, false);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(l.KeyDown(kKeyDown, 0));
    EXPECT_EQ(Selected(), 9);
    // The last item sits in the bottom row: 10 items less 4 rows puts item 6 on top.
    EXPECT_EQ(l.TopRow(), 6);
    EXPECT_EQ(owner.heard, (Heard{{101, 3}, {101, 4}, {101, 5}, {101, 6}, {101, 7}, {101, 8}, {101, 9}}));
    owner.heard.clear();
    // At the end the key still counts as handled, but an unchanged selection sends no message.
    EXPECT_TRUE(l.KeyDown(kKeyDown, 0));
    EXPECT_EQ(Selected(), 9);
    EXPECT_TRUE(owner.heard.empty());
}

TEST_F(ListBoxTest, UpWithoutASelectionSelectsTheLastItemInView)
{
    NameList& l = Ten();
    EXPECT_TRUE(l.KeyDown(kKeyUp, 0));
    EXPECT_EQ(Selected(), 9);
    EXPECT_EQ(l.TopRow(), 6);
    EXPECT_EQ(owner.heard, (Heard{{101, 9}}));
}

TEST_F(ListBoxTest, RemovalsKeepTheLastItemsInView)
{
    NameList& l = Ten();
    l.KeyDown(kKeyUp, 0);
    ASSERT_EQ(l.TopRow(), 6);
    // Removing from the end leaves the top row too far down, and the list pulls it back to the
    // count less the visible rows: 5 - 4 = 1. With 3 items it stops at 0 rather than going
    // negative.
    while (l.GetCount() > 5)
        l.RemoveItemAt(l.GetCount() - 1, false);
    EXPECT_EQ(l.TopRow(), 1);
    while (l.GetCount() > 3)
        l.RemoveItemAt(l.GetCount() - 1, false);
    EXPECT_EQ(l.TopRow(), 0);
    l.RemoveItem(names[0].data(), 2, false);
    void* data = nullptr;
    int32_t size = 0;
    l.GetItem(0, data, size);
    EXPECT_EQ(data, names[1].data());
    // An index past the end overwrites both outputs, so the pointer left by the call before does
    // not survive.
    l.GetItem(7, data, size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);
}

TEST_F(ListBoxTest, DoubleClickOnAnUnselectedItemSendsSelectionFirst)
{
    NameList& l = Ten();
    // The last argument is the click count. With row 0 on top, y = 15 falls in row 15 / 10 = 1.
    EXPECT_TRUE(l.MouseDown(Point(5, 15), 1, 0, 2));
    EXPECT_EQ(owner.heard, (Heard{{101, 1}, {100, 1}}));
    owner.heard.clear();
    EXPECT_TRUE(l.MouseDown(Point(5, 15), 1, 0, 2));
    EXPECT_EQ(owner.heard, (Heard{{100, 1}}));
    EXPECT_FALSE(l.MouseDown(Point(5, 200), 1, 0, 1));
}

TEST_F(ListBoxTest, ADragSelectsFurtherDownAndScrollsButNotAboveTheList)
{
    NameList& l = Ten();
    events.MouseDown(Point(5, 15), 1, 0);
    EXPECT_EQ(Selected(), 1);
    // The point lies below the list, yet the drag started inside it continues. y = 55 means row 5,
    // and making it the bottom row of four puts item 2 on top.
    events.MouseMoved(Point(5, 55));  // two rows below the last visible one
    EXPECT_EQ(Selected(), 5);
    EXPECT_EQ(l.TopRow(), 2);
    // Above the list the drag changes neither the selection nor the messages heard.
    events.MouseMoved(Point(5, -3));
    EXPECT_EQ(Selected(), 5);
    events.MouseUp(Point(5, -3), 1);
    EXPECT_EQ(owner.heard, (Heard{{101, 1}, {101, 5}}));
}

TEST_F(ListBoxTest, ComparedItemsGoInOrderAndEqualOnesKeepTheirs)
{
    list = std::make_unique<NameList>(&owner, true);
    char a[] = "a", c[] = "c", b[] = "b", b2[] = "b";
    EXPECT_EQ(list->AddItem(a, 2, false, false), 0);
    EXPECT_EQ(list->AddItem(c, 2, false, false), 1);
    // "b" goes in before "c", which moves to index 2. The second "b" then lands after its equal,
    // also at index 2, and pushes "c" to 3.
    EXPECT_EQ(list->AddItem(b, 2, false, false), 1);
    EXPECT_EQ(list->AddItem(b2, 2, true, false), 2);
    void* data = nullptr;
    int32_t size = 0;
    list->GetItem(1, data, size);
    EXPECT_EQ(data, b);
    list->GetItem(2, data, size);
    EXPECT_NE(data, b2);  // a copy of its own
    EXPECT_STREQ(static_cast<const char*>(data), "b");
}

// Adds the folder and the string list that the player list needs to find its files.
class PlayerListBoxTest : public ListBoxTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ListBoxTest::SetUp());
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        GetAppServices().strings = &strings;
        // The folder matches the two strings packed in Pimsy.str: "Zelbrin Math" becomes
        // zelbrin-math, and the trailing backslash of the second is dropped.
        players = dir / "data" / "zelbrin-math" / "Saves";
        std::filesystem::create_directories(players);
    }
    void TearDown() override
    {
        GetAppServices().strings = nullptr;
        ListBoxTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // list is built.
    void Touch(const char* name) const { std::ofstream(players / name) << "x"; }

    // Constructed before SetUp runs, and so before the variable is changed.
    SavedEnvironment environment{"XDG_DATA_HOME"};
    StringList strings{"Pimsy.str"};
    std::filesystem::path players;
};

TEST_F(PlayerListBoxTest, ListsThePlayersFilesAndDisablesTheArrowsWhenAllFit)
{
    Touch("Zoe.dat");
    Touch("Ann.dat");
    Touch("notes.txt");
    // The constructor fills the list, so the files have to exist by now. Files ending in .dat
    // become rows, sorted and without the extension; notes.txt is left out.
    PlayerListBox box(Rect(0, 0, 100, 40), 60, &owner, 1, 10);
    ASSERT_EQ(box.GetCount(), 2);
    void* data = nullptr;
    int32_t size = 0;
    box.GetItem(0, data, size);
    EXPECT_STREQ(static_cast<String*>(data)->CStr(), "Ann");
    box.GetItem(1, data, size);
    EXPECT_STREQ(static_cast<String*>(data)->CStr(), "Zoe");
    ASSERT_NE(box.GetScrollArrows(), nullptr);
    // Two rows fit into four, so there is nothing to scroll.
    EXPECT_FALSE(box.GetScrollArrows()->IsActive());
    EXPECT_EQ(box.GetScrollArrows()->GetValue(), 0);
}

TEST_F(PlayerListBoxTest, MorePlayersThanRowsKeepTheArrowsActive)
{
    for (const char* name : {"A.dat", "B.dat", "C.dat", "D.dat", "E.dat"})
        Touch(name);
    PlayerListBox box(Rect(0, 0, 100, 40), 60, &owner, 1, 10);
    EXPECT_EQ(box.GetCount(), 5);
    // Five rows exceed the four visible ones by one, which is enough to keep the arrows active.
    EXPECT_TRUE(box.GetScrollArrows()->IsActive());
    EXPECT_EQ(box.GetScrollArrows()->GetValue(), 0);
}

TEST_F(PlayerListBoxTest, NoPlayersGiveAnEmptyListWithDisabledArrows)
{
    // The folder exists but is empty; the arrows are still created, just disabled.
    PlayerListBox box(Rect(0, 0, 100, 40), 60, &owner, 1, 10);
    EXPECT_EQ(box.GetCount(), 0);
    ASSERT_NE(box.GetScrollArrows(), nullptr);
    EXPECT_FALSE(box.GetScrollArrows()->IsActive());
}

} // namespace
