/*
 * Checks the creation of a player's file, the rule for names that may be confirmed and the choice
 * of the name selected first in a list. File tests compare whole files with golden bytes, which
 * works because the random source is seeded just before each creation.
 */
#include "shell/scenes/NewPlayer.h"

#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/UserRecord.h"

#include "engine/core/Random.h"

#include "support/GoldenPlayer.h"
#include "support/PlayersFolderTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using NewPlayerTest = PlayersFolderTest;

// Ann's file with wheel position 3, made right after seeding the game's random source
// with 1234.
std::string GoldenAnn(uint8_t shipColour)
{
    return GoldenAnnFile(3, shipColour);
}

TEST_F(NewPlayerTest, AnnsFileMatchesTheGoldenBytesUnderAFixedSeed)
{
    RandomSeed(1234);
    ASSERT_EQ(NewPlayer::Create("Ann", 3), kNoError);
    // Creation has already drawn from the random source, so the same seed is set again to repeat
    // its first draw. That draw is 3, giving colour 2 + 3 = 5.
    RandomSeed(1234);
    const uint8_t colour = static_cast<uint8_t>(2 + RandomInRange(0, 7));
    EXPECT_EQ(colour, 5);  // fixed by the seed
    EXPECT_EQ(ReadFileBytes(PlayerPath("Ann")), GoldenAnn(colour));
}

TEST_F(NewPlayerTest, CreatingOverAnExistingPlayerStartsItAfresh)
{
    {
        // The inner block closes the old file before it is created again. Its counter of 999 and
        // its visited mark would break the byte comparison if they survived.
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
    // The slash must not be taken as a path, so no folder for its first part may appear.
    EXPECT_FALSE(std::filesystem::exists(dir / "data/zelbrin-math/Players/a"));
}

TEST(NewPlayerName, OnlyANameThatIsNotEmptyAndDoesNotBeginWithABlankIsConfirmed)
{
    struct Case {
        const char* name;
        bool ok;
    };
    // Only a leading blank is refused; blanks inside or at the end pass. Null counts as no name.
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
    // An empty list has no first entry to fall back on, so the result is -1 and callers must not
    // use it as an index.
    EXPECT_EQ(NewPlayer::InitialSelection({}, "Ann"), -1);
}

}  // namespace
