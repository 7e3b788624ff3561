// Reads the input as a race track ('BORD' text). A track that is read must keep its
// links on its squares, deal its kinds for every level (the go-home draw must end) and
// answer the path queries of short walks from every square without leaving its tables.
#include "engine/core/Random.h"
#include "engine/core/Tokenizer.h"
#include "games/race/RaceTrack.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class FuzzTrack : public RaceTrack {
public:
    bool lit = false;

protected:
    bool PiecesAllLit(int32_t) const override { return lit; }
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, so reading past its end is caught.
    std::vector<char> text(data, data + size);
    Tokenizer tokenizer(text.data(), static_cast<uint32_t>(text.size()));
    FuzzTrack track;
    if (track.Read(tokenizer) != kNoError) {
        Check(track.SquareCount() == 0 && track.WalkerCount() == 0);
        return 0;
    }
    Check(track.SquareCount() <= RaceTrack::kMaxSquares && track.WalkerCount() <= RaceTrack::kMaxWalkers);
    for (int32_t p = 0; p < track.SquareCount(); ++p) {
        const RaceSquare& square = track.Square(p);
        Check(square.neighbourCount >= 0 && square.neighbourCount <= RaceTrack::kMaxNeighbours);
        for (int32_t i = 0; i < square.neighbourCount; ++i)
            Check(square.neighbours[static_cast<size_t>(i)] >= 0 &&
                  square.neighbours[static_cast<size_t>(i)] < track.SquareCount());
    }
    RandomSeed(size);
    std::vector<int32_t> reachable;
    for (int32_t level = 0; level < 3; ++level) {
        track.DealKinds(level, level == 0);
        track.lit = level == 2;
        for (int32_t p = 0; p < track.SquareCount(); ++p) {
            const int32_t spin = 1 + (p + level) % 6;
            for (int32_t side = 1; side <= 2; ++side) {
                track.Reachable(side, p, spin, reachable);
                for (int32_t square : reachable)
                    Check(square >= 0 && square < track.SquareCount());
            }
            const int32_t other = (p * 7 + level) % track.SquareCount();
            track.MoveAllowed(1, p, other);
            track.PathExactly(p, other, spin);
            const int32_t direction = track.FirstStepDirection(p, other, spin);
            Check(direction >= -1 && direction <= 1);
            if (track.IsRing(p) && track.IsRing(other))
                Check(track.RingDistance(p, other) <= track.FirstInner());
        }
    }
    return 0;
}
