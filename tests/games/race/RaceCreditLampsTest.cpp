/*
 * Checks the row of credit pieces shown for one side of the race: how their file names are built,
 * which pieces are lit at each level, and which points the background answers to. The name tests
 * need no scene. The others start a full app and build RaceCreditLamps on its race scene, so the
 * level must be set on the scene before the lamps are built or reset.
 */
#include "games/race/RaceCreditLamps.h"

#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/Animator.h"
#include "shell/scenes/PimScene.h"

#include "support/ContentGameApp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class RaceCreditLampsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.Start());
        app.SetCurrentScene(MakeDeferred<PimScene>(kSceneRace, 0, false, false));
        scene = app.GetCurrentScene();
    }
    // Counts the whole scene's sprites, so tests compare it with a count taken beforehand.
    size_t SpriteCount() const { return scene->GetAnimator()->Sprites().size(); }

    ContentGameApp app;
    PimScene* scene = nullptr;
};

TEST(RaceCreditLampsNamesTest, TheDigitsOfTheNamesComeFromTheKindAndTheSide)
{
    struct Case {
        int32_t kind;
        int32_t side;
        const char* name;
    };
    // The first number does not follow the order of the kinds: multiplication gives 05,
    // equivalency 04, and both geometry kinds share 03. Side 0 becomes PL01.
    const Case cases[] = {
        {kSquareAddition, 0, "LF_Credits_01_PL01.amc"},       {kSquareSubtraction, 1, "LF_Credits_02_PL02.amc"},
        {kSquareMultiplication, 0, "LF_Credits_05_PL01.amc"}, {kSquareEquivalency, 1, "LF_Credits_04_PL02.amc"},
        {kSquareGeometryOne, 0, "LF_Credits_03_PL01.amc"},    {kSquareGeometryTwo, 1, "LF_Credits_03_PL02.amc"},
    };
    for (const Case& c : cases) {
        char name[32];
        RaceCreditLamps::PieceName(c.kind, c.side, name);
        EXPECT_STREQ(name, c.name);
    }
    // The background writes the side as one digit, so side 1 gives PL2 and not PL02.
    char name[32];
    RaceCreditLamps::BackgroundName(1, name);
    EXPECT_STREQ(name, "LF_Credits_PL2_bg.amc");
}

TEST_F(RaceCreditLampsTest, EachLevelShowsItsFrameAndLevelZeroLightsTwoPieces)
{
    struct Case {
        int32_t level;
        int32_t frame;
        bool preLit;
    };
    // Level and frame differ: level 0 uses frame 1 and level 1 uses frame 0.
    const Case cases[] = {{0, 1, true}, {1, 0, false}, {2, 2, false}};
    const size_t before = SpriteCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        scene->SetLevel(c.level);
        {
            // The six new sprites are the background and five pieces. The inner block ends their
            // life before the count is taken again, which shows that the lamps remove what they
            // added.
            RaceCreditLamps lamps(*scene, 14, 1);
            EXPECT_EQ(SpriteCount(), before + 6);
            EXPECT_EQ(lamps.Background()->GetFrame(), c.frame);
            EXPECT_EQ(lamps.Background()->HideCount(), 0);
            EXPECT_EQ(lamps.Background()->GetLayer(), 14);
            EXPECT_EQ(lamps.Background()->PaletteSlot(), RaceCreditLamps::kPaletteSlot);
            for (int32_t kind = kSquareAddition; kind <= kSquareGeometryOne; ++kind) {
                const bool lit = c.preLit && (kind == kSquareSubtraction || kind == kSquareMultiplication);
                EXPECT_EQ(lamps.Piece(kind)->GetFrame(), c.frame);
                EXPECT_EQ(lamps.IsLit(kind), lit) << kind;
                EXPECT_EQ(lamps.Piece(kind)->HideCount() == 0, lit) << kind;
            }
        }
        EXPECT_EQ(SpriteCount(), before);
    }
}

TEST_F(RaceCreditLampsTest, AtLevelZeroThreeCardsLightAllFiveAndCountLitLeavesOutThePreLit)
{
    scene->SetLevel(0);
    RaceCreditLamps lamps(*scene, 14, 0);
    EXPECT_FALSE(lamps.AllLit());
    // Two pieces are already lit here, but only those lit through Light count.
    EXPECT_EQ(lamps.CountLit(), 0);
    lamps.Light(kSquareAddition);
    lamps.Light(kSquareEquivalency);
    EXPECT_EQ(lamps.CountLit(), 2);
    EXPECT_FALSE(lamps.AllLit());
    // The second geometry card lights the same piece as the first.
    lamps.Light(kSquareGeometryTwo);
    EXPECT_TRUE(lamps.IsLit(kSquareGeometryOne));
    // Two pre-lit pieces and three cards make five, while CountLit stays at 3.
    EXPECT_TRUE(lamps.AllLit());
    EXPECT_EQ(lamps.CountLit(), 3);

    scene->SetLevel(1);
    // Reset reads the level anew: at level 1 nothing is pre-lit, so the subtraction piece goes
    // dark and all five must be earned.
    lamps.Reset();
    EXPECT_FALSE(lamps.IsLit(kSquareSubtraction));
    EXPECT_NE(lamps.Piece(kSquareSubtraction)->HideCount(), 0);
    lamps.Refresh();
    EXPECT_EQ(lamps.Background()->GetFrame(), 0);
    EXPECT_FALSE(lamps.IsLit(kSquareSubtraction));
    for (int32_t kind = kSquareAddition; kind <= kSquareGeometryOne; ++kind)
        lamps.Light(kind);
    EXPECT_EQ(lamps.CountLit(), 5);
    EXPECT_TRUE(lamps.AllLit());

    // Blinking a piece leaves its flag alone.
    lamps.ShowPiece(kSquareAddition, false);
    EXPECT_TRUE(lamps.IsLit(kSquareAddition));
    EXPECT_NE(lamps.Piece(kSquareAddition)->HideCount(), 0);
    lamps.ShowPiece(kSquareAddition, true);
    EXPECT_EQ(lamps.Piece(kSquareAddition)->HideCount(), 0);
}

TEST_F(RaceCreditLampsTest, TheBackgroundAnswersTheHoverHelpsHitTest)
{
    scene->SetLevel(1);
    RaceCreditLamps left(*scene, 14, 0);
    RaceCreditLamps right(*scene, 14, 1);
    const Rect& bounds = left.Background()->GetBounds();
    // An empty rectangle would make the midpoint below meaningless.
    ASSERT_FALSE(bounds.IsEmpty());
    const Point inside(static_cast<int16_t>((bounds.left + bounds.right) / 2),
                       static_cast<int16_t>((bounds.top + bounds.bottom) / 2));
    EXPECT_TRUE(left.HitTest(inside));
    // The two sides' backgrounds lie apart, so a point in the middle of one must miss the other.
    EXPECT_FALSE(right.HitTest(inside));
    EXPECT_FALSE(left.HitTest(Point(320, 470)));
}

} // namespace
