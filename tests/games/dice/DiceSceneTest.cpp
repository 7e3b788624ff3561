// The dice game's rules through the scene harness: levels, throws, entering the sum and
// the total with keys and buttons, stopping, the end of a game with its credits, and the
// robot tokens on their tracks.
#include "engine/core/EventMessage.h"
#include "engine/core/KeyCodes.h"
#include "games/GameScenes.h"
#include "games/dice/DiceScene.h"
#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/StaticSprite.h"
#include "games/widgets/DiceSprite.h"
#include "games/dice/DiceScoreboard.h"
#include "shell/app/Preferences.h"
#include "shell/controls/StdButton.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/DatapadStrip.h"

#include "DiceSceneFixture.h"
#include "support/SceneHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace {

// Plays the dice game by its rules and reads the outcome from the scene, the scoreboard and the
// credits the harness gathers. A turn runs from kShaking through kEnterSum, and kEnterTotal once
// the side has a score, to kScored, then back to kShaking or on to kGameOver. Throws are valid
// only while a side shakes, so tests wait for that state between turns, and they let tokens settle
// before taking one back. Tests of single rules skip the play and place tokens, force dice or
// press stop directly.
TEST_F(DiceSceneTest, SetLevelGivesTargetDiceAndPlatforms)
{
    struct Case {
        int32_t level;
        int32_t target;
        int32_t dice;
        int32_t platforms;
    };
    for (const Case& c : {Case{0, 10, 1, 1}, Case{1, 30, 2, 3}, Case{2, 50, 2, 5}}) {
        SCOPED_TRACE(c.level);
        Start(false, c.level);
        EXPECT_EQ(scene->Target(), c.target);
        EXPECT_EQ(scene->DiceCount(), c.dice);
        EXPECT_EQ(scene->Scoreboard()->TargetCaption()->Text(), std::to_string(c.target).c_str());
        for (int32_t side = 0; side < 2; ++side)
            for (int32_t row = 0; row < DiceScene::kRows; ++row)
                EXPECT_EQ(scene->PlatformShown(side, row), row < c.platforms) << side << " " << row;
    }
}

TEST_F(DiceSceneTest, ALevelChangedInTheOptionsStartsANewGame)
{
    Start(false, 1);
    ASSERT_NO_FATAL_FAILURE(Throw(2, 3));
    // Leaves the sum half entered with two tokens out, so that a game which goes on can be told
    // from one that starts again.
    Plus(2);
    Settle();
    scene->ApplyLevelChange(kMsgDialogCancel, 2);
    EXPECT_EQ(scene->Target(), 30) << "cancelled";
    // Confirming the level already in use must not throw away the game: the half-entered sum is
    // still open afterwards.
    scene->ApplyLevelChange(kMsgDialogOk, 1);
    EXPECT_EQ(scene->GetState(), DiceScene::kEnterSum) << "the same level";
    scene->ApplyLevelChange(kMsgDialogOk, 2);
    EXPECT_EQ(scene->Target(), 50);
    EXPECT_TRUE(scene->TrackTokens().empty());
    EXPECT_TRUE(WaitUntil([this] { return scene->GetState() == DiceScene::kShaking; }));
    EXPECT_EQ(scene->CurrentSide(), 0) << "side 0 opens the new game";
}

TEST_F(DiceSceneTest, EachSidesTokensTakeTheHueOfItsColour)
{
    // Two players with colours 2 and 5, then one player whose opponent gets colour + 3.
    struct Case {
        bool onePlayer;
        uint8_t colour0;
        uint8_t colour1;
        // The colour side 1 is expected to get. In the one-player case 6 + 3 = 9 wraps round at 8
        // to 1, and the stored choice 0 is not used.
        int32_t expected1;
    };
    for (const Case& c : {Case{false, 2, 5, 5}, Case{true, 6, 0, 1}}) {
        SCOPED_TRACE(c.onePlayer);
        app->SetColourChoice(0, c.colour0);
        app->SetColourChoice(1, c.colour1);
        RegisterGameScenes();
        if (c.onePlayer)
            app->OpenPlayer("Harness");
        app->SetOnePlayer(c.onePlayer);
        // Set again after the player is opened and the mode chosen, so the scene is made with
        // these colours whatever those calls did to them.
        app->SetColourChoice(0, c.colour0);
        app->SetColourChoice(1, c.colour1);
        // The scene is only made here, not entered: the tint must already be in the palettes at
        // this point.
        DeferredPtr<PimScene> made = MakeScene(kSceneDice, 0, false, false);
        auto* dice = dynamic_cast<DiceScene*>(made.get());
        ASSERT_NE(dice, nullptr);
        EXPECT_EQ(dice->SideColour(0), c.colour0);
        EXPECT_EQ(dice->SideColour(1), c.expected1);
        for (int32_t side = 0; side < 2; ++side) {
            // Side 0 has palette 175 and side 1 palette 176.
            Palette* palette = GetAppPaletteTable()->GetPalette(175 + side);
            ASSERT_NE(palette, nullptr);
            // The reference colour (entry 110 of the pack's table) now has the side's hue.
            Rgb16Color rgb;
            ColorToRgb16(palette->Entries()[110], rgb);
            HslColor hsl;
            RgbToHsl(rgb, hsl);
            const int32_t want = DiceScene::kTintHue[dice->SideColour(side)] * 256;
            // Hue is a circle of 65536 steps, so the shorter way round counts. A hue of 65500
            // against a wanted 100 differs by 65400 one way but 136 the other, which is within the
            // 512 allowed for rounding.
            const int32_t diff = std::abs(static_cast<int32_t>(hsl.hue) - want);
            EXPECT_LE(std::min(diff, 65536 - diff), 512) << side;
        }
        // release hands the scene over to the app, so made no longer deletes it; the second call
        // then takes it off again before the next case.
        app->SetScene(made.release(), nullptr, nullptr);
        app->SetScene(nullptr, nullptr, nullptr);
    }
}

TEST_F(DiceSceneTest, HelpStopsTheSceneAndHoverHelpFindsItsElements)
{
    Start(false, 1);
    scene->HelperOn();
    EXPECT_NE(scene->GetAnimator()->StopCount(), 0) << "the scene rests while help is on";
    const int32_t state = scene->GetState();
    // Frames go by with the animator stopped, and the state must not move on during them.
    Frame(5);
    EXPECT_EQ(scene->GetState(), state);
    EXPECT_TRUE(scene->HoverHelp(Point(315, 50))) << "the target";
    EXPECT_TRUE(scene->HoverHelp(Point(300, 150))) << "the scoreboard";
    EXPECT_FALSE(scene->HoverHelp(Point(600, 60))) << "nothing there";
    EXPECT_TRUE(scene->HoverHelp(Point(40, 25))) << "a player label";
    EXPECT_TRUE(scene->HoverHelp(Point(270, 445))) << "the trap door";
}

// The child's pointer comes to the cup, rests there and clicks: the dice are thrown and
// stay in sight, with no panel opened over them and the scene still there.
TEST_F(DiceSceneTest, AClickOnEachCupThrowsWithTheDiceInSight)
{
    for (int32_t side : {0, 1}) {
        SCOPED_TRACE(side);
        Start(false, 0);
        // Side 0 opens every game, so it has to finish a turn before the cup of side 1 can be
        // used.
        if (side == 1) {
            PlayTurn(3);
            WaitForShaking();
        }
        ASSERT_EQ(scene->CurrentSide(), side);
        auto* control = dynamic_cast<ControlScene*>(app->GetControlScene());
        ASSERT_NE(control, nullptr);
        const Rect b = scene->Button(side == 0 ? DiceScene::kCup0 : DiceScene::kCup1)->GetBounds();
        const Point middle(static_cast<int16_t>((b.left + b.right) / 2), static_cast<int16_t>((b.top + b.bottom) / 2));
        app->MouseMove(middle);
        // The pointer rests on the cup for some frames before the click, which gives anything that
        // reacts to hovering the time to open.
        Frame(10);
        Click(middle);
        Frame(10);
        ASSERT_EQ(app->GetCurrentScene(), scene) << "the click left the scene";
        EXPECT_NE(scene->GetState(), DiceScene::kShaking) << "the click did not throw";
        EXPECT_EQ(control->Strip()->GetState(), DatapadStrip::kClosed) << "the panel opened over the dice";
    }
}

// A wrong total has Dravulk correct it, holding the entry until his line ends: the held
// buttons show it, and his remark shows as a caption when captions are on.
TEST_F(DiceSceneTest, AnEntryHeldForARemarkShowsItIsHeld)
{
    Start(true, 0);
    // Gives the child a score of 3, because a total is asked for only from the second scoring turn
    // on.
    PlayTurn(3);
    // Dravulk plays his whole turn by himself in between, hence the long limit.
    ASSERT_TRUE(WaitUntil([this] { return scene->CurrentSide() == 0 && scene->GetState() == DiceScene::kShaking; }, 2000));
    Throw(2);
    Plus(2);
    Key(kKeyEnter);
    ASSERT_EQ(scene->GetState(), DiceScene::kEnterTotal);
    Frame(2);
    app->GetPreferences()->captions = true;
    // Holds his line once it starts, so the entry is still locked when the caption is looked for.
    endLines = false;
    // The right total is 3 + 2 = 5, so 9 draws the correction.
    Key('9');
    Key(kKeyEnter);
    Frame(2);
    EXPECT_FALSE(scene->IsButtonEnabled(DiceScene::kEnter));
    EXPECT_EQ(StalePixels(), 0) << "the held entry went on looking as before";
    // His gesture first, then his remark.
    EXPECT_TRUE(WaitUntil([] { return PimScene::CaptionBoxOnScreen() != nullptr; }, 60)) << "the remark showed no caption";
    EXPECT_FALSE(scene->IsButtonEnabled(DiceScene::kEnter));
}

// A launcher names itself where it shows, and where the control panel lies over it the
// hover help leaves it to the panel.
TEST_F(DiceSceneTest, HoverHelpNamesALauncherExceptUnderTheControlPanel)
{
    Start(false, 1);
    auto* control = dynamic_cast<ControlScene*>(app->GetControlScene());
    ASSERT_NE(control, nullptr);
    int overPanel = 0;
    for (int32_t side = 0; side < 2; ++side) {
        DiceSprite* launcher = scene->Launcher(side);
        ASSERT_NE(launcher, nullptr);
        const Rect b = launcher->GetBounds();
        int named = 0;
        // Every second pixel each way is enough to find the launcher and the panel, at a quarter
        // of the calls.
        for (int16_t y = b.top; y < b.bottom; y = static_cast<int16_t>(y + 2))
            for (int16_t x = b.left; x < b.right; x = static_cast<int16_t>(x + 2)) {
                const Point p(x, y);
                // LastHelp is read only when the hover found something; otherwise it could still
                // hold the text of an earlier point.
                const std::string said = scene->HoverHelp(p) ? scene->LastHelp() : "-";
                if (control->IsOverPanel(p)) {
                    ++overPanel;
                    EXPECT_NE(said, "HL_DD_Fan.str") << side << " at " << x << ", " << y;
                } else if (said == "HL_DD_Fan.str") {
                    ++named;
                }
            }
        // Together with the count over the panel below, this keeps the test from passing on a
        // launcher that is nowhere named or nowhere covered.
        EXPECT_GT(named, 0) << "side " << side;
    }
    EXPECT_GT(overPanel, 0) << "the panel lies over a launcher";
}

TEST_F(DiceSceneTest, FirstScoringThrowIsNeverADoubleOne)
{
    Start(false, 1);
    // A face is the draw plus 1. The first pair 0, 0 is a double one and is drawn again; the
    // second pair 2, 3 gives the dice 3 and 4.
    std::deque<int32_t> draws = {0, 0, 2, 3};
    scene->SetRandomSource([&draws](int32_t lo, int32_t) {
        if (draws.empty())
            return lo;
        const int32_t value = draws.front();
        draws.pop_front();
        return value;
    });
    // A die of -1 is drawn from the random source instead of being given.
    scene->Roll(1, -1, -1);
    EXPECT_EQ(scene->Side(0).die1, 3);
    EXPECT_EQ(scene->Side(0).die2, 4);
    EXPECT_TRUE(scene->Side(0).inPlay);
    EXPECT_EQ(scene->GetState(), DiceScene::kEnterSum);
}

TEST_F(DiceSceneTest, ThrowsScoreStopOrEndTheGame)
{
    // Two players at level 1: side 0 reaches 28, side 1 has 4.
    Start(false, 1);
    // Side 0 scores 6 + 5 = 11 here and 6 + 6 = 12 on its next turn, which makes 23; side 1 gets 1
    // + 3 = 4 in between.
    PlayTurn(6, 5);
    WaitForShaking();
    PlayTurn(1, 3);
    WaitForShaking();
    PlayTurn(6, 6);
    WaitForShaking();
    ASSERT_EQ(scene->CurrentSide(), 1);
    // With side 1 out, side 0 has the next turn, and its double one then puts out the last side in
    // play.
    Command(DiceScene::kStop1);
    WaitForShaking();
    ASSERT_EQ(scene->CurrentSide(), 0);
    EXPECT_EQ(scene->Side(0).score, 23);

    SCOPED_TRACE("a later double one scores nothing and stops the side");
    scene->Roll(1, 1, 1);
    EXPECT_EQ(scene->Side(0).score, 23);
    EXPECT_FALSE(scene->Side(0).inPlay);
    EXPECT_EQ(scene->DiceBlink(), 48);
    EXPECT_EQ(scene->GetState(), DiceScene::kScored);
    credits.clear();
    // One frame fewer than the 48 of the blink, so the game must still be waiting.
    Frame(47);
    EXPECT_EQ(scene->GetState(), DiceScene::kScored) << "the dice blink first";
    // The winner is paid the target of the level, 30, not its own score of 23.
    EXPECT_TRUE(WaitUntil([this] { return CreditsTo(0) == 30; }, 200)) << "both sides are out: 23 wins over 4";
}

TEST_F(DiceSceneTest, HittingTheTargetScoresAndGoingOverLosesWhileTheOtherPlays)
{
    Start(false, 0);
    PlayTurn(6);
    WaitForShaking();
    PlayTurn(2);
    WaitForShaking();
    PlayTurn(4); // side 0 on 10: the target exactly
    EXPECT_EQ(scene->Side(0).score, 10);
    WaitForShaking();
    PlayTurn(3);
    WaitForShaking();
    ASSERT_EQ(scene->CurrentSide(), 0);
    ASSERT_TRUE(scene->Side(1).inPlay);
    // 10 + 1 = 11 goes over the target of 10. This ends the game at once, although side 1 is still
    // in play with 2 + 3 = 5.
    scene->Roll(1, 1, 0);
    EXPECT_EQ(scene->Side(0).score, 0) << "the side that went over is cleared at the end";
    EXPECT_EQ(scene->GetState(), DiceScene::kGameOver);
    EXPECT_TRUE(WaitUntil([this] { return CreditsTo(1) == 10; }, 200)) << "side 1 wins with 5";
    EXPECT_EQ(CreditsTo(0), 0);
}

TEST_F(DiceSceneTest, EntryByKeysAndButtons)
{
    Start(false, 1);
    SCOPED_TRACE("score 0: the sum is the new score, no total is asked");
    ASSERT_NO_FATAL_FAILURE(Throw(2, 3));
    EXPECT_TRUE(scene->IsButtonEnabled(DiceScene::kPlus));
    EXPECT_FALSE(scene->IsButtonEnabled(DiceScene::kEnter));
    EXPECT_TRUE(scene->IsGlowShown());
    Command(DiceScene::kPlus);
    EXPECT_FALSE(scene->IsGlowShown()) << "+ takes the glow away";
    // With the '+' sent as a command above, this makes 5, the sum of the dice.
    Plus(4);
    EXPECT_EQ(scene->Scoreboard()->Sum(), 5);
    Key(kKeyEnter);
    EXPECT_EQ(scene->Side(0).score, 5);
    EXPECT_EQ(scene->GetState(), DiceScene::kScored);
    EXPECT_EQ(scene->Scoreboard()->GetMode(), DiceScoreboard::kResult);
    EXPECT_FALSE(scene->Scoreboard()->IsShown(0, DiceScoreboard::kScore)) << "mode 3 hides a score of 0";
    Settle();
    WaitForShaking();
    PlayTurn(2, 2);
    WaitForShaking();

    SCOPED_TRACE("a digit submits the sum built with + and -");
    ASSERT_NO_FATAL_FAILURE(Throw(3, 3));
    Plus(6);
    SCOPED_TRACE("+ beyond 12 is refused with a spoken correction");
    // The tokens must have arrived before the '-' keys further down, since a '-' is refused while
    // a token is still jumping.
    Settle();
    // The sum stands at 6, so six of these bring it to 12 and the seventh is refused. The limit is
    // 12 whatever was thrown: the dice show 3 + 3.
    Plus(7);
    EXPECT_EQ(scene->Scoreboard()->Sum(), 12);
    EXPECT_EQ(scene->Remarks().back(), "DRPI049");
    EXPECT_TRUE(scene->EntryLocked()) << "+, - and Enter wait for the line";
    EXPECT_FALSE(scene->IsButtonEnabled(DiceScene::kPlus));
    // The lock has to hold from the refusal until the line ends, including the time his actions
    // take before he speaks. The line must be under way before it is ended below.
    ASSERT_TRUE(SceneHarness::WaitUntil([this] { return scene->VoiceBusy(); })) << "his actions ahead of the line run first";
    EXPECT_TRUE(scene->EntryLocked());
    EndVoiceLine();
    EXPECT_FALSE(scene->EntryLocked()) << "the line's end releases the lock";
    EXPECT_TRUE(scene->IsButtonEnabled(DiceScene::kPlus));
    EXPECT_TRUE(scene->IsButtonEnabled(DiceScene::kEnter));
    Settle();
    // Each '-' gets its own Settle, because the next one is refused while a token is still moving.
    // Six of them take the sum from 12 back to 6.
    for (int i = 0; i < 6; ++i) {
        Key('-');
        Settle();
    }
    EXPECT_EQ(scene->Scoreboard()->Sum(), 6);
    // The 5 tokens of the first turn stay on the track and the 6 of this sum join them.
    EXPECT_EQ(scene->TokenCount(0), 11);
    // The digit does two things: it submits the sum of 6 and becomes the first digit of the total.
    Key('1');
    EXPECT_EQ(scene->GetState(), DiceScene::kEnterTotal);
    Key('7');
    Key('9') ; // a third digit is ignored
    EXPECT_EQ(scene->Scoreboard()->Total(), 17);
    // Escape wipes the digits, and a total of -1 stands for none typed, as 0 would be a number.
    Key(kKeyEscape);
    EXPECT_EQ(scene->Scoreboard()->Total(), -1);
    Key('1');
    Key('1');
    // Return must finish the total just as kKeyEnter does in the other turns: 5 + 6 = 11.
    Key(kKeyReturn);
    EXPECT_EQ(scene->Side(0).score, 11);
}

TEST_F(DiceSceneTest, MinusUndoingALaunchIsRefusedWhileTheTokenJumps)
{
    Start(false, 1);
    ASSERT_NO_FATAL_FAILURE(Throw(2, 3));
    Command(DiceScene::kPlus);
    // Pending counts launches whose token has not arrived yet.
    EXPECT_EQ(scene->Pending(0), 1);
    Command(DiceScene::kMinus);
    EXPECT_EQ(scene->Pending(0), 1) << "refused: the launch goes on";
    EXPECT_EQ(scene->Scoreboard()->Sum(), 1);
    // Once the token stands on the track the same command is accepted and takes the sum back to 0.
    Settle();
    Command(DiceScene::kMinus);
    EXPECT_EQ(scene->Scoreboard()->Sum(), 0);
    EXPECT_EQ(scene->TokenCount(0), 0);
}

TEST_F(DiceSceneTest, ThreeQuickPlusesEndOnTwoOneZero)
{
    Start(false, 1);
    ASSERT_NO_FATAL_FAILURE(Throw(2, 3));
    Plus(3);
    // The sum counts the presses, not the arrivals, so it is right while tokens are still on their
    // way.
    EXPECT_EQ(scene->Scoreboard()->Sum(), 3) << "the sum shows 3 at once";
    Settle();
    std::vector<int32_t> places;
    // Every new token lands on place 0 and moves the earlier ones up, so the first of the three
    // ends on place 2.
    for (const auto& token : scene->TrackTokens())
        places.push_back(token->position);
    EXPECT_EQ(places, (std::vector<int32_t>{0, 1, 2})) << "newest first";
    EXPECT_EQ(scene->TokenCount(0), 3);
}

TEST_F(DiceSceneTest, MinusAtPlaceZeroJumpsBackIntoTheLauncher)
{
    Start(false, 1);
    ASSERT_NO_FATAL_FAILURE(Throw(2, 3));
    Plus(2);
    Settle();
    // The newest token, on place 0, leaves, and the one on place 1 steps back to 0.
    Key('-');
    ASSERT_EQ(scene->LeavingTokens().size(), 1u);
    EXPECT_EQ(scene->LeavingTokens().front()->state, RobotInfo::kJumpingIntoLauncher);
    Settle();
    ASSERT_EQ(scene->TrackTokens().size(), 1u);
    EXPECT_EQ(scene->TrackTokens().front()->position, 0);
    EXPECT_TRUE(scene->LeavingTokens().empty()) << "deleted at the launcher's foot";
}

TEST_F(DiceSceneTest, PlacesLieOnTheTrack)
{
    Start(false, 2);
    struct Case {
        int32_t side;
        int32_t place;
        Point at;
    };
    // A row has 10 places 20 pixels apart, rows lie 50 pixels above each other, and every other
    // row runs the opposite way, so places 9 and 10 share x = 210. Side 1 mirrors x as 640 - x:
    // place 12 would be at 170 on side 0 and is at 470 here.
    for (const Case& c : {Case{0, 0, {30, 357}}, Case{0, 9, {210, 357}}, Case{0, 10, {210, 307}},
                          Case{0, 19, {30, 307}}, Case{1, 0, {610, 357}}, Case{1, 12, {470, 307}},
                          Case{1, 45, {510, 157}}}) {
        EXPECT_EQ(DiceScene::PlacePoint(c.side, c.place), c.at) << c.side << " " << c.place;
    }
    EXPECT_EQ(DiceScene::RampPoint(0, 0), Point(210, 400));
    EXPECT_EQ(DiceScene::RampPoint(1, 19), Point(430, 309));
}

TEST_F(DiceSceneTest, RowLightsCountTheTokens)
{
    Start(false, 2);
    struct Case {
        int32_t tokens;
        std::array<int32_t, 5> frames;
    };
    for (const Case& c : {Case{0, {0, 0, 0, 0, 0}}, Case{1, {1, 0, 0, 0, 0}}, Case{10, {10, 0, 0, 0, 0}},
                          Case{11, {10, 1, 0, 0, 0}}, Case{23, {10, 10, 3, 0, 0}}}) {
        // Tokens and round are cleared for each case, so the lights count only what the loop below
        // places.
        scene->ClearTokens();
        scene->ResetRound(0);
        // Filled from place 0 without gaps: 23 tokens fill rows 0 and 1 with 10 each and leave 3
        // in row 2.
        for (int32_t p = 0; p < c.tokens; ++p)
            scene->PlaceToken(0, p);
        for (int32_t row = 0; row < 5; ++row)
            EXPECT_EQ(scene->LightFrame(0, row), c.frames[static_cast<size_t>(row)]) << c.tokens << " row " << row;
    }
}

TEST_F(DiceSceneTest, SettlingTakesStepsByRow)
{
    Start(false, 2);
    // Frames a token takes to settle in each row, from the lowest up; place 30 lies in row 3 and
    // takes 6.
    const int32_t steps[5] = {1, 3, 4, 6, 7};
    for (int32_t row = 0; row < 5; ++row) {
        RobotInfo* token = scene->PlaceToken(0, 10 * row);
        token->row = row;
        // A placed token is put into the sideways jump by hand, the state from which SettleToken
        // is to start the fall.
        token->state = RobotInfo::kJumpingSideways;
        scene->SettleToken(token);
        EXPECT_EQ(token->state, RobotInfo::kFalling);
        EXPECT_EQ(token->framesLeft, steps[row]) << row;
    }
}

TEST_F(DiceSceneTest, DropsAreMirroredAndATieDropsBoth)
{
    Start(false, 1);
    scene->PlaceToken(0, 2);
    scene->PlaceToken(0, 13);
    scene->PlaceToken(1, 0);
    scene->DropTokens(0);
    std::vector<int32_t> places;
    for (const auto& token : scene->FallingTokens())
        places.push_back(token->position);
    // Places are mirrored within their row: 2 becomes 9 - 2 = 7, and 13, the fourth place of row
    // 1, becomes 16. The token of side 1 stays on the track.
    EXPECT_EQ(places, (std::vector<int32_t>{16, 7}));
    EXPECT_EQ(scene->TrackTokens().size(), 1u);

    SCOPED_TRACE("a tie: both sides fall");
    scene->ClearTokens();
    scene->ResetRound(0);
    scene->PlaceToken(0, 0);
    scene->PlaceToken(1, 0);
    // Neither side has thrown since the round was reset, so both stop at 0 and the game is a tie.
    scene->StopPressed(1);
    scene->StopPressed(0);
    EXPECT_EQ(scene->GetState(), DiceScene::kGameOver);
    EXPECT_TRUE(WaitUntil([this] { return scene->GetState() == DiceScene::kTokensFalling; }));
    EXPECT_EQ(scene->FallingTokens().size(), 2u);
    EXPECT_TRUE(scene->TrackTokens().empty());
}

TEST_F(DiceSceneTest, StoppingTheSideNotOnTurnKeepsTheTurn)
{
    Start(false, 1);
    ASSERT_NO_FATAL_FAILURE(Throw(2, 3));
    // Sent while side 0 is still entering its sum. It must take side 1 out without touching the
    // turn or the entry.
    Command(DiceScene::kStop1);
    EXPECT_FALSE(scene->Side(1).inPlay);
    EXPECT_EQ(scene->CurrentSide(), 0);
    EXPECT_EQ(scene->GetState(), DiceScene::kEnterSum);
    Plus(5);
    Key(kKeyEnter);
    Settle();
    WaitForShaking();
    EXPECT_EQ(scene->CurrentSide(), 0) << "the same side goes again";
    Command(DiceScene::kStop0);
    EXPECT_EQ(scene->GetState(), DiceScene::kGameOver) << "both out: the game ends";
}

TEST_F(DiceSceneTest, CreditsForAWinAndATieByLevelAndMode)
{
    struct Case {
        bool onePlayer;
        int32_t level;
        bool tie;
        int32_t slot0;
        int32_t otherSlot;
        int32_t other;
    };
    // A tie pays half the target to each side, 5, 15 or 25 by level, and a win pays the whole
    // target. The opponent's slot is 1 with two children and 2 for Dravulk.
    for (const Case& c : {Case{false, 0, true, 5, 1, 5}, Case{false, 1, true, 15, 1, 15}, Case{false, 2, true, 25, 1, 25},
                          Case{true, 2, true, 25, 2, 25}, Case{false, 1, false, 0, 1, 30},
                          Case{true, 1, false, 0, 2, 30}}) {
        SCOPED_TRACE(::testing::Message() << c.onePlayer << " " << c.level << " " << c.tie);
        Start(c.onePlayer, c.level);
        credits.clear();
        if (!c.tie) {
            scene->PlaceToken(1, 0);
            scene->StopPressed(0);
            // Side 1 scored 3 off the record.
            const_cast<DiceScene::SideRecord&>(scene->Side(1)).score = 3;
            scene->StopPressed(1);
        } else {
            scene->StopPressed(0);
            scene->StopPressed(1);
        }
        EXPECT_TRUE(WaitUntil([&] { return CreditsTo(0) == c.slot0 && CreditsTo(c.otherSlot) == c.other; }, 200));
        // More frames after the right amounts are reached, to catch a payment that runs on past
        // them.
        Frame(30);
        EXPECT_EQ(CreditsTo(0), c.slot0);
        EXPECT_EQ(CreditsTo(c.otherSlot), c.other);
        for (const CreditChange& change : credits)
            EXPECT_EQ(change.to - change.from, 1) << "one credit a frame";
    }
}

TEST_F(DiceSceneTest, TwoChildrenPlayToAWin)
{
    // Makes Throw press Space and feed the dice through the random source, so the throw takes the
    // way a child's throw does.
    byCup = true;
    Start(false, 0);
    PlayTurn(5);
    WaitForShaking();
    PlayTurn(3);
    WaitForShaking();
    PlayTurn(4);
    WaitForShaking();
    ASSERT_EQ(scene->CurrentSide(), 1);
    EXPECT_TRUE(scene->IsButtonEnabled(DiceScene::kStop1)) << "until it throws again";
    credits.clear();
    // The scores are 5 + 4 = 9 and 3. Side 1 stops first, which leaves side 0 in play and hands it
    // the turn.
    ClickButton(DiceScene::kStop1);
    EXPECT_EQ(scene->CurrentSide(), 0);
    WaitForShaking();
    ClickButton(DiceScene::kStop0);
    // The winner gets the target of 10, not its 9 points.
    EXPECT_TRUE(WaitUntil([this] { return CreditsTo(0) == 10; }, 200));
    EXPECT_EQ(CreditsTo(1), 0);
    EXPECT_TRUE(WaitUntil([this] { return scene->GetState() == DiceScene::kShaking; }, 400)) << "a new game";
    EXPECT_TRUE(scene->TrackTokens().empty());
    EXPECT_EQ(scene->Side(0).score, 0);
}

TEST_F(DiceSceneTest, TwoChildrenPlayToATie)
{
    byCup = true;
    Start(false, 1);
    PlayTurn(4, 2);
    WaitForShaking();
    PlayTurn(3, 3);
    WaitForShaking();
    // Both sides have 6. The game goes on after this stop, as side 1 is still in play, and the
    // second stop makes it a tie.
    ClickButton(DiceScene::kStop0);
    WaitForShaking();
    ASSERT_EQ(scene->CurrentSide(), 1);
    credits.clear();
    ClickButton(DiceScene::kStop1);
    EXPECT_TRUE(WaitUntil([this] { return CreditsTo(0) == 15 && CreditsTo(1) == 15; }, 200));
    EXPECT_TRUE(WaitUntil([this] { return scene->GetState() == DiceScene::kShaking; }, 400));
}

TEST_F(DiceSceneTest, CardsPlatesTrapDoorLaunchersAndCoversShowTheirMoves)
{
    Start(true, 1);
    SCOPED_TRACE("the covers of the used rows show once the platforms are in");
    for (int32_t s = 0; s < 2; ++s)
        for (int32_t r = 0; r < DiceScene::kRows; ++r)
            EXPECT_EQ(scene->IsCoverShown(s, r), r < 3) << s << " " << r;

    SCOPED_TRACE("the child's card and plate glide up 150 pixels with the name on them");
    StaticSprite* card = scene->CardSprite(0);
    ASSERT_NE(card, nullptr);
    // Taken before the throw as the resting height: the card must rise 150 from it and come back
    // to exactly this value later.
    const int16_t below = card->GetBounds().top;
    EXPECT_EQ(card->HideCount(), 1) << "waiting out of sight";
    // Throw runs five frames after the dice fall, enough for the card to finish its glide.
    ASSERT_NO_FATAL_FAILURE(Throw(2, 3));
    EXPECT_EQ(scene->CardShowing(), 0);
    EXPECT_EQ(card->GetBounds().top, below - 150);
    EXPECT_EQ(card->HideCount(), 0);
    EXPECT_EQ(scene->PlateSprite(0)->HideCount(), 0);
    EXPECT_TRUE(scene->IsNameShown());
    Plus(1);
    EXPECT_TRUE(scene->Launcher(0)->IsPlaying()) << "a launch plays the launcher";
    Plus(4);
    Key(kKeyEnter);
    Settle();

    SCOPED_TRACE("his own card on his turn, the name caption not his");
    ASSERT_TRUE(WaitUntil([this] { return scene->CurrentSide() == 1 && scene->GetState() == DiceScene::kShaking; }));
    EXPECT_EQ(card->GetBounds().top, below) << "the child's card went down again";
    EXPECT_EQ(card->HideCount(), 1);
    scene->Roll(1, 1, 2);
    Frame(5);
    EXPECT_EQ(scene->CardShowing(), 1);
    EXPECT_EQ(scene->CardSprite(1)->HideCount(), 0);
    EXPECT_FALSE(scene->IsNameShown());

    SCOPED_TRACE("the trap door opens at the end of a game");
    // With the child out, Dravulk goes on until he stops or goes over, so the end of the game may
    // take many frames.
    scene->StopPressed(0);
    // Compared with >= because the closing states follow one another and the wait may first see a
    // later one.
    ASSERT_TRUE(WaitUntil([this] { return scene->GetState() >= DiceScene::kGameOver; }, 900));
    ASSERT_TRUE(WaitUntil([this] { return scene->GetState() >= DiceScene::kDoorOpening; }));
    // The door may still be moving or already rest on frame 3, depending on the frame at which the
    // wait ended.
    EXPECT_TRUE(scene->TrapDoor()->IsPlaying() || scene->TrapDoor()->GetFrame() == 3);
}

TEST_F(DiceSceneTest, ThePlayerLabelsTakeTheSidesColours)
{
    // Without a tint both labels stay the same grey; the sides' colours differ.
    Start(true, 0);
    PaletteTable* tables = GetAppPaletteTable();
    ASSERT_NE(tables, nullptr);
    // If both sides had the same colour, equal labels would be right and the comparison below
    // would say nothing.
    ASSERT_NE(scene->SideColour(0), scene->SideColour(1));
    const Palette* one = tables->GetPalette(302);
    const Palette* two = tables->GetPalette(303);
    ASSERT_TRUE(one && two);
    const ColorEntry& a = one->Entries()[173];
    const ColorEntry& b = two->Entries()[173];
    // One differing component is enough for the two colours to be different.
    EXPECT_FALSE(a.red == b.red && a.green == b.green && a.blue == b.blue);
}

// Leaving the dice showed the cursor once more than they had hidden it, so the hub
// behind them never showed it again; the cursor shows as it did before the visit.
TEST_F(DiceSceneTest, LeavingTheDiceLeavesTheCursorAsItWas)
{
    // Gives the test a known start: the cursor is visible before the visit, so it has to be
    // visible after it.
    app->ShowCursor();
    ASSERT_TRUE(app->IsCursorVisible());
    ASSERT_NE(Start(true, 0), nullptr);
    EXPECT_FALSE(scene->IsInputBlocked());
    // Takes the scene away as leaving the dice does; whatever it did to the cursor must be undone
    // by then.
    app->SetScene(nullptr, nullptr, nullptr);
    Frame();
    EXPECT_TRUE(app->IsCursorVisible()) << "the cursor stayed hidden after the dice";
}

} // namespace
