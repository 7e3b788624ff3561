/*
 * Turns hand-written UTF-8 sources into pack entries. BuildTexts walks the archive and type
 * folders in sorted order, reads each file whole and writes it either as a compiled string list or
 * as plain game text. Both ways go through GameText, so the list compiler sees the same encoding
 * and line ends as the other entries. The first file that cannot be read or written ends the
 * build.
 */
#include "tools/content/TextSources.h"

#include "engine/core/StringList.h"
#include "platform/TextEncoding.h"
#include "tools/common/ToolSupport.h"
#include "tools/content/PackOutput.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace content {

std::string GameText(const std::string& utf8)
{
    std::string text = platform::Utf8ToCp1252(utf8);
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A lone CR, a lone LF and a CR LF pair each become one CR LF: "a\rb\n" gives
        // "a\r\nb\r\n".
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\r\n";
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    // The size test comes first because size() - 2 would wrap on a shorter text. An empty source
    // becomes a single CR LF.
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0)
        out += "\r\n";
    return out;
}

std::vector<uint8_t> CompiledStringList(const std::string& utf8)
{
    std::string text = GameText(utf8);
    std::vector<uint8_t> block;
    CompileStringListBlock(text.data(), static_cast<uint32_t>(text.size()), block);
    return block;
}

namespace {

// Directory iteration has no fixed order, so sorting keeps the order of the entries steady. A
// missing folder counts as empty, and names starting with a dot are left out.
std::vector<fs::path> SortedEntries(const fs::path& folder, bool folders)
{
    std::vector<fs::path> out;
    if (!fs::is_directory(folder))
        return out;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string()[0] == '.')
            continue;
        if (folders ? entry.is_directory() : entry.is_regular_file())
            out.push_back(entry.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool EndsWith(const std::string& text, const std::string& ending)
{
    return text.size() > ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

} // namespace

bool BuildTexts(const fs::path& sources, PackOutput& output, std::string& problem)
{
    for (const std::string& archive : ArchiveNames()) {
        for (const fs::path& typeFolder : SortedEntries(sources / archive, true)) {
            std::string type = typeFolder.filename().string();
            for (const fs::path& file : SortedEntries(typeFolder, false)) {
                std::string utf8;
                if (!tools::ReadWholeFile(file, utf8)) {
                    problem = "cannot read " + file.string();
                    return false;
                }
                std::string name = file.filename().string();
                // "Names.txt" under 'STR#' is stored as "Names"; under another type it keeps its
                // ending.
                bool written = type == "STR#" && EndsWith(name, ".txt")
                                   ? output.Write(archive, type, name.substr(0, name.size() - 4),
                                                  CompiledStringList(utf8), problem)
                                   : output.Write(archive, type, name, GameText(utf8), problem);
                if (!written)
                    return false;
            }
        }
    }
    return true;
}

} // namespace content
