#include "shell/app/GameApp.h"

#include "platform/InstanceLock.h"

#include "support/RuntimeFolderTest.h"

#include <gtest/gtest.h>

namespace {

class GameAppTest : public RuntimeFolderTest {
protected:
    GameAppTest() : RuntimeFolderTest("zm-instance-") {}
};

TEST_F(GameAppTest, SecondCopyReturnsZeroAtOnce)
{
    platform::InstanceLock first;
    ASSERT_TRUE(first.Acquire("VelkinMutex"));
    // Were the lock not seen, the program would open its window and run until quit.
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(Application::Get(), nullptr);
    first.Release();
}

} // namespace
