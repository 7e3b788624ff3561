#pragma once

#include "engine/core/Tokenizer.h"
#include "games/race/RaceTrack.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

// The layout of the game's own track, written as a 'BORD' text that a test may damage:
// a ring of `ring` squares (+1 to the next lower position), junctions at 9 and 29 whose
// third neighbours start the two branches of the inner path (ring .. ring + 6, the
// centre in the middle), then side 1's and side 2's start squares leading to 14 and 34.
struct TrackFixture {
    struct Square {
        int32_t kind = 0;
        int32_t side = 0;
        std::vector<int32_t> links;  // positions; written as ids
    };

    int32_t walkers = 4;
    int32_t framesPerHeading = 4;
    int32_t firstInner = 40;
    int32_t lastInner = 46;
    std::vector<Square> squares;

    explicit TrackFixture(int32_t ring = 40, int32_t exitOne = 14, int32_t exitTwo = 34)
    {
        firstInner = ring;
        lastInner = ring + 6;
        squares.resize(static_cast<size_t>(ring + 9));
        for (int32_t p = 0; p < ring; ++p)
            squares[static_cast<size_t>(p)].links = {(p + ring - 1) % ring, (p + 1) % ring};
        const int32_t j2 = ring - 11;
        squares[9].links.push_back(ring);
        squares[static_cast<size_t>(j2)].links.push_back(ring + 6);
        for (int32_t p = ring; p <= ring + 6; ++p)
            squares[static_cast<size_t>(p)].links = {p == ring ? 9 : p - 1, p == ring + 6 ? j2 : p + 1};
        squares[static_cast<size_t>(ring + 3)].kind = kSquareCentre;
        squares[static_cast<size_t>(ring + 7)] = {kSquareStartOne, 1, {exitOne}};
        squares[static_cast<size_t>(ring + 8)] = {kSquareStartTwo, 2, {exitTwo}};
    }

    // Links written as they are: a link of -1 or less writes that value (which ends the
    // list early).
    std::string Text() const
    {
        std::string text = "\"Life\", \"test\",\n" + std::to_string(walkers) + ",\n";
        for (int32_t i = 0; i < walkers; ++i)
            text += "\"W" + std::to_string(i) + "_Walk.amc\", \"W_Stand.amc\", \"W_Cheer.amc\", 18, 50, " +
                    std::to_string(framesPerHeading) + ", 1, 9530, -1, -1,\n";
        text += std::to_string(firstInner) + ", " + std::to_string(lastInner) + ",\n0, 0, 0, 0,\n";
        for (size_t p = 0; p < squares.size(); ++p) {
            const Square& s = squares[p];
            text += std::to_string(p + 1) + ", " + std::to_string(s.kind) + ", " + std::to_string(s.side);
            for (int32_t link : s.links)
                text += ", " + std::to_string(link + 1);
            text += ", 0,\n";
        }
        return text + "0\n";
    }
};

// A track whose five credit pieces per side are whatever the test says.
class TestTrack : public RaceTrack {
public:
    ErrorCode ReadText(const std::string& text)
    {
        Tokenizer tokenizer(text.data(), static_cast<uint32_t>(text.size()));
        return Read(tokenizer);
    }
    std::array<bool, 2> lit{false, false};

protected:
    bool PiecesAllLit(int32_t side) const override { return (side == 1 || side == 2) && lit[side - 1]; }
};
