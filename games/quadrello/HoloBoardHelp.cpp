// The Quadrello scene's hover help: the help list for what lies under the pointer, said
// by the help character.
#include "games/quadrello/HoloBoardScene.h"

#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/StaticSprite.h"
#include "games/quadrello/HoloPieceSprite.h"
#include "shell/app/GameApp.h"
#include "shell/controls/StdButton.h"
#include "shell/scenes/ControlScene.h"
#include "shell/scenes/Puppet.h"

namespace {

// Where the captured pieces' icons stand.
constexpr Rect kCapturesArea(5, 60, 105, 205);

} // namespace

// Returns true when the pointer's place has been dealt with, even if nothing is said, and false
// when no help applies. The checks run from the control bar's labels to the setup buttons or the
// board, then the captures area, and the groska sprite last; the first match wins.
bool HoloBoardScene::HoverHelp(Point point)
{
    GameApp* app = GameApp::Get();
    if (!app)
        return false;
    const bool one = app->IsOnePlayer();
    const auto say = [app](const char* list) {
        app->HelperSay(list, nullptr);
        return true;
    };
    if (auto* control = dynamic_cast<ControlScene*>(app->GetControlScene())) {
        const int32_t label = control->PlayerLabelAt(point);
        // In a one-player game label 1 belongs to the opponent and gets its own line.
        if (label >= 0)
            return say(one && label == 1 ? "HL_HO_GroskaScore.str" : "HL_HO_PlayerScore.str");
    }
    if (m_state == kSetup) {
        // The arrows and the play button, where they are shown.
        Rect kinds, boards;
        bool overPlay = false;
        // m_buttons and m_buttonSprites run in parallel, so index i must mean the same button in
        // both. Hidden buttons add nothing to the areas.
        for (size_t i = 0; i < m_buttons.size(); ++i) {
            const int32_t id = m_buttons[i]->Command().param1;
            if (m_buttonSprites[i]->HideCount() != 0)
                continue;
            const Rect& bounds = m_buttonSprites[i]->GetBounds();
            // The first rectangle is copied and later ones are united with it, so the gaps between
            // the arrows of a group also count as part of it.
            if (id >= 8500 && id <= 8503)
                kinds.IsEmpty() ? void(kinds = bounds) : UnionRects(kinds, bounds, kinds);
            else if (id == 8504 || id == 8505)
                boards.IsEmpty() ? void(boards = bounds) : UnionRects(boards, bounds, boards);
            else if (id == kCmdPlay)
                overPlay = overPlay || PointInRect(point, bounds);
        }
        // Tested before the two groups, so the play button wins where their joined rectangles
        // reach over it.
        if (overPlay)
            return say("HL_HO_Start.str");
        if (!kinds.IsEmpty() && PointInRect(point, kinds))
            return say("HL_HO_ChoosePiece.str");
        if (!boards.IsEmpty() && PointInRect(point, boards))
            return say("HL_HO_ChooseBoard.str");
    } else if (const int32_t cell = CellAt(point); cell >= 0) {
        const bool firstTime = !m_hoveredCell;
        // Set for empty cells too, so the first-time line is spoken only if the very first cell
        // hovered holds a piece of the player's own.
        m_hoveredCell = true;
        const int32_t side = m_board->Cell(cell).side;
        const int32_t own = one ? 1 : m_currentSide;
        // An empty cell counts as handled but stays silent, which also skips the checks further
        // down.
        if (side == 0)
            return true;
        if (side == own) {
            const bool gnesh = m_kindIndex[one ? 1 : own] != 0;
            if (firstTime) {
                if (one)
                    return say(gnesh ? "HL_HO_SP_Piece_Gnesh.str" : "HL_HO_SP_Piece_Lurrok.str");
                return say(gnesh ? "HL_HO_TP_Piece_Gnesh.str" : "HL_HO_TP_Piece_Lurrok.str");
            }
            // The draw is 0 or 1, so about half of the later hovers get the general line and the
            // rest the line for the piece kind.
            if (m_random(0, 2) == 0)
                return say("HL_HO_Your_Piece.str");
            if (one)
                return say(gnesh ? "HL_HO_SP_Piece_Gnesh2.str" : "HL_HO_SP_Piece_Lurrok2.str");
            return say(gnesh ? "HL_HO_TP_Piece_Gnesh2.str" : "HL_HO_TP_Piece_Lurrok2.str");
        }
        const bool first = m_random(0, 2) == 0;
        if (one)
            return say(first ? "HL_HO_SP_GroskasMonster1.str" : "HL_HO_SP_GroskasMonster2.str");
        return say(first ? "HL_HO_TP_GroskasMonster1.str" : "HL_HO_TP_GroskasMonster2.str");
    } else if (PointInRect(point, kCapturesArea)) {
        return say("HL_HO_Captures.str");
    }
    // Also reached during setup when the pointer is on none of the shown buttons' areas.
    if (m_groska && m_groska->HitTest(point))
        return say("HL_HO_Groska.str");
    return false;
}
