// Whole Quadrello games through the harness: the scene from the pack, a child's clicks
// on the pieces, Groska's moves on the fake clock, and the pictures of the set-up and
// of a game in play.
#include "engine/core/Random.h"
#include "engine/media/graphics/Animator.h"
#include "games/quadrello/HoloBoardScene.h"
#include "games/quadrello/HoloBoardView.h"
#include "games/quadrello/HoloPieceSprite.h"
#include "engine/media/graphics/LipSyncSprite.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "shell/app/GameApp.h"
#include "shell/controls/StdButton.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/LayerRegistry.h"
#include "shell/scenes/Puppet.h"

#include "support/GoldenPicture.h"
#include "support/SceneHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

class HoloGameTest : public SceneHarness {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SceneHarness::SetUp());
        RegisterSceneMaker(kSceneQuadrello, MakeSceneOf<HoloBoardScene>);
        HoloBoardScene::ResetRunState();
        questions.clear();
        answer = false;
        s_test = this;
        HoloBoardScene::SetQuestion([](int32_t caption) {
            s_test->questions.push_back(caption);
            return s_test->answer;
        });
    }
    void TearDown() override
    {
        HoloBoardScene::SetQuestion(nullptr);
        s_test = nullptr;
        SceneHarness::TearDown();
    }
    // The scene, past Groska's greeting of a first visit when one player plays (the
    // child says no to the tutorial).
    HoloBoardScene* EnterQuadrello(bool onePlayer)
    {
        if (!Enter(kSceneQuadrello, onePlayer))
            return nullptr;
        for (int i = 0; i < 50 && Scene()->IsInputBlocked(); ++i) {
            EndVoiceLine();
            Frame();
        }
        EXPECT_FALSE(Scene()->IsInputBlocked());
        return Scene();
    }
    HoloBoardScene* Scene() const { return dynamic_cast<HoloBoardScene*>(Current()); }

    // The questions asked (their captions) and the answer every one gets.
    std::vector<int32_t> questions;
    bool answer = false;
    static inline HoloGameTest* s_test = nullptr;

    Point Centre(const Rect& r) const
    {
        return Point(static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2));
    }
    void ClickButton(int32_t id)
    {
        StdButton* button = Scene()->Button(id);
        ASSERT_NE(button, nullptr) << id;
        Click(Centre(button->GetBounds()));
    }
    void ClickCell(int32_t cell) { Click(Scene()->Board()->Cell(cell).Centre()); }

    // The child's move for the side to move: a jump when there is one (the first in
    // cell order), else a slide chosen at random among those that give the other side
    // a jump (a reckless child) or none (a careful one), else among all; false when the
    // side has none.
    bool ChildMoves(bool reckless)
    {
        HoloBoard& board = *Scene()->Board();
        const int32_t side = Scene()->CurrentSide();
        const int32_t n = board.CellCount();
        if (Scene()->State() == HoloBoardScene::kJumpSelected) {
            for (int32_t to = 0; to < n; ++to) {
                if (board.IsLegalJump(Scene()->SelectedCell(), to)) {
                    ClickCell(to);
                    return true;
                }
            }
            return false;
        }
        std::vector<std::pair<int32_t, int32_t>> safe, all;
        for (int32_t from = 0; from < n; ++from) {
            if (board.Cell(from).side != side)
                continue;
            for (int32_t to = 0; to < n; ++to) {
                if (board.IsLegalJump(from, to)) {
                    ClickCell(from);
                    ClickCell(to);
                    return true;
                }
                if (board.IsLegalSlide(from, to)) {
                    int32_t own = 0, other = 0;
                    board.TrialMove(from, to, own, other);
                    ((other == 0) != reckless ? safe : all).push_back({from, to});
                }
            }
        }
        const auto& moves = safe.empty() ? all : safe;
        if (moves.empty())
            return false;
        const auto [from, to] = moves[static_cast<size_t>(RandomInRange(0, static_cast<int32_t>(moves.size())))];
        ClickCell(from);
        ClickCell(to);
        return true;
    }

    // Plays until the game is over: the children's clicks whenever a child is to move
    // and nothing glides. Answers whether it ended within the frames.
    bool PlayToTheEnd(bool childrenOnBothSides, int frames = 20000)
    {
        for (int i = 0; i < frames; ++i) {
            HoloBoardScene* scene = Scene();
            if (!scene)
                return false;
            if (scene->State() == HoloBoardScene::kGameOver)
                return true;
            const bool childToMove = scene->CurrentSide() == 1 || childrenOnBothSides;
            if (childToMove && (scene->State() == HoloBoardScene::kAwaitSelection ||
                                scene->State() == HoloBoardScene::kJumpSelected))
                ChildMoves(!childrenOnBothSides || scene->CurrentSide() == 2);
            EndVoiceLine();
            Frame();
        }
        return false;
    }

    // A coarse picture of the back surface: a character for each 8 x 8 block's centre.
    // The flickering pieces and previews are left out, their levels being random, and
    // Groska, whose mouth, eyes and arms move with his lines and his thoughts.
    std::string CoarsePicture()
    {
        for (OvkSprite* sprite : Scene()->GetAnimator()->Sprites()) {
            if (dynamic_cast<HoloPieceSprite*>(sprite))
                sprite->Hide(1);
        }
        if (Puppet* groska = Scene()->Groska()) {
            for (int i = 0; i < groska->SpriteCount(); ++i)
                if (OvkSprite* sprite = groska->SpriteObject(i))
                    sprite->Hide(1);
        }
        if (LayerRegistry* registry = LayerRegistry::Get())
            registry->InvalidateAll(Rect(0, 0, 640, 480), Animator::kAllPages);
        app->DrawFrameNow();
        ScreenSurface* back = app->GetDisplay()->GetBackSurface();
        std::string text;
        SurfaceLock lock(*back);
        const DrawTarget& t = lock.Target();
        for (int y = 4; y < back->Height(); y += 8) {
            const auto* row = reinterpret_cast<const uint16_t*>(t.pixels + static_cast<ptrdiff_t>(y) * t.stride);
            for (int x = 4; x < back->Width(); x += 8) {
                const uint16_t v = row[x];
                const int r = (v >> 11) & 31, g = ((v >> 5) & 63) / 2, b = v & 31;
                const int bright = (r + g + b) / 12;  // 0 to 7
                const char* shades = r >= g && r >= b ? " .rRRRRR" : g >= b ? " .gGGGGG" : " .bBBBBB";
                text += shades[bright];
            }
            text += '\n';
        }
        return text;
    }
};

class HoloLevelTest : public HoloGameTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(HoloLevelTest, AOnePlayerGameAgainstGroskaEnds)
{
    {
        const int32_t level = GetParam();
        ASSERT_NE(EnterQuadrello(true), nullptr);
        Scene()->SetLevel(level);
        EXPECT_EQ(app->SecondSide(), 4);
        EXPECT_EQ(Scene()->State(), HoloBoardScene::kSetup);
        ASSERT_NO_FATAL_FAILURE(ClickButton(HoloBoardScene::kCmdPlay));
        ASSERT_EQ(Scene()->State(), HoloBoardScene::kAwaitSelection);
        EXPECT_EQ(Scene()->LoadedBoard(), 0);
        EXPECT_EQ(Scene()->CurrentSide(), 2) << "Groska moves first";
        EXPECT_TRUE(Scene()->RimShown(1) && Scene()->RimShown(2));
        auto* control = dynamic_cast<ControlScene*>(app->GetControlScene());
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->CurrentSide(), 1) << "Groska's label glows";
        EXPECT_FALSE(Scene()->RimShown(3) || Scene()->RimShown(4));
        credits.clear();
        ASSERT_TRUE(PlayToTheEnd(false));
        ASSERT_EQ(credits.size(), 1u);
        const HoloBoard& board = *Scene()->Board();
        const int32_t bonus[3] = {50, 100, 200};
        if (board.PieceCount(2) == 0 || credits[0].slot == 0)
            EXPECT_EQ(credits[0].to - credits[0].from, board.CapturedCount(2) + bonus[level]);
        else
            EXPECT_EQ(credits[0].to - credits[0].from, board.CapturedCount(1) + bonus[level]);
        // The countdown runs down, Groska has his say and the game stops.
        ASSERT_TRUE(WaitUntil([&] { return Scene()->State() == HoloBoardScene::kSetup; }, 100));
        EXPECT_EQ(control->CurrentSide(), -1) << "no label glows on the set-up";
        EXPECT_EQ(MissingResources(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, HoloLevelTest, ::testing::Values(0, 1, 2));

TEST_F(HoloGameTest, TwoChildrenPlayAGame)
{
    ASSERT_NE(EnterQuadrello(false), nullptr);
    EXPECT_EQ(app->SecondSide(), 1);
    ASSERT_NO_FATAL_FAILURE(ClickButton(HoloBoardScene::kCmdPlay));
    EXPECT_TRUE(Scene()->RimShown(1) && Scene()->RimShown(4));
    ASSERT_TRUE(PlayToTheEnd(true));
    EXPECT_EQ(credits.size(), 1u);
    EXPECT_EQ(MissingResources(), "");
}

// The picture against its golden file, allowing a few blocks (at most 1 in 50) to
// differ: the animated parts of the screen (the control scene's stars, the pulsing
// glows) move on with the frames before it.
void ExpectNearGoldenPicture(const std::string& name, const std::string& picture)
{
    const char* update = std::getenv("ZM_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        ExpectGoldenPicture("games/quadrello", name, picture);
        return;
    }
    const char* sourceDir = std::getenv("ZM_TEST_SOURCE_DIR");
    ASSERT_NE(sourceDir, nullptr);
    const std::string golden =
        ReadFileBytes(std::filesystem::path(sourceDir) / "games/quadrello/golden" / (name + ".txt"));
    ASSERT_EQ(golden.size(), picture.size()) << name;
    size_t differing = 0;
    for (size_t i = 0; i < golden.size(); ++i)
        differing += golden[i] != picture[i] ? 1 : 0;
    EXPECT_LE(differing, golden.size() / 50) << name << "\n" << picture;
}

TEST_F(HoloGameTest, SetUpAndPlayMatchTheirPictures)
{
    ASSERT_NE(EnterQuadrello(true), nullptr);
    Frame(2);
    Screenshot("quadrello-setup");
    ExpectNearGoldenPicture("setup", CoarsePicture());
    ASSERT_NO_FATAL_FAILURE(ClickButton(HoloBoardScene::kCmdPlay));
    Frame(2);
    Screenshot("quadrello-play");
    ExpectNearGoldenPicture("play", CoarsePicture());
    EXPECT_EQ(MissingResources(), "");
}

} // namespace

namespace {

// A capture on the fake clock: the hit comes 6 frames after a straight jump, the
// captured piece flies up (action 4, once), then fades level by level and is removed;
// the body falls (frame count of the fly-up - 5) / 15 s after the hit.
TEST_F(HoloGameTest, ACapturedPieceFliesUpFadesAndFalls)
{
    ASSERT_NE(EnterQuadrello(false), nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickButton(HoloBoardScene::kCmdPlay));
    HoloBoard& board = *Scene()->Board();
    // Side 2 to move: the first jump the children can make.
    int32_t from = -1, to = -1;
    for (int turn = 0; turn < 40 && from < 0; ++turn) {
        ASSERT_TRUE(WaitUntil([&] { return Scene()->State() == HoloBoardScene::kAwaitSelection; }, 200));
        for (int32_t f = 0; f < board.CellCount() && from < 0; ++f)
            for (int32_t t = 0; t < board.CellCount() && from < 0; ++t)
                if (board.Cell(f).side == Scene()->CurrentSide() && board.IsLegalJump(f, t))
                    from = f, to = t;
        if (from < 0)
            ChildMoves(true);
    }
    ASSERT_GE(from, 0) << "no jump came up";
    const int32_t captured = board.JumpedCell(from, to);
    const int32_t capturedSide = board.Cell(captured).side;
    ClickCell(from);
    ClickCell(to);
    ASSERT_EQ(Scene()->State(), HoloBoardScene::kJumping);
    const int32_t countdown = board.HitCountdown();
    EXPECT_TRUE(countdown == 6 || countdown == 9);
    Frame(countdown - 1);
    EXPECT_EQ(board.CaptureEffect(), nullptr);
    Frame();
    HoloPieceSprite* effect = board.CaptureEffect();
    ASSERT_NE(effect, nullptr) << "the fly-up starts with the hit";
    EXPECT_EQ(effect->GetContent(),
              board.PieceSet(capturedSide)->Animation(HoloBoard::kHit, board.Cell(captured).facing));
    EXPECT_NE(board.PendingFall(), 0);
    const int32_t frames = effect->GetContent()->GetFrameCount();
    sounds.clear();
    // The body falls (frames - 5) / 15 s later: that many frames at 15 a second.
    const int fallFrames = (frames - 5);
    Frame(fallFrames - 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), std::string("holo_strider_bodyfall_02.afc")) +
                  std::count(sounds.begin(), sounds.end(), std::string("holo_slug_bodyfall_02.afc")),
              0);
    ASSERT_TRUE(WaitUntil([&] { return board.PendingFall() == 0; }, 3));
    ASSERT_TRUE(WaitUntil([&] { return board.CaptureEffect() && board.CaptureEffect()->IsFading(); }, 300));
    uint8_t level = board.CaptureEffect()->Level();
    Frame();
    if (board.CaptureEffect()) {
        EXPECT_EQ(board.CaptureEffect()->Level(), level - 1) << "a level a frame";
    }
    EXPECT_TRUE(WaitUntil([&] { return board.CaptureEffect() == nullptr; }, 40)) << "removed when faded out";
}

// With the idle chance always met, a standing piece gets a special each frame, one at
// a time, never a piece that glides.
TEST_F(HoloGameTest, IdleSpecialsOnlyOnStandingPiecesAtMostOneAFrame)
{
    ASSERT_NE(EnterQuadrello(false), nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickButton(HoloBoardScene::kCmdPlay));
    HoloBoard& board = *Scene()->Board();
    board.SetRandom([](int32_t lo, int32_t) { return lo; });
    ASSERT_TRUE(ChildMoves(false));
    int32_t glider = -1;
    for (int32_t c = 0; c < board.CellCount(); ++c)
        if (board.Sprite(c) && board.Sprite(c)->IsMoving())
            glider = c;
    ASSERT_GE(glider, 0);
    HoloPieceSprite* gliding = board.Sprite(glider);
    for (int i = 0; i < 5; ++i) {
        int32_t playingBefore = 0;
        for (int32_t c = 0; c < board.CellCount(); ++c)
            playingBefore += board.Sprite(c) && board.Sprite(c)->NotifyMessage().type == HoloBoard::kMsgSpecialEnd;
        board.Tick();
        int32_t playingAfter = 0;
        for (int32_t c = 0; c < board.CellCount(); ++c)
            playingAfter += board.Sprite(c) && board.Sprite(c)->NotifyMessage().type == HoloBoard::kMsgSpecialEnd;
        EXPECT_LE(playingAfter - playingBefore, 1) << "at most one special a frame";
        EXPECT_EQ(board.Sprite(glider), gliding) << "the gliding piece keeps its sprite";
    }
}

} // namespace

namespace {

// The tutorial from its script: Groska's lines are heard one after another, the big
// board comes up for the demonstration and the script's stop brings back the set-up.
TEST_F(HoloGameTest, TheTutorialRunsToItsEnd)
{
    ASSERT_NE(EnterQuadrello(true), nullptr);
    Scene()->StartSequence();
    EXPECT_EQ(Scene()->State(), HoloBoardScene::kTutorial);
    EXPECT_TRUE(Scene()->IsInputBlocked());
    bool sawBigBoard = false;
    auto heardEnd = [&] {
        return std::find(lines.begin(), lines.end(), std::string("GRHT016.afc")) != lines.end();
    };
    // The frames of the demonstration slide's line and of the jump's after it.
    int lastSlideLine = -1, firstJumpLine = -1;
    auto currentLine = [&]() -> std::string {
        SoundChannelPool* pool = app->GetSoundPool();
        const int32_t index = pool ? pool->FindChannel(PimScene::kVoiceId) : -1;
        SoundFkt* sound = index < 0 ? nullptr : pool->Channel(index)->Sound();
        return sound && sound->GetName() ? sound->GetName() : "";
    };
    for (int i = 0; i < 600 && !heardEnd(); ++i) {
        sawBigBoard = sawBigBoard || (Scene()->Board() && Scene()->Board()->PieceCount(1) > 0);
        const std::string line = currentLine();
        if (line == "GRHT034.afc")
            lastSlideLine = i;
        if (line == "GRHT037.afc" && firstJumpLine < 0)
            firstJumpLine = i;
        if (i % 3 == 0)
            EndVoiceLine();
        Frame();
    }
    EXPECT_TRUE(sawBigBoard) << "the big board came up for the demonstration";
    // Groska waits for the slide (0.5 s) and 2 s more before he goes on.
    ASSERT_GE(lastSlideLine, 0);
    ASSERT_GE(firstJumpLine, 0);
    EXPECT_GE(firstJumpLine - lastSlideLine, 36) << "the tutorial pauses for the demonstration";
    EXPECT_EQ(Scene()->State(), HoloBoardScene::kSetup);
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(MissingResources(), "");
}

} // namespace

namespace {

// Under Xvfb: a one-player game in play in the game's real window, its picture kept in
// the test output beside the back surface's.
class XvfbHoloGameTest : public HoloGameTest {};

TEST_F(XvfbHoloGameTest, AGameInPlayShowsInTheWindow)
{
    if (!UnderXvfb())
        GTEST_SKIP() << "needs Xvfb";
    ASSERT_NE(EnterQuadrello(true), nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickButton(HoloBoardScene::kCmdPlay));
    ASSERT_TRUE(WaitUntil(
        [&] {
            EndVoiceLine();
            return Scene()->CurrentSide() == 1;
        },
        200))
        << "Groska has moved";
    Frame(4);
    app->HideCursor();
    Frame();
    const std::filesystem::path back = Screenshot("XvfbQuadrello");
    EXPECT_TRUE(std::filesystem::exists(back.parent_path() / "XvfbQuadrello-window.ppm"));
    EXPECT_EQ(MissingResources(), "");
}

} // namespace

namespace {

int Count(const std::vector<std::string>& list, const std::string& what)
{
    return static_cast<int>(std::count(list.begin(), list.end(), what));
}

// A game under way on the pack's first board, Groska to move.
class HoloGroskaTest : public HoloGameTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(HoloGameTest::SetUp());
        ASSERT_NE(EnterQuadrello(true), nullptr);
        ASSERT_NO_FATAL_FAILURE(ClickButton(HoloBoardScene::kCmdPlay));
        ASSERT_NE(Scene()->Board(), nullptr);
    }
};

// The draw Groska offers is asked: Yes ends the game with each side's captures and no
// bonus, No plays on.
TEST_F(HoloGroskaTest, TheDrawOfferAsksAndYesStopsTheGameWithoutABonus)
{
    struct Case {
        bool yes;
        HoloBoardScene::HoloState after;
    };
    for (const Case& k : {Case{false, HoloBoardScene::kAwaitSelection}, Case{true, HoloBoardScene::kSetup}}) {
        SCOPED_TRACE(k.yes);
        questions.clear();
        answer = k.yes;
        credits.clear();
        Scene()->SetState(HoloBoardScene::kAwaitSelection);
        Scene()->TutorialCue("GRHO086.afc", false);
        EXPECT_EQ(questions, std::vector<int32_t>{HoloBoardScene::kDrawQuestion});
        Frame();
        EXPECT_EQ(Scene()->State(), k.after);
        for (const CreditChange& change : credits)
            EXPECT_LT(change.to - change.from, 50) << "no bonus in a draw";
    }
}

// Groska blinks every 60 to 120 frames, gestures while he thinks, and his mouth picks
// from his table of three rows of four frames.
TEST_F(HoloGroskaTest, GroskaBlinksGesturesAndTalksWithHisMouthTable)
{
    Puppet* groska = Scene()->Groska();
    ASSERT_NE(groska, nullptr);
    ASSERT_NE(groska->TalkSprite(), nullptr);
    EXPECT_EQ(groska->TalkSprite()->GridColumns(), 4);
    EXPECT_EQ(groska->TalkSprite()->GridRows(), 3);

    // Groska thinks: at the countdown's 20 he gestures once.
    groska->StopTalking();
    app->GetSoundPool()->ReleaseById(PimScene::kVoiceId);
    Scene()->SetCurrentSide(2);
    Scene()->SetState(HoloBoardScene::kAwaitSelection);
    HoloBoardScene::SetOpponentCountdown(HoloBoardScene::kCountdownAfterSearch);
    actions.clear();
    Frame();
    EXPECT_EQ(HoloBoardScene::OpponentCountdown(), HoloBoardScene::kCountdownAfterSearch - 1);
    EXPECT_EQ(Count(actions, "Scratch") + Count(actions, "Tap Right Hand") + Count(actions, "Tap Left Hand"), 1);

    // Blinks: the timer runs 60 to 120 frames.
    Scene()->SetState(HoloBoardScene::kGameOver);
    HoloBoardScene::SetOpponentCountdown(10000);
    actions.clear();
    int blinks = 0, frames = 0;
    for (; frames < 400 && blinks < 3; ++frames) {
        groska->StopTalking();
        Frame();
        blinks = Count(actions, "Blink") + Count(actions, "BlinkEvil");
    }
    EXPECT_EQ(blinks, 3);
    EXPECT_GE(frames, 2 * 61) << "at least 61 frames between blinks";
    EXPECT_LE(frames, 3 * 121);

}

// At the end of a game the winner's sound fades out rather than stopping short.
TEST_F(HoloGroskaTest, TheEndOfAGameFadesItsSound)
{
    Scene()->EndGame(1);
    ASSERT_EQ(Scene()->State(), HoloBoardScene::kGameOver);
    SoundChannelPool* pool = app->GetSoundPool();
    const int16_t id = kSceneQuadrello + HoloBoardScene::kGameOverSound;
    ASSERT_TRUE(pool->IsPlaying(id));
    HoloBoardScene::SetOpponentCountdown(1);
    Frame();
    const int32_t index = pool->FindChannel(id);
    ASSERT_GE(index, 0) << "the sound goes on while it fades";
    EXPECT_TRUE(pool->Channel(index)->IsFading());
}

// The help character's lists for what lies under the pointer, on the set-up and in play.
TEST_F(HoloGameTest, HoverHelpNamesWhatLiesUnderThePointer)
{
    ASSERT_NE(EnterQuadrello(true), nullptr);
    app->SetHelpMode(true);
    auto heard = [&](Point point) {
        if (GameApp::Get()->GetHelpCharacter())
            GameApp::Get()->GetHelpCharacter()->StopTalking();
        Frame();
        lines.clear();
        const bool taken = Scene()->HoverHelp(point);
        Frame();
        return taken ? (lines.empty() ? std::string("-") : lines.front()) : std::string();
    };
    auto centreOf = [&](int32_t id) { return Centre(Scene()->Button(id)->GetBounds()); };
    EXPECT_EQ(heard(centreOf(HoloBoardScene::kCmdPlay)), "TVHO005.afc");
    EXPECT_EQ(heard(centreOf(8500)), "TVHO006.afc");
    EXPECT_EQ(heard(centreOf(8505)), "TVHO007.afc");
    EXPECT_EQ(heard(Centre(Scene()->Groska()->GetBounds())), "TVHO018.afc");
    EXPECT_EQ(heard(Point(630, 200)), "") << "nothing there";
    app->SetHelpMode(false);
    ASSERT_NO_FATAL_FAILURE(ClickButton(HoloBoardScene::kCmdPlay));
    app->SetHelpMode(true);
    const HoloBoard& board = *Scene()->Board();
    int32_t own = -1, other = -1, empty = -1;
    for (int32_t c = 0; c < board.CellCount(); ++c) {
        const int32_t side = board.Cell(c).side;
        (side == 1 ? own : side == 2 ? other : empty) = c;
    }
    ASSERT_TRUE(own >= 0 && other >= 0 && empty >= 0);
    EXPECT_EQ(heard(board.Cell(own).Centre()), "TVHO009.afc") << "the first time: the child's Lurrok";
    EXPECT_EQ(heard(board.Cell(empty).Centre()), "-") << "an empty cell has no help";
    const std::string again = heard(board.Cell(own).Centre());
    EXPECT_TRUE(again == "TVHO011.afc" || again == "TVHO012.afc") << again;
    const std::string theirs = heard(board.Cell(other).Centre());
    EXPECT_TRUE(theirs == "TVHO013.afc" || theirs == "TVHO014.afc") << theirs;
    EXPECT_EQ(heard(Point(50, 200)), "TVHO017.afc") << "the captured pieces";
    app->SetHelpMode(false);
    EXPECT_EQ(MissingResources(), "");
}

// Groska's line silences the help character's: no two lines overlap.
TEST_F(HoloGameTest, GroskasLineSilencesTheHelpCharacter)
{
    ASSERT_NE(EnterQuadrello(true), nullptr);
    app->SetHelpMode(true);
    Scene()->HelperOn();
    SoundChannelPool* pool = app->GetSoundPool();
    ASSERT_TRUE(pool->IsPlaying(PimScene::kSecondVoiceId));
    ASSERT_NE(Scene()->SayVoice("GRHO066", nullptr, true, kCaptionScene), nullptr);
    EXPECT_FALSE(pool->IsPlaying(PimScene::kSecondVoiceId));
    EXPECT_TRUE(pool->IsPlaying(PimScene::kVoiceId));
}

// The child's first visit: Groska greets and offers to show the game; Yes starts the
// tutorial. The next visit goes straight to the set-up.
TEST_F(HoloGameTest, AFirstVisitGreetsAndOffersTheTutorial)
{
    answer = true;
    ASSERT_NE(Enter(kSceneQuadrello, true), nullptr);
    EXPECT_TRUE(Scene()->IsInputBlocked());
    for (int i = 0; i < 20 && questions.empty(); ++i) {
        Frame();
        EndVoiceLine();
    }
    EXPECT_EQ(Count(Scene()->Said(), "HO_TU_SP_FirstTime.str"), 1);
    // The question comes at the end of the offer's line, "GRHT021".
    EXPECT_EQ(questions, std::vector<int32_t>{HoloBoardScene::kTutorialQuestion});
    Frame();
    EXPECT_EQ(Scene()->State(), HoloBoardScene::kTutorial);
    EXPECT_EQ(MissingResources(), "");

    questions.clear();
    ASSERT_NE(Enter(kSceneQuadrello, true), nullptr);
    EXPECT_FALSE(Scene()->IsInputBlocked());
    EXPECT_EQ(Scene()->State(), HoloBoardScene::kSetup);
}

} // namespace
