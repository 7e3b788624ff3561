#pragma once

#include "engine/core/StringList.h"
#include "engine/media/graphics/Drawable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Font;

// The credits text: a list of page names ('STR#'), each page a 'STR#' list of lines,
// shown one page after another for kPageFrames frames each, faded in and out by a
// fixed ramp of levels. A line is a style digit ('1' to '3': fonts 62 to 64), a
// format character and the text:
//   '^' left part, '1', centred part, '2', right part; '-' left, '_', right;
//   '>' as '-' with a row of dots between; '!' centred; '$' an empty line;
//   '*' stretched over the whole width; anything else at the left edge.
class CreditsRoll : public Drawable {
public:
    static constexpr int32_t kPageFrames = 89;
    static constexpr int32_t kFirstFont = 62;
    static constexpr uint8_t kTextColour = 96;

    // One piece of a laid-out line: text drawn from the pen (x, baseline y).
    struct Piece {
        int32_t x = 0;
        int32_t y = 0;
        std::string text;
        bool operator==(const Piece&) const = default;
    };

    // Opens the page list and the first page; the fonts come from the application.
    CreditsRoll(const Rect& bounds, const char* pageListName);
    ~CreditsRoll() override;

    // One frame: the roll counts up to its total and turns the page after the last
    // frame of each.
    void Tick();
    // Reads the current page's lines and places the page's top.
    void LoadPage();
    void Draw(const DrawTarget& target, const Rect& clip) override;

    // The pieces of one line whose top is at y, with the fonts of the three styles
    // (null fonts: the line is empty and 0 high); the line's height goes to height.
    static std::vector<Piece> LayoutLine(const char* line, const std::array<Font*, 3>& fonts,
                                         const Rect& bounds, int32_t top, int32_t& height);
    // The level of a frame within a page.
    static int32_t FadeLevel(int32_t frame);

    int32_t PageCount() const { return m_pageCount; }
    int32_t CurrentPage() const { return m_currentPage; }
    int32_t RollCounter() const { return m_rollCounter; }
    int32_t TotalFrames() const { return m_totalFrames; }
    int32_t FrameInPage() const { return m_frameInPage; }
    int16_t TopOffset() const { return m_topOffset; }
    bool IsFinished() const { return m_rollCounter >= m_totalFrames; }
    // The laid-out pieces of the current page, as Draw places them.
    std::vector<Piece> PagePieces() const;

private:
    Font* StyleFont(char style) const;

    StringList m_pageList;
    int32_t m_currentPage = 0;
    std::unique_ptr<StringList> m_lines;
    int32_t m_rollCounter = 0;
    int32_t m_pageCount = 0;
    int32_t m_frameInPage = 0;
    int32_t m_totalFrames = 0;
    int16_t m_topOffset = 0;
    std::array<Font*, 3> m_fonts{};
};
