#include "platform/RunningPrograms.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(RunningProgramsTest, ProcessFilesReadWhole)
{
    std::string cmdline = platform::ReadProcessFile("/proc/self/cmdline");
    ASSERT_FALSE(cmdline.empty());
    EXPECT_NE(cmdline.find("tests_platform"), std::string::npos);
}

// A file whose read fails (here a folder, as a process's files once it has ended) reads
// as empty instead of throwing out of the process walk.
TEST(RunningProgramsTest, FailedReadIsEmptyNotAnException)
{
    std::string text = "x";
    EXPECT_NO_THROW(text = platform::ReadProcessFile("/proc/self"));
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(platform::ReadProcessFile("/proc/self/no-such-file").empty());
}

TEST(RunningProgramsTest, FindsThisProgram)
{
    std::vector<std::string> names;
    ASSERT_TRUE(platform::RunningProgramNames(names));
    EXPECT_NE(std::find(names.begin(), names.end(), "tests_platform"), names.end());
}

} // namespace
