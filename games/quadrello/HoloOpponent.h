#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class HoloBoard;

// Groska's scoring of slides. With r = his pieces / the other side's pieces, a slide
// (s, t) scores age(s) + w x (own - k x other) - 10 x (links of s), own and other
// being the jumpers of each side after the slide, w 100 at level 1 and 200 at level 2,
// and k from the table of r and the level.
int32_t OpponentPenaltyFactor(int32_t level, double ratio);

struct HoloChoice {
    int32_t from = -1;
    int32_t to = -1;
    int32_t score = 0;
};

// Two random orders of the cell indexes 0 to n - 1: both start in order and, for i
// from 0 to n - 1, position i of the sources and then of the targets is swapped with
// position random(0, n) of its own order.
template <class Random>
void BuildRandomOrders(int32_t n, std::vector<int32_t>& sources, std::vector<int32_t>& targets, Random&& random)
{
    sources.resize(static_cast<size_t>(n));
    targets.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        sources[static_cast<size_t>(i)] = targets[static_cast<size_t>(i)] = i;
    for (int32_t i = 0; i < n; ++i) {
        std::swap(sources[static_cast<size_t>(i)], sources[static_cast<size_t>(random(0, n))]);
        std::swap(targets[static_cast<size_t>(i)], targets[static_cast<size_t>(random(0, n))]);
    }
}

// The best slide for the side at level 1 or 2 in the given orders, the first of equal
// scores winning; from = -1 when the side has no legal slide.
HoloChoice ChooseOpponentSlide(HoloBoard& board, int32_t side, int32_t level, const std::vector<int32_t>& sources,
                               const std::vector<int32_t>& targets);
