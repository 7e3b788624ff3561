/*
 * Decodes one row of run-length codes into spans, one for each call of Next. The constructor finds
 * the row's codes through the row table; Next then moves the code pointer and the column forward
 * together until an end code or the end of the data.
 */
#include "engine/media/graphics/RleRows.h"

#include "engine/core/ByteOrder.h"

#include <cstddef>

namespace rlerows {

namespace {

constexpr uint32_t kColumnShift = 22;
constexpr uint32_t kOffsetMask = (1u << kColumnShift) - 1;

bool Packed(uint8_t kind)
{
    return kind == 4 || kind == 7;
}

} // namespace

uint8_t SourceKind(const RleSource& source)
{
    return source.header[0];
}

int32_t SourceWidth(const RleSource& source)
{
    return static_cast<int32_t>(ReadLE32(source.header + 20));
}

int32_t SourceHeight(const RleSource& source)
{
    return static_cast<int32_t>(ReadLE32(source.header + 24));
}

CodeForm HitTestForm(uint8_t kind)
{
    return kind == 6 || kind == 7 ? CodeForm::kLevels : CodeForm::kByteRuns;
}

RowReader::RowReader(const RleSource& source, int32_t row, CodeForm form) : m_end(source.end), m_form(form)
{
    // In a packed kind, an entry of 0x01400010 means first column 5 and code offset 16.
    uint32_t entry = ReadLE32(source.rowTable + 4 * static_cast<ptrdiff_t>(row));
    uint32_t offset = entry;
    if (Packed(SourceKind(source))) {
        m_firstColumn = static_cast<int32_t>(entry >> kColumnShift);
        offset = entry & kOffsetMask;
    }
    // Codes outside the data read as an immediate end of the row.
    m_codes = source.pixelData < m_end && offset < static_cast<size_t>(m_end - source.pixelData)
                  ? source.pixelData + offset
                  : m_end;
}

bool RowReader::Next(Span& out)
{
    // A column of -1 marks a finished row, so further calls keep returning false.
    if (m_column < 0)
        return false;
    // True on the first call at most, since the column then moves up to the first column.
    if (m_column < m_firstColumn) {
        out = Span{0, m_firstColumn, nullptr, 0};
        m_column = m_firstColumn;
        return true;
    }
    while (m_codes < m_end) {
        uint8_t code = *m_codes++;
        if (code == 255)
            break;
        int32_t length = 1;
        if (code & 0x80) {
            length = (code & 0x7F) + 1;
            // A literal cut off by the end of the data is dropped whole, and the row ends there.
            if (m_end - m_codes < length)
                break;
            out = Span{m_column, length, m_codes, 0};
            m_codes += length;
            m_column += length;
            return true;
        }
        // With levels, code 0x65 sets level 5 and draws one pixel from the next byte; as a byte
        // run the same code is 102 pixels.
        if (m_form == CodeForm::kLevels && (code & 0x40)) {
            m_levelCode = code & 0x1F;
            if (!(code & 0x20))
                continue;  // a level without a pixel
        } else {
            length = code + 1;
        }
        // The run's value byte must also lie inside the data.
        if (m_codes >= m_end)
            break;
        out = Span{m_column, length, nullptr, *m_codes++};
        m_column += length;
        return true;
    }
    m_column = -1;
    return false;
}

} // namespace rlerows
