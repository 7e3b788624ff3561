#include "engine/media/graphics/RawRows.h"

namespace rawrows {

namespace {

// Pixels in vector registers: reversed by shuffles, with no trip through memory between
// the load and the store. Sixteen pixels a step where the processor has 32-byte
// vectors, else eight: four 32-bit lanes reversed and the two pixels of each swapped.
using Lanes4 = uint32_t __attribute__((vector_size(16)));
using Pixels16 = uint16_t __attribute__((vector_size(32)));

inline void StoreReversed8(uint8_t* lowest, const uint8_t* source)
{
    Lanes4 v;
    std::memcpy(&v, source, sizeof v);
#if defined(__clang__)
    v = __builtin_shufflevector(v, v, 3, 2, 1, 0);
#else
    v = __builtin_shuffle(v, Lanes4{3, 2, 1, 0});
#endif
    v = (v >> 16) | (v << 16);
    std::memcpy(lowest, &v, sizeof v);
}

__attribute__((target("avx2"))) void StoreReversed16(uint8_t* lowest, const uint8_t* source)
{
    Pixels16 v;
    std::memcpy(&v, source, sizeof v);
#if defined(__clang__)
    v = __builtin_shufflevector(v, v, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
#else
    v = __builtin_shuffle(v, Pixels16{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
#endif
    std::memcpy(lowest, &v, sizeof v);
}

// From 16 pixels on: sixteen at a time, the last sixteen overlapping those before.
__attribute__((target("avx2"))) void CopyReversedWide(uint8_t* d, const uint8_t* source, int32_t n)
{
    int32_t k = 0;
    for (; k + 16 <= n; k += 16)
        StoreReversed16(d - 2 * (k + 15), source + 2 * k);
    if (k < n)
        StoreReversed16(d - 2 * (n - 1), source + 2 * (n - 16));
}

bool HasWideVectors()
{
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
}

} // namespace

// Eight at a time, the last eight overlapping those before; shorter runs by four, two
// and one.
void CopyReversed16(uint8_t* d, const uint8_t* source, int32_t n)
{
    if (n >= 16 && HasWideVectors()) {
        CopyReversedWide(d, source, n);
        return;
    }
    if (n >= 8) {
        int32_t k = 0;
        for (; k + 8 <= n; k += 8)
            StoreReversed8(d - 2 * (k + 7), source + 2 * k);
        if (k < n)
            StoreReversed8(d - 2 * (n - 1), source + 2 * (n - 8));
        return;
    }
    int32_t k = 0;
    if (n & 4) {
        uint64_t x;
        std::memcpy(&x, source, sizeof x);
        x = ReverseLanes16(x);
        std::memcpy(d - 6, &x, sizeof x);
        k = 4;
    }
    if (n & 2) {
        uint32_t x;
        std::memcpy(&x, source + 2 * k, sizeof x);
        x = (x >> 16) | (x << 16);
        std::memcpy(d - 2 * (k + 1), &x, sizeof x);
        k += 2;
    }
    if (n & 1)
        std::memcpy(d - 2 * k, source + 2 * k, 2);
}

} // namespace rawrows
