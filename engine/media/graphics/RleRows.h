#pragma once

#include "engine/media/graphics/Blitter.h"
#include "engine/media/graphics/ScaleSteps.h"

#include <algorithm>
#include <cstdint>

// Reading the run-length rows of compressed images, shared by the row blitters and the
// pixel hit tests. A row is a sequence of one-byte codes, each with the bytes it owns:
//   255        end of the row; the rest is left untouched
//   128..254   a literal span of (code & 127) + 1 pixel bytes
//   96..127    level code with one pixel (drawn like a one-pixel run)
//   64..95     level code without a pixel
//   0..63      a run of code + 1 copies of the pixel byte that follows
// In the byte-run form that hit testing reads in kinds 2, 4 and 5, every code below 128
// is a run of code + 1 (1 to 128) pixels; rows of those kinds are written without codes
// 64 to 127, so both forms read them alike.
//
// Kinds 4 and 7 pack the row's first column into the top 10 bits of its table entry
// and the offset of its codes into the low 22; the columns before the first column read
// as a run of index 0. Other kinds give the codes' offset, and begin at column 0.
namespace rlerows {

enum class CodeForm { kLevels, kByteRuns };

// The kind byte, width and height of the header.
uint8_t SourceKind(const RleSource& source);
int32_t SourceWidth(const RleSource& source);
int32_t SourceHeight(const RleSource& source);

// The code form in which hit tests read a kind: levels for kinds 6 and 7, byte runs for
// the others.
CodeForm HitTestForm(uint8_t kind);

// A span of pixels: `length` literal bytes at `literal`, or, with literal null, a run of
// `value`.
struct Span {
    int32_t start = 0;  // the source column of the first pixel
    int32_t length = 0;
    const uint8_t* literal = nullptr;
    uint8_t value = 0;
};

// The spans of one row from column 0, the leading gap of packed kinds first. The row
// ends at code 255, and where its codes would reach past the source's end.
class RowReader {
public:
    RowReader(const RleSource& source, int32_t row, CodeForm form);
    // The column at which the row's codes begin (0 but for packed kinds). Codes that
    // lie outside the data read as an end code.
    int32_t FirstColumn() const { return m_firstColumn; }
    bool Next(Span& out);
    // The level bits (code & 31) of the last level code read so far, with or without
    // a pixel; -1 before the row's first.
    int32_t LevelCode() const { return m_levelCode; }

private:
    const uint8_t* m_codes = nullptr;
    const uint8_t* m_end = nullptr;
    CodeForm m_form;
    int32_t m_column = 0;
    int32_t m_firstColumn = 0;
    int32_t m_levelCode = -1;
};

// Walks the pieces of a row that cover the columns first .. first + count - 1 in order,
// calling piece(span, from, n) for n pixels of each span from its pixel `from`; the
// codes before the first column are read (and their levels taken) but not drawn.
template <class Piece>
void WalkRow(RowReader& reader, int32_t first, int32_t count, Piece&& piece)
{
    if (reader.FirstColumn() >= first + count)
        return;
    Span span;
    do {
        if (!reader.Next(span))
            return;
    } while (span.start + span.length <= first);
    int32_t from = first - span.start;
    int32_t left = count;
    while (true) {
        int32_t n = std::min(span.length - from, left);
        piece(span, from, n);
        left -= n;
        from = 0;
        if (left == 0 || !reader.Next(span))
            return;
    }
}

// Walks the destination pixels of a scaled row, calling pixel(span, column) with the
// span holding each one's source column.
template <class Pixel>
void WalkScaledRow(RowReader& reader, const ScaleAxis& axis, const ScaledAxisPlan& plan, Pixel&& pixel)
{
    Span span;
    if (!reader.Next(span))
        return;
    int32_t column = plan.first;
    int32_t error = plan.error;
    for (int32_t k = 0; k < plan.count; ++k) {
        while (column >= span.start + span.length) {
            if (!reader.Next(span))
                return;
        }
        pixel(span, column);
        axis.Advance(column, error);
    }
}

} // namespace rlerows
