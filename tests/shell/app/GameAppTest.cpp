#include "shell/app/GameApp.h"

#include "platform/InstanceLock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

TEST(GameAppTest, SecondCopyReturnsZeroAtOnce)
{
    auto dir = std::filesystem::temp_directory_path() / ("zm-instance-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    platform::InstanceLock first;
    ASSERT_TRUE(first.Acquire("VelkinMutex"));
    // Were the lock not seen, the program would open its window and run until quit.
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(Application::Get(), nullptr);
    first.Release();
    std::filesystem::remove_all(dir);
}

} // namespace
