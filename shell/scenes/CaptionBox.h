#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/String.h"
#include "engine/media/graphics/OvkSprite.h"

#include <cstdint>
#include <vector>

class Drawable;
class Font;

// The written line of a spoken voice: a sprite placed once, in its constructor, beside,
// above or below a target rectangle of the screen, with its text wrapped into a shape
// that reads well. It draws the eight shared frame pieces around an inside where the
// scene shows through at a quarter of its brightness, and the text inside that.
class CaptionBox : public OvkSprite {
public:
    static constexpr char kClassPath[] = ":Obj::Drawable::OvkSprite::CaptionBox:";
    const char* ClassPath() const override { return kClassPath; }

    // Colour entry of the frame colour table the text is written in.
    static constexpr uint8_t kTextColour = 9;

    // Lays the box out for the text in the application's font of that id; the frame
    // colour table is left for the creator to set.
    CaptionBox(const char* text, int32_t fontId, const Rect& target, int16_t layer);

    // Frame pieces, darkened inside, then the text, all limited to the clip.
    void Draw(const DrawTarget& target, const Rect& clip) override;
    virtual const char* GetText() const { return m_text.CStr(); }

    // The colour table of the frame pieces and the text.
    void SetFrameColorTable(int32_t slot) { m_frameColorTable = slot; }
    int32_t FrameColorTable() const { return m_frameColorTable; }
    int32_t FontId() const { return m_fontId; }
    // The starts of the wrapped lines, as many as the text has.
    const std::vector<int32_t>& LineStarts() const { return m_lineStarts; }

    // The box for the text in the font beside, above or below the target, and the line
    // starts of its wrapping. A null font measures nothing, as an empty text does.
    static Rect Layout(const Font* font, const char* text, const Rect& target, std::vector<int32_t>& lineStarts);
    // The inside of the frame for the box's bounds, from the corner pieces' sizes.
    static Rect InnerRect(const Rect& bounds);

private:
    String m_text;
    int32_t m_fontId;
    int32_t m_justification = 0;
    int32_t m_frameColorTable = 0;
    std::vector<int32_t> m_lineStarts;
};

// The eight frame pieces shared by every caption box, in drawing order.
enum class CaptionFramePiece {
    TopLeft,
    Top,
    TopRight,
    Right,
    BottomRight,
    Bottom,
    BottomLeft,
    Left,
};
inline constexpr int kCaptionFramePieces = 8;

// Loads the eight 'BMPC' pieces once at start-up; a piece that cannot be loaded draws
// nothing. FreeCaptionFrame deletes them at shutdown.
void LoadCaptionFrame();
void FreeCaptionFrame();
// Null before LoadCaptionFrame and after FreeCaptionFrame.
Drawable* GetCaptionFramePiece(CaptionFramePiece piece);
