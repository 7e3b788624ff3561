#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/Geometry.h"
#include "engine/core/Obj.h"
#include "engine/media/graphics/PoolBuffer.h"

#include <cstddef>
#include <cstdint>

struct DrawTarget;

// The font's metrics, first in its block.
struct FontInfo {
    int16_t lineHeight = 0;
    int16_t baselineA = 0;
    // Kept for the edit field and the player list, which place text and caret with it.
    int16_t metric = 0;
    int16_t baselineB = 0;
    // The least glyph top (never above 0) and the greatest glyph bottom (never below 0),
    // from the baseline.
    int16_t lowestTop = 0;
    int16_t greatestBottom = 0;
    uint8_t first = 0;
    uint8_t last = 0;
};

// A glyph as the renderers use it: the bitmap's placement from the pen and its address
// in the font's block.
struct FontGlyph {
    int8_t advance = 0;
    int8_t xOffset = 0;
    int8_t yOffset = 0;
    uint8_t unused = 0;
    const uint8_t* bitmap = nullptr;
    uint8_t width = 0;
    uint8_t height = 0;
};

// A bitmap font read from the 'FONT' header and 'Font' data resources of one name. It
// measures and breaks CP1252 text and draws characters, strings and justified text
// blocks upright or turned by 90, 180 or 270 degrees, in a colour index of the current
// colour table at a level of 0 to 32. Glyph values other than 0 and 255 are palette
// indexes here; BlendFont draws 1 to 31 as coverage. Characters outside first..last
// are skipped and measure 0. The font owns one pool block holding its FontInfo,
// advance widths, glyphs and bitmaps; a font that could not be read has none and
// draws and measures nothing.
class Font : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::Font:";
    const char* ClassPath() const override { return kClassPath; }

    static constexpr uint8_t kEllipsis = 133;
    static constexpr int32_t kJustifyLeft = 0;
    static constexpr int32_t kJustifyCentre = 1;
    static constexpr int32_t kJustifyRight = 2;

    // Stores the id and opens the font of that name.
    Font(int32_t id, const char* name);
    ~Font() override = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads the 'FONT' header and the 'Font' data of that name (one archive entry)
    // through the application's loader. On any failure the font is left empty and the error is
    // answered: the loader's or the file's, kErrShortTransfer for a header shorter than
    // 32 bytes, kErrBadFormat for data that does not hold what the header says.
    ErrorCode Open(const char* name);
    // The same from bytes in memory: the header's first 32 bytes and the whole data.
    // Every glyph's bitmap must lie inside the data's bitmaps.
    ErrorCode Load(const uint8_t* header, size_t headerSize, const uint8_t* data, size_t dataSize);
    bool IsEmpty() const { return m_glyphs == nullptr; }

    int32_t Id() const { return m_id; }
    const FontInfo& Info() const;
    int16_t LineHeight() const { return Info().lineHeight; }
    // Null for a character outside first..last.
    const FontGlyph* Glyph(uint8_t ch) const;
    // The character's advance width; 0 outside first..last.
    int32_t CharWidth(uint8_t ch) const;

    // The advances of the first n characters, stopping at the end of the text.
    int32_t TextWidth(const char* text, int32_t n) const;
    // 0 for "", else the first character and those after it up to the next space,
    // newline or end: a word carries the space in front of it.
    int32_t WordLength(const char* text) const;
    // The first character (of the first line) whose middle is at or beyond x; the
    // line's length when none is. 0 for a negative x.
    int32_t CharIndexAt(const char* text, int32_t x) const;
    // The characters (of the first line) that fit the width; with the ellipsis flag,
    // when the line does not fit, as many as leave room for character 133.
    int32_t CountFittingChars(const char* text, int32_t width, bool ellipsis) const;
    // Word-wrapped lines of the text at the width, at most maxLines; each line's start
    // offset goes to lineStarts when given (room for maxLines). A line takes at least
    // one character, so every text ends.
    int32_t BreakLines(const char* text, int32_t width, int32_t maxLines, int32_t* lineStarts) const;

    // The pen moves by the glyph's advance along the rotation's direction. Level 0, an
    // empty clip or another rotation than 0, 90, 180 and 270 draw nothing.
    void DrawChar(int32_t rotation, const DrawTarget& target, Point& pen, uint8_t ch, uint8_t colour, int32_t level,
                  const Rect* clip);
    // At most count characters; a newline takes the pen back to its start on the line
    // axis and one line height across.
    void DrawString(int32_t rotation, const DrawTarget& target, Point& pen, const char* text, uint8_t colour,
                    int32_t level, const Rect* clip, int32_t count);
    // Word-wrapped and justified inside the rectangle, the first baseline part A + part
    // B from its leading edge; each word and line break costs one step.
    void DrawTextInRect(int32_t rotation, const DrawTarget& target, const Rect& rect, const char* text,
                        uint8_t colour, int32_t level, int32_t justification, const Rect* clip, int32_t stepLimit);
    // Notes a 16-bit target's green bit count and, below level 32, makes sure the
    // current colour table has its blend table.
    void SetupColor(const DrawTarget& target, int32_t level);

    uint8_t GreenBits() const { return m_greenBits; }

    // One line of text as drawn: the characters, the pen before and after them, the
    // colour, the level, the target and, for a text block, its rectangle. Checks of what
    // a screen shows (a text's place, whether it stays visible, its contrast) watch every
    // line through the observer. The rest of a block that found no room in its
    // rectangle comes last, not placed.
    struct DrawnLine {
        const Font* font;
        const char* text;
        int32_t length;
        int32_t rotation;
        Point start;
        Point end;
        uint8_t colour;
        int32_t level;
        const DrawTarget* target;
        const Rect* box = nullptr;
        bool placed = true;
    };
    using LineObserver = void (*)(const DrawnLine& line);
    // Null (the default) watches nothing.
    static void SetLineObserver(LineObserver observer) { s_lineObserver = observer; }

protected:
    // The glyph renderers, clip already narrowed to the target: each draws its quarter
    // turn through DrawGlyphTurned. The pen moves even when nothing of the glyph is
    // visible.
    virtual void DrawGlyph0(const DrawTarget& target, Point& pen, uint8_t ch, uint8_t colour, int32_t level,
                            const Rect& clip);
    virtual void DrawGlyph90(const DrawTarget& target, Point& pen, uint8_t ch, uint8_t colour, int32_t level,
                             const Rect& clip);
    virtual void DrawGlyph180(const DrawTarget& target, Point& pen, uint8_t ch, uint8_t colour, int32_t level,
                              const Rect& clip);
    virtual void DrawGlyph270(const DrawTarget& target, Point& pen, uint8_t ch, uint8_t colour, int32_t level,
                              const Rect& clip);
    // One glyph in a rotation of 0 to 3 quarter turns; Font draws it plain, a derived
    // font in its own way.
    virtual void DrawGlyphTurned(int32_t quarter, const DrawTarget& target, Point& pen, uint8_t ch, uint8_t colour,
                                 int32_t level, const Rect& clip);
    // Font's own drawing of one glyph in a rotation (0 to 3 quarter turns).
    void DrawGlyphPlain(int32_t quarter, const DrawTarget& target, Point& pen, uint8_t ch, uint8_t colour,
                        int32_t level, const Rect& clip);
    // The renderer of the rotation; false for any other rotation.
    bool DrawGlyphRotated(int32_t rotation, const DrawTarget& target, Point& pen, uint8_t ch, uint8_t colour,
                          int32_t level, const Rect& clip);

private:
    // The target's bounds and the clip intersected; false when empty.
    static bool TargetClip(const DrawTarget& target, const Rect* clip, Rect& out);
    void Clear();

    // Tells the observer of one line drawn from start to the pen.
    void Observe(const DrawTarget& target, const char* text, int32_t length, int32_t rotation, Point start, Point pen,
                 uint8_t colour, int32_t level, const Rect* box = nullptr, bool placed = true) const;

    static inline LineObserver s_lineObserver = nullptr;
    int32_t m_id;
    PoolBuffer<uint8_t> m_block;
    const FontInfo* m_info = nullptr;
    const int16_t* m_widths = nullptr;
    const FontGlyph* m_glyphs = nullptr;
    const uint8_t* m_bitmaps = nullptr;
    uint8_t m_greenBits = 5;
};
