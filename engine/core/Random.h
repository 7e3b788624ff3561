#pragma once

#include <cstdint>

// MT19937 with its own seeding: word 0 = seed | 1, each next word the one before times
// 69069 (mod 2^32). This differs from std::mt19937's seeding, so the generator is
// written out here. A fresh seed regenerates the whole state on the next draw.
class MersenneTwister {
public:
    static constexpr int kStateWords = 624;

    explicit MersenneTwister(uint32_t seed = kInitialSeed) : m_firstSeed(seed) { Seed(seed); }

    void Seed(uint32_t seed);
    uint32_t Next();
    // The seed the generator was made with.
    uint32_t FirstSeed() const { return m_firstSeed; }
    // The state words as seeding left them, before any regeneration (tests compare
    // with a reference generator loaded from them).
    static void SeededState(uint32_t seed, uint32_t (&state)[kStateWords]);

    static constexpr uint32_t kInitialSeed = 4357;

private:
    void Regenerate();

    uint32_t m_state[kStateWords];
    int m_next = 0;
    int m_left = 0;
    uint32_t m_firstSeed;
};

// The one random source of the game, seeded with 4357 at start and used from the main
// thread only.
MersenneTwister& GameRandom();

// lo when lo equals hi (nothing is drawn); otherwise lo + (next output mod (hi - lo)),
// the modulo taken unsigned, so callers that give lo < hi get a value in [lo, hi).
int32_t RandomInRange(int32_t lo, int32_t hi);
void RandomSeed(uint32_t seed);
