#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

struct FontColor {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
    bool operator==(const FontColor&) const = default;
};

// A font the page script names (FONT): its typeface and size, the weight it was made
// with (0 for the face's own), two alignment letters (the first "L", "C" or "R"; the
// second 0 when the word has one letter) and its text colour. The backend turns the
// description into a real font.
class VkFont {
public:
    VkFont(std::string name, std::string face, int pointTenths, int32_t weight, char align0, char align1,
           FontColor color);

    const std::string& Name() const { return m_name; }
    const std::string& Face() const { return m_face; }
    // The size in tenths of a point.
    int PointTenths() const { return m_pointTenths; }
    int32_t Weight() const { return m_weight; }
    char Align(int index) const { return index == 0 ? m_align[0] : m_align[1]; }
    FontColor Color() const { return m_color; }

private:
    std::string m_name;
    std::string m_face;
    int m_pointTenths;
    int32_t m_weight;
    char m_align[2];
    FontColor m_color;
};

// The fonts of the page script, in creation order, with the colour and weight that
// fonts made next take (SETFONTCOLOR, SETFONTWEIGHT). One process-wide instance; a
// script read again adds its fonts behind the old ones.
class VkFontMgr {
public:
    static VkFontMgr& Instance();

    // The screen's vertical dots per inch (96 until the backend says).
    void SetScreenDpi(int dotsPerInch) { m_dotsPerInch = dotsPerInch > 0 ? dotsPerInch : 96; }
    int ScreenDpi() const { return m_dotsPerInch; }

    // FONT: name, face ("_" for each blank), size in points, alignment word. The size
    // becomes size x 10 x 96 / dpi tenths of a point, the pixel height the size has at
    // 96 dots per inch. The new font is appended.
    VkFont& CreateFont(std::istream& in);
    // The first font of the name (exact), or null.
    const VkFont* FindByName(const std::string& name) const;

    // SETFONTCOLOR red green blue, SETFONTWEIGHT weight: the rest of the line skipped.
    void ReadFontColor(std::istream& in);
    void ReadFontWeight(std::istream& in);
    void SetFontColor(FontColor color) { m_color = color; }
    void SetFontWeight(int32_t weight) { m_weight = weight; }

    size_t Count() const { return m_fonts.size(); }
    // Every font and setting gone (for tests and program end).
    void Reset();

private:
    std::vector<std::unique_ptr<VkFont>> m_fonts;
    FontColor m_color;
    int32_t m_weight = 0;
    int m_dotsPerInch = 96;
};
