/*
 * Turns a block of run-length rows into a drawable image: the header is checked, pointers to the
 * row table and the pixel codes are set, and the size, palette slot and blitter follow from the
 * header. Nothing is decoded ahead. The pixel queries walk the rows afresh with a RowReader, in
 * source coordinates, and apply the mirror flags themselves. Until SetUp succeeds, m_valid stays
 * false and those queries report index 0 or no bounds.
 */
#include "engine/media/graphics/ResImage.h"

#include "engine/core/ResourceBlock.h"
#include "engine/media/graphics/BlitterRegistry.h"
#include "engine/media/graphics/ImageHeader.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/RleRows.h"

#include <algorithm>

using rlerows::RowReader;
using rlerows::Span;

namespace {

// The largest int16_t, so that coordinates inside an image fit the 16-bit fields of Point and
// Rect.
constexpr uint32_t kMaxExtent = 0x7FFF;

bool Blended(uint8_t kind)
{
    return kind == kImageKindBlendedRows || kind == kImageKindSharedBlendedRows;
}

bool KeptInRows(uint8_t kind)
{
    return kind == kImageKindRows || (kind >= kImageKindSharedRows && kind <= kImageKindSharedBlendedRows);
}

} // namespace

// The block came from LoadResource, so it must go back through ReleaseResource and not through
// delete.
void ResImage::BlockReleaser::operator()(void* data) const
{
    ReleaseResource(data);
}

ResImage::ResImage(TypeCode type, const char* name) : Image(0, 0, 0)
{
    void* data = nullptr;
    if (LoadResource(type, name, &data) != kNoError)
        return;
    // Ownership is taken before the header is checked, so a block that SetUp refuses is still
    // released with the image.
    m_block.reset(static_cast<uint8_t*>(data));
    SetUp(m_block.get(), ResourceSize(data));
}

// m_block stays empty here: the caller's bytes are neither copied nor released, and must outlive
// the image.
ResImage::ResImage(const uint8_t* header, size_t size) : Image(0, 0, 0)
{
    SetUp(header, size);
}

ResImage::~ResImage() = default;

// Every refusal returns before the first member is written, which leaves the image in its empty
// state.
void ResImage::SetUp(const uint8_t* header, size_t size)
{
    ImageHeader h;
    if (ReadImageHeader(header, size, h) != kNoError || !KeptInRows(h.kind) || h.width > kMaxExtent ||
        h.height > kMaxExtent || h.width == 0 || h.height == 0 || (h.formatFlags & kImageFormatStoredAddress))
        return;
    // One 4-byte entry per row follows the header. The codes start right behind this table unless
    // a shared kind gives its own offset.
    size_t tableEnd = ImageHeader::kSize + 4 * static_cast<size_t>(h.height);
    size_t pixels = tableEnd;
    if (h.kind == kImageKindSharedRows || h.kind == kImageKindSharedBlendedRows)
        pixels = ImagePixelOffset(header);
    if (tableEnd > size || pixels > size)
        return;
    m_source.header = header;
    m_source.rowTable = header + ImageHeader::kSize;
    m_source.pixelData = header + pixels;
    m_source.end = header + size;
    // Points at a member of this same object, so m_source is good only as long as the image lives.
    m_source.converted = &m_converted;
    m_valid = true;

    SetSize(static_cast<uint16_t>(h.width), static_cast<uint16_t>(h.height), 8);
    SetFormat(PixelFormat::ForDepth(8));
    SetPosition(h.x, h.y);
    SetFullSize(h.fullWidth, h.fullHeight);
    if (h.paletteCrc != 0) {
        PaletteTable* table = GetAppPaletteTable();
        int32_t slot = table ? table->FindByChecksum(h.paletteCrc) : 0;
        SetPaletteSlot(slot);
        // Blended kinds are drawn with the palette's blend table, so it is built now, before any
        // draw.
        if (Blended(h.kind) && table) {
            if (Palette* palette = table->GetPalette(slot))
                palette->BuildBlendTable(false);
        }
    }
    SetFlags(static_cast<uint16_t>(h.drawFlags));
    SetPixelSource(&m_source);
    SetBlitter(FindBlitter(Blended(h.kind) ? kBlitterBlend : kBlitterStandard));
}

ErrorCode ResImage::GetPixel(Point point, uint8_t& out) const
{
    // Set first, so that every early exit and a row that ends before x read as index 0.
    out = 0;
    int32_t x = point.x;
    int32_t y = point.y;
    if (!m_valid || x < 0 || y < 0 || x >= Width() || y >= Height())
        return kNoError;
    // The point is in drawn coordinates while the rows are stored unmirrored: at width 10, a drawn
    // x of 2 reads source column 7.
    if (Flags() & kBlitMirrorX)
        x = Width() - 1 - x;
    if (Flags() & kBlitMirrorY)
        y = Height() - 1 - y;
    RowReader reader(m_source, y, rlerows::HitTestForm(rlerows::SourceKind(m_source)));
    Span span;
    while (reader.Next(span)) {
        // Spans arrive in column order without gaps from column 0, so the first one that ends
        // beyond x is the one that holds it.
        if (x < span.start + span.length) {
            out = span.literal ? span.literal[x - span.start] : span.value;
            break;
        }
    }
    return kNoError;
}

ErrorCode ResImage::GetPixelAt(Point point, uint8_t& out) const
{
    return GetPixel(Point(static_cast<int16_t>(point.x - X()), static_cast<int16_t>(point.y - Y())), out);
}

// A point outside the image needs no test of its own, since GetPixel gives 0 for it.
bool ResImage::HitTest(Point point)
{
    uint8_t index = 0;
    GetPixel(point, index);
    return index != 0;
}

bool ResImage::FindColorBounds(uint8_t index, Rect& out)
{
    out = Rect();
    if (!m_valid)
        return false;
    const int32_t width = Width();
    // Empty bounds: any hit lowers left and raises right, and right still at -1 after the scan
    // means the index was not found.
    int32_t left = width, right = -1, top = -1, bottom = -1;
    for (int32_t row = 0; row < Height(); ++row) {
        RowReader reader(m_source, row, rlerows::HitTestForm(rlerows::SourceKind(m_source)));
        Span span;
        while (reader.Next(span) && span.start < width) {
            // A span may run past the image's width; only the visible part counts. At width 10, a
            // span of 5 from column 8 is cut to 2.
            int32_t length = std::min(span.length, width - span.start);
            int32_t first = -1, last = -1;
            // Literal bytes are searched one by one for the first and last match; a run matches as
            // a whole or not at all.
            if (span.literal) {
                for (int32_t i = 0; i < length; ++i) {
                    if (span.literal[i] == index) {
                        first = first < 0 ? i : first;
                        last = i;
                    }
                }
            } else if (span.value == index) {
                first = 0;
                last = length - 1;
            }
            if (first < 0)
                continue;
            left = std::min(left, span.start + first);
            right = std::max(right, span.start + last);
            // Rows are scanned downwards, so the first hit fixes the top and the latest one is the
            // bottom.
            top = top < 0 ? row : top;
            bottom = row;
        }
    }
    if (right < 0)
        return false;
    // Mirroring swaps the two edges: at width 10, columns 2 to 4 become 5 to 7. The new left is
    // held aside because the old left is still needed for right.
    if (Flags() & kBlitMirrorX) {
        int32_t mirroredLeft = width - 1 - right;
        right = width - 1 - left;
        left = mirroredLeft;
    }
    if (Flags() & kBlitMirrorY) {
        int32_t mirroredTop = Height() - 1 - bottom;
        bottom = Height() - 1 - top;
        top = mirroredTop;
    }
    out = Rect(static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
               static_cast<int16_t>(bottom));
    return true;
}
