/*
 * Builds the page script's fonts and keeps them for lookup by name. Colour and weight are settings
 * of the manager that CreateFont copies into each new font, so those statements must come before
 * the fonts they are meant for and leave existing fonts alone. The manager owns the fonts, and
 * callers hold only references and pointers to them.
 */
#include "registration/script/VkFont.h"

#include "registration/core/VkStringList.h"
#include "registration/script/ScriptReading.h"

#include <algorithm>
#include <iomanip>

namespace {

constexpr size_t kWordSize = 256;

// Takes at most 255 characters, the width leaving room for the closing zero; at the end of the
// stream the word is empty.
std::string ReadWord(std::istream& in)
{
    char word[kWordSize] = {};
    in >> std::setw(kWordSize) >> word;
    return word;
}

uint16_t ReadColorPart(std::istream& in)
{
    return static_cast<uint16_t>(ReadScriptNumber(in));
}

} // namespace

VkFont::VkFont(std::string name, std::string face, int pointTenths, int32_t weight, char align0, char align1,
               FontColor color)
    : m_name(std::move(name)), m_face(std::move(face)), m_pointTenths(pointTenths), m_weight(weight),
      m_align{align0, align1}, m_color(color)
{
}

VkFontMgr& VkFontMgr::Instance()
{
    static VkFontMgr manager;
    return manager;
}

VkFont& VkFontMgr::CreateFont(std::istream& in)
{
    std::string name = ReadWord(in);
    std::string face = ReadWord(in);
    std::replace(face.begin(), face.end(), '_', ' ');
    int64_t size = ReadScriptNumber(in);
    std::string align = ReadWord(in);
    // Rounded to the nearest tenth, halves away from zero.
    int64_t scaled = size * 10 * 96;
    // At 120 dots per inch a size of 12 gives 11520, then 11580 / 120 = 96 tenths; at 96 dots it
    // gives 120.
    int64_t tenths = (scaled >= 0 ? scaled + m_dotsPerInch / 2 : scaled - m_dotsPerInch / 2) / m_dotsPerInch;
    tenths = std::clamp<int64_t>(tenths, -32767, 32767);
    char align0 = align.empty() ? '\0' : align[0];
    char align1 = align.size() < 2 ? '\0' : align[1];
    m_fonts.push_back(std::make_unique<VkFont>(std::move(name), std::move(face), static_cast<int>(tenths), m_weight,
                                               align0, align1, m_color));
    // The reference outlives later additions, because the vector moves the pointers and not the
    // fonts.
    return *m_fonts.back();
}

const VkFont* VkFontMgr::FindByName(const std::string& name) const
{
    for (const auto& font : m_fonts) {
        if (font->Name() == name)
            return font.get();
    }
    return nullptr;
}

void VkFontMgr::ReadFontColor(std::istream& in)
{
    FontColor color;
    color.red = ReadColorPart(in);
    color.green = ReadColorPart(in);
    color.blue = ReadColorPart(in);
    m_color = color;
    SkipRestOfLine(in);
}

void VkFontMgr::ReadFontWeight(std::istream& in)
{
    m_weight = ReadScriptNumber(in);
    SkipRestOfLine(in);
}

void VkFontMgr::Reset()
{
    // Ends the life of every font handed out before. The dots per inch stay as they were set.
    m_fonts.clear();
    m_color = {};
    m_weight = 0;
}
