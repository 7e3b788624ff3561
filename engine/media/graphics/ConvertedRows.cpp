/*
 * Turns a run-length picture into rows of finished 16-bit colours and copies spans of them into
 * 16-bit targets. Prepare decides whether the kept copy fits the colours asked for or is worth
 * making; Convert then fills m_stream with the words of each row and m_rows with where each row
 * begins. Draw only reads these, so it needs a Prepare that answered true beforehand. Convert and
 * the draw loops share one word layout and have to change together.
 */
#include "engine/media/graphics/ConvertedRows.h"

#include "engine/media/graphics/Blitter.h"
#include "engine/media/graphics/RawRows.h"
#include "engine/media/graphics/RleRows.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

using rlerows::CodeForm;
using rlerows::RowReader;
using rlerows::Span;

namespace {

// Both ends of a short run as two moves of `Size` bytes that meet or overlap.
template <size_t Size>
inline void CopyEnds(uint8_t* d, const uint8_t* s, size_t bytes)
{
    // Needs Size <= bytes <= 2 * Size: fewer would read before s, more would leave a gap in the
    // middle. Ten bytes with Size 8 move as bytes 0 to 7 and 2 to 9.
    uint8_t head[Size];
    uint8_t tail[Size];
    std::memcpy(head, s, Size);
    std::memcpy(tail, s + bytes - Size, Size);
    std::memcpy(d, head, Size);
    std::memcpy(d + bytes - Size, tail, Size);
}

// n pixels to d: runs under 32 pixels by fixed-size moves kept in registers (no call),
// longer ones by memcpy.
inline void CopyRun16(uint8_t* d, const uint16_t* pixels, int32_t n)
{
    const auto* s = reinterpret_cast<const uint8_t*>(pixels);
    const size_t bytes = 2 * static_cast<size_t>(n);
    if (bytes >= 64)
        std::memcpy(d, s, bytes);
    else if (bytes >= 32)
        CopyEnds<32>(d, s, bytes);
    else if (bytes >= 16)
        CopyEnds<16>(d, s, bytes);
    else if (bytes >= 8)
        CopyEnds<8>(d, s, bytes);
    else if (bytes >= 4)
        CopyEnds<4>(d, s, bytes);
    else if (bytes == 2)
        std::memcpy(d, s, 2);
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
    // The first miss for these colours only records them; a second miss with the same fingerprint
    // converts. With no copy ready, colours A, B, A, B never convert, while A, A converts on the
    // second. A hit returns earlier and leaves this record as it is.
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
    // A skip of 70000 becomes the headers (65534, 0) and (4466, 0), so no skip word can equal
    // kRowEnd. The result is an index because a later push_back may move the stream's memory.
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
        // Even a row that draws nothing gets its end word, because whole-row drawing reaches the
        // next row by walking past this one.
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
            // drawnEnd stays put here, so the next drawn span takes the gap into its skip: pixels
            // in columns 0 to 9, a zero run to 14 and pixels from 15 give a second segment with
            // skip 5.
            if (!span.literal && keyed && span.value == 0)
                continue;
            // A first span at column 0 equals drawnEnd although the row has no header yet; without
            // the test of open, its pixels would be counted in the stream's very first header.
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
    // The words 3, 2, a, b, 4, 1, c, 0xFFFF put a and b in columns 3 and 4 and c in column 9, as
    // each skip counts from the end of the segment before.
    int32_t column = 0;
    for (; *p != kRowEnd; p += 2 + p[1]) {
        column += p[0];
        const int32_t n = p[1];
        if constexpr (Mirror)
            rawrows::CopyReversed16(dest - 2 * static_cast<ptrdiff_t>(column), reinterpret_cast<const uint8_t*>(p + 2), n);
        else
            CopyRun16(dest + 2 * static_cast<ptrdiff_t>(column), p + 2, n);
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
            // With a step of 1, p already stands at the next row's first word; otherwise the row
            // has to be looked up.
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
                // For first 10 and end 20, a segment of 5 pixels at column 8 gives from 10 and to
                // 13: its first two pixels are passed over and three are copied, starting at dest.
                const int32_t from = std::max(column, first);
                const int32_t to = std::min(segmentEnd, end);
                const uint16_t* s = p + 2 + (from - column);
                if constexpr (Mirror) {
                    // Source column c lands (c - first) pixels left of dest.
                    rawrows::CopyReversed16(dest - 2 * static_cast<ptrdiff_t>(from - first), reinterpret_cast<const uint8_t*>(s),
                                            to - from);
                } else {
                    CopyRun16(dest + 2 * static_cast<ptrdiff_t>(from - first), s, to - from);
                }
                if (segmentEnd >= end)
                    break;
            }
            column = segmentEnd;
        }
    }
}
