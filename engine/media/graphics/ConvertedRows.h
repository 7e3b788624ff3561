#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct RleSource;

// A run-length picture's rows with their pixels already looked up in one 16-bit colour
// table, kept by the picture's owner so that the standard blitter can copy drawn spans
// into 16-bit targets instead of looking every pixel up on every draw.
//
// Each row is a list of segments: columns left untouched, then pixels to copy.
// Runs of index 0 are skipped when the copy is made for keyed draws; literal spans,
// other runs and level codes with a pixel are copied, neighbours joined; an end code
// ends the list. Rows are cut at the picture's width. The copy is kept for one colour
// table (compared entry by entry on every draw) and one keyed flag, and is made only on
// the second draw in a row with the same colours and flag, so a palette that changes on
// every frame (a fade) costs no conversions. Main thread only, like every draw.
class ConvertedRows {
public:
    static constexpr int32_t kTableEntries = 256;

    // True when the rows are ready for this table and flag: either they already were,
    // or this is the second draw in a row asking for them and they have been made now.
    // `source` must be readable (header, row table within its end).
    bool Prepare(const RleSource& source, const uint16_t* table, bool keyed);
    // True when the rows were made for this table and flag.
    bool IsReadyFor(const uint16_t* table, bool keyed) const;
    // Forgets the copy and its memory.
    void Clear();

    // Which rows and columns a draw copies: `rows` rows from `firstRow` stepping by
    // `rowStep` (1 or -1), each `count` columns from source column `first`, into
    // 16-bit rows from `dest` stepping by `destStep` bytes; mirrored rows are written
    // leftwards from their rightmost pixel.
    struct RowSpan {
        int32_t firstRow = 0;
        int32_t rowStep = 1;
        int32_t rows = 0;
        int32_t first = 0;
        int32_t count = 0;
        uint8_t* dest = nullptr;
        ptrdiff_t destStep = 0;
        bool mirrored = false;
    };
    // Draws them. A packed row whose first column lies at or after first + count draws
    // nothing, as the blitter's own rows do.
    void Draw(const RowSpan& span) const;

    // The bytes the copy holds.
    size_t MemoryBytes() const;

private:
    // The largest count a word holds; a skip of kRowEnd ends a row.
    static constexpr int32_t kMaxCount = 0xFFFE;
    static constexpr uint16_t kRowEnd = 0xFFFF;

    struct RowStart {
        size_t offset;  // the row's first segment in m_stream
        int32_t firstColumn;
    };

    template <bool Mirror>
    void DrawRows(const RowSpan& span) const;
    // Copies a whole row's segments from p into the row at dest; returns the word after
    // the row's end.
    template <bool Mirror>
    static const uint16_t* DrawWholeRow(const uint16_t* p, uint8_t* dest);
    void Convert(const RleSource& source, const uint16_t* table, bool keyed);
    static uint64_t Fingerprint(const uint16_t* table, bool keyed);
    // Appends a segment header after `skip` untouched columns (several when more than
    // a count holds) and gives the index of the last.
    size_t StartSegment(int32_t skip);
    // Appends a pixel to the segment, starting another when its count is full.
    void AppendPixel(size_t& segment, uint16_t color);

    std::vector<RowStart> m_rows;  // one a row and one past the last
    // Per row, its segments one after another (columns to skip, pixels to copy, and
    // those pixels, each a 16-bit word) and kRowEnd. A row that begins past the width
    // has no segments: it never draws.
    std::vector<uint16_t> m_stream;
    int32_t m_width = 0;
    std::array<uint16_t, kTableEntries> m_table{};
    bool m_keyed = false;
    bool m_ready = false;
    // The colours and flag of the last draw that found the copy not ready.
    uint64_t m_lastMiss = 0;
    bool m_missed = false;
};
