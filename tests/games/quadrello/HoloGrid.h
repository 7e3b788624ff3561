#pragma once

#include "engine/media/graphics/Image.h"
#include "games/quadrello/HoloBoard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Grids for the board tests, written as their rows, and a region map whose colour k
// covers a 10 x 10 square at (20k, 0), stored at (100, 50).
namespace holotest {

inline std::string GridText(const std::vector<std::string>& rows)
{
    std::string text;
    for (const std::string& row : rows)
        text += "\"" + row + "\",\n";
    return text;
}

class SquaresMap : public Image {
public:
    SquaresMap() : Image(640, 10, 8) { SetPosition(100, 50); }
    int32_t GetSourceKind() const override { return 1; }
    bool FindColorBounds(uint8_t index, Rect& out) override
    {
        out = Rect(static_cast<int16_t>(20 * index), 0, static_cast<int16_t>(20 * index + 9), 9);
        return true;
    }
};

// Parses the rows into the board and counts its pieces.
inline ErrorCode Load(HoloBoard& board, const std::vector<std::string>& rows, bool twoPlayers = false)
{
    const std::string text = GridText(rows);
    ErrorCode err = board.ParseGridText(text.data(), static_cast<uint32_t>(text.size()), twoPlayers, nullptr);
    board.PlaceStartPieces();
    return err;
}

} // namespace holotest
