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

// The pieces of a row that cover the columns first .. first + count - 1, in order: each
// Next gives n pixels of a span from its pixel `from`. The codes before the first column
// are read (and their levels taken) but not given.
class RowPieces {
public:
    RowPieces(RowReader& reader, int32_t first, int32_t count) : m_reader(reader), m_first(first), m_left(count) {}

    // False at the row's end or when all the columns were given.
    bool Next(Span& span, int32_t& from, int32_t& n)
    {
        if (m_left <= 0)
            return false;
        if (m_started) {
            if (!m_reader.Next(span))
                return false;
            from = 0;
        } else {
            m_started = true;
            if (m_reader.FirstColumn() >= m_first + m_left)
                return false;
            do {
                if (!m_reader.Next(span))
                    return false;
            } while (span.start + span.length <= m_first);
            from = m_first - span.start;
        }
        n = std::min(span.length - from, m_left);
        m_left -= n;
        return true;
    }

private:
    RowReader& m_reader;
    int32_t m_first;
    int32_t m_left;
    bool m_started = false;
};

// The destination pixels of a scaled row in order: each Next gives the source column of
// the next one and leaves `span` on the span that holds it (the caller keeps `span`
// from one call to the next).
class ScaledRowPixels {
public:
    ScaledRowPixels(RowReader& reader, const ScaleAxis& axis, const ScaledAxisPlan& plan)
        : m_reader(reader), m_axis(axis), m_column(plan.first), m_error(plan.error), m_left(plan.count)
    {
    }

    // False at the row's end or after the plan's last pixel.
    bool Next(Span& span, int32_t& column)
    {
        if (m_left <= 0)
            return false;
        if (m_started) {
            m_axis.Advance(m_column, m_error);
        } else {
            m_started = true;
            if (!m_reader.Next(span))
                return false;
        }
        while (m_column >= span.start + span.length) {
            if (!m_reader.Next(span))
                return false;
        }
        column = m_column;
        --m_left;
        return true;
    }

private:
    RowReader& m_reader;
    const ScaleAxis m_axis;
    int32_t m_column;
    int32_t m_error;
    int32_t m_left;
    bool m_started = false;
};

} // namespace rlerows
