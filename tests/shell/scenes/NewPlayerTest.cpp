#include "shell/scenes/NewPlayer.h"

#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/UserRecord.h"

#include "engine/core/Random.h"

#include "support/PlayersFolderTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using NewPlayerTest = PlayersFolderTest;

// The file of a new player "Ann" with wheel position 3, made right after seeding the
// game's random source with 1234: 'USER' (336 bytes) then 'SHIP' (28 bytes).
std::string GoldenAnn(uint8_t shipColour)
{
    std::string user(336, '\0');
    std::memcpy(user.data(), "Ann", 3);
    std::memset(user.data() + 277, 1, 21);                 // levels
    std::memcpy(user.data() + 300, "\xd0\x07\0\0", 4);     // last scene 2000
    std::memcpy(user.data() + 304, "\x64\0\0\0", 4);       // 100 credits
    user[328] = 3;                                         // the wheel's position
    std::string ship(28, '\0');
    ship[16] = static_cast<char>(shipColour);
    const char paints[6] = {1, static_cast<char>(shipColour), 1, 1, 1, static_cast<char>(shipColour)};
    std::memcpy(ship.data() + 17, paints, 6);
    std::memcpy(ship.data() + 24, "\x64\0\0\0", 4);        // fuel 100
    return std::string("USER\0\0\x01\x50", 8) + user + std::string("SHIP\0\0\0\x1c", 8) + ship;
}

TEST_F(NewPlayerTest, AnnsFileMatchesTheGoldenBytesUnderAFixedSeed)
{
    RandomSeed(1234);
    ASSERT_EQ(NewPlayer::Create("Ann", 3), kNoError);
    RandomSeed(1234);
    const uint8_t colour = static_cast<uint8_t>(2 + RandomInRange(0, 7));
    EXPECT_EQ(colour, 5);  // fixed by the seed
    EXPECT_EQ(ReadFileBytes(PlayerPath("Ann")), GoldenAnn(colour));
}

TEST_F(NewPlayerTest, CreatingOverAnExistingPlayerStartsItAfresh)
{
    {
        PlayerFile file("Ann");
        UserRecord old;
        old.SetName("Ann");
        old.counters[0] = 999;
        old.visited[4] = 1;
        ASSERT_EQ(old.Write(file), kNoError);
    }
    RandomSeed(1234);
    ASSERT_EQ(NewPlayer::Create("Ann", 3), kNoError);
    RandomSeed(1234);
    EXPECT_EQ(ReadFileBytes(PlayerPath("Ann")), GoldenAnn(static_cast<uint8_t>(2 + RandomInRange(0, 7))));
}

TEST_F(NewPlayerTest, RefusedNameCreatesNothing)
{
    EXPECT_EQ(NewPlayer::Create("a/b", 0), kErrBadFileName);
    EXPECT_EQ(NewPlayer::Create("", 0), kErrBadFileName);
    EXPECT_FALSE(std::filesystem::exists(dir / "data/zelbrin-math/Players/a"));
}

TEST(NewPlayerName, OnlyANameThatIsNotEmptyAndDoesNotBeginWithABlankIsConfirmed)
{
    struct Case {
        const char* name;
        bool ok;
    };
    const Case cases[] = {{"Ann", true}, {"", false}, {" Ann", false}, {"A nn", true}, {"Ann ", true}, {nullptr, false}};
    for (const Case& c : cases)
        EXPECT_EQ(NewPlayer::IsConfirmableName(c.name), c.ok) << (c.name ? c.name : "(null)");
}

TEST(NewPlayerList, RememberedNameIsSelectedWhateverItsCaseElseTheFirst)
{
    const std::vector<std::string> names = {"Ann", "Bob", "Cleo"};
    EXPECT_EQ(NewPlayer::InitialSelection(names, "bOB"), 1);
    EXPECT_EQ(NewPlayer::InitialSelection(names, "Cleo"), 2);
    EXPECT_EQ(NewPlayer::InitialSelection(names, "Dan"), 0);
    EXPECT_EQ(NewPlayer::InitialSelection(names, ""), 0);
    EXPECT_EQ(NewPlayer::InitialSelection({}, "Ann"), -1);
}

}  // namespace
