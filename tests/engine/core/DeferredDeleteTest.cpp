/*
 * Checks when objects passed to DeleteWhenSafe, or owned by a DeferredPtr, are really destroyed.
 * The Noted destructor appends its name to one shared list, so a test reads both the moment and
 * the order of deletions from that list. The fixture empties the list before each test.
 */
#include "engine/core/DeferredDelete.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_deleted;

struct Noted {
    explicit Noted(std::string name) : name(std::move(name)) {}
    // Virtual because a Derived is deleted through a Noted pointer in the DeferredPtr test.
    virtual ~Noted() { g_deleted.push_back(name); }
    std::string name;
};

struct Derived : Noted {
    using Noted::Noted;
};

class DeferredDeleteTest : public ::testing::Test {
protected:
    void SetUp() override { g_deleted.clear(); }
};

TEST_F(DeferredDeleteTest, OutsideEveryScopeTheObjectGoesAtOnce)
{
    DeleteWhenSafe(new Noted("a"));
    EXPECT_EQ(g_deleted, std::vector<std::string>{"a"});
    EXPECT_FALSE(DispatchScope::IsOpen());
}

TEST_F(DeferredDeleteTest, InsideNestedScopesTheObjectsWaitForTheOutermostInTheOrderAsked)
{
    auto* a = new Noted("a");
    auto* b = new Noted("b");
    {
        DispatchScope outer;
        {
            DispatchScope inner;
            DeleteWhenSafe(a);
            DeleteWhenSafe(b);
            DeleteWhenSafe(a);  // asked twice, deleted once
        }
        EXPECT_TRUE(g_deleted.empty());
        // The inner scope has closed, yet both objects still exist. The repeated request for a
        // added no entry, so the count is 2 and not 3.
        EXPECT_TRUE(IsDeletionPending(a));
        EXPECT_EQ(PendingDeletionCount(), 2u);
    }
    EXPECT_EQ(g_deleted, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(PendingDeletionCount(), 0u);
}

TEST_F(DeferredDeleteTest, DeferredPtrResetInsideAScopeWaitsAndConvertsToItsBase)
{
    DeferredPtr<Noted> owner = MakeDeferred<Derived>("d");
    {
        DispatchScope scope;
        owner.reset();
        EXPECT_TRUE(g_deleted.empty());
    }
    EXPECT_EQ(g_deleted, std::vector<std::string>{"d"});
}

// A destructor run at the close deletes what it owns at once.
TEST_F(DeferredDeleteTest, DestructorsRunAtTheCloseDeleteTheirOwnObjectsAtOnce)
{
    struct Parent : Noted {
        Parent() : Noted("parent"), child(MakeDeferred<Noted>("child")) {}
        // Runs while the scope is closing. The child goes at once, so its name lands before
        // "parent", which the base destructor adds afterwards.
        ~Parent() override { child.reset(); }
        DeferredPtr<Noted> child;
    };
    {
        DispatchScope scope;
        DeleteWhenSafe(new Parent);
    }
    EXPECT_EQ(g_deleted, (std::vector<std::string>{"child", "parent"}));
}

} // namespace
