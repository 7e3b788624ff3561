/*
 * Holds the program's numbered text resources, along with independent helpers for script text,
 * byte order, error messages, INI text and removal of the program file. The resource functions
 * share one map, from which GetCStringInd copies a single line into the caller's buffer.
 * DeleteSelfAtRestart and the exit handler share one stored path. The other helpers keep no state
 * between calls.
 */
#include "registration/core/Utilities.h"

#include "registration/core/Profile.h"

#include "platform/FileSystem.h"
#include "platform/PlainMessageBox.h"
#include "platform/ProgramFile.h"
#include "platform/Settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

std::map<int, std::string>& StringResources()
{
    // A static inside the function is built on first use, so the map is ready even for a caller
    // that runs during static initialization.
    static std::map<int, std::string> resources;
    return resources;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The file the program removes when it ends; empty until arranged.
std::string& FileToRemoveAtExit()
{
    static std::string path;
    return path;
}

void RemoveFileAtExit()
{
    platform::DeleteFile(FileToRemoveAtExit());
}

// The lines of a text without their line breaks; each views the text itself.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        // Without an LF, end is npos and substr takes all that is left.
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        // Dropping the whole remainder ends the loop after an unfinished last line. A text that
        // ends in LF gives no extra empty line: "a\r\nb\r\n" yields just "a" and "b".
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

} // namespace

void SetStringResource(int stringId, std::string_view text)
{
    StringResources()[stringId] = std::string(text);
}

bool FindStringResource(int stringId, std::string& text)
{
    auto found = StringResources().find(stringId);
    if (found == StringResources().end())
        return false;
    text = found->second;
    return true;
}

void ClearStringResources()
{
    StringResources().clear();
}

char* GetCStringInd(char* buffer, int stringId, int line)
{
    std::string_view text = "";
    auto found = StringResources().find(stringId);
    if (found == StringResources().end())
        platform::ShowPlainMessageBox(platform::MessageKind::Warning, platform::BoxButtons::Ok, "uh-oh",
                                      "GetCStringInd is missing resources");
    else
        text = found->second;

    for (int skip = 1; skip < line; ++skip) {
        size_t lf = text.find('\n');
        if (lf == std::string_view::npos)
            break;
        text.remove_prefix(lf + 1);
    }
    text = text.substr(0, text.find('\n'));
    size_t n = std::min(text.size(), kLineBufferSize - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return buffer;
}

int IndexInList(const char* const* words, int count, const char* word)
{
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(words[i], word) == 0)
            return i;
    }
    return -1;
}

char* TrimTrailing(char* text)
{
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' '))
        --n;
    text[n] = '\0';
    return text;
}

char* UnescapeHex(char* text, int* count)
{
    // An escape turns up to four characters into one byte, so the write position never passes the
    // read position and decoding in place overwrites only what was already read.
    size_t from = 0, to = 0;
    while (text[from] != '\0') {
        if (text[from] == '\\' && (text[from + 1] == 'x' || text[from + 1] == 'X')) {
            from += 2;
            int value = 0;
            bool digits = true;
            // Both characters are consumed even when they are not digits, and the first bad one
            // ends the value: "\x41" gives 65, "\x4G" gives 4 and "\xG4" gives 0.
            for (int i = 0; i < 2 && text[from] != '\0'; ++i, ++from) {
                int digit = HexValue(text[from]);
                if (digit < 0)
                    digits = false;
                if (digits)
                    value = value * 16 + digit;
            }
            text[to++] = static_cast<char>(value);
        } else {
            text[to++] = text[from++];
        }
    }
    text[to] = '\0';
    // A decoded "\x00" puts a zero byte inside the result, where strlen would stop, so the length
    // is reported separately.
    if (count)
        *count = static_cast<int>(to);
    return text;
}

void SwapShort(void* place)
{
    auto* p = static_cast<uint8_t*>(place);
    std::swap(p[0], p[1]);
}

void SwapLong(void* place)
{
    auto* p = static_cast<uint8_t*>(place);
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
}

int PlatformId()
{
    return 2;
}

int ErrorBox(int code)
{
    // The error number is fetched before the box is shown, because calls made while showing it may
    // change errno.
    if (code == 0)
        code = errno;
    platform::ShowPlainMessageBox(platform::MessageKind::Information, platform::BoxButtons::Ok, "An Error Occurred",
                                  std::strerror(code));
    return code;
}

std::string AddRenameEntry(std::string_view iniText, std::string_view path)
{
    const std::string entry = "NUL=" + std::string(path) + "\r\n";
    // The lines are views into iniText, which lets a line found below be turned back into an
    // offset.
    std::vector<std::string_view> lines = SplitLines(iniText);
    auto section = std::find(lines.begin(), lines.end(), "[rename]");
    if (section == lines.end()) {
        std::string out(iniText);
        if (!out.empty() && out.back() != '\n')
            out += "\r\n";
        return out + "[rename]\r\n" + entry;
    }

    // The section's entries run up to the first empty line or section line.
    auto held = std::find_if(section + 1, lines.end(),
                             [](std::string_view l) { return l.empty() || l.front() == '['; });
    // The distance from the start of the text to the found line is the insertion point. In
    // "[rename]\r\nNUL=a\r\n\r\n" the empty line starts at 17, so the new entry goes in there,
    // after NUL=a.
    size_t at = static_cast<size_t>(held == lines.end() ? iniText.size() : held->data() - iniText.data());
    std::string out(iniText.substr(0, at));
    // This happens when the section runs to the end of the text and its last line has no line
    // break. The copy holds at least the section line, so back() has a character to read.
    if (out.back() != '\n')
        out += "\r\n";
    out += entry;
    out += iniText.substr(at);
    return out;
}

bool DeleteSelfAtRestart()
{
    std::string setting;
    if (platform::ReadSettingString(platform::SettingsRoot::User, kProfileKey, "DeleteSelfOnExit", setting) !=
            platform::SettingsResult::Ok ||
        setting != "1")
        return false;
    std::string path = platform::ProgramFilePath();
    if (path.empty())
        return false;
    // Calling empty() builds the static path before atexit registers the handler. Exit work runs
    // in reverse order, so the path still exists when the handler reads it. A later call finds the
    // path set and does not register the handler again.
    if (FileToRemoveAtExit().empty())
        std::atexit(RemoveFileAtExit);
    FileToRemoveAtExit() = path;
    return true;
}
