#include "platform/InstanceLock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("zm-lock-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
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
    unsetenv("TMPDIR");
}

} // namespace
