/*
 * Checks the race's board against the pack's own track, on a bare scene that adds nothing to the
 * screen. The fixture enters that scene and builds the board on it, and the tests then look at
 * layout and hit areas, headings, palettes, pieces, drawn pixels and the push back after a failed
 * card. Board, sprites and palette slots are tied to the running scene, so the board has to go
 * before the harness shuts down. Tests that deal squares seed the random generator first, which
 * keeps their deals repeatable.
 */
#include "games/race/RaceBoard.h"

#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/ScreenSurface.h"
#include "engine/media/graphics/StaticSprite.h"
#include "engine/media/graphics/FadingSprites.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/core/DirectionAngle.h"
#include "engine/core/Random.h"
#include "engine/media/sound/SoundPlayList.h"
#include "shell/scenes/PimScene.h"

#include "support/SceneHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A scene with nothing of its own, for the board's sprites.
class BareRace : public PimScene {
public:
    BareRace(int32_t layer, bool ownedByLayers, bool spare) : PimScene(kSceneRace, layer, ownedByLayers, spare) {}
};

class RaceBoardTest : public SceneHarness {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp would otherwise return only from that call, and this
        // code would go on without a working harness.
        ASSERT_NO_FATAL_FAILURE(SceneHarness::SetUp());
        RegisterSceneMaker(kSceneRace, MakeSceneOf<BareRace>);
        scene = Enter(kSceneRace, false);
        ASSERT_NE(scene, nullptr);
        board = std::make_unique<RaceBoard>(*scene, &playList, 0);
        ASSERT_EQ(board->LoadError(), kNoError) << RaceTrack::ProblemText(board->Refusal());
    }
    void TearDown() override
    {
        // The board was built on the scene and holds palette slots, so it is destroyed while the
        // application still exists.
        board.reset();
        SceneHarness::TearDown();
    }
    static Point Middle(const Rect& r)
    {
        return Point(static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2));
    }

    PimScene* scene = nullptr;
    // Declared before the board, which is given its address, so the list outlives the board when
    // the members are destroyed in reverse order.
    SoundPlayList playList{nullptr, 0};
    std::unique_ptr<RaceBoard> board;
};

TEST_F(RaceBoardTest, ThePacksTrackHasItsLayoutAndEachSquareItsFrame)
{
    // The inner path has seven squares, 40 to 46, with the centre, 43, in the middle and three
    // squares on either side.
    EXPECT_EQ(board->FirstInner(), 40);
    EXPECT_EQ(board->LastInner(), 46);
    EXPECT_EQ(board->WalkerCount(), 4);
    EXPECT_EQ(board->PathImage()->GetFrameCount(), board->SquareCount());
    std::vector<int32_t> junctions;
    board->Junctions(junctions);
    EXPECT_EQ(junctions.size(), 2u);
    for (int32_t p = 0; p < board->SquareCount(); ++p) {
        const Rect& r = board->Square(p).rect;
        ASSERT_FALSE(r.IsEmpty()) << p;
        EXPECT_EQ(board->HitSquare(Middle(r)), p) << p;
        // A stone's corner is rounded off: its rectangle's corner hits nothing.
        EXPECT_EQ(board->HitSquare(Point(r.left, r.top)), -1) << p;
    }
    EXPECT_EQ(board->HitSquare(Point(320, 10)), -1);
    // Swapping the two squares must flip the sign, so the order of the arguments matters.
    EXPECT_EQ(board->RingDirection(5, 2), +1);
    EXPECT_EQ(board->RingDirection(2, 5), -1);
}

TEST_F(RaceBoardTest, HeadingsTurnWithTheAngleAndCoincidentPointsKeepTheirs)
{
    struct Case {
        float degrees;
        int32_t heading;
    };
    // Each heading covers 45 degrees around a multiple of 45, and its number falls by one as the
    // angle grows, wrapping from 0 to 7. So 22.4 still gives 3 while 22.5 gives 2, and 337.5 is
    // already back at 3.
    const Case cases[] = {
        {0.0f, 3},   {22.4f, 3},  {22.5f, 2},  {45.0f, 2},   {90.0f, 1},   {135.0f, 0},
        {180.0f, 7}, {225.0f, 6}, {270.0f, 5}, {315.0f, 4}, {337.5f, 3}, {359.9f, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaceBoard::HeadingOfAngle(c.degrees, 6), c.heading) << c.degrees;
    // Without a direction, the heading passed as the second argument comes back unchanged.
    EXPECT_EQ(RaceBoard::HeadingOfAngle(kNoDirection, 6), 6);
    // Along the inner path: the centre lies right of the square before it.
    EXPECT_EQ(board->Heading(42, 43, 0), 1);
    // The opposite way is four of the eight headings further on: 1 becomes 5.
    EXPECT_EQ(board->Heading(43, 42, 0), 5);
    EXPECT_EQ(board->Heading(43, 43, 4), 4);
}

TEST_F(RaceBoardTest, ThePathTablesAreRecolouredFromRedAndReleasedWithTheBoard)
{
    PaletteTable* table = GetAppPaletteTable();
    ASSERT_NE(table, nullptr);
    // Entry 4 of "LF_Path.act" is its red.
    const ColorEntry addition = table->GetPalette(RaceBoard::kPathSlot + kSquareAddition)->Entries()[4];
    // The channels may be off by 3, which leaves room for rounding in the recolouring.
    EXPECT_NEAR(addition.red, 74, 3);
    EXPECT_NEAR(addition.green, 235, 3);
    EXPECT_NEAR(addition.blue, 85, 3);
    const ColorEntry chance = table->GetPalette(RaceBoard::kPathSlot + kSquareChance)->Entries()[4];
    EXPECT_NEAR(chance.red, 255, 3);
    EXPECT_NEAR(chance.green, 145, 3);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NE(table->GetPalette(RaceBoard::kWalkerSlot + i), nullptr) << i;
    // Destroying the board here is what the checks below observe; the reset in TearDown then finds
    // an empty pointer and does nothing.
    board.reset();
    for (int32_t slot = RaceBoard::kWalkerSlot; slot < RaceBoard::kWalkerSlot + 4; ++slot)
        EXPECT_EQ(table->GetPalette(slot), nullptr) << slot;
    for (int32_t slot = RaceBoard::kPathSlot; slot < RaceBoard::kPathSlot + kSquareTypeCount; ++slot)
        EXPECT_EQ(table->GetPalette(slot), nullptr) << slot;
}

TEST_F(RaceBoardTest, PiecesStandOnTheirSquaresWithTheirWalkersColoursAndFootsteps)
{
    // The sprites already in the animator are counted first, so the checks depend only on what the
    // board adds and removes.
    const size_t before = scene->GetAnimator()->Sprites().size();
    RandomSeed(3);
    board->DealKinds(1, false);
    board->SetCharacter(1, 2);
    board->SetCharacter(2, 0);
    board->PlacePieces();
    EXPECT_EQ(scene->GetAnimator()->Sprites().size(), before + 2);
    const int32_t start = board->SquareOf(1);
    FadingAnimSprite* piece = board->Square(start).piece;
    ASSERT_NE(piece, nullptr);
    // The palette follows the character, not the player: player 1 with character 2 uses the third
    // walker slot.
    EXPECT_EQ(piece->PaletteSlot(), RaceBoard::kWalkerSlot + 2);
    EXPECT_EQ(piece->HideCount(), 0);
    EXPECT_EQ(piece->Position(), board->FootPoint(start));
    EXPECT_EQ(piece->GetLayer(), 7);
    // Facing its exit, looping that heading's four frames.
    const int32_t heading = board->Heading(start, board->StartExit(1), 0);
    // Each heading has four consecutive frames, so dividing drops the step within the loop: frames
    // 12 to 15 all give heading 3.
    EXPECT_EQ(piece->GetFrame() / 4, heading);
    EXPECT_EQ(piece->FrameSoundCount(), 0);

    // A walking piece cues its footstep on frame 1 of every heading.
    FadingAnimSprite* walker = board->MakePiece(1, 42, RaceBoard::Look::kWalking, 3);
    EXPECT_EQ(walker->GetLayer(), 10);
    ASSERT_EQ(walker->FrameSoundCount(), 8);
    for (int32_t h = 0; h < 8; ++h) {
        // Frame 1 of each group of four gives the cues 1, 5, 9 and so on up to 29.
        EXPECT_EQ(walker->FrameSounds()[static_cast<size_t>(h)].frame, 1 + 4 * h);
        EXPECT_EQ(walker->FrameSounds()[static_cast<size_t>(h)].soundId, 9532);
    }
    board->ClearPieces();
    EXPECT_EQ(board->Square(start).piece, nullptr);
    // The walker was made separately and is not one of the placed pieces, so it is removed by hand
    // to bring the count back to its start.
    scene->GetAnimator()->RemoveSprite(walker, true);
    EXPECT_EQ(scene->GetAnimator()->Sprites().size(), before);
}

// The pixel of the back surface, as the last frame left it.
uint16_t ScreenPixel(GameApp& app, Point point)
{
    ScreenSurface* back = app.GetDisplay()->GetBackSurface();
    // The lock is held until the function returns, so the pixel is read while the surface memory
    // is still accessible.
    SurfaceLock lock(*back);
    const DrawTarget& t = lock.Target();
    return reinterpret_cast<const uint16_t*>(t.pixels + static_cast<ptrdiff_t>(point.y) * t.stride)[point.x];
}

uint16_t Rgb565(uint8_t red, uint8_t green, uint8_t blue)
{
    // Keeps the top 5, 6 and 5 bits of the channels. Red 74, green 235 and blue 85 become 9, 58
    // and 10, packed as 20298.
    return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

TEST_F(RaceBoardTest, EachSquareIsDrawnInItsKindsColourButTheStartsAndTheCentre)
{
    RandomSeed(11);
    board->DealKinds(2, false);
    // The screen is drawn once without the board to record what lies behind each square.
    Frame(2);
    std::vector<uint16_t> before;
    for (int32_t p = 0; p < board->SquareCount(); ++p)
        before.push_back(ScreenPixel(*app, Middle(board->Square(p).rect)));
    StaticSprite* sprite = scene->GetAnimator()->AddDrawable(board.get(), false, 5);
    Frame(2);
    // Indexed by kind, starting at kSquareAddition, so the order must follow the kinds. Two
    // neighbouring kinds share one colour.
    const ColorEntry colours[] = {{74, 235, 85, 0}, {233, 251, 108, 0}, {37, 8, 217, 0}, {136, 9, 195, 0},
                                  {1, 202, 186, 0}, {1, 202, 186, 0},   {255, 145, 17, 0}, {255, 17, 213, 0}};
    for (int32_t p = 0; p < board->SquareCount(); ++p) {
        const uint16_t pixel = ScreenPixel(*app, Middle(board->Square(p).rect));
        const int32_t kind = board->Square(p).kind;
        // These kinds must leave the background untouched, and they are skipped before the colour
        // table is indexed.
        if (kind == kSquareStartOne || kind == kSquareStartTwo || kind == kSquareCentre) {
            EXPECT_EQ(pixel, before[static_cast<size_t>(p)]) << p;
            continue;
        }
        const ColorEntry& c = colours[kind - kSquareAddition];
        const uint16_t expected = Rgb565(c.red, c.green, c.blue);
        // Within one step of each channel.
        EXPECT_LE(std::abs((pixel >> 11) - (expected >> 11)), 1) << p;
        // Green has six bits against five for red and blue, so two of its steps are about as large
        // as one of theirs.
        EXPECT_LE(std::abs(((pixel >> 5) & 63) - ((expected >> 5) & 63)), 2) << p;
        EXPECT_LE(std::abs((pixel & 31) - (expected & 31)), 1) << p;
    }
    // The sprite draws the board, so it must leave the animator before TearDown destroys the
    // board.
    scene->GetAnimator()->RemoveSprite(sprite, true);
}

// A piece that failed a card on the inner path is pushed one square away from the
// centre (43), back out towards the ring, never towards the centre.
TEST_F(RaceBoardTest, APushedBackPieceWalksAwayFromTheCentre)
{
    board->Square(43).kind = kSquareCentre;
    struct Case {
        int32_t from;
        int32_t target;
    };
    // From 42 the way back leads down to 40 and out to ring square 20; from 44 it leads up to 46
    // and out to ring square 0. The direction thus depends on the side of the centre the piece is
    // on.
    for (const Case& c : {Case{42, 41}, Case{41, 40}, Case{40, 20}, Case{44, 45}, Case{45, 46}, Case{46, 0}}) {
        board->Square(c.from).occupant = 1;
        board->PushBack(1);
        EXPECT_EQ(board->Walk().target, c.target) << "from " << c.from;
        board->ClearPieces();
        // Every occupant is zeroed so that the next case finds player 1 only on its own starting
        // square.
        for (int32_t p = 0; p < board->SquareCount(); ++p)
            board->Square(p).occupant = 0;
    }
}

} // namespace
