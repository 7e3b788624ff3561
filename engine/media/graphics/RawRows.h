#pragma once

#include "engine/media/graphics/ScaleSteps.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The row operations of the raw blitters. A pixel operation reads one source pixel and
// writes one destination pixel; Row and ScaledRow walk a row with it, forwards or, when
// mirrored, leftwards from the rightmost destination pixel. A draw picks one row
// function by destination depth, format and mirroring and calls it once per row.
//
// Pixels in memory: 16-bit pixels are native 16-bit words; 24-bit pixels are the bytes
// blue, green, red; 32-bit pixels 0x00RRGGBB, whose first three bytes are blue, green
// and red as well.
namespace rawrows {

// What a row operation reads besides the pixels: the colour table of 8-bit sources, and
// for blending copies the blend table (spread colours) and the level (0 to 32).
struct RowContext {
    const uint16_t* colorTable = nullptr;
    const uint32_t* blendTable = nullptr;
    uint8_t level = 32;
};

using RowFn = void (*)(const uint8_t* source, uint8_t* dest, int32_t count, const RowContext& context);

// The columns of one scaled row: `count` destination pixels from source column
// `first` with the starting error, stepping by `axis`; or, when `sourceColumns` is
// given, the source column of each destination pixel in turn.
struct ScaledColumns {
    const ScaleAxis* axis = nullptr;
    int32_t first = 0;
    int32_t error = 0;
    int32_t count = 0;
    const int32_t* sourceColumns = nullptr;
};

// `sourceRow` is the source row's column 0.
using ScaledRowFn = void (*)(const uint8_t* sourceRow, uint8_t* dest, const ScaledColumns& columns,
                             const RowContext& context);

inline uint16_t Load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline void Store16(uint8_t* p, uint16_t v)
{
    std::memcpy(p, &v, 2);
}

// A 5-bit channel widened to 8 bits: c x 8 + c / 4; a 6-bit one: c x 4 + c / 16.
inline uint8_t Widen5(uint32_t c)
{
    return static_cast<uint8_t>((c << 3) | (c >> 2));
}

inline uint8_t Widen6(uint32_t c)
{
    return static_cast<uint8_t>((c << 2) | (c >> 4));
}

// Red, green and blue of a 16-bit pixel in 1-5-5-5 (Green 5) or 5-6-5 (Green 6),
// widened to 8 bits.
template <int Green>
inline void Split16(uint16_t p, uint8_t& r, uint8_t& g, uint8_t& b)
{
    if constexpr (Green == 6) {
        r = Widen5(p >> 11);
        g = Widen6((p >> 5) & 0x3F);
    } else {
        r = Widen5((p >> 10) & 0x1F);
        g = Widen5((p >> 5) & 0x1F);
    }
    b = Widen5(p & 0x1F);
}

// The top bits of 8-bit channels, no rounding.
template <int Green>
inline uint16_t Pack16(uint32_t r, uint32_t g, uint32_t b)
{
    if constexpr (Green == 6)
        return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    else
        return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

inline uint16_t Convert555To565(uint16_t p)
{
    return static_cast<uint16_t>(((p & 0x7FE0) << 1) | (p & 0x001F));
}

inline uint16_t Convert565To555(uint16_t p)
{
    return static_cast<uint16_t>(((p >> 1) & 0x7FE0) | (p & 0x001F));
}

// Pixel operations: kSource and kDest bytes a pixel; Skip is true for a transparent
// source pixel; Put writes one destination pixel.
template <int Bytes>
struct Copy {
    static constexpr int kSource = Bytes;
    static constexpr int kDest = Bytes;
    static bool Skip(const uint8_t*) { return false; }
    static void Put(const uint8_t* s, uint8_t* d, const RowContext&) { std::memcpy(d, s, Bytes); }
};

struct Keyed8 {
    static constexpr int kSource = 1;
    static constexpr int kDest = 1;
    static bool Skip(const uint8_t* s) { return *s == 0; }
    static void Put(const uint8_t* s, uint8_t* d, const RowContext&) { *d = *s; }
};

template <bool Keyed>
struct Table8To16 {
    static constexpr int kSource = 1;
    static constexpr int kDest = 2;
    static bool Skip(const uint8_t* s) { return Keyed && *s == 0; }
    static void Put(const uint8_t* s, uint8_t* d, const RowContext& c) { Store16(d, c.colorTable[*s]); }
};

// The keyed 16-bit source: 0x8000 is transparent, every other value copied.
struct Keyed16 {
    static constexpr uint16_t kKey = 0x8000;
    static constexpr int kSource = 2;
    static constexpr int kDest = 2;
    static bool Skip(const uint8_t* s) { return Load16(s) == kKey; }
    static void Put(const uint8_t* s, uint8_t* d, const RowContext&) { std::memcpy(d, s, 2); }
};

struct From555To565 {
    static constexpr int kSource = 2;
    static constexpr int kDest = 2;
    static bool Skip(const uint8_t*) { return false; }
    static void Put(const uint8_t* s, uint8_t* d, const RowContext&) { Store16(d, Convert555To565(Load16(s))); }
};

struct From565To555 {
    static constexpr int kSource = 2;
    static constexpr int kDest = 2;
    static bool Skip(const uint8_t*) { return false; }
    static void Put(const uint8_t* s, uint8_t* d, const RowContext&) { Store16(d, Convert565To555(Load16(s))); }
};

// 16-bit to 24 (DestBytes 3) or 32 bits (DestBytes 4, top byte 0).
template <int Green, int DestBytes>
struct From16To24Or32 {
    static constexpr int kSource = 2;
    static constexpr int kDest = DestBytes;
    static bool Skip(const uint8_t*) { return false; }
    static void Put(const uint8_t* s, uint8_t* d, const RowContext&)
    {
        uint8_t r, g, b;
        Split16<Green>(Load16(s), r, g, b);
        d[0] = b;
        d[1] = g;
        d[2] = r;
        if constexpr (DestBytes == 4)
            d[3] = 0;
    }
};

// 24- (SourceBytes 3) or 32-bit sources to 16 bits.
template <int SourceBytes, int Green>
struct From32To16 {
    static constexpr int kSource = SourceBytes;
    static constexpr int kDest = 2;
    static bool Skip(const uint8_t*) { return false; }
    static void Put(const uint8_t* s, uint8_t* d, const RowContext&) { Store16(d, Pack16<Green>(s[2], s[1], s[0])); }
};

// A 24-bit source into 32 bits: the three bytes and a top byte of 0.
struct From24To32 {
    static constexpr int kSource = 3;
    static constexpr int kDest = 4;
    static bool Skip(const uint8_t*) { return false; }
    static void Put(const uint8_t* s, uint8_t* d, const RowContext&)
    {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = 0;
    }
};

template <class Op, bool Mirror>
void Row(const uint8_t* source, uint8_t* dest, int32_t count, const RowContext& context)
{
    constexpr ptrdiff_t destStep = Mirror ? -Op::kDest : Op::kDest;
    for (int32_t i = 0; i < count; ++i, source += Op::kSource, dest += destStep) {
        if (!Op::Skip(source))
            Op::Put(source, dest, context);
    }
}

// An unmirrored row of the same format: one block copy.
template <int Bytes>
void CopyRow(const uint8_t* source, uint8_t* dest, int32_t count, const RowContext&)
{
    std::memcpy(dest, source, static_cast<size_t>(count) * Bytes);
}

// Four 16-bit pixels at a time in a 64-bit word (the lanes are pixels whatever the
// byte order). The lanes reversed, for mirrored rows.
inline uint64_t ReverseLanes16(uint64_t v)
{
    v = (v >> 32) | (v << 32);
    return ((v >> 16) & 0x0000FFFF0000FFFFull) | ((v & 0x0000FFFF0000FFFFull) << 16);
}

// n 16-bit pixels leftwards from d (the rightmost): source pixel k lands at d - 2k.
void CopyReversed16(uint8_t* d, const uint8_t* source, int32_t n);

// A mirrored row of the same 16-bit format, dest its rightmost pixel.
inline void MirroredCopyRow16(const uint8_t* source, uint8_t* dest, int32_t count, const RowContext&)
{
    CopyReversed16(dest, source, count);
}

// All ones in every lane that holds the key 0x8000, zeros elsewhere.
inline uint64_t KeyLanes16(uint64_t v)
{
    constexpr uint64_t kHigh = 0x8000800080008000ull;
    constexpr uint64_t kLow = 0x7FFF7FFF7FFF7FFFull;
    uint64_t x = v ^ kHigh;
    uint64_t nonZero = ((x & kLow) + kLow) | x;
    uint64_t keyHigh = ~nonZero & kHigh;
    return (keyHigh - (keyHigh >> 15)) | keyHigh;
}

// The row of Row<Keyed16, Mirror>, four pixels a step.
template <bool Keyed, bool Mirror>
void Row16(const uint8_t* source, uint8_t* dest, int32_t count, const RowContext& context)
{
    using Op = std::conditional_t<Keyed, Keyed16, Copy<2>>;
    int32_t i = 0;
    for (; i + 4 <= count; i += 4, source += 8) {
        uint8_t* d = Mirror ? dest - 2 * (i + 3) : dest + 2 * i;
        uint64_t s;
        std::memcpy(&s, source, 8);
        if constexpr (Mirror)
            s = ReverseLanes16(s);
        if constexpr (Keyed) {
            uint64_t old;
            std::memcpy(&old, d, 8);
            uint64_t keep = KeyLanes16(s);
            s = (s & ~keep) | (old & keep);
        }
        std::memcpy(d, &s, 8);
    }
    Row<Op, Mirror>(source, Mirror ? dest - 2 * i : dest + 2 * i, count - i, context);
}

// With a table of the source columns each destination pixel reads (the same for every
// row of a draw) the row only gathers; without one it steps through the columns.
template <class Op, bool Mirror>
void ScaledRow(const uint8_t* sourceRow, uint8_t* dest, const ScaledColumns& columns, const RowContext& context)
{
    constexpr ptrdiff_t destStep = Mirror ? -Op::kDest : Op::kDest;
    if (const int32_t* table = columns.sourceColumns) {
        for (int32_t i = 0; i < columns.count; ++i, dest += destStep) {
            const uint8_t* s = sourceRow + static_cast<ptrdiff_t>(table[i]) * Op::kSource;
            if (!Op::Skip(s))
                Op::Put(s, dest, context);
        }
        return;
    }
    // The axis in locals: the stores to the destination could otherwise alias it.
    const ScaleAxis axis = *columns.axis;
    int32_t column = columns.first;
    int32_t error = columns.error;
    for (int32_t i = 0; i < columns.count; ++i, dest += destStep) {
        const uint8_t* s = sourceRow + static_cast<ptrdiff_t>(column) * Op::kSource;
        if (!Op::Skip(s))
            Op::Put(s, dest, context);
        axis.Advance(column, error);
    }
}

// The plain and mirrored row functions of one pixel operation.
template <class Op>
constexpr RowFn kRows[2] = {Row<Op, false>, Row<Op, true>};

template <class Op>
constexpr ScaledRowFn kScaledRows[2] = {ScaledRow<Op, false>, ScaledRow<Op, true>};

} // namespace rawrows
