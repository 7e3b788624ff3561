#include "platform/DisplayInstance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

class DisplayInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("zm-display-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        saved = old ? old : "";
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    void TearDown() override
    {
        if (saved.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    std::string saved;
};

TEST_F(DisplayInstanceTest, SecondHolderIsRefusedUntilTheFirstGoes)
{
    auto first = std::make_unique<platform::DisplayInstance>();
    ASSERT_TRUE(first->Acquire("Mark"));
    platform::DisplayInstance second;
    EXPECT_FALSE(second.Acquire("Mark"));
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
