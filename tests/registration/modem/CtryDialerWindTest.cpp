#include "registration/controls/ControlStatements.h"
#include "registration/controls/EditControls.h"
#include "registration/controls/Groups.h"
#include "registration/controls/ListControls.h"
#include "registration/modem/CtryDialerWind.h"
#include "registration/modem/ModemContent.h"

#include "../controls/FakeBackend.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const char kTable[] = "Home\tToll-free\t(1) 800 555 0100\n"
                      "Home\tDirect\t(1) 555 555 0101\n"
                      "Alba\tNorth\t(9) 1 111\n"
                      "Alba\tNorth\t(9) 1 112\n"
                      "Alba\tSouth\t(9) 2 222\n";

// The page the dialer stands on, hearing what climbs out of it.
struct Page : VkBasicWindow {
    intptr_t NotifyParent(VkWind* source, int32_t command, intptr_t value) override
    {
        heard.push_back(command);
        return VkBasicWindow::NotifyParent(source, command, value);
    }
    std::vector<int32_t> heard;
};

class CtryDialerWindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTextResource("X25NUMS", kTable);
        SetTextResource("X25NUMSFR", "France\tParis\t(33) 1\n");
        WindowRect::Previous().Clear();
    }
    void TearDown() override { ClearTextResources(); }

    CtryDialerWind& Build(const std::string& script, const std::string& language = {})
    {
        VkFontMgr fonts;
        ControlTreeBuilder builder(page, fonts);
        builder.SetLanguageCode(language);
        std::istringstream in(script);
        builder.ReadAll(in);
        return static_cast<CtryDialerWind&>(*page.FindByCode(FieldCode("_CAL")));
    }

    static std::vector<std::string> Items(const VkCombo& combo) { return combo.Items(); }

    Page page;
};

TEST_F(CtryDialerWindTest, LaysOutItsPartsAndShowsTheFirstChoices)
{
    auto& dialer = Build(">COUNTRYDIALER _CAL 10 20 200 150 -1 0\n");
    EXPECT_EQ(dialer.GetRect(), (WindowRect{10, 20, 210, 170}));
    ASSERT_EQ(dialer.ChildCount(), 4u);
    for (int id = 1; id <= 3; ++id) {
        EXPECT_EQ(dialer.List(id).GetCode(), FieldCode("CtMn"));
        EXPECT_EQ(dialer.List(id).GetId(), id);
        EXPECT_EQ(dialer.List(id).GetRect(), (WindowRect{0, CtryDialerWind::kListTops[id - 1], 200,
                                                         CtryDialerWind::kListTops[id - 1] + 120}));
    }
    EXPECT_EQ(dialer.Edit().GetCode(), FieldCode("-Fnl"));
    EXPECT_EQ(dialer.Edit().GetRect(), (WindowRect{0, 122, 200, 142}));
    EXPECT_EQ(Items(dialer.List(1)), (std::vector<std::string>{"Home", "Alba"}));
    EXPECT_EQ(Items(dialer.List(2)), (std::vector<std::string>{"Toll-free", "Direct"}));
    EXPECT_EQ(dialer.GetValue(), "(1) 800 555 0100");
    EXPECT_TRUE(page.heard.empty());  // the lists' 1001 stay inside

    FakeBackend backend;
    page.CreatePeers(backend);
    EXPECT_EQ(static_cast<FakePeer*>(dialer.List(3).Peer())->items.size(), 1u);
    EXPECT_EQ(static_cast<FakePeer*>(dialer.Edit().Peer())->text, "(1) 800 555 0100");
}

TEST_F(CtryDialerWindTest, ChoicesRefillTheListsAfterThem)
{
    auto& dialer = Build(">COUNTRYDIALER _CAL 0 0 200 150 -1 0\n");
    dialer.List(1).OnSelChange(1);
    EXPECT_EQ(Items(dialer.List(2)), (std::vector<std::string>{"North", "South"}));
    EXPECT_EQ(Items(dialer.List(3)), (std::vector<std::string>{"(9) 1 111", "(9) 1 112"}));
    EXPECT_EQ(dialer.GetValue(), "(9) 1 111");

    dialer.List(2).OnSelChange(1);
    EXPECT_EQ(Items(dialer.List(3)), (std::vector<std::string>{"(9) 2 222"}));
    EXPECT_EQ(dialer.GetValue(), "(9) 2 222");
    EXPECT_EQ(dialer.List(1).GetValue(), "Alba");

    // The number typed in stays; a value set from outside changes nothing.
    dialer.Edit().OnEditText("(9) 2 229");
    dialer.List(3).OnSelChange(0);
    dialer.SetValue("other");
    EXPECT_EQ(dialer.GetValue(), "(9) 2 229");
    EXPECT_TRUE(page.heard.empty());

    dialer.EnableAll(false);
    EXPECT_FALSE(dialer.List(2).IsEnabled());
    EXPECT_FALSE(dialer.Edit().IsEnabled());
}

TEST_F(CtryDialerWindTest, FollowsTheLanguageTable)
{
    auto& dialer = Build(">COUNTRYDIALER _CAL 0 0 200 150 -1 0\n", "FR");
    EXPECT_EQ(Items(dialer.List(1)), (std::vector<std::string>{"France"}));
    EXPECT_EQ(dialer.GetValue(), "(33) 1");
}

} // namespace
