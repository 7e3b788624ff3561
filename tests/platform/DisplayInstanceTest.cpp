/*
 * Checks that a name has one holder at a time and that others can ask that holder to raise itself.
 * Acquire claims the name until the object is destroyed, RequestRaise reports whether a holder
 * exists, and TakeRaiseRequest collects what was asked.
 */
#include "platform/DisplayInstance.h"

#include "support/RuntimeFolderTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class DisplayInstanceTest : public RuntimeFolderTest {
protected:
    DisplayInstanceTest() : RuntimeFolderTest("zm-display-") {}
};

TEST_F(DisplayInstanceTest, SecondHolderIsRefusedUntilTheFirstGoes)
{
    auto first = std::make_unique<platform::DisplayInstance>();
    ASSERT_TRUE(first->Acquire("Mark"));
    platform::DisplayInstance second;
    EXPECT_FALSE(second.Acquire("Mark"));
    // Destroying the holder is what frees the name, so the same second object can now succeed.
    first.reset();
    EXPECT_TRUE(second.Acquire("Mark"));
}

TEST_F(DisplayInstanceTest, RaiseRequestsReachTheHolderOnce)
{
    platform::DisplayInstance holder;
    ASSERT_TRUE(holder.Acquire("Mark"));
    EXPECT_FALSE(holder.TakeRaiseRequest());
    EXPECT_TRUE(platform::DisplayInstance::RequestRaise("Mark"));
    EXPECT_TRUE(platform::DisplayInstance::RequestRaise("Mark"));
    // Two requests before a take merge into one, and taking it clears it.
    EXPECT_TRUE(holder.TakeRaiseRequest());
    EXPECT_FALSE(holder.TakeRaiseRequest());
}

TEST_F(DisplayInstanceTest, NobodyListensWithoutAHolder)
{
    EXPECT_FALSE(platform::DisplayInstance::RequestRaise("Mark"));
    {
        platform::DisplayInstance holder;
        ASSERT_TRUE(holder.Acquire("Mark"));
    }
    EXPECT_FALSE(platform::DisplayInstance::RequestRaise("Mark"));
}

} // namespace
