// Reads the input as a Quadrello grid in both player modes and as the frame ranges and
// name pattern of a piece animation description, and checks what the model keeps.
#include "engine/core/Tokenizer.h"
#include "games/quadrello/HoloBoard.h"
#include "games/quadrello/PieceAnimationSet.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void CheckBoard(HoloBoard& board)
{
    if (board.CellCount() > HoloBoard::kMaxCells || board.Paths().size() > HoloBoard::kMaxPaths)
        std::abort();
    for (int32_t i = 0; i < board.CellCount(); ++i) {
        const HoloCell& cell = board.Cell(i);
        if (cell.linkCount < 0 || cell.linkCount > HoloCell::kMaxLinks)
            std::abort();
        for (int32_t l = 0; l < cell.linkCount; ++l) {
            const HoloLink& link = cell.links[l];
            if (link.neighbour < 0 || link.neighbour >= board.CellCount() || link.jumpTarget < -1 ||
                link.jumpTarget >= board.CellCount())
                std::abort();
        }
        for (int32_t to = 0; to < board.CellCount(); ++to) {
            board.IsLegalSlide(i, to);
            board.IsLegalJump(i, to);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, so reading past its end is caught.
    std::vector<char> text(data, data + size);
    const auto length = static_cast<uint32_t>(text.size());
    for (bool twoPlayers : {false, true}) {
        HoloBoard board;
        board.ParseGridText(text.data(), length, twoPlayers, nullptr);
        CheckBoard(board);
    }
    for (int32_t lastFrame : {-1, 7, 300}) {
        Tokenizer reader(text.data(), length);
        PieceAnimationSet::Sequence sequence;
        ReadFrameRanges(reader, lastFrame, sequence);
        if (sequence.length < 0 || sequence.length > PieceAnimationSet::kMaxFrames)
            std::abort();
        for (int32_t i = 0; i < sequence.length; ++i) {
            if (sequence.frames[static_cast<size_t>(i)] < -1 || sequence.frames[static_cast<size_t>(i)] > lastFrame + 1)
                std::abort();
        }
    }
    std::vector<char> pattern(text);
    pattern.push_back(0);
    char name[32];
    if (FormatDirectionName(pattern.data(), 8, name, sizeof name) && std::strlen(name) >= sizeof name)
        std::abort();
    return 0;
}
