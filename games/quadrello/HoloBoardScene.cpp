#include "games/quadrello/HoloBoardScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "games/quadrello/HoloOpponent.h"

#include <cstdio>

namespace {

int32_t g_opponentCountdown = HoloBoardScene::kCountdownAfterSearch;

constexpr const char* kBigDecorations = "bigboard.txt";
constexpr const char* kSmallDecorations = "smallboard.txt";

} // namespace

int32_t HoloBoardScene::OpponentCountdown()
{
    return g_opponentCountdown;
}

void HoloBoardScene::SetOpponentCountdown(int32_t frames)
{
    g_opponentCountdown = frames;
}

HoloBoardScene::HoloBoardScene(int32_t layer, bool ownedByLayers, bool spare)
    : GameSceneStandIn(kSceneQuadrello, 1, layer, ownedByLayers, spare), m_random(RandomInRange)
{
}

HoloBoardScene::~HoloBoardScene() = default;

void HoloBoardScene::SetRandomSource(RandomSource source)
{
    m_random = source ? std::move(source) : RandomSource(RandomInRange);
}

void HoloBoardScene::SetSideKinds(std::string sideOne, std::string sideTwo)
{
    m_kinds[1] = std::move(sideOne);
    m_kinds[2] = std::move(sideTwo);
}

void HoloBoardScene::SetBoard(std::unique_ptr<HoloBoard> board)
{
    m_board = std::move(board);
    if (m_board)
        m_board->SetTurnCounters(&m_counters);
}

void HoloBoardScene::DeleteBoard()
{
    m_board.reset();
    m_loadedBoard = kNoBoard;
}

void HoloBoardScene::LoadBoard(int32_t number, bool big)
{
    m_counters = HoloTurnCounters();
    if (number == m_loadedBoard)
        return;
    char grid[32];
    std::snprintf(grid, sizeof grid, "board%02d.txt", static_cast<int>(number));
    if (m_board) {
        m_board->ParseGrid(grid);
    } else if (big) {
        SetBoard(std::make_unique<HoloBoard>(grid, kBigDecorations, this));
        m_board->LoadPieceSets(m_kinds[1].c_str(), m_kinds[2].c_str());
        m_board->PlaceStartPieces();
    } else {
        SetBoard(std::make_unique<HoloBoard>(grid, kSmallDecorations, this));
    }
    m_loadedBoard = number;
}

void HoloBoardScene::ScheduleOpponentMove(int32_t type, int32_t from, int32_t to)
{
    const double delay = (10 + m_random(0, 11)) * 0.1;
    EventMessage message(type, from, to);
    message.target = this;
    message.sender = this;
    if (Scheduler* scheduler = GetAppScheduler())
        m_pendingMove = scheduler->AddTask(delay, 1, message, this);
    m_pendingFrom = from;
    m_pendingTo = to;
    m_board->MarkCell(from, false);
    m_state = type == kMsgOpponentJump ? kJumping : kSliding;
}

void HoloBoardScene::MoveOpponent()
{
    if (!m_board)
        return;
    const int32_t side = m_currentSide;
    for (int32_t i = 0; i < m_board->CellCount(); ++i) {
        if (m_board->Cell(i).side != side)
            ++m_board->Cell(i).age;
    }
    const int32_t level = Level();
    if (level == 0) {
        MoveOpponentRandom();
        return;
    }
    if (level != 1 && level != 2)
        return;
    if (m_board->HasJump(side)) {
        MoveOpponentRandom();
        return;
    }
    g_opponentCountdown = kCountdownAfterSearch;
    std::vector<int32_t> sources, targets;
    BuildRandomOrders(m_board->CellCount(), sources, targets, m_random);
    const HoloChoice best = ChooseOpponentSlide(*m_board, side, level, sources, targets);
    if (best.from < 0)
        return;
    m_board->Cell(best.from).age = level == 1 ? -1 : -100;
    ScheduleOpponentMove(kMsgOpponentSlide, best.from, best.to);
}

void HoloBoardScene::MoveOpponentRandom()
{
    if (!m_board)
        return;
    const int32_t side = m_currentSide;
    std::vector<int32_t> sources, targets;
    BuildRandomOrders(m_board->CellCount(), sources, targets, m_random);
    g_opponentCountdown = kCountdownAfterSearch;
    const bool jump = m_board->HasJump(side);
    for (int32_t s : sources) {
        if (m_board->Cell(s).side != side || !(jump ? m_board->CanJump(s) : m_board->CanSlide(s)))
            continue;
        for (int32_t t : targets) {
            if (jump ? m_board->IsLegalJump(s, t) : m_board->IsLegalSlide(s, t)) {
                ScheduleOpponentMove(jump ? kMsgOpponentJump : kMsgOpponentSlide, s, t);
                return;
            }
        }
    }
}

void HoloBoardScene::MoveOpponentJump()
{
    if (!m_board)
        return;
    g_opponentCountdown = kCountdownAfterJump;
    std::vector<int32_t> sources, targets;
    BuildRandomOrders(m_board->CellCount(), sources, targets, m_random);
    for (int32_t t : targets) {
        if (!m_board->IsLegalJump(m_selectedCell, t))
            continue;
        m_board->ShowMovePath(m_selectedCell, t);
        m_board->Jump(m_selectedCell, t);
        m_state = kJumping;
        return;
    }
}
