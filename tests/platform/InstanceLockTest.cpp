#include "platform/InstanceLock.h"

#include "support/RuntimeFolderTest.h"
#include "support/SavedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class InstanceLockTest : public RuntimeFolderTest {
protected:
    InstanceLockTest() : RuntimeFolderTest("zm-lock-") {}

    SavedEnvironment environment{"TMPDIR"};
};

TEST_F(InstanceLockTest, OneHolderAtATime)
{
    platform::InstanceLock a, b;
    EXPECT_TRUE(a.Acquire("Probe"));
    EXPECT_EQ(platform::InstanceLock::LockPath("Probe"), (dir / "Probe.lock").string());
    EXPECT_FALSE(b.Acquire("Probe"));
    EXPECT_TRUE(platform::InstanceLock::IsTaken("Probe"));
    EXPECT_TRUE(b.Acquire("Other"));
    a.Release();
    EXPECT_FALSE(platform::InstanceLock::IsTaken("Probe"));
    EXPECT_TRUE(b.Acquire("Probe"));
}

TEST_F(InstanceLockTest, FallsBackToTempFolder)
{
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", dir.c_str(), 1);
    EXPECT_EQ(platform::InstanceLock::LockPath("X"), (dir / "X.lock").string());
}

} // namespace
