/*
 * Encodes indexed pictures, animations and colour tables into byte vectors. WriteAnimation calls
 * WritePicture for each frame that has its own pixels, and WritePicture puts a header before
 * either padded raw rows or a table of row offsets with the rows from AppendRunLengthRow.
 * Positions are taken from the output's current length, so the order of the appends decides what
 * the tables say. TrimToDrawn can cut a picture down beforehand, and PaletteChecksum gives the
 * value for a layout's paletteCrc.
 */
#include "engine/media/graphics/ImageWriter.h"

#include "engine/core/ByteOrder.h"
#include "engine/core/Crc32.h"
#include "engine/media/graphics/ImageHeader.h"

#include <algorithm>

namespace {

constexpr uint32_t kMaxRun = 64;
// A literal of n pixels has the code 0x80 | (n - 1), so 127 gives 254; 128 would give 255, the end
// code.
constexpr uint32_t kMaxLiteral = 127;
constexpr uint8_t kEndOfRow = 255;

// Counts the pixels equal to the one at `at`, which must lie before `end`. The result is at least
// 1 and at most `limit`, so a caller that only asks whether a run reaches 3 can stop there.
uint32_t RunAt(const uint8_t* row, uint32_t at, uint32_t end, uint32_t limit)
{
    uint32_t run = 1;
    while (at + run < end && run < limit && row[at + run] == row[at])
        ++run;
    return run;
}

ImageHeader HeaderFor(const IndexedPicture& picture, const PictureLayout& layout, int32_t stride)
{
    ImageHeader h;
    h.kind = layout.kind;
    h.drawFlags = layout.drawFlags;
    h.x = layout.x;
    h.y = layout.y;
    h.fullWidth = layout.fullWidth >= 0 ? layout.fullWidth : static_cast<int16_t>(picture.width);
    h.fullHeight = layout.fullHeight >= 0 ? layout.fullHeight : static_cast<int16_t>(picture.height);
    h.paletteCrc = layout.paletteCrc;
    h.width = picture.width;
    h.height = picture.height;
    h.bytesPerPixel = 1;
    h.stride = stride;
    return h;
}

void AppendHeader(const ImageHeader& header, std::vector<uint8_t>& out)
{
    size_t at = out.size();
    out.resize(at + ImageHeader::kSize);
    WriteImageHeader(header, out.data() + at);
}

} // namespace

// Keyed, the row 5 5 5 7 8 0 0 becomes 2 5, 129 7 8, 255: a run of three, a literal of two, and
// the zeros left to the end code. A keyed row of zeros is just 255.
void AppendRunLengthRow(const uint8_t* row, uint32_t width, bool keyed, std::vector<uint8_t>& out)
{
    uint32_t end = width;
    if (keyed) {
        while (end > 0 && row[end - 1] == 0)
            --end;
    }
    uint32_t at = 0;
    while (at < end) {
        uint32_t run = RunAt(row, at, end, kMaxRun);
        // A run of three takes two bytes, so it is worth leaving a literal for; shorter runs stay
        // in the literal unless they are keyed zeros. A run of 100 is split into 64 and 36, codes
        // 63 and 35.
        if (run >= 3 || (keyed && row[at] == 0)) {
            out.push_back(static_cast<uint8_t>(run - 1));
            out.push_back(row[at]);
            at += run;
            continue;
        }
        uint32_t start = at;
        // The first pixel always passes these tests, because the branch above took the other
        // cases, so each literal holds at least one pixel and the loop moves on.
        while (at < end && at - start < kMaxLiteral && !(keyed && row[at] == 0) && RunAt(row, at, end, 3) < 3)
            ++at;
        out.push_back(static_cast<uint8_t>(0x80 | (at - start - 1)));
        out.insert(out.end(), row + start, row + at);
    }
    out.push_back(kEndOfRow);
}

std::vector<uint8_t> WritePicture(const IndexedPicture& picture, const PictureLayout& layout)
{
    std::vector<uint8_t> out;
    if (layout.kind == kImageKindRaw) {
        // Rounds up to a multiple of 4: width 5 gives 8, with three zero bytes after each row, and
        // width 8 stays 8.
        int32_t stride = static_cast<int32_t>((picture.width + 3) & ~3u);
        AppendHeader(HeaderFor(picture, layout, stride), out);
        for (uint32_t y = 0; y < picture.height; ++y) {
            const uint8_t* row = picture.pixels.data() + static_cast<size_t>(y) * picture.width;
            out.insert(out.end(), row, row + picture.width);
            out.resize(out.size() + static_cast<size_t>(stride) - picture.width, 0);
        }
        return out;
    }
    AppendHeader(HeaderFor(picture, layout, static_cast<int32_t>(picture.width)), out);
    size_t table = out.size();
    out.resize(table + 4 * static_cast<size_t>(picture.height));
    std::vector<uint8_t> rows;
    bool keyed = (layout.drawFlags & 1) != 0;
    for (uint32_t y = 0; y < picture.height; ++y) {
        // Offsets count from the first byte after the table. Rows of 6 and 1 bytes put the third
        // row at 7.
        WriteLE32(out.data() + table + 4 * y, static_cast<uint32_t>(rows.size()));
        AppendRunLengthRow(picture.pixels.data() + static_cast<size_t>(y) * picture.width, picture.width, keyed, rows);
    }
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

std::vector<uint8_t> WriteAnimation(const std::vector<AnimationFrame>& frames, int16_t originX, int16_t originY)
{
    const size_t tableEnd = 24 + 8 * frames.size();
    std::vector<uint8_t> out(tableEnd, 0);
    WriteLE32(out.data(), static_cast<uint32_t>(frames.size()));
    WriteLE16(out.data() + 8, static_cast<uint16_t>(originX));
    WriteLE16(out.data() + 10, static_cast<uint16_t>(originY));
    for (size_t i = 0; i < frames.size(); ++i) {
        // Looked up afresh for each frame and filled in before the insert below, since growing
        // `out` can move its bytes.
        uint8_t* entry = out.data() + 24 + 8 * i;
        const AnimationFrame& frame = frames[i];
        // The zero offset cannot be mistaken for a real position, as pictures start after the
        // table. BuildFrames accepts only a number below the frame's own.
        if (frame.reuses >= 0) {
            WriteLE32(entry, 0);
            WriteLE32(entry + 4, static_cast<uint32_t>(frame.reuses));
            continue;
        }
        uint32_t position = static_cast<uint32_t>(out.size());
        if (frame.empty) {
            // The position is written although no bytes follow, because offset 0 would mean a
            // reuse.
            WriteLE32(entry, position);
            WriteLE32(entry + 4, 0);
            continue;
        }
        std::vector<uint8_t> bytes = WritePicture(frame.picture, frame.layout);
        WriteLE32(entry, position);
        WriteLE32(entry + 4, static_cast<uint32_t>(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    WriteLE32(out.data() + 4, static_cast<uint32_t>(out.size()));
    return out;
}

std::vector<uint8_t> WritePaletteAct(const ColorEntry* entries, size_t count)
{
    std::vector<uint8_t> out;
    out.reserve(3 * count);
    for (size_t i = 0; i < count; ++i) {
        out.push_back(entries[i].red);
        out.push_back(entries[i].green);
        out.push_back(entries[i].blue);
    }
    return out;
}

// The fourth zero byte counts in the sum, so 256 entries are summed over 1024 bytes, not the 768
// that WritePaletteAct writes.
uint32_t PaletteChecksum(const ColorEntry* entries, size_t count)
{
    std::vector<uint8_t> converted;
    converted.reserve(4 * count);
    for (size_t i = 0; i < count; ++i) {
        converted.push_back(entries[i].red);
        converted.push_back(entries[i].green);
        converted.push_back(entries[i].blue);
        converted.push_back(0);
    }
    return Crc32(converted.data(), converted.size());
}

// The right and bottom edges are exclusive: pixels at (2, 1) and (4, 3) give a 3 x 3 picture at
// offset (2, 1). `out` must not be `picture` itself, as its pixels are cleared before the copy. On
// false the outputs are unchanged.
bool TrimToDrawn(const IndexedPicture& picture, IndexedPicture& out, int16_t& x, int16_t& y)
{
    uint32_t left = picture.width, right = 0, top = picture.height, bottom = 0;
    for (uint32_t r = 0; r < picture.height; ++r) {
        for (uint32_t c = 0; c < picture.width; ++c) {
            if (picture.At(c, r) == 0)
                continue;
            left = std::min(left, c);
            right = std::max(right, c + 1);
            top = std::min(top, r);
            bottom = std::max(bottom, r + 1);
        }
    }
    // Without a drawn pixel, left is still the width and right still 0.
    if (left >= right)
        return false;
    out.width = right - left;
    out.height = bottom - top;
    out.pixels.clear();
    for (uint32_t r = top; r < bottom; ++r) {
        const uint8_t* row = picture.pixels.data() + static_cast<size_t>(r) * picture.width;
        out.pixels.insert(out.pixels.end(), row + left, row + right);
    }
    x = static_cast<int16_t>(left);
    y = static_cast<int16_t>(top);
    return true;
}
