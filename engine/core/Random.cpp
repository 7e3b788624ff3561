/*
 * Generates the game's random numbers with a Mersenne Twister. Seeding fills the state words and
 * marks them used up, so the first draw regenerates them; Next then hands them out one at a time,
 * scrambled, until a new pass is due. RandomInRange and RandomSeed share one generator, so a draw
 * by one caller shifts the sequence for the others.
 */
#include "engine/core/Random.h"

namespace {

constexpr int kMiddle = 397;
constexpr uint32_t kMatrixA = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;

} // namespace

void MersenneTwister::SeededState(uint32_t seed, uint32_t (&state)[kStateWords])
{
    // Made odd, because from 0 the state would stay all zero; seeds 6 and 7 therefore give the
    // same sequence.
    state[0] = seed | 1u;
    for (int i = 1; i < kStateWords; ++i)
        state[i] = state[i - 1] * 69069u;
}

void MersenneTwister::Seed(uint32_t seed)
{
    SeededState(seed, m_state);
    m_left = 0;
    m_next = kStateWords;
}

void MersenneTwister::Regenerate()
{
    auto twist = [](uint32_t upper, uint32_t lower, uint32_t far) {
        uint32_t y = (upper & kUpperMask) | (lower & kLowerMask);
        return far ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
    };
    int i = 0;
    for (; i < kStateWords - kMiddle; ++i)
        m_state[i] = twist(m_state[i], m_state[i + 1], m_state[i + kMiddle]);
    // The far word wraps to the front here, where this pass has already renewed it.
    for (; i < kStateWords - 1; ++i)
        m_state[i] = twist(m_state[i], m_state[i + 1], m_state[i + kMiddle - kStateWords]);
    m_state[kStateWords - 1] = twist(m_state[kStateWords - 1], m_state[0], m_state[kMiddle - 1]);
    m_next = 0;
    m_left = kStateWords;
}

uint32_t MersenneTwister::Next()
{
    if (m_left == 0)
        Regenerate();
    --m_left;
    uint32_t y = m_state[m_next++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

MersenneTwister& GameRandom()
{
    static MersenneTwister generator(MersenneTwister::kInitialSeed);
    return generator;
}

int32_t RandomInRange(int32_t lo, int32_t hi)
{
    // Equal bounds would make the span 0, which has no remainder; no number is drawn.
    if (lo == hi)
        return lo;
    uint32_t span = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo);
    // hi itself is left out: 1 and 4 give 1 to 3.
    return static_cast<int32_t>(static_cast<uint32_t>(lo) + GameRandom().Next() % span);
}

void RandomSeed(uint32_t seed)
{
    GameRandom().Seed(seed);
}
