/*
 * Turns a text list of fonts into pack resources: a string list that maps font ids to resource
 * names, and a rendered font for each entry. The whole list is read and checked before anything is
 * written, and the name table goes out before the first font is rendered. The caller prepares the
 * output beforehand, since its Write refuses otherwise.
 */
#include "tools/content/FontList.h"

#include "platform/ProgramStart.h"

#include "tools/common/ToolSupport.h"
#include "tools/content/PackOutput.h"
#include "tools/content/TextSources.h"

#include <algorithm>
#include <sstream>

namespace content {

bool ReadFontList(const std::filesystem::path& path, std::vector<FontLine>& fonts, std::string& problem)
{
    std::string text;
    if (!tools::ReadWholeFile(path, text)) {
        problem = "cannot read " + path.string();
        return false;
    }
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (size_t hash = line.find('#'); hash != std::string::npos)
            line.resize(hash);
        std::istringstream words(line);
        FontLine font;
        // A line without a leading number is an error unless it is blank, as it is once a
        // full-line comment is cut off. A quote in the name is refused because BuildFonts wraps
        // names in quotes.
        if (!(words >> font.id)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos)
                continue;
        } else if ((words >> font.name >> font.face >> font.size) && font.id >= 0 && font.id < 1000 &&
                   font.size >= 4 && font.size <= 96 && font.name.find('"') == std::string::npos) {
            // A fifth word falls through to the error: "3 Title a.ttf 12 bold" is refused, not
            // read as size 12.
            std::string rest;
            if (!(words >> rest)) {
                fonts.push_back(font);
                continue;
            }
        }
        problem = path.filename().string() + ":" + std::to_string(number) +
                  ": a font line is <id 0-999> <resource name> <face file> <pixel size 4-96>";
        return false;
    }
    return true;
}

bool BuildFonts(const std::filesystem::path& fontList, PackOutput& output, const std::string& fontGenerator,
                const std::filesystem::path& work, std::string& problem)
{
    std::vector<FontLine> fonts;
    if (!ReadFontList(fontList, fonts, problem))
        return false;
    // -1 makes the table empty for an empty list; ids 0 and 3 make it four entries long.
    int last = -1;
    for (const FontLine& font : fonts)
        last = std::max(last, font.id);
    std::vector<std::string> names(static_cast<size_t>(last + 1));
    for (const FontLine& font : fonts) {
        // Names read with >> are not empty, so an empty entry means the id is still free.
        if (!names[static_cast<size_t>(font.id)].empty()) {
            problem = "font id " + std::to_string(font.id) + " is given twice";
            return false;
        }
        names[static_cast<size_t>(font.id)] = font.name;
    }
    std::string source;
    for (size_t i = 0; i < names.size(); ++i)
        source += "\"" + names[i] + "\"" + (i + 1 < names.size() ? ",\n" : "\n");
    if (!output.Write("Main", "STR#", "FontNames.str", CompiledStringList(source), problem))
        return false;
    std::filesystem::create_directories(work);
    std::filesystem::path rendered = work / "font.fnt";
    for (const FontLine& font : fonts) {
        std::string face = "/usr/share/fonts/truetype/dejavu/" + font.face;
        if (platform::RunProgramAndWait(fontGenerator, {"build", face, std::to_string(font.size), rendered.string()}) !=
            0) {
            problem = "the font generator could not render " + font.name + " from " + face;
            return false;
        }
        std::string bytes;
        if (!tools::ReadWholeFile(rendered, bytes)) {
            problem = "cannot read the rendered " + font.name;
            return false;
        }
        if (!output.Write("Main", "FONT", font.name, bytes, problem))
            return false;
    }
    // The whole folder goes, so work must hold nothing the caller wants to keep. A failed removal
    // does not fail the build.
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    return true;
}

} // namespace content
