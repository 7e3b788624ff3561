#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace content {

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

// One line of a manifest: `<kind> <name> key=value key="a value with blanks" ...`.
// "archive <name>" lines choose the archive of the lines after them (MainCD first);
// a word beginning with '#' starts a comment; a line ending in '\' goes on in the next.
struct ManifestLine {
    std::string kind;
    std::string name;
    std::string archive;
    std::map<std::string, std::string> values;
    std::string where;  // "file:line", for messages

    bool Has(const std::string& key) const { return values.count(key) != 0; }
    std::string Text(const std::string& key, const std::string& fallback = "") const;
    // Each of these throws ManifestError when the value is there but malformed, or
    // missing without a fallback.
    int Int(const std::string& key) const;
    int Int(const std::string& key, int fallback) const;
    void Size(const std::string& key, int& width, int& height) const;
    void Point(const std::string& key, int& x, int& y, int fallbackX, int fallbackY) const;
    Rgb Color(const std::string& key) const;
    Rgb Color(const std::string& key, Rgb fallback) const;
    std::vector<Rgb> Colors(const std::string& key) const;
    std::vector<int> Ints(const std::string& key) const;
};

struct ManifestError {
    std::string message;
};

// The lines of a manifest file; false with a message when one cannot be read.
bool ReadManifest(const std::filesystem::path& path, std::vector<ManifestLine>& lines, std::string& problem);
bool ParseColor(const std::string& text, Rgb& out);

} // namespace content
