// The dice scoreboard: which captions each mode shows for each side in both player modes,
// with their layouts, fonts and colours; typed digits; the blinking outline of the total.
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/MemorySurface.h"
#include "engine/media/graphics/Surface.h"
#include "games/GameScenes.h"
#include "games/dice/DiceScene.h"
#include "games/dice/DiceScoreboard.h"

#include "support/SceneHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

class DiceScoreboardTest : public SceneHarness {
protected:
    // A scene of the wrong type is recorded as a failure and gives null, because an ASSERT cannot
    // leave a function that returns a value; callers therefore check the pointer before using it.
    DiceScoreboard* Board(bool onePlayer)
    {
        RegisterGameScenes();
        auto* scene = dynamic_cast<DiceScene*>(Enter(kSceneDice, onePlayer));
        EXPECT_NE(scene, nullptr);
        return scene ? scene->Scoreboard() : nullptr;
    }
};

TEST_F(DiceScoreboardTest, ModesShowTheSidesCaptions)
{
    using F = DiceScoreboard;
    // Shown: score, plus, sum, total (the score holds 7).
    const std::array<std::array<bool, 4>, 4> shown = {{
        {false, false, false, false},
        {true, true, true, false},
        {false, true, false, true},
        {true, true, true, true},
    }};
    for (bool onePlayer : {false, true}) {
        DiceScoreboard* board = Board(onePlayer);
        ASSERT_NE(board, nullptr);
        for (int32_t side = 0; side < 2; ++side) {
            // Side 1 of a one-player game has its own font, layout and colours; with two players
            // it looks like side 0. So side 1 entering its sum expects colour 50 with one player
            // and 47 with two.
            const bool opponent = onePlayer && side == 1;
            const uint8_t normal = opponent ? 49 : 46;
            const uint8_t highlight = opponent ? 50 : 47;
            for (int32_t mode = 0; mode < 4; ++mode) {
                SCOPED_TRACE(::testing::Message() << "one player " << onePlayer << " side " << side << " mode " << mode);
                // Hiding names the side first, and the -1 in the later SetMode keeps it. The score
                // must not be zero here, since the result mode hides a zero.
                board->SetMode(F::kHidden, side);
                board->SetScore(7);
                board->SetMode(mode, -1);
                EXPECT_EQ(board->Side(), side);
                for (int32_t field = F::kScore; field <= F::kTotal; ++field) {
                    EXPECT_EQ(board->IsShown(side, field), shown[static_cast<size_t>(mode)][static_cast<size_t>(field)]) << field;
                    EXPECT_FALSE(board->IsShown(1 - side, field)) << "the other side's " << field;
                }
                EXPECT_EQ(board->TotalCaption(side)->outline, mode == F::kEnterTotal);
                const uint8_t sumColour = mode == F::kEnterSum ? highlight : normal;
                const uint8_t totalColour = mode == F::kEnterTotal ? highlight : normal;
                if (mode != F::kHidden) {
                    EXPECT_EQ(board->Field(side, F::kSum)->Color(), sumColour);
                    EXPECT_EQ(board->Field(side, F::kPlus)->Color(), sumColour);
                    EXPECT_EQ(board->Field(side, F::kTotal)->Color(), totalColour);
                }
                EXPECT_EQ(board->Field(side, F::kScore)->GetFont(), app->FindFont(opponent ? 9 : 7));
                // The opponent's boxes keep their size and lie 35 further left, but the score sits
                // 8 higher and the total 29 higher, so one common offset would not fit both.
                EXPECT_EQ(board->Field(side, F::kScore)->GetBounds(),
                          opponent ? Rect(237, 317, 347, 342) : Rect(272, 325, 382, 350));
                EXPECT_EQ(board->Field(side, F::kTotal)->GetBounds(),
                          opponent ? Rect(312, 361, 347, 386) : Rect(347, 390, 382, 415));
            }
        }
    }
}

TEST_F(DiceScoreboardTest, ResultHidesAScoreOfZero)
{
    DiceScoreboard* board = Board(false);
    ASSERT_NE(board, nullptr);
    board->SetScore(0);
    board->SetMode(DiceScoreboard::kResult, 0);
    EXPECT_FALSE(board->IsShown(0, DiceScoreboard::kScore));
    board->SetScore(-1);
    board->SetMode(DiceScoreboard::kResult, 0);
    EXPECT_TRUE(board->IsShown(0, DiceScoreboard::kScore)) << "an empty score is shown";
}

TEST_F(DiceScoreboardTest, AThirdDigitIsIgnored)
{
    DiceScoreboard* board = Board(false);
    ASSERT_NE(board, nullptr);
    board->SetMode(DiceScoreboard::kEnterTotal, 0);
    board->ClearTotal();
    // 4 and 2 make 42; the 9 must neither extend it to 429 nor push the 4 out and leave 29.
    for (int32_t digit : {4, 2, 9})
        board->TypeDigit(digit);
    EXPECT_EQ(board->Total(), 42);
    board->SetMode(DiceScoreboard::kEnterSum, 0);
    // -1 empties the sum, so the digits start a new number.
    board->SetSum(-1);
    for (int32_t digit : {1, 2, 3})
        board->TypeDigit(digit);
    EXPECT_EQ(board->Sum(), 12);
    board->SetMode(DiceScoreboard::kResult, 0);
    board->TypeDigit(5);
    EXPECT_EQ(board->Sum(), 12) << "other modes take no digits";
}

TEST_F(DiceScoreboardTest, TheTotalsOutlineBlinksTenDrawsOnAndTenOff)
{
    DiceTotalCaption caption("", nullptr, Rect(10, 5, 40, 25), 2, 46, 0);
    MemorySurface surface(60, 30, 16, 0);
    std::string seen;
    for (int draw = 0; draw < 40; ++draw) {
        SurfaceLock lock(surface);
        const DrawTarget& t = lock.Target();
        // Wiped before each draw, or pixels of an earlier lit frame would pass for new ones. A row
        // is 60 pixels of two bytes, hence 120; its start comes from the stride, which may be
        // wider.
        for (int y = 0; y < 30; ++y)
            std::memset(t.pixels + static_cast<ptrdiff_t>(y) * t.stride, 0, 120);
        caption.outline = true;
        caption.Draw(t, Rect(0, 0, 60, 30));
        // Any non-zero pixel counts as drawn. The caption's right and bottom edges are exclusive,
        // so 40 and 25 put the outline at x 39 and y 24.
        const auto at = [&t](int x, int y) {
            return reinterpret_cast<const uint16_t*>(t.pixels + static_cast<ptrdiff_t>(y) * t.stride)[x] != 0;
        };
        // Top, right side, bottom and left side together; nothing inside.
        const bool frame = at(25, 5) && at(39, 15) && at(25, 24) && at(10, 15);
        EXPECT_FALSE(at(25, 15)) << draw;
        // A lit top or right pixel without the full frame gives '?', which the expected text does
        // not contain, so such a half-drawn outline fails.
        seen += frame ? '#' : (at(25, 5) || at(39, 15) ? '?' : '.');
    }
    // The cycle starts dark: draws 0 to 9 show nothing, 10 to 19 the frame, and then the same
    // again.
    EXPECT_EQ(seen, std::string(10, '.') + std::string(10, '#') + std::string(10, '.') + std::string(10, '#'));
}

} // namespace
