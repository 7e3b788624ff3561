/*
 * Checks how a registry orders layer views, walks them, deletes the ones it owns and spreads
 * invalidated rectangles among them. Views enter by Activate, or in their constructor when owned,
 * and leave by Deactivate. Each test view logs its id in global lists when ticked or destroyed, so
 * the log can be read after the view is gone.
 */
#include "shell/scenes/LayerRegistry.h"

#include "engine/core/DeferredDelete.h"
#include "shell/scenes/LayerView.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

std::vector<int> g_deletedIds;
std::vector<int> g_ticked;

class TestView : public LayerView {
public:
    TestView(int id, int32_t layer, bool owned) : LayerView(layer, owned, false), id(id) {}
    ~TestView() override { g_deletedIds.push_back(id); }
    void FrameTick() override
    {
        g_ticked.push_back(id);
        if (onTick)
            onTick();
    }
    int id;
    std::function<void()> onTick;
};

class LayerRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The logs are global and would otherwise carry ids over from the previous test.
        g_deletedIds.clear();
        g_ticked.clear();
    }
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        // The cast relies on the tests registering no other kind of view than TestView.
        for (LayerView* view : registry->Views())
            ids.push_back(static_cast<TestView*>(view)->id);
        return ids;
    }
    std::unique_ptr<LayerRegistry> registry = std::make_unique<LayerRegistry>();
};

TEST_F(LayerRegistryTest, ViewsAreKeptByLayerWithTheNewestLastAmongEquals)
{
    // The layers are 5, 0, 5 and -3, so the order is 4, 2, then 1 before 3, because 1 was
    // activated first among equals.
    TestView a(1, 5, false), b(2, 0, false), c(3, 5, false), d(4, -3, false);
    for (TestView* v : {&a, &b, &c, &d})
        v->Activate();
    EXPECT_EQ(Ids(), (std::vector<int>{4, 2, 1, 3}));
    registry->FrameTickAll();
    EXPECT_EQ(g_ticked, (std::vector<int>{4, 2, 1, 3}));
    c.Deactivate();
    EXPECT_EQ(Ids(), (std::vector<int>{4, 2, 1}));
    EXPECT_TRUE(g_deletedIds.empty());
}

TEST_F(LayerRegistryTest, AnOwnedViewEntersAtOnceAndIsDeletedByItsRemovalOrWithTheRegistry)
{
    auto* owned = new TestView(1, 0, true);
    auto* kept = new TestView(2, 0, true);
    TestView plain(3, 0, false);
    plain.Activate();
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3}));
    owned->Deactivate();
    EXPECT_EQ(g_deletedIds, std::vector<int>{1});
    EXPECT_EQ(Ids(), (std::vector<int>{2, 3}));
    // A view without a record changes nothing.
    registry->Remove(owned);
    // Of the two views left, the registry deletes only the owned 2. View 3 belongs to the test's
    // stack and is destroyed after the checks.
    registry.reset();
    EXPECT_EQ(g_deletedIds, (std::vector<int>{1, 2}));
    (void)kept;
}

TEST_F(LayerRegistryTest, AViewLeavingDuringAWalkIsSkippedAndItsDeletionWaitsForTheWalk)
{
    auto* first = new TestView(1, 0, true);
    auto* second = new TestView(2, 1, true);
    // The callback belongs to the view it removes, so deleting that view at once would destroy the
    // function while it runs. Both deletions wait for the walk to end and then follow the order of
    // leaving, 2 before 1.
    first->onTick = [&] {
        second->Deactivate();
        first->Deactivate();  // removes itself, deleting itself
        EXPECT_TRUE(g_deletedIds.empty());
    };
    registry->FrameTickAll();
    EXPECT_EQ(g_ticked, std::vector<int>{1});
    EXPECT_EQ(g_deletedIds, (std::vector<int>{2, 1}));
    EXPECT_EQ(registry->Count(), 0);
}

TEST_F(LayerRegistryTest, AnInvalidationInOneAnimatorReachesEveryRegisteredAnimator)
{
    TestView low(1, 0, false), high(2, 1, false), outside(3, 2, false);
    low.Activate();
    high.Activate();
    low.GetAnimator()->Invalidate(Rect(10, 10, 20, 20), Animator::kAnimatorOnly);
    EXPECT_EQ(low.GetAnimator()->DirtyRects(), std::vector<Rect>{Rect(10, 10, 20, 20)});
    EXPECT_EQ(high.GetAnimator()->DirtyRects(), std::vector<Rect>{Rect(10, 10, 20, 20)});
    EXPECT_TRUE(outside.GetAnimator()->DirtyRects().empty());
    // An animator of a view outside the registry keeps its own rectangle.
    outside.GetAnimator()->Invalidate(Rect(0, 0, 5, 5), Animator::kAnimatorOnly);
    EXPECT_EQ(outside.GetAnimator()->DirtyRects(), std::vector<Rect>{Rect(0, 0, 5, 5)});
    // The outside view's rectangle also reached the registered animators, so low now holds two,
    // while outside has just its own.
    EXPECT_EQ(low.GetAnimator()->DirtyRects().size(), 2u);
}

} // namespace
