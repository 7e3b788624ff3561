/*
 * Turns the bytes of a binary colour table, or text with one colour a line, into ColorEntry lists
 * whose fourth field is 0.
 */
#include "tools/images/PaletteFile.h"

#include <cstdio>
#include <sstream>

namespace tools {

bool ParseAct(const std::string& bytes, std::vector<ColorEntry>& out)
{
    // A failure here leaves out untouched, while ParsePaletteText may leave the colours read
    // before the bad line.
    if (bytes.size() < 3)
        return false;
    out.clear();
    // Bytes past entry 256 and an incomplete last triple are dropped: 772 bytes give 256 entries,
    // 10 bytes give three.
    for (size_t i = 0; i + 3 <= bytes.size() && out.size() < 256; i += 3)
        out.push_back({static_cast<uint8_t>(bytes[i]), static_cast<uint8_t>(bytes[i + 1]),
                       static_cast<uint8_t>(bytes[i + 2]), 0});
    out.resize(256);
    return true;
}

bool ParsePaletteText(const std::string& text, std::vector<ColorEntry>& out, std::string& error)
{
    out.clear();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        int r, g, b;
        if (std::sscanf(line.c_str(), "%d %d %d", &r, &g, &b) != 3 || r < 0 || r > 255 || g < 0 || g > 255 ||
            b < 0 || b > 255) {
            error = "not a colour line: " + line;
            return false;
        }
        if (out.size() == 256) {
            error = "more than 256 colours";
            return false;
        }
        out.push_back({static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 0});
    }
    return true;
}

} // namespace tools
