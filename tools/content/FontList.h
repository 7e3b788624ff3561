#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace content {

class PackOutput;

// One line of content/fonts.txt: `<id> <resource name> <face file> <pixel size>`.
struct FontLine {
    int id = 0;
    std::string name;
    std::string face;
    int size = 0;
};

bool ReadFontList(const std::filesystem::path& path, std::vector<FontLine>& fonts, std::string& problem);

// "FontNames.str" in Main: entry n names the 'FONT' resource of font id n (empty
// entries between); and each font of the list rendered by the font generator (zmfontgen)
// from its face in Debian's fonts-dejavu-core as a 'FONT' entry of Main.
bool BuildFonts(const std::filesystem::path& fontList, PackOutput& output, const std::string& fontGenerator,
                const std::filesystem::path& work, std::string& problem);

} // namespace content
