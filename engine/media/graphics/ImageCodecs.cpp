/*
 * Two decoders turn untrusted compressed bytes into 8-bit pixels of a caller's buffer and stop
 * with an error at the first code that does not fit. The run-length decoder works straight from
 * bytes to rows. The block decoder first loads the global colour table, then asks for one 64-value
 * block per 8x8 cell, and each block draws its bits through a shared bit reader. Position, colour
 * table and pending repeat carry over from block to block, so blocks must be decoded strictly in
 * order. Rows written before a failure stay written.
 */
#include "engine/media/graphics/ImageCodecs.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Widening before the multiplication keeps large images from overflowing 32 bits and lets a
// negative stride step backwards from the top row.
uint8_t* RowStart(const DecodeTarget& image, int32_t row)
{
    return image.pixels + static_cast<ptrdiff_t>(row) * image.stride;
}

// Reads fields of up to 32 bits, most significant bit first, never past the stream.
class BitReader {
public:
    // The position counts bits, not bytes, which lets a block reference start in the middle of a
    // byte.
    BitReader(const uint8_t* data, size_t size, size_t position = 0)
        : m_data(data), m_bits(size * 8), m_position(position)
    {
    }

    // A failed read consumes nothing and leaves out at 0. A width of 0 succeeds with the value 0,
    // which ReadPrefix needs when A is 1.
    bool Read(int width, uint32_t& out)
    {
        out = 0;
        if (width < 0 || m_position + static_cast<size_t>(width) > m_bits)
            return false;
        for (int i = 0; i < width; ++i, ++m_position) {
            // The upper part of the position picks the byte and the low three bits pick the bit
            // from the top: position 10 is byte 1, shifted right by 5.
            uint32_t bit = (m_data[m_position >> 3] >> (7 - (m_position & 7))) & 1u;
            out = (out << 1) | bit;
        }
        return true;
    }

    size_t Position() const { return m_position; }
    size_t Bits() const { return m_bits; }

private:
    const uint8_t* m_data;
    size_t m_bits;
    size_t m_position;
};

// Code widths A and B and the largest value M of a value sequence.
struct CodeShape {
    int a = 1;
    int b = 1;
    int largest = 0;
};

// Each width is stored less one in 3 bits, so A and B run from 1 to 8 and every shift made from
// them stays small.
bool ReadShape(BitReader& bits, int largest, CodeShape& out)
{
    uint32_t a, b;
    if (!bits.Read(3, a) || !bits.Read(3, b))
        return false;
    out.a = static_cast<int>(a) + 1;
    out.b = static_cast<int>(b) + 1;
    out.largest = largest;
    return true;
}

// Values of A bits; the all-ones value is followed by B-bit pieces added to it while a
// piece is all ones and the pieces have not yet reached the largest value.
bool ReadFixed(BitReader& bits, const CodeShape& shape, uint32_t& out)
{
    uint32_t first;
    if (!bits.Read(shape.a, first))
        return false;
    out = first & 0xFF;
    const int64_t aTop = (int64_t{1} << shape.a) - 1;
    // When A bits can already hold the largest value, all ones is an ordinary value and no pieces
    // follow.
    if (shape.largest < (int64_t{1} << shape.a) || first != static_cast<uint32_t>(aTop))
        return true;
    const int64_t bTop = (int64_t{1} << shape.b) - 1;
    for (int64_t pieces = 1;; ++pieces) {
        uint32_t piece;
        if (!bits.Read(shape.b, piece))
            return false;
        out = (out + piece) & 0xFF;
        // The second test saves a closing piece once the largest value is reached. With A = 4 and
        // B = 3, value 22 is 15 + 7 and ends there if the largest is 22; if the largest is 30, a
        // further piece of 0 must end it. As a piece of all ones adds at least 1, the loop is
        // finite.
        if (piece != static_cast<uint32_t>(bTop) || shape.largest - aTop - pieces * bTop <= 0)
            return true;
    }
}

// z leading zeros (up to L) choose the value's range: none for the small values of
// A - 1 bits, 1 to L - 1 for ranges of k bits, L for the escape of A + B - 1 bits (so
// with L = 0 every value is an escape, read at once).
bool ReadPrefix(BitReader& bits, const CodeShape& shape, uint32_t& out)
{
    const int a = shape.a;
    const int b = shape.b;
    if (shape.largest < (1 << a)) {
        if (!bits.Read(a, out))
            return false;
        out &= 0xFF;
        return true;
    }
    const int32_t h = 1 << (a - 1);
    const int k = a + b - 2;
    // L of 0 or less: no zeros are read, every value is an escape.
    const int32_t limit = std::min(((shape.largest - (1 << (a + b - 1)) - h) >> k) + 2, 32);
    int32_t zeros = 0;
    // A 1 bit ends the zeros and is consumed. At the limit no such bit is stored, so the escape's
    // value bits follow directly.
    while (zeros < limit) {
        uint32_t bit;
        if (!bits.Read(1, bit))
            return false;
        if (bit)
            break;
        ++zeros;
    }
    uint32_t v;
    // The ranges join without gaps. With A = 3, B = 2 and largest 40, h is 4, k is 3 and the limit
    // is 4: no zeros give 0 to 3, one gives 4 to 11, two 12 to 19, three 20 to 27, and four, the
    // escape, 28 to 43.
    if (zeros >= limit) {
        if (!bits.Read(a + b - 1, v))
            return false;
        out = static_cast<uint32_t>((limit - 1) * (1 << k)) + static_cast<uint32_t>(h) + v;
    } else if (zeros == 0) {
        if (!bits.Read(a - 1, v))
            return false;
        out = v;
    } else {
        if (!bits.Read(k, v))
            return false;
        out = static_cast<uint32_t>((zeros - 1) << k) + static_cast<uint32_t>(h) + v;
    }
    out &= 0xFF;
    return true;
}

using ValueReader = bool (*)(BitReader&, const CodeShape&, uint32_t&);

// Serves as both the global table and a block's own palette; only the first count entries are
// meaningful.
struct ColorList {
    std::array<uint8_t, 256> entries{};
    int32_t count = 0;
};

// Keeps what outlives a single block: the reading position, the global table and the running
// repeat. ReadGlobalTable must come first, because the blocks start at the bit after the table.
class BlockDecoder {
public:
    // Eight references may follow one another before a real block must come. This also ends a
    // reference that leads back to itself.
    static constexpr int kMaxReferenceDepth = 8;

    BlockDecoder(const uint8_t* stream, size_t size) : m_stream(stream), m_size(size), m_bits(stream, size) {}

    // Without a table the count stays 0, and then coded blocks fail while solid ones still decode.
    bool ReadGlobalTable()
    {
        uint32_t present;
        if (!m_bits.Read(1, present))
            return false;
        if (!present)
            return true;
        uint32_t count;
        if (!m_bits.Read(8, count))
            return false;
        m_global.count = static_cast<int32_t>(count);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t entry;
            if (!m_bits.Read(8, entry))
                return false;
            m_global.entries[i] = static_cast<uint8_t>(entry);
        }
        return true;
    }

    bool NextBlock(std::array<uint8_t, 64>& out)
    {
        // Repeats use no bits of the stream. The count excludes the block that announced it, so a
        // count of 5 yields six equal blocks.
        if (m_repeatCount > 0) {
            --m_repeatCount;
            out.fill(m_repeatColor);
            return true;
        }
        return DecodeBlock(m_bits, out, 0);
    }

private:
    bool DecodeBlock(BitReader& bits, std::array<uint8_t, 64>& out, int depth)
    {
        uint32_t type;
        if (!bits.Read(2, type))
            return false;
        switch (type) {
        case 0:
        case 1:
            return DecodeCoded(bits, type == 0 ? ReadFixed : ReadPrefix, out);
        case 2: {
            uint32_t color, repeat, count = 0;
            if (!bits.Read(8, color) || !bits.Read(1, repeat) || (repeat && !bits.Read(12, count)))
                return false;
            m_repeatColor = static_cast<uint8_t>(color);
            // A reference may also land on a solid block, and its repeat count then starts running
            // for the current place in the image.
            if (repeat)
                m_repeatCount = static_cast<int32_t>(count);
            out.fill(m_repeatColor);
            return true;
        }
        default: {
            uint32_t position;
            if (!bits.Read(23, position) || depth >= kMaxReferenceDepth || position >= bits.Bits())
                return false;
            // A separate reader visits the referenced bits, so the main one goes on right after
            // the 23-bit position.
            BitReader earlier(m_stream, m_size, position);
            return DecodeBlock(earlier, out, depth + 1);
        }
        }
    }

    bool DecodeCoded(BitReader& bits, ValueReader readValue, std::array<uint8_t, 64>& out)
    {
        ColorList palette;
        // An empty palette has to be refused here, since the largest index passed to ReadShape
        // would be -1.
        if (!ReadBlockPalette(bits, palette) || palette.count == 0)
            return false;
        CodeShape shape;
        if (!ReadShape(bits, palette.count - 1, shape))
            return false;
        for (uint8_t& pixel : out) {
            uint32_t value;
            // The code widths can express values above the largest index, so each value is checked
            // before the lookup.
            if (!readValue(bits, shape, value) || static_cast<int32_t>(value) >= palette.count)
                return false;
            pixel = palette.entries[value];
        }
        return true;
    }

    bool GlobalEntry(uint32_t index, ColorList& palette) const
    {
        if (static_cast<int32_t>(index) >= m_global.count || palette.count >= 256)
            return false;
        palette.entries[static_cast<size_t>(palette.count++)] = m_global.entries[index];
        return true;
    }

    // Mode 0 takes the whole global table and stores nothing more. Modes 1 and 2 store up to 63
    // prefix-coded values that select global entries.
    bool ReadBlockPalette(BitReader& bits, ColorList& palette) const
    {
        uint32_t mode;
        if (!bits.Read(2, mode))
            return false;
        if (mode == 0) {
            palette = m_global;
            return true;
        }
        if (mode == 3 || m_global.count == 0)
            return false;
        uint32_t count;
        CodeShape shape;
        if (!bits.Read(6, count) || !ReadShape(bits, m_global.count - 1, shape))
            return false;
        uint32_t index = 0;
        bool absoluteNext = true;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t value;
            if (!ReadPrefix(bits, shape, value))
                return false;
            if (mode == 1) {
                // Indices rise by at least one, so the gap is stored less one: values 3, 0, 2
                // select entries 3, 4 and 7.
                index = i == 0 ? value : (index + 1 + value) & 0xFF;
            } else if (absoluteNext) {
                index = value;
                absoluteNext = false;
            } else if (value == 0) {
                // A step of 0 announces a new absolute index and adds no colour, though it uses up
                // one of the counted values: 5, 2, 0, 1 select entries 5, 7 and 1.
                absoluteNext = true;
                continue;
            } else {
                index = (index + value) & 0xFF;
            }
            if (!GlobalEntry(index, palette))
                return false;
        }
        return true;
    }

    const uint8_t* m_stream;
    size_t m_size;
    BitReader m_bits;
    ColorList m_global;
    int32_t m_repeatCount = 0;
    uint8_t m_repeatColor = 0;
};

} // namespace

ErrorCode DecodeRunLengthRows(const uint8_t* code, size_t size, const DecodeTarget& image)
{
    size_t at = 0;
    for (int32_t row = 0; row < image.height; ++row) {
        uint8_t* out = RowStart(image, row);
        int32_t filled = 0;
        while (filled < image.width) {
            if (at >= size)
                return kErrBadFormat;
            uint8_t c = code[at++];
            int32_t room = image.width - filled;
            // This must be tested before the high bit, which 255 also has; literal spans therefore
            // end at 127 bytes.
            if (c == 255) {
                std::memset(out + filled, 0, static_cast<size_t>(room));
                filled = image.width;
            } else if (c & 0x80) {
                int32_t count = (c & 0x7F) + 1;
                // Since at never exceeds size, the subtraction cannot wrap.
                if (size - at < static_cast<size_t>(count))
                    return kErrBadFormat;
                std::memcpy(out + filled, code + at, static_cast<size_t>(std::min(count, room)));
                // The whole span is consumed even when the row takes only part of it: with 3
                // pixels of room, code 132 copies 3 bytes and skips 5.
                at += static_cast<size_t>(count);
                filled += std::min(count, room);
            } else {
                if (at >= size)
                    return kErrBadFormat;
                int32_t count = std::min(c + 1, room);
                std::memset(out + filled, code[at++], static_cast<size_t>(count));
                filled += count;
            }
        }
    }
    return kNoError;
}

ErrorCode DecodeBlockImage(const uint8_t* stream, size_t size, const DecodeTarget& image)
{
    BlockDecoder decoder(stream, size);
    if (!decoder.ReadGlobalTable())
        return kErrBadFormat;
    std::array<uint8_t, 64> block{};
    for (int32_t y = 0; y < image.height; y += 8) {
        for (int32_t x = 0; x < image.width; x += 8) {
            if (!decoder.NextBlock(block))
                return kErrBadFormat;
            const int32_t columns = std::min(8, image.width - x);
            const uint8_t* value = block.data();
            // A block cut at the right edge stores its rows packed to the visible width, hence the
            // step by columns. In an image 21 wide the last block has 5 columns and row r starts
            // at value 5r; the rest of its 64 values go unused.
            for (int32_t r = 0; r < 8 && y + r < image.height; ++r, value += columns)
                std::memcpy(RowStart(image, y + r) + x, value, static_cast<size_t>(columns));
        }
    }
    return kNoError;
}
