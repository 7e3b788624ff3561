#pragma once

#include "engine/core/ErrorCode.h"

#include <cstddef>
#include <cstdint>

// An 8-bit image the decoders write: `pixels` is the top row's first pixel and row r
// starts at pixels + r x stride (a negative stride walks rows stored bottom-up). The
// caller guarantees |stride| >= width and room for every row.
struct DecodeTarget {
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
};

// The run-length row code that pictures carry only for storage, top row first, one
// code byte at a time: 255 clears the rest of the row, 128 to 254 copy (c & 127) + 1
// literal bytes, 0 to 127 repeat the next byte c + 1 times. A span reaching past the
// row's end is cut there and the next row starts with the next code. kErrBadFormat
// when the codes end before the last row is full.
ErrorCode DecodeRunLengthRows(const uint8_t* code, size_t size, const DecodeTarget& image);

// The 8x8 block code: a bit stream, most significant bit first, with an optional global
// colour table, then one block after another in rows of blocks from the top left
// (solid blocks with a repeat count, blocks coded with a fixed or a prefix code through
// a block palette, and references to a block coded earlier in the stream). Every read
// stays inside the stream and every write inside the image; kErrBadFormat for a stream
// that ends early, refers outside itself, chains references more than a few deep, uses
// palette mode 3 or a colour index that its palette does not have. A repeat count still
// running at the image's end is dropped.
ErrorCode DecodeBlockImage(const uint8_t* stream, size_t size, const DecodeTarget& image);
