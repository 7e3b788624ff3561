#pragma once

#include "games/GameScenes.h"
#include "games/quadrello/HoloBoard.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The Quadrello scene: for now its board loading and its opponent Groska's choice of
// move, on top of the stand-in's way back and music.
class HoloBoardScene : public GameSceneStandIn {
public:
    enum HoloState : int32_t {
        kSetup = 0,
        kAwaitSelection = 1,
        kSlideSelected = 2,
        kSliding = 3,
        kJumpSelected = 4,
        kJumping = 6,
        kGameOver = 7,
        kTutorial = 8,
    };
    static constexpr int32_t kMsgOpponentSlide = 8007;
    static constexpr int32_t kMsgOpponentJump = 8008;
    static constexpr int32_t kCountdownAfterSearch = 20;
    static constexpr int32_t kCountdownAfterJump = 5;
    static constexpr int32_t kNoBoard = -1;

    // random(lo, hi) in [lo, hi); the game's generator unless a test sets another.
    using RandomSource = std::function<int32_t(int32_t, int32_t)>;

    HoloBoardScene(int32_t layer, bool ownedByLayers, bool spare);
    ~HoloBoardScene() override;

    // Resets both sides' repeat counters and last destinations; a board other than the
    // loaded one is parsed into the model ("board%02d.txt"), or a new model is built
    // over the big decorations with both piece sets and pieces, or over the small ones.
    void LoadBoard(int32_t number, bool big);
    void SetBoard(std::unique_ptr<HoloBoard> board);
    void DeleteBoard();

    // Groska's choices for the current side (see HoloOpponent.h).
    void MoveOpponent();
    void MoveOpponentRandom();
    void MoveOpponentJump();

    HoloBoard* Board() const { return m_board.get(); }
    int32_t LoadedBoard() const { return m_loadedBoard; }
    HoloState State() const { return m_state; }
    void SetState(HoloState state) { m_state = state; }
    int32_t CurrentSide() const { return m_currentSide; }
    void SetCurrentSide(int32_t side) { m_currentSide = side; }
    int32_t SelectedCell() const { return m_selectedCell; }
    void SetSelectedCell(int32_t cell) { m_selectedCell = cell; }
    // The piece kinds ('PIEC' names) of side 1 and 2.
    void SetSideKinds(std::string sideOne, std::string sideTwo);
    const HoloTurnCounters& TurnCounters() const { return m_counters; }
    uint16_t PendingOpponentMove() const { return m_pendingMove; }
    // The move the last search scheduled (-1, -1 when none).
    int32_t PendingFrom() const { return m_pendingFrom; }
    int32_t PendingTo() const { return m_pendingTo; }
    void SetRandomSource(RandomSource source);

    // Shared by every Quadrello scene of a run.
    static int32_t OpponentCountdown();
    static void SetOpponentCountdown(int32_t frames);

private:
    void ScheduleOpponentMove(int32_t type, int32_t from, int32_t to);

    std::unique_ptr<HoloBoard> m_board;
    int32_t m_loadedBoard = kNoBoard;
    HoloState m_state = kSetup;
    int32_t m_currentSide = 0;
    int32_t m_selectedCell = -1;
    std::string m_kinds[3];
    HoloTurnCounters m_counters;
    uint16_t m_pendingMove = 0;
    int32_t m_pendingFrom = -1;
    int32_t m_pendingTo = -1;
    RandomSource m_random;
};
