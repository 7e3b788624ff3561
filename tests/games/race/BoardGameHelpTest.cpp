// The race's help in the harness: the help character stops the race and introduces it,
// and the hover help names what lies under the cursor, first match first.
#include "games/race/BoardGameScene.h"
#include "games/race/cards/CardScene.h"

#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/FadingSprites.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "shell/controls/StdButton.h"
#include "shell/scenes/ControlScene.h"

#include "games/race/RaceSceneHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Adds to the race harness the means to ask for help at a point and to find points worth asking
// about. The finders scan the screen instead of using fixed coordinates, because hit areas depend
// on the pictures and labels in use. Hovering is not a pure question: the scene remembers what it
// named last, so the order of the calls in a test matters.
class BoardGameHelpTest : public RaceSceneHarness {
protected:
    // The list the help character says for the point ("-" when the scene does not
    // answer).
    static std::string Hover(BoardGameScene& race, Point point)
    {
        // HoverHelp has to run first, because LastHelp tells what that call chose. When it returns
        // false, LastHelp is not read, so an older text cannot pass for an answer.
        return race.HoverHelp(point) ? race.LastHelp() : "-";
    }
    // Compares only the start of each recorded line, so a voice is found whatever follows its
    // name.
    bool Heard(const std::string& voice) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(voice, 0) == 0; });
    }
    // A point of `Skeev` away from the spinner and the track.
    static bool SkeevPoint(BoardGameScene& race, Point& out)
    {
        // Tries every second pixel, row by row, and takes the first that fits. When none does, out
        // stays as it was and the caller must not use it.
        for (int16_t y = 0; y < 480; y += 2)
            for (int16_t x = 0; x < 640; x += 2) {
                const Point p(x, y);
                if (race.Skeev()->HitTest(p) && race.Board()->HitSquare(p) < 0 &&
                    !PointInRect(p, race.SpinnerButton()->GetBounds()) && !PointInRect(p, Rect(410, 100, 490, 175))) {
                    out = p;
                    return true;
                }
            }
        return false;
    }
    // A point of the control scene's label of that side, if one shows.
    bool LabelPoint(int32_t side, Point& out)
    {
        // Without a control scene of this type the pointer is null, the outer loop does not start
        // and the result is false. Sides count from 0 here, while the board's pieces count from 1.
        auto* control = dynamic_cast<ControlScene*>(app->GetControlScene());
        for (int16_t y = 0; control && y < 480; y += 4)
            for (int16_t x = 0; x < 640; x += 4)
                if (control->PlayerLabelAt(Point(x, y)) == side) {
                    out = Point(x, y);
                    return true;
                }
        return false;
    }
};

// Turning the helper on must stop the animator, pause the voice and close the card to input, and
// turning it off must undo all three. The second time within the same race the short introduction
// is chosen.
TEST_F(BoardGameHelpTest, TheHelperStopsTheRaceAndIntroducesItLongOnceThenShort)
{
    BoardGameScene* race = Start(true);
    ASSERT_NE(race, nullptr);
    race->PutPiece(1, 12);
    race->Board()->Square(12).kind = kSquareAddition;
    race->SetState(8);
    race->Land(1);
    ASSERT_NE(race->Card(), nullptr);
    // Clears what the landing queued, so that the voice line queued next is not held up behind it.
    race->Queue().Clear();
    race->QueueVoice("SKSR054", 2, true);
    SoundChannelPool* pool = app->GetSoundPool();
    const int32_t voice = pool->FindChannel(PimScene::kVoiceId);
    // The channel is looked up once and its index used again below, to show that the same line is
    // paused and later goes on.
    ASSERT_GE(voice, 0);

    // Emptied just before the helper comes on, so a line found afterwards was spoken under it.
    lines.clear();
    app->SetHelpMode(true);
    Frame();
    EXPECT_NE(race->GetAnimator()->StopCount(), 0);
    EXPECT_TRUE(pool->Channel(voice)->IsPaused());
    EXPECT_TRUE(race->Card()->InputDisabled());
    EXPECT_EQ(std::string(race->LastHelp()), "HL_SR_Intro1.str");
    EXPECT_TRUE(Heard("TVSR001")) << "the help character does not speak the introduction";
    app->SetHelpMode(false);
    EXPECT_EQ(race->GetAnimator()->StopCount(), 0);
    EXPECT_FALSE(pool->Channel(voice)->IsPaused());
    EXPECT_FALSE(race->Card()->InputDisabled());

    lines.clear();
    app->SetHelpMode(true);
    Frame();
    EXPECT_EQ(std::string(race->LastHelp()), "HL_SR_Intro2.str");
    app->SetHelpMode(false);
}

TEST_F(BoardGameHelpTest, ACardThatTookItsAnswerStaysClosedToInputAfterTheHelper)
{
    BoardGameScene* race = Start(true);
    ASSERT_NE(race, nullptr);
    race->PutPiece(1, 12);
    race->Board()->Square(12).kind = kSquareAddition;
    race->SetState(8);
    race->Land(1);
    ASSERT_NE(race->Card(), nullptr);
    // Closes the card as an answer does. The helper must remember that it found the card closed,
    // and open again only a card that it closed itself.
    race->Card()->DisableInput();
    app->SetHelpMode(true);
    app->SetHelpMode(false);
    EXPECT_TRUE(race->Card()->InputDisabled()) << "the helper opened a card that had its answer";
}

TEST_F(BoardGameHelpTest, WhileTheHelperIsOnNothingMovesPlaysOrActs)
{
    BoardGameScene* race = Start(true);
    ASSERT_NE(race, nullptr);
    race->PutPiece(2, 14);
    app->MouseMove(Point(300, 400));
    Frame();
    // In state 3 it is Skeev's turn to spin, and he does so without any input. If the helper
    // failed to hold the race, the state would change during the frames below.
    race->SetState(3);
    app->SetHelpMode(true);
    const Point fish = race->Fish()->Position();
    const int32_t frame = race->Tongue()->GetFrame();
    sounds.clear();
    for (int i = 0; i < 150; ++i) {
        // Ends the spoken line in every round, so the race cannot stand still merely because it
        // waits for a voice.
        EndVoiceLine();
        Frame();
    }
    EXPECT_EQ(race->State(), 3) << "Skeev spun";
    EXPECT_EQ(race->Fish()->Position(), fish);
    EXPECT_EQ(race->Tongue()->GetFrame(), frame);
    // Only the help character speaks (the music plays on).
    for (const std::string& sound : sounds)
        EXPECT_TRUE(sound.rfind("TVSR", 0) == 0 || sound.rfind("MU_", 0) == 0) << sound << " played under the helper";
    app->SetHelpMode(false);
    // The race has to take up the held turn by itself, which also proves that the state above was
    // able to change.
    EXPECT_TRUE(Until([&] { return race->State() != 3; }, 60)) << "Skeev never spun after the helper";
}

TEST_F(BoardGameHelpTest, HoverHelpNamesWhatIsUnderTheCursorFirstMatchFirst)
{
    BoardGameScene* race = Start(true);
    ASSERT_NE(race, nullptr);
    RaceBoard& board = *race->Board();
    // The runners stand on squares 30 and 33, away from square 12 and the start squares, whose own
    // help is asked for later.
    race->PutPiece(1, 30);
    race->PutPiece(2, 33);
    app->SetHelpMode(true);
    Frame();
    auto middle = [](const Rect& r) { return Middle(r); };
    const Point spinner = middle(race->SpinnerButton()->GetBounds());

    EXPECT_EQ(Hover(*race, middle(board.Square(30).piece->GetBounds())), "HL_SR_1pWalker.str") << "side 1's runner";
    EXPECT_EQ(Hover(*race, middle(board.Square(33).piece->GetBounds())), "HL_SR_SkeevWalker.str") << "Skeev's runner";
    EXPECT_EQ(Hover(*race, spinner), "HL_SR_Spinner.str");
    EXPECT_EQ(Hover(*race, Point(320, 212)), "HL_SR_PeaceBall.str") << "the peace ball";
    EXPECT_EQ(Hover(*race, middle(race->Lamps(1)->Background()->GetBounds())), "HL_SR_Puzzle.str");
    EXPECT_EQ(Hover(*race, middle(race->Lamps(2)->Background()->GetBounds())), "HL_SR_Puzzle.str");
    // Skeev's picture overlaps things that are named before him, so a point that belongs to him
    // alone has to be searched for.
    Point skeev;
    ASSERT_TRUE(SkeevPoint(*race, skeev));
    EXPECT_EQ(Hover(*race, skeev), "HL_SR_Skeev.str") << "Skeev";
    Point label;
    ASSERT_TRUE(LabelPoint(0, label));
    EXPECT_EQ(Hover(*race, label), "HL_SR_PlayerScore.str");
    ASSERT_TRUE(LabelPoint(1, label));
    EXPECT_EQ(Hover(*race, label), "HL_SR_SkeevScore.str");
    // Nothing with help lies at this point, so the scene must decline instead of repeating the
    // last text.
    EXPECT_EQ(Hover(*race, Point(5, 470)), "-");

    // Every kind of square; after other help a square first gives the general text.
    struct Case {
        SquareType kind;
        const char* own;  // null: nothing of its own
    };
    const Case cases[] = {
        {kSquareAddition, "HL_SR_AddSq.str"},      {kSquareSubtraction, "HL_SR_SubSq.str"}, {kSquareMultiplication, "HL_SR_MultSq.str"},
        {kSquareEquivalency, "HL_SR_EquivSq.str"},   {kSquareGeometryOne, "HL_SR_GeomSq.str"}, {kSquareGeometryTwo, "HL_SR_GeomSq.str"},
        {kSquareChance, "HL_SR_ChanceSq.str"},        {kSquareGoHome, "HL_SR_GoHomeSq.str"},
    };
    const Point square = middle(board.Square(12).rect);
    for (const Case& c : cases) {
        board.Square(12).kind = c.kind;
        // Hovering over the spinner makes the scene forget that a square was named last. Without
        // it, the second and later kinds would skip the general text.
        EXPECT_EQ(Hover(*race, spinner), "HL_SR_Spinner.str");
        EXPECT_EQ(Hover(*race, square), "HL_SR_Squares.str") << c.kind;
        EXPECT_EQ(Hover(*race, square), c.own) << c.kind;
        // Asked once more to show that the square's own text stays and does not alternate with the
        // general one.
        EXPECT_EQ(Hover(*race, square), c.own) << c.kind;
    }
    // The start squares name themselves at once; side 2's says nothing in one-player mode.
    EXPECT_EQ(Hover(*race, spinner), "HL_SR_Spinner.str");
    // Comes straight after the spinner, where an ordinary square would give the general text
    // first.
    EXPECT_EQ(Hover(*race, middle(board.Square(board.FirstOfKind(kSquareStartOne)).rect)), "HL_SR_P1StartSq.str");
    EXPECT_EQ(Hover(*race, middle(board.Square(board.FirstOfKind(kSquareStartTwo)).rect)), "-");
    EXPECT_EQ(Hover(*race, middle(race->Lamps(1)->Background()->GetBounds())), "HL_SR_Puzzle.str");

    // A card open: its own help over it; the spinner and the lamps under it are not named.
    board.Square(12).kind = kSquareAddition;
    // The loop above left another kind on square 12, so it had to be set back before the landing
    // for a card to open.
    race->PutPiece(1, 12);
    race->SetState(8);
    race->Land(1);
    ASSERT_NE(race->Card(), nullptr);
    // The text in brackets marks an answer that came from the card and not from the race's own
    // list.
    EXPECT_EQ(Hover(*race, middle(race->Card()->GetBounds())), "(the card's)");
    EXPECT_EQ(Hover(*race, spinner), "(the card's)") << "the spinner lies under the card";
    EXPECT_EQ(Hover(*race, middle(race->Lamps(1)->Background()->GetBounds())), "(the card's)");
    app->SetHelpMode(false);
}

// With two players there is no Skeev to name: both runners share one text, both scores are a
// player's, and side 2's start square now answers, which it does not in one-player mode.
TEST_F(BoardGameHelpTest, TwoPlayersHearTheirOwnRunnersScoresAndStartSquares)
{
    BoardGameScene* race = Start(false);
    ASSERT_NE(race, nullptr);
    RaceBoard& board = *race->Board();
    race->PutPiece(1, 30);
    race->PutPiece(2, 33);
    app->SetHelpMode(true);
    Frame();
    EXPECT_EQ(Hover(*race, Middle(board.Square(30).piece->GetBounds())), "HL_SR_2pWalker.str");
    EXPECT_EQ(Hover(*race, Middle(board.Square(33).piece->GetBounds())), "HL_SR_2pWalker.str");
    EXPECT_EQ(Hover(*race, Middle(board.Square(board.FirstOfKind(kSquareStartTwo)).rect)), "HL_SR_P2StartSq.str");
    Point label;
    // The second label is checked only if it shows; the scan returns false otherwise and label
    // would hold no point.
    if (LabelPoint(1, label))
        EXPECT_EQ(Hover(*race, label), "HL_SR_PlayerScore.str");
    app->SetHelpMode(false);
}

TEST_F(BoardGameHelpTest, TheChooserAndTheTutorialHaveTheirOwnHelp)
{
    RegisterGameScenes();
    // What has already been seen is kept outside the scene, so it must be reset for the next entry
    // to run the tutorial, whatever tests ran before.
    BoardGameScene::ResetRunState();
    auto* race = dynamic_cast<BoardGameScene*>(Enter(kSceneRace, true));
    ASSERT_NE(race, nullptr);
    ASSERT_TRUE(race->Tutorial());
    app->SetHelpMode(true);
    Frame();
    // Runners are not named while the tutorial runs.
    RaceBoard& board = *race->Board();
    const int32_t start = board.FirstOfKind(kSquareStartOne);
    // Old pieces go first, then both characters are chosen, and only then are the runners placed.
    // The assertion below makes sure that one really stands on the start square; otherwise getting
    // the square's text would prove nothing.
    board.ClearPieces();
    board.SetCharacter(1, 0);
    board.SetCharacter(2, 1);
    board.PlacePieces();
    ASSERT_NE(board.Square(start).piece, nullptr);
    EXPECT_EQ(Hover(*race, Middle(board.Square(start).rect)), "HL_SR_P1StartSq.str");
    app->SetHelpMode(false);

    // The second entry finds the tutorial done and opens the chooser. The scene pointer has to be
    // taken again from the result.
    race = EnterAgain(true);
    ASSERT_TRUE(race->ChooserOpen());
    app->SetHelpMode(true);
    Frame();
    // The chooser answers for the whole screen, so the middle and a far corner give the same text.
    EXPECT_EQ(Hover(*race, Point(320, 240)), "HL_SR_Choose.str");
    EXPECT_EQ(Hover(*race, Point(5, 5)), "HL_SR_Choose.str");
    app->SetHelpMode(false);
}

} // namespace
