/*
 * Checks the named lock that one holder at a time can have: where its file lies, who gets it, and
 * what a refused attempt reports. Each test steers the place of the file through environment
 * variables, then takes and releases locks with real files in its own folder.
 */
#include "platform/InstanceLock.h"

#include "support/RuntimeFolderTest.h"
#include "support/SavedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

class InstanceLockTest : public RuntimeFolderTest {
protected:
    InstanceLockTest() : RuntimeFolderTest("zm-lock-") {}

    SavedEnvironment environment{"TMPDIR"};
    SavedEnvironment cache{"XDG_CACHE_HOME"};
    SavedEnvironment home{"HOME"};
};

TEST_F(InstanceLockTest, OneHolderAtATime)
{
    // Both objects live in one process, so the refusal below holds between objects and not merely
    // between processes.
    platform::InstanceLock a, b;
    EXPECT_TRUE(a.Acquire("Probe"));
    EXPECT_EQ(platform::InstanceLock::LockPath("Probe"), (dir / "Probe.lock").string());
    EXPECT_FALSE(b.Acquire("Probe"));
    EXPECT_TRUE(platform::InstanceLock::IsTaken("Probe"));
    EXPECT_TRUE(b.Acquire("Other"));
    a.Release();
    EXPECT_FALSE(platform::InstanceLock::IsTaken("Probe"));
    // b still has "Other" from above and can take a second name all the same.
    EXPECT_TRUE(b.Acquire("Probe"));
}

TEST_F(InstanceLockTest, WithoutARuntimeFolderTheLockIsInTheUsersOwnFolder)
{
    // It used to fall back to the shared temporary folder, where another user holding
    // "/tmp/VelkinMutex.lock" kept this user's game from starting.
    unsetenv("XDG_RUNTIME_DIR");
    // A fallback to the temporary folder would now give dir/X.lock, which differs from the
    // dir/cache/X.lock expected below.
    setenv("TMPDIR", dir.c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    EXPECT_EQ(platform::InstanceLock::LockPath("X"), (dir / "cache/X.lock").string());
    unsetenv("XDG_CACHE_HOME");
    setenv("HOME", (dir / "home").c_str(), 1);
    EXPECT_EQ(platform::InstanceLock::LockPath("X"), (dir / "home/.cache/X.lock").string());
    platform::InstanceLock lock;
    // The test makes neither home nor .cache, so they have to come into being on the way to the
    // lock.
    ASSERT_TRUE(lock.Acquire("X")) << lock.Problem();
    EXPECT_EQ(std::filesystem::status(dir / "home/.cache").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST_F(InstanceLockTest, ALockThatCannotBeMadeSaysWhy)
{
    // A plain file stands where the folder should be, so no X.lock can be made under it.
    WriteBytes("file", "");
    setenv("XDG_RUNTIME_DIR", (dir / "file").c_str(), 1);
    platform::InstanceLock lock;
    EXPECT_FALSE(lock.Acquire("X"));
    EXPECT_NE(lock.Problem().find("X.lock"), std::string::npos);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    EXPECT_TRUE(lock.Acquire("X"));
    EXPECT_EQ(lock.Problem(), "");
}

} // namespace
