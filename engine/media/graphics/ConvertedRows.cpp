#include "engine/media/graphics/ConvertedRows.h"

#include "engine/media/graphics/Blitter.h"
#include "engine/media/graphics/RleRows.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

using rlerows::CodeForm;
using rlerows::RowReader;
using rlerows::Span;

namespace {

// Eight pixels as four 32-bit lanes in a vector register: the lanes reversed by one
// shuffle and the two pixels of each lane swapped by shifts, with no trip through
// memory between the load and the store.
using Lanes4 = uint32_t __attribute__((vector_size(16)));

Lanes4 Reverse(Lanes4 v)
{
#if defined(__clang__)
    v = __builtin_shufflevector(v, v, 3, 2, 1, 0);
#else
    v = __builtin_shuffle(v, Lanes4{3, 2, 1, 0});
#endif
    return (v >> 16) | (v << 16);
}

void StoreReversed8(uint8_t* lowest, const uint16_t* s)
{
    Lanes4 v;
    std::memcpy(&v, s, sizeof v);
    v = Reverse(v);
    std::memcpy(lowest, &v, sizeof v);
}

// n pixels leftwards from d (the rightmost): pixel k lands at d - 2k. Eight at a time,
// the last eight overlapping those before; shorter runs by four, two and one.
void CopyReversed(uint8_t* d, const uint16_t* s, int32_t n)
{
    if (n >= 8) {
        int32_t k = 0;
        for (; k + 8 <= n; k += 8)
            StoreReversed8(d - 2 * (k + 7), s + k);
        if (k < n)
            StoreReversed8(d - 2 * (n - 1), s + n - 8);
        return;
    }
    int32_t k = 0;
    if (n & 4) {
        uint64_t x;
        std::memcpy(&x, s, sizeof x);
        x = (x >> 32) | (x << 32);
        x = ((x >> 16) & 0x0000FFFF0000FFFFull) | ((x & 0x0000FFFF0000FFFFull) << 16);
        std::memcpy(d - 6, &x, sizeof x);
        k = 4;
    }
    if (n & 2) {
        uint32_t x;
        std::memcpy(&x, s + k, sizeof x);
        x = (x >> 16) | (x << 16);
        std::memcpy(d - 2 * (k + 1), &x, sizeof x);
        k += 2;
    }
    if (n & 1)
        std::memcpy(d - 2 * k, s + k, 2);
}

} // namespace

bool ConvertedRows::IsReadyFor(const uint16_t* table, bool keyed) const
{
    return m_ready && keyed == m_keyed && std::memcmp(m_table.data(), table, sizeof m_table) == 0;
}

bool ConvertedRows::Prepare(const RleSource& source, const uint16_t* table, bool keyed)
{
    if (IsReadyFor(table, keyed))
        return true;
    uint64_t fingerprint = Fingerprint(table, keyed);
    if (!m_missed || fingerprint != m_lastMiss) {
        m_lastMiss = fingerprint;
        m_missed = true;
        return false;
    }
    Convert(source, table, keyed);
    m_missed = false;
    return true;
}

void ConvertedRows::Clear()
{
    m_rows = {};
    m_stream = {};
    m_ready = false;
    m_missed = false;
}

size_t ConvertedRows::MemoryBytes() const
{
    return m_rows.capacity() * sizeof(RowStart) + m_stream.capacity() * sizeof(uint16_t);
}

uint64_t ConvertedRows::Fingerprint(const uint16_t* table, bool keyed)
{
    // FNV-1a over the entries; a false match only makes a copy early, never a wrong one.
    uint64_t hash = 0xCBF29CE484222325ull ^ (keyed ? 1u : 0u);
    for (int32_t i = 0; i < kTableEntries; ++i)
        hash = (hash ^ table[i]) * 0x100000001B3ull;
    return hash;
}

size_t ConvertedRows::StartSegment(int32_t skip)
{
    for (; skip > kMaxCount; skip -= kMaxCount) {
        m_stream.push_back(kMaxCount);
        m_stream.push_back(0);
    }
    m_stream.push_back(static_cast<uint16_t>(skip));
    m_stream.push_back(0);
    return m_stream.size() - 2;
}

void ConvertedRows::AppendPixel(size_t& segment, uint16_t color)
{
    if (m_stream[segment + 1] == kMaxCount)
        segment = StartSegment(0);
    ++m_stream[segment + 1];
    m_stream.push_back(color);
}

void ConvertedRows::Convert(const RleSource& source, const uint16_t* table, bool keyed)
{
    std::memcpy(m_table.data(), table, sizeof m_table);
    m_keyed = keyed;
    m_ready = true;
    m_rows.clear();
    m_stream.clear();
    const int32_t width = rlerows::SourceWidth(source);
    m_width = width;
    const int32_t height = rlerows::SourceHeight(source);
    m_rows.reserve(static_cast<size_t>(height) + 1);
    for (int32_t row = 0; row < height; ++row) {
        RowReader reader(source, row, CodeForm::kLevels);
        m_rows.push_back({m_stream.size(), reader.FirstColumn()});
        if (reader.FirstColumn() >= width) {
            m_stream.push_back(kRowEnd);
            continue;
        }
        int32_t drawnEnd = 0;  // the column after the last pixel copied
        size_t segment = 0;    // the header of the segment ending there, if any
        bool open = false;
        Span span;
        while (span.start + span.length < width && reader.Next(span)) {
            const int32_t n = std::min(span.length, width - span.start);
            if (!span.literal && keyed && span.value == 0)
                continue;
            if (!open || span.start != drawnEnd)
                segment = StartSegment(span.start - drawnEnd);
            open = true;
            for (int32_t i = 0; i < n; ++i)
                AppendPixel(segment, table[span.literal ? span.literal[i] : span.value]);
            drawnEnd = span.start + n;
        }
        m_stream.push_back(kRowEnd);
    }
    m_rows.push_back({m_stream.size(), 0});
}

void ConvertedRows::Draw(const RowSpan& span) const
{
    if (span.mirrored)
        DrawRows<true>(span);
    else
        DrawRows<false>(span);
}

template <bool Mirror>
const uint16_t* ConvertedRows::DrawWholeRow(const uint16_t* p, uint8_t* dest)
{
    int32_t column = 0;
    for (; *p != kRowEnd; p += 2 + p[1]) {
        column += p[0];
        const int32_t n = p[1];
        if constexpr (Mirror)
            CopyReversed(dest - 2 * static_cast<ptrdiff_t>(column), p + 2, n);
        else
            std::memcpy(dest + 2 * static_cast<ptrdiff_t>(column), p + 2, 2 * static_cast<size_t>(n));
        column += n;
    }
    return p + 1;
}

template <bool Mirror>
void ConvertedRows::DrawRows(const RowSpan& span) const
{
    const int32_t first = span.first;
    const int32_t end = first + span.count;
    uint8_t* dest = span.dest;
    if (first == 0 && end >= m_width) {
        // Whole rows: rows are cut at the width, so no segment is cut. Rows drawn top
        // down follow each other in the stream.
        const uint16_t* p = m_stream.data() + m_rows[static_cast<size_t>(span.firstRow)].offset;
        for (int32_t r = 0, row = span.firstRow; r < span.rows; ++r, row += span.rowStep, dest += span.destStep) {
            if (span.rowStep != 1)
                p = m_stream.data() + m_rows[static_cast<size_t>(row)].offset;
            p = DrawWholeRow<Mirror>(p, dest);
        }
        return;
    }
    for (int32_t r = 0, row = span.firstRow; r < span.rows; ++r, row += span.rowStep, dest += span.destStep) {
        const RowStart& start = m_rows[static_cast<size_t>(row)];
        if (start.firstColumn >= end)
            continue;
        // Each segment: columns to skip, pixels to copy, the pixels.
        int32_t column = 0;
        for (const uint16_t* p = m_stream.data() + start.offset; *p != kRowEnd; p += 2 + p[1]) {
            column += p[0];
            if (column >= end)
                break;
            const int32_t segmentEnd = column + p[1];
            if (segmentEnd > first) {
                const int32_t from = std::max(column, first);
                const int32_t to = std::min(segmentEnd, end);
                const uint16_t* s = p + 2 + (from - column);
                if constexpr (Mirror) {
                    // Source column c lands (c - first) pixels left of dest.
                    CopyReversed(dest - 2 * static_cast<ptrdiff_t>(from - first), s, to - from);
                } else {
                    std::memcpy(dest + 2 * static_cast<ptrdiff_t>(from - first), s, 2 * static_cast<size_t>(to - from));
                }
                if (segmentEnd >= end)
                    break;
            }
            column = segmentEnd;
        }
    }
}
