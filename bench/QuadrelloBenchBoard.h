// The largest board the Quadrello model holds, for the benches: a 6 x 6 lattice of
// linked cells (60 links) with a lone cell in every gap between them (61 cells), two
// rows of side 2's pieces at the top against two of side 1's at the bottom, and the
// lone cells shared out between side 1 and `otherGaps` ('0' leaves them empty).
#pragma once

#include "games/quadrello/HoloBoard.h"

#include <string>

inline std::string LargeQuadrelloGrid(char otherGaps)
{
    std::string text;
    for (int r = 0; r < HoloBoard::kGridSize; ++r) {
        std::string row;
        for (int c = 0; c < HoloBoard::kGridSize; ++c) {
            if (r % 2 == 0 && c % 2 == 0)
                row += r <= 2 ? '2' : r >= 8 ? '1' : '0';
            else if (r % 2 == 0)
                row += '-';
            else if (c % 2 == 0)
                row += '|';
            else
                row += (r + c) % 4 == 0 ? '1' : otherGaps;
        }
        text += "\"" + row + "\",\n";
    }
    return text;
}

// The board parsed from that grid with its pieces placed; false when the model refuses it.
inline bool MakeLargeQuadrelloBoard(HoloBoard& board, char otherGaps)
{
    const std::string grid = LargeQuadrelloGrid(otherGaps);
    if (board.ParseGridText(grid.data(), static_cast<uint32_t>(grid.size()), false, nullptr) != kNoError)
        return false;
    board.PlaceStartPieces();
    return true;
}
