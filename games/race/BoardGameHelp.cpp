// The race's help: the help character's introduction and the hover help over every part
// of the screen.
#include "games/race/BoardGameScene.h"

#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/FadingSprites.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "games/race/BoardGameSceneInternal.h"
#include "games/race/cards/CardScene.h"
#include "shell/controls/StdButton.h"
#include "shell/scenes/Puppet.h"

using namespace race;

namespace {

// The help character's first introduction in a run is the long one.
bool s_firstIntro = true;
// The last help was a square's: the next square names its own kind.
bool s_squareHelp = false;

// PauseAll and ResumeAll must get the same value, so both take it from here.
constexpr int16_t kPausedPriority = 127;

// A null or hidden sprite is never hit; a visible one is tested by its bounding rectangle, not by
// its pixels.
bool Over(Drawable* sprite, Point point)
{
    return sprite && sprite->HideCount() == 0 && PointInRect(point, sprite->GetBounds());
}

} // namespace

void race::ResetHelpState()
{
    s_firstIntro = true;
    s_squareHelp = false;
}

// Holds the game while the helper talks; HelperOff undoes each step, so the two must be called in
// pairs.
void BoardGameScene::HelperOn()
{
    GameApp* app = App();
    if (app && app->GetSoundPool())
        app->GetSoundPool()->PauseAll(kPausedPriority);
    GetAnimator()->Stop();
    // Has to be noted before DisableInput below, since afterwards the card's earlier state could
    // no longer be told.
    m_cardInputBeforeHelp = m_card && m_card->ControlsRegistered();
    if (m_card)
        m_card->DisableInput();
    m_lastHelp = s_firstIntro ? "HL_SR_Intro1.str" : "HL_SR_Intro2.str";
    if (app)
        app->HelperSay(m_lastHelp, nullptr);
    s_firstIntro = false;
}

void BoardGameScene::HelperOff()
{
    // A card that had already taken its answer stays closed to input.
    if (m_card && m_cardInputBeforeHelp)
        m_card->EnableInput();
    // Cleared so that a later HelperOff cannot reopen a card on the strength of an old note.
    m_cardInputBeforeHelp = false;
    GetAnimator()->Start();
    if (GameApp* app = App(); app && app->GetSoundPool())
        app->GetSoundPool()->ResumeAll(kPausedPriority);
}

// Always answers true, so callers can return it directly as "help given". Passing false for
// squareHelp makes the next ordinary square start again with the general text.
bool BoardGameScene::SayHelp(const char* list, bool squareHelp)
{
    m_lastHelp = list;
    if (GameApp* app = App())
        app->HelperSay(list, nullptr);
    s_squareHelp = squareHelp;
    return true;
}

// The first ordinary square gets the general text and the next one the text for its kind. Start
// squares skip the general text.
bool BoardGameScene::SquareHelp(int32_t kind)
{
    static constexpr const char* kByKind[kSquareTypeCount] = {
        nullptr,               "HL_SR_P1StartSq.str", "HL_SR_P2StartSq.str", "HL_SR_AddSq.str",
        "HL_SR_SubSq.str",     "HL_SR_MultSq.str",    "HL_SR_EquivSq.str",   "HL_SR_GeomSq.str",
        "HL_SR_GeomSq.str",    "HL_SR_ChanceSq.str",  "HL_SR_GoHomeSq.str",  nullptr,
    };
    const bool start = kind == kSquareStartOne || kind == kSquareStartTwo;
    if (!start && !s_squareHelp)
        return SayHelp("HL_SR_Squares.str", true);
    // False tells HoverHelp that nothing was said, so it goes on to the things tested after the
    // squares.
    if (kind == kSquareStartTwo && !m_twoPlayer)
        return false;
    // Kinds outside the table and kinds with a null entry both end as false.
    const char* list = kind >= 0 && kind < kSquareTypeCount ? kByKind[kind] : nullptr;
    return list ? SayHelp(list, true) : false;
}

// Takes the first square in index order with a piece under the point, and its first piece before
// its second; 0 means no piece.
int32_t BoardGameScene::PieceSideAt(Point point) const
{
    for (int32_t p = 0; p < m_board->SquareCount(); ++p) {
        const RaceSquare& square = m_board->Square(p);
        if (Over(square.piece, point))
            return square.occupant;
        if (Over(square.secondPiece, point))
            return square.secondOccupant;
    }
    return 0;
}

// The order of the tests is the priority: an open chooser hides everything else, then come the
// card, the pieces, the spinner, the squares and the remaining parts. The first test that gives
// help ends the search.
bool BoardGameScene::HoverHelp(Point point)
{
    ControlScene* control = Control();
    const int32_t label = control ? control->PlayerLabelAt(point) : -1;
    // Label 0 is a player's in both modes; any other label is Skeev's unless two players are in
    // the game.
    const char* labelHelp = label < 0                     ? nullptr
                            : m_twoPlayer || label == 0 ? "HL_SR_PlayerScore.str"
                                                          : "HL_SR_SkeevScore.str";
    if (ChooserOpen())
        return SayHelp("HL_SR_Choose.str", false);
    if (m_card && PointInRect(point, m_card->GetBounds())) {
        if (labelHelp)
            return SayHelp(labelHelp, false);
        // The card speaks for itself without SayHelp, so the square flag and the last help are set
        // by hand. If it has no help for the point, the search goes on to the board behind it.
        if (m_card->HoverHelp(point)) {
            s_squareHelp = false;
            m_lastHelp = "(the card's)";
            return true;
        }
    }
    if (!m_tutorial) {
        const int32_t side = PieceSideAt(point);
        if (side != 0) {
            if (m_twoPlayer)
                return SayHelp("HL_SR_2pWalker.str", false);
            return SayHelp(side == 1 ? "HL_SR_1pWalker.str" : "HL_SR_SkeevWalker.str", false);
        }
    }
    if (Over(m_spinner, point) || Over(m_spinnerBlur, point) || Over(m_spinnerButton, point))
        return SayHelp("HL_SR_Spinner.str", false);
    const int32_t square = m_board->HitSquare(point);
    // A square that gives no help does not end the search, so a lamp or Skeev at the same point
    // can still answer.
    if (square >= 0 && SquareHelp(m_board->Square(square).kind))
        return true;
    if (Over(m_peaceBall, point))
        return SayHelp("HL_SR_PeaceBall.str", false);
    for (const auto& lamps : m_lamps)
        if (lamps && lamps->HitTest(point))
            return SayHelp("HL_SR_Puzzle.str", false);
    if (m_skeev && m_skeev->HitTest(point))
        return SayHelp("HL_SR_Skeev.str", false);
    // Outside the card the label comes last, after everything that may overlap it.
    if (labelHelp)
        return SayHelp(labelHelp, false);
    return false;
}
