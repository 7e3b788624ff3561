/*
 * Loads a bitmap font into one memory block, measures and breaks text by its character widths, and
 * draws it in four quarter turns. Open fetches the header entry and the data resource and passes
 * them to Load, which checks both before it replaces the empty state; after a failure widths are 0
 * and no glyph is found. DrawChar and DrawString settle the clip and colour tables first, then
 * send each character through DrawGlyphRotated to DrawGlyphTurned, the step a subclass can
 * replace. The caller's pen is passed by reference all the way down.
 */
#include "engine/media/fonts/Font.h"

#include "engine/core/AppServices.h"
#include "engine/core/ByteOrder.h"
#include "engine/core/File.h"
#include "engine/core/Loader.h"
#include "engine/core/ResourceBlock.h"
#include "engine/core/Trace.h"
#include "engine/media/fonts/FontFormat.h"
#include "engine/media/fonts/GlyphRenderer.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/Palette.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/Surface.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Lets Info answer a reference even when no font is loaded.
const FontInfo kEmptyInfo{};

uint8_t Byte(const char* text, int32_t i)
{
    // A plain char may be signed: byte 0xE9 would be -23 and fall outside the font's range without
    // this cast.
    return static_cast<uint8_t>(text[i]);
}

// The first 32 bytes of the 'FONT' entry, read from the archive file.
ErrorCode ReadHeaderEntry(Loader& loader, const char* name, uint8_t* header)
{
    uint32_t size = 0;
    if (ErrorCode err = loader.GetSize(kFontHeaderType, name, &size))
        return err;
    if (size < kFontHeaderSize)
        return kErrShortTransfer;
    std::unique_ptr<File> file;
    uint32_t offset = 0;
    if (ErrorCode err = loader.OpenEntryFile(kFontHeaderType, name, file, &offset))
        return err;
    uint32_t got = 0;
    // From here on errors are collected and not returned at once, so that the opened file reaches
    // CloseEntryFile on every path.
    ErrorCode err = file->Seek(static_cast<int32_t>(offset), File::kFromStart);
    if (!err)
        err = file->Read(header, kFontHeaderSize, &got);
    if (!err && got != kFontHeaderSize)
        err = kErrShortTransfer;
    loader.CloseEntryFile(kFontHeaderType, name, std::move(file));
    return err;
}

size_t AlignUp(size_t value, size_t alignment)
{
    // Rounds up to a multiple: 13 with an alignment of 8 gives 20 / 8 * 8 = 16.
    return (value + alignment - 1) / alignment * alignment;
}

// The quarter turns of a rotation in degrees; -1 for any other value.
int32_t QuarterOf(int32_t rotation)
{
    switch (rotation) {
    case 0:
        return 0;
    case 90:
        return 1;
    case 180:
        return 2;
    case 270:
        return 3;
    // Angles are not normalised: 360 and -90 are refused as well.
    default:
        return -1;
    }
}

} // namespace

Font::Font(int32_t id, const char* name) : m_id(id)
{
    // The error is not reported to the creator of the font; a font that could not be opened is
    // simply empty.
    Open(name);
}

void Font::Clear()
{
    // The other pointers lead into this block, so they have to be cleared together with it.
    m_block.reset();
    m_info = nullptr;
    m_widths = nullptr;
    m_glyphs = nullptr;
    m_bitmaps = nullptr;
}

const FontInfo& Font::Info() const
{
    return m_info ? *m_info : kEmptyInfo;
}

ErrorCode Font::Open(const char* name)
{
    Trace("Opening Font: %s", name);
    // The previous font is gone from here on, even when the new one cannot be opened.
    Clear();
    Loader* loader = GetAppLoader();
    uint8_t header[kFontHeaderSize];
    ErrorCode err = loader ? ReadHeaderEntry(*loader, name, header) : kErrNoLibrary;
    if (err) {
        Trace("Error %ld opening font: %s", static_cast<long>(err), name);
        return err;
    }
    void* data = nullptr;
    if ((err = loader->Load(kFontDataType, name, &data)))
        return err;
    // Load copies what it needs into its own block, so the resource can be released right after
    // it, whatever the result.
    err = Load(header, sizeof header, static_cast<const uint8_t*>(data), ResourceSize(data));
    ReleaseResource(data);
    return err;
}

ErrorCode Font::Load(const uint8_t* header, size_t headerSize, const uint8_t* data, size_t dataSize)
{
    Clear();
    if (headerSize < kFontHeaderSize)
        return kErrShortTransfer;
    const FontHeader fields = ReadFontHeader(header);
    const uint32_t count = fields.Count();
    // Lines without height cannot be drawn: a file of zeros reads as such a font.
    if (count == 0 || fields.lineHeight <= 0)
        return kErrBadFormat;
    // The data starts with room for a header, which is not read here, then come 2 bytes of width
    // for each character, the glyph records and the bitmaps. With a 32-byte header and 96
    // characters the records start at 32 + 192 = 224.
    const size_t recordsAt = kFontHeaderSize + 2 * size_t{count};
    const size_t storedBitmapsAt = recordsAt + kFontGlyphRecordSize * count;
    // The subtraction is reached when dataSize is at least storedBitmapsAt, so it cannot wrap
    // below 0.
    if (dataSize < storedBitmapsAt || dataSize - storedBitmapsAt < fields.bitmapSize)
        return kErrBadFormat;
    // Every glyph's bitmap inside the bitmaps: the renderers trust them.
    for (uint32_t i = 0; i < count; ++i) {
        FontGlyphRecord record = ReadFontGlyphRecord(data + recordsAt + kFontGlyphRecordSize * i);
        // Computed in 64 bits, so that a large offset plus the bitmap's size does not wrap round
        // and pass the check.
        uint64_t end = uint64_t{record.bitmapOffset} + uint64_t{record.width} * record.height;
        if (end > fields.bitmapSize)
            return kErrBadFormat;
    }

    // The font's own block holds the FontInfo, the widths, the glyphs and the bitmaps in that
    // order. The widths take 2 bytes each, so their end may need rounding up before FontGlyph
    // objects can be placed there.
    const size_t widthsAt = sizeof(FontInfo);
    const size_t glyphsAt = AlignUp(widthsAt + 2 * size_t{count}, alignof(FontGlyph));
    const size_t bitmapsAt = glyphsAt + sizeof(FontGlyph) * count;
    PoolBuffer<uint8_t> block = AllocatePoolBuffer<uint8_t>(bitmapsAt + fields.bitmapSize);
    if (!block)
        return kErrOutOfMemory;

    uint8_t* bitmaps = block.get() + bitmapsAt;
    std::copy_n(data + storedBitmapsAt, fields.bitmapSize, bitmaps);
    auto* widths = reinterpret_cast<int16_t*>(block.get() + widthsAt);
    auto* glyphs = reinterpret_cast<FontGlyph*>(block.get() + glyphsAt);
    FontInfo info;
    info.lineHeight = fields.lineHeight;
    info.baselineA = fields.baselineA;
    info.metric = fields.metric;
    info.baselineB = fields.baselineB;
    info.first = fields.first;
    info.last = fields.last;
    for (uint32_t i = 0; i < count; ++i) {
        // Stored little-endian, so each width is read byte by byte into the machine's own order,
        // while the bitmaps are copied as they are.
        widths[i] = static_cast<int16_t>(ReadLE16(data + kFontHeaderSize + 2 * i));
        FontGlyphRecord record = ReadFontGlyphRecord(data + recordsAt + kFontGlyphRecordSize * i);
        FontGlyph* glyph = new (glyphs + i) FontGlyph;
        glyph->advance = record.advance;
        glyph->xOffset = record.xOffset;
        glyph->yOffset = record.yOffset;
        // The stored offset becomes an address in this block; the check above has shown that the
        // whole bitmap lies inside it.
        glyph->bitmap = bitmaps + record.bitmapOffset;
        glyph->width = record.width;
        glyph->height = record.height;
        // Collects the vertical extent over all glyphs: an offset of -9 with a height of 12
        // reaches from -9 to 3.
        info.lowestTop = std::min<int16_t>(info.lowestTop, record.yOffset);
        info.greatestBottom = std::max<int16_t>(info.greatestBottom, static_cast<int16_t>(record.yOffset + record.height));
    }
    // The members are set when nothing can fail any more, so a font is either complete or empty.
    // They point into the block, which m_block must own for as long as they are used.
    m_info = new (block.get()) FontInfo(info);
    m_widths = widths;
    m_glyphs = glyphs;
    m_bitmaps = bitmaps;
    m_block = std::move(block);
    return kNoError;
}

const FontGlyph* Font::Glyph(uint8_t ch) const
{
    // m_glyphs and m_info are set and cleared together, so checking one covers both. In a font
    // that starts at 32, "A" (65) is entry 33.
    if (!m_glyphs || ch < m_info->first || ch > m_info->last)
        return nullptr;
    return &m_glyphs[ch - m_info->first];
}

int32_t Font::CharWidth(uint8_t ch) const
{
    if (!m_widths || ch < m_info->first || ch > m_info->last)
        return 0;
    // Measuring goes by the width table, not by the advance stored with the glyph.
    return m_widths[ch - m_info->first];
}

int32_t Font::TextWidth(const char* text, int32_t n) const
{
    int32_t width = 0;
    for (int32_t i = 0; i < n && text[i]; ++i)
        width += CharWidth(Byte(text, i));
    return width;
}

int32_t Font::WordLength(const char* text) const
{
    if (!text[0])
        return 0;
    // The first character is taken whatever it is, so a space belongs to the word behind it: "a
    // bc" splits into "a" and " bc". This also makes sure that BreakLines moves on.
    int32_t length = 1;
    while (text[length] && text[length] != ' ' && text[length] != '\n')
        ++length;
    return length;
}

int32_t Font::CharIndexAt(const char* text, int32_t x) const
{
    if (x < 0)
        return 0;
    int32_t sum = 0;
    int32_t i = 0;
    for (; text[i] && text[i] != '\n'; ++i) {
        int32_t advance = CharWidth(Byte(text, i));
        // The border lies in the middle of a character: with widths of 10, x = 5 gives index 0 and
        // x = 6 gives index 1. Behind the last character the answer is the line's length.
        if (sum + advance / 2 >= x)
            return i;
        sum += advance;
    }
    return i;
}

int32_t Font::CountFittingChars(const char* text, int32_t width, bool ellipsis) const
{
    if (width < 0)
        return 0;
    int32_t sum = 0;
    int32_t i = 0;
    for (; text[i] && text[i] != '\n'; ++i) {
        int32_t advance = CharWidth(Byte(text, i));
        if (sum + advance > width) {
            if (!ellipsis)
                return i;
            // Reached when the text is too wide as a whole, so a fitting text loses nothing to the
            // ellipsis. With characters and ellipsis 10 wide and a width of 35, three characters
            // fit, but the room of 25 keeps two.
            const int32_t room = width - CharWidth(kEllipsis);
            int32_t kept = 0;
            int32_t keptWidth = 0;
            while (kept < i && keptWidth + CharWidth(Byte(text, kept)) <= room)
                keptWidth += CharWidth(Byte(text, kept++));
            return kept;
        }
        sum += advance;
    }
    return i;
}

// Answers the number of lines, at most maxLines even when text is left over. lineStarts may be
// null for counting alone; otherwise it needs room for maxLines entries.
int32_t Font::BreakLines(const char* text, int32_t width, int32_t maxLines, int32_t* lineStarts) const
{
    int32_t lines = 0;
    int32_t p = 0;
    while (text[p] && lines < maxLines) {
        if (lineStarts)
            lineStarts[lines] = p;
        ++lines;
        int32_t lineWidth = 0;
        bool tookAny = false;
        while (text[p]) {
            // The line feed belongs to the line it ends, so an empty line counts as one, and a
            // line feed at the very end starts no further line.
            if (text[p] == '\n') {
                ++p;
                tookAny = true;
                break;
            }
            int32_t length = WordLength(text + p);
            int32_t wordWidth = TextWidth(text + p, length);
            // The word stays for the next line together with its leading space: "aa bb" with
            // characters 10 wide and a width of 35 breaks at index 2.
            if (lineWidth + wordWidth > width)
                break;
            lineWidth += wordWidth;
            p += length;
            tookAny = true;
        }
        if (tookAny)
            continue;
        // Not even the first word fits: as many characters as fit, and at least one, so
        // that a character wider than the line still moves the text on.
        int32_t taken = 0;
        while (text[p + taken] && text[p + taken] != '\n' &&
               lineWidth + CharWidth(Byte(text, p + taken)) <= width)
            lineWidth += CharWidth(Byte(text, p + taken++));
        p += std::max(taken, 1);
    }
    return lines;
}

bool Font::TargetClip(const DrawTarget& target, const Rect* clip, Rect& out)
{
    if (!target.surface)
        return false;
    Rect bounds(0, 0, static_cast<int16_t>(target.surface->Width()), static_cast<int16_t>(target.surface->Height()));
    // Without a clip the whole surface is the limit; a given clip is cut to the surface, so
    // drawing stays inside its bounds.
    if (!clip) {
        out = bounds;
        return !bounds.IsEmpty();
    }
    return IntersectRects(bounds, *clip, out);
}

void Font::SetupColor(const DrawTarget& target, int32_t level)
{
    if (!target.surface || target.surface->Depth() != 16)
        return;
    m_greenBits = target.surface->GreenBits();
    // Full level needs no blending, and a blend table already in use is kept. Otherwise one is
    // built from the current palette; when there is none, DrawGlyphPlain checks the table again
    // before using it.
    if (level == 32 || CurrentBlendTable)
        return;
    PaletteTable* table = GetAppPaletteTable();
    Palette* palette = table ? table->GetPalette(table->CurrentSlot()) : nullptr;
    if (!palette)
        return;
    palette->BuildBlendTable(false);
    table->Select(table->CurrentSlot());
}

void Font::DrawGlyphPlain(int32_t quarter, const DrawTarget& target, Point& pen, uint8_t ch, uint8_t colour,
                          int32_t level, const Rect& clip)
{
    const FontGlyph* glyph = Glyph(ch);
    // A character outside the font draws nothing and leaves the pen where it is.
    if (!glyph)
        return;
    const uint8_t depth = target.surface ? target.surface->Depth() : 0;
    // On 8-bit targets the level has no effect here, since the palette index is written without
    // blending.
    if (depth == 8)
        glyphs::Render(quarter, target, 1, pen, *glyph, clip, glyphs::IndexWriter{colour});
    else if (depth == 16 && level >= 32 && CurrentColorTable)
        glyphs::Render(quarter, target, 2, pen, *glyph, clip, glyphs::OpaqueWriter{CurrentColorTable, colour});
    else if (depth == 16 && level < 32 && CurrentBlendTable)
        glyphs::Render(quarter, target, 2, pen, *glyph, clip,
                       glyphs::LevelWriter{CurrentBlendTable, colour, static_cast<uint32_t>(level), m_greenBits});
    else
        glyphs::Render(quarter, target, 0, pen, *glyph, Rect(), glyphs::NoWriter{});
}

// All four turns arrive here, so one override, as in BlendFont, changes the drawing for each of
// them.
void Font::DrawGlyphTurned(int32_t quarter, const DrawTarget& target, Point& pen, uint8_t ch, uint8_t colour,
                           int32_t level, const Rect& clip)
{
    DrawGlyphPlain(quarter, target, pen, ch, colour, level, clip);
}

void Font::DrawGlyph0(const DrawTarget& target, Point& pen, uint8_t ch, uint8_t colour, int32_t level, const Rect& clip)
{
    DrawGlyphTurned(0, target, pen, ch, colour, level, clip);
}

void Font::DrawGlyph90(const DrawTarget& target, Point& pen, uint8_t ch, uint8_t colour, int32_t level,
                       const Rect& clip)
{
    DrawGlyphTurned(1, target, pen, ch, colour, level, clip);
}

void Font::DrawGlyph180(const DrawTarget& target, Point& pen, uint8_t ch, uint8_t colour, int32_t level,
                        const Rect& clip)
{
    DrawGlyphTurned(2, target, pen, ch, colour, level, clip);
}

void Font::DrawGlyph270(const DrawTarget& target, Point& pen, uint8_t ch, uint8_t colour, int32_t level,
                        const Rect& clip)
{
    DrawGlyphTurned(3, target, pen, ch, colour, level, clip);
}

bool Font::DrawGlyphRotated(int32_t rotation, const DrawTarget& target, Point& pen, uint8_t ch, uint8_t colour,
                            int32_t level, const Rect& clip)
{
    switch (rotation) {
    case 0:
        DrawGlyph0(target, pen, ch, colour, level, clip);
        return true;
    case 90:
        DrawGlyph90(target, pen, ch, colour, level, clip);
        return true;
    case 180:
        DrawGlyph180(target, pen, ch, colour, level, clip);
        return true;
    case 270:
        DrawGlyph270(target, pen, ch, colour, level, clip);
        return true;
    default:
        // DrawChar and DrawString have refused such angles through QuarterOf, so they need not
        // look at the result.
        return false;
    }
}

void Font::DrawChar(int32_t rotation, const DrawTarget& target, Point& pen, uint8_t ch, uint8_t colour, int32_t level,
                    const Rect* clip)
{
    Rect area;
    // Each of these cases returns before any glyph is handled, so the pen stays in place; level 0
    // therefore cannot be used to advance it.
    if (level == 0 || QuarterOf(rotation) < 0 || !TargetClip(target, clip, area))
        return;
    SetupColor(target, level);
    DrawGlyphRotated(rotation, target, pen, ch, colour, level, area);
}

void Font::DrawString(int32_t rotation, const DrawTarget& target, Point& pen, const char* text, uint8_t colour,
                      int32_t level, const Rect* clip, int32_t count)
{
    Rect area;
    if (level == 0 || QuarterOf(rotation) < 0 || !TargetClip(target, clip, area))
        return;
    SetupColor(target, level);
    // A copy, because the pen moves with the glyphs and each new line has to return to where the
    // first one began.
    const Point start = pen;
    const int16_t lineHeight = LineHeight();
    int32_t lineStart = 0;
    Point lineFrom = pen;
    int32_t i = 0;
    for (; i < count && text[i]; ++i) {
        if (text[i] != '\n') {
            DrawGlyphRotated(rotation, target, pen, Byte(text, i), colour, level, area);
            continue;
        }
        // Reported before the pen moves to the next line, so the observer sees where this one
        // ended.
        Observe(target, text + lineStart, i - lineStart, rotation, lineFrom, pen, colour, level);
        lineStart = i + 1;
        // Lines stack at right angles to the text. From (100, 50) with a line height of 12, and a
        // pen that has moved along the line alone, the next line starts at (100, 62), (88, 50),
        // (100, 38) or (112, 50) for 0, 90, 180 and 270 degrees.
        switch (rotation) {
        case 0:
            pen = Point(start.x, static_cast<int16_t>(pen.y + lineHeight));
            break;
        case 90:
            pen = Point(static_cast<int16_t>(pen.x - lineHeight), start.y);
            break;
        case 180:
            pen = Point(start.x, static_cast<int16_t>(pen.y - lineHeight));
            break;
        default:
            pen = Point(static_cast<int16_t>(pen.x + lineHeight), start.y);
            break;
        }
        lineFrom = pen;
    }
    // The last line has no line feed to trigger its report. After a final line feed the length is
    // 0 and Observe drops it.
    Observe(target, text + lineStart, i - lineStart, rotation, lineFrom, pen, colour, level);
}

void Font::Observe(const DrawTarget& target, const char* text, int32_t length, int32_t rotation, Point start,
                   Point pen, uint8_t colour, int32_t level, const Rect* box, bool placed) const
{
    // Empty lines are not reported. The text is a slice of the caller's string, so its length must
    // be respected, and the target is passed as a pointer to the caller's object.
    if (s_lineObserver && length > 0)
        s_lineObserver(DrawnLine{this, text, length, rotation, start, pen, colour, level, &target, box, placed});
}
