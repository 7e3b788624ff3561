/*
 * Reads a manifest into a list of entries and turns their textual values into numbers, sizes,
 * points and colours on request. ReadManifest checks only the shape of a line and keeps the values
 * as strings; a malformed value comes to light when a caller asks for it through an accessor. The
 * two stages report differently: reading returns false with a message, while the accessors throw
 * ManifestError with the entry's place in front.
 */
#include "tools/content/Manifest.h"

#include "tools/common/ToolSupport.h"

#include <cstdlib>
#include <sstream>

namespace content {

namespace {

// Accepts a whole decimal number from -1000000 to 1000000 and leaves out alone otherwise. The
// range is tested on the long, so the cast to int cannot lose anything.
bool ParseInt(const std::string& text, int& out)
{
    // On empty text strtol stops at the terminator at once, which the test below would take for a
    // good 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || value < -1000000 || value > 1000000)
        return false;
    out = static_cast<int>(value);
    return true;
}

// Follows std::getline: "a,,b" gives an empty middle part, "a,b," gives just two parts, and empty
// text gives none.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

// Words of a line, quotes kept off and honoured; a word that begins with '#' ends the
// line (a colour inside a value does not).
bool Words(const std::string& line, std::vector<std::string>& words)
{
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : line) {
        if (quoted) {
            if (c == '"')
                quoted = false;
            else
                word += c;
            continue;
        }
        if (c == '#' && !inWord)
            break;
        // Quotes may open in the middle of a word, so key="a b" becomes the one word key=a b.
        // Setting inWord lets "" count as an empty word.
        if (c == '"') {
            quoted = true;
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        return false;
    if (inWord)
        words.push_back(word);
    return true;
}

} // namespace

bool ParseColor(const std::string& text, Rgb& out)
{
    if (text.size() != 7 || text[0] != '#')
        return false;
    char* end = nullptr;
    unsigned long value = std::strtoul(text.c_str() + 1, &end, 16);
    if (*end != '\0')
        return false;
    // The casts keep the low eight bits of each shift: #ff8000 is 0xFF8000 and gives 255, 128 and
    // 0.
    out = {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return true;
}

std::string ManifestLine::Text(const std::string& key, const std::string& fallback) const
{
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
}

// A missing key and a malformed number end in the same error.
int ManifestLine::Int(const std::string& key) const
{
    int value = 0;
    if (!Has(key) || !ParseInt(Text(key), value))
        throw ManifestError{where + ": " + key + " wants a number"};
    return value;
}

// The fallback stands in for a missing key; a value that is there but malformed still throws.
int ManifestLine::Int(const std::string& key, int fallback) const
{
    return Has(key) ? Int(key) : fallback;
}

// "64x32" gives width 64 and height 32, both limited to 1 to 2048. A missing key reads as empty
// text, splits into no parts and throws.
void ManifestLine::Size(const std::string& key, int& width, int& height) const
{
    std::vector<std::string> parts = Split(Text(key), 'x');
    if (parts.size() != 2 || !ParseInt(parts[0], width) || !ParseInt(parts[1], height) || width < 1 ||
        height < 1 || width > 2048 || height > 2048)
        throw ManifestError{where + ": " + key + " wants a size WxH"};
}

// The fallback applies to the point as a whole, and negative coordinates are accepted.
void ManifestLine::Point(const std::string& key, int& x, int& y, int fallbackX, int fallbackY) const
{
    if (!Has(key)) {
        x = fallbackX;
        y = fallbackY;
        return;
    }
    std::vector<std::string> parts = Split(Text(key), ',');
    if (parts.size() != 2 || !ParseInt(parts[0], x) || !ParseInt(parts[1], y))
        throw ManifestError{where + ": " + key + " wants a point X,Y"};
}

Rgb ManifestLine::Color(const std::string& key) const
{
    Rgb color;
    if (!ParseColor(Text(key), color))
        throw ManifestError{where + ": " + key + " wants a colour #rrggbb"};
    return color;
}

Rgb ManifestLine::Color(const std::string& key, Rgb fallback) const
{
    return Has(key) ? Color(key) : fallback;
}

// A missing key or an empty value gives an empty list without throwing, so a caller that needs a
// colour must check for that. Ints behaves the same way.
std::vector<Rgb> ManifestLine::Colors(const std::string& key) const
{
    std::vector<Rgb> colors;
    for (const std::string& part : Split(Text(key), ',')) {
        Rgb color;
        if (!ParseColor(part, color))
            throw ManifestError{where + ": " + key + " wants colours #rrggbb,#rrggbb,..."};
        colors.push_back(color);
    }
    return colors;
}

std::vector<int> ManifestLine::Ints(const std::string& key) const
{
    std::vector<int> numbers;
    for (const std::string& part : Split(Text(key), ',')) {
        int value = 0;
        if (!ParseInt(part, value))
            throw ManifestError{where + ": " + key + " wants numbers N,N,..."};
        numbers.push_back(value);
    }
    return numbers;
}

bool ReadManifest(const std::filesystem::path& path, std::vector<ManifestLine>& lines, std::string& problem)
{
    std::string text;
    if (!tools::ReadWholeFile(path, text)) {
        problem = "cannot read " + path.string();
        return false;
    }
    std::istringstream in(text);
    std::string line;
    std::string archive = "MainCD";
    for (int number = 1; std::getline(in, line); ++number) {
        // Taken before continuation lines are joined, so messages name the line where the entry
        // starts.
        std::string where = path.filename().string() + ":" + std::to_string(number);
        // A line ending in a backslash goes on in the next.
        for (std::string next; !line.empty() && line.back() == '\\' && std::getline(in, next); ++number)
            line = line.substr(0, line.size() - 1) + " " + next;
        std::vector<std::string> words;
        if (!Words(line, words)) {
            problem = where + ": a quote is not closed";
            return false;
        }
        if (words.empty())
            continue;
        if (words.size() < 2) {
            problem = where + ": a line names a kind and a resource";
            return false;
        }
        // The name is not checked here; PackOutput::Write refuses an unknown archive.
        if (words[0] == "archive") {
            archive = words[1];
            continue;
        }
        ManifestLine entry{words[0], words[1], archive, {}, where};
        for (size_t i = 2; i < words.size(); ++i) {
            // The first '=' splits the word, so a=b=c gives key a the value b=c.
            size_t equals = words[i].find('=');
            if (equals == std::string::npos || equals == 0) {
                problem = where + ": " + words[i] + " is not key=value";
                return false;
            }
            // When a key is repeated in an entry, the last value wins.
            entry.values[words[i].substr(0, equals)] = words[i].substr(equals + 1);
        }
        lines.push_back(std::move(entry));
    }
    return true;
}

} // namespace content
