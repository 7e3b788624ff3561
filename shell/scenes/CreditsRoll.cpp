/*
 * Plays a list of credit pages, each for kPageFrames ticks with a fade at both ends. Tick counts
 * frames and has LoadPage fetch the next page's lines and their starting height; Draw lays those
 * lines out again on each call and draws them at the level for the current frame. A line's first
 * character picks one of three fonts and its second the layout, which LayoutLine turns into placed
 * pieces of text.
 */
#include "shell/scenes/CreditsRoll.h"

#include "engine/media/fonts/Font.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/PaletteTable.h"
#include "shell/app/Application.h"

#include <cstring>

namespace {

// Levels of a page's frames: a fade in over the first seven, full level, and a fade
// out over the last seven; nothing is drawn on the last.
constexpr int32_t kRampIn[] = {1, 5, 9, 13, 17, 21, 25};
constexpr int32_t kRampOut[] = {32, 28, 24, 20, 16, 12, 8};
constexpr int32_t kRampOutStart = CreditsRoll::kPageFrames - 7;

int32_t Width(const Font& font, const std::string& text)
{
    return font.TextWidth(text.c_str(), static_cast<int32_t>(text.size()));
}

// Splits at the first separator: the text before it, and what follows (empty when
// there is no separator).
std::pair<std::string, std::string> SplitAt(const std::string& text, char separator)
{
    size_t at = text.find(separator);
    if (at == std::string::npos)
        return {text, std::string()};
    return {text.substr(0, at), text.substr(at + 1)};
}

} // namespace

CreditsRoll::CreditsRoll(const Rect& bounds, const char* pageListName) : m_pageList(pageListName)
{
    m_bounds = bounds;
    if (Application* app = Application::Get()) {
        for (int32_t i = 0; i < 3; ++i)
            m_fonts[i] = app->FindFont(kFirstFont + i);
    }
    m_pageList.Load();
    // A list that fails to load counts as no pages; m_totalFrames is then 0 and Tick has nothing
    // to advance.
    m_pageCount = m_pageList.IsLoaded() ? static_cast<int32_t>(m_pageList.Count()) : 0;
    // Needs the bounds, fonts and page count set above, as it measures the first page with them.
    LoadPage();
    m_totalFrames = m_pageCount * kPageFrames;
}

CreditsRoll::~CreditsRoll() = default;

int32_t CreditsRoll::FadeLevel(int32_t frame)
{
    // Also keeps both ramp lookups below within their seven entries.
    if (frame < 0 || frame >= kPageFrames)
        return 0;
    if (frame < 7)
        return kRampIn[frame];
    if (frame >= kRampOutStart)
        return kRampOut[frame - kRampOutStart];
    return 32;
}

Font* CreditsRoll::StyleFont(char style) const
{
    if (style < '1' || style > '3')
        return nullptr;
    // Can still be null when the application did not find that font.
    return m_fonts[style - '1'];
}

void CreditsRoll::Tick()
{
    if (m_rollCounter >= m_totalFrames)
        return;
    ++m_rollCounter;
    // Stops before the page turn at the very end, so the last page stays on its final frame, where
    // Draw shows nothing, and no page past the end is loaded.
    if (m_rollCounter >= m_totalFrames)
        return;
    if (++m_frameInPage == kPageFrames) {
        ++m_currentPage;
        LoadPage();
    }
}

void CreditsRoll::LoadPage()
{
    m_frameInPage = 0;
    // The old lines go first: a page that cannot be loaded is blank for its whole time instead of
    // repeating the previous one.
    m_lines.reset();
    String name;
    if (m_currentPage < m_pageCount && m_pageList.Get(static_cast<uint16_t>(m_currentPage), name) == kNoError) {
        m_lines = std::make_unique<StringList>(name.CStr());
        if (m_lines->Load() != kNoError)
            m_lines.reset();
    }
    int32_t total = 0;
    const uint32_t count = m_lines ? m_lines->Count() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        String line;
        if (m_lines->Get(static_cast<uint16_t>(i), line) != kNoError || line.Length() == 0)
            continue;
        // Must add up the same heights as LayoutLine gives, or the page would sit off centre.
        // Lines without a valid font add nothing in both.
        if (const Font* font = StyleFont(line.CStr()[0]))
            total += font->LineHeight() + 1;
    }
    const Font* second = m_fonts[1];
    const int32_t h2 = second ? second->LineHeight() + 1 : 0;
    // About half the free height, rounded down to a multiple of 3: 400 high with 300 of text gives
    // 100 / 6 = 16, times 3 = 48. The floor of one line of the second font also catches pages
    // taller than the bounds, where this turns negative.
    int32_t top = ((m_bounds.Height() - total) / 6) * 3;
    if (top < h2)
        top = h2;
    m_topOffset = static_cast<int16_t>(top);
}

std::vector<CreditsRoll::Piece> CreditsRoll::LayoutLine(const char* line, const std::array<Font*, 3>& fonts,
                                                        const Rect& bounds, int32_t top, int32_t& height)
{
    std::vector<Piece> pieces;
    height = 0;
    // An unusable line takes no height, so the lines after it close up.
    if (!line || line[0] < '1' || line[0] > '3' || !fonts[line[0] - '1'])
        return pieces;
    const Font& font = *fonts[line[0] - '1'];
    height = font.LineHeight() + 1;
    const char format = line[1];
    // A line may be just its font digit; reading from line + 2 would then start beyond the
    // terminator.
    const std::string text = format ? std::string(line + 2) : std::string();
    const int32_t y = top + font.Info().baselineA;
    const int32_t left = bounds.left;
    const int32_t right = bounds.right;
    auto add = [&](int32_t x, const std::string& part) {
        if (!part.empty())
            pieces.push_back(Piece{x, y, part});
    };
    auto centred = [&](const std::string& part) { return left + (bounds.Width() - Width(font, part)) / 2; };
    switch (format) {
    case '^': {
        // Splits at the first '1', then at the first '2' after it: "3^Ann1Bob2Cid" puts Ann left,
        // Bob in the middle and Cid right. The left part therefore cannot contain a '1', nor the
        // middle a '2'.
        auto [first, rest] = SplitAt(text, '1');
        auto [middle, last] = SplitAt(rest, '2');
        add(left, first);
        add(centred(middle), middle);
        add(right - Width(font, last), last);
        break;
    }
    case '-':
    case '>': {
        auto [first, last] = SplitAt(text, '_');
        add(left, first);
        const int32_t lastStart = right - Width(font, last);
        if (format == '>') {
            const int32_t dot = font.CharWidth('.');
            int32_t x = left + Width(font, first);
            // Dots fill the gap while a whole one fits: from 50 to 100 with dots 4 wide, twelve
            // are placed and end at 98. The test for a positive width prevents an endless loop.
            while (dot > 0 && x + dot <= lastStart) {
                add(x, ".");
                x += dot;
            }
        }
        add(lastStart, last);
        break;
    }
    case '!':
        add(centred(text), text);
        break;
    // No pieces, but the height is already set, so this makes an empty line.
    case '$':
        break;
    case '*': {
        const auto n = static_cast<int32_t>(text.size());
        // Avoids dividing by zero below.
        if (n == 0)
            break;
        const int32_t free = bounds.Width() - Width(font, text);
        const int32_t quotient = free / n;
        const int32_t remainder = free % n;
        // Spreads the spare pixels between letters, the remainder through a running error. With 17
        // spare over 5 letters, each gets 3 and the error runs -3, -1, 1, so one more pixel
        // follows the third letter; then it goes on from -4 to -2 and 0.
        int32_t error = -n;
        int32_t x = left;
        for (char c : text) {
            add(x, std::string(1, c));
            x += font.CharWidth(static_cast<uint8_t>(c)) + quotient;
            error += remainder;
            while (error > 0) {
                ++x;
                error -= n;
            }
        }
        break;
    }
    default:
        add(left, text);
        break;
    }
    return pieces;
}

// Walks the page exactly as Draw does, without drawing; a change to the line stepping belongs in
// both.
std::vector<CreditsRoll::Piece> CreditsRoll::PagePieces() const
{
    std::vector<Piece> all;
    const uint32_t count = m_lines ? m_lines->Count() : 0;
    int32_t y = m_topOffset;
    for (uint32_t i = 0; i < count; ++i) {
        String line;
        if (m_lines->Get(static_cast<uint16_t>(i), line) != kNoError)
            continue;
        int32_t height = 0;
        std::vector<Piece> pieces = LayoutLine(line.CStr(), m_fonts, m_bounds, y, height);
        all.insert(all.end(), pieces.begin(), pieces.end());
        y += height;
    }
    return all;
}

void CreditsRoll::Draw(const DrawTarget& target, const Rect& clip)
{
    if (m_frameInPage >= kPageFrames - 1 || !m_lines)
        return;
    ScopedPaletteSlot slot(1);
    const int32_t level = FadeLevel(m_frameInPage);
    const uint32_t count = m_lines->Count();
    int32_t y = m_topOffset;
    for (uint32_t i = 0; i < count; ++i) {
        String line;
        if (m_lines->Get(static_cast<uint16_t>(i), line) != kNoError)
            continue;
        int32_t height = 0;
        const std::vector<Piece> pieces = LayoutLine(line.CStr(), m_fonts, m_bounds, y, height);
        // Not checked for null: LayoutLine returns pieces only when this same font was found, so
        // the loop below does not run without it.
        Font* font = StyleFont(line.CStr()[0]);
        for (const Piece& piece : pieces) {
            Point pen(static_cast<int16_t>(piece.x), static_cast<int16_t>(piece.y));
            font->DrawString(0, target, pen, piece.text.c_str(), kTextColour, level, &clip,
                             static_cast<int32_t>(piece.text.size()));
        }
        y += height;
    }
}
