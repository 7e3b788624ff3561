/*
 * Sorts the words of the command line into language, flags, header fields and traces of what was
 * ignored. ParseCommandLine cuts arguments at blanks, ParseParam cuts a word at slashes, and
 * ParsePart classifies each piece by the first test that fits. A repeated language or flags part
 * replaces the earlier one.
 */
#include "registration/app/VkCommandLineInfo.h"

#include "registration/core/FieldCode.h"
#include "registration/core/FieldList.h"

#include <sstream>

namespace {

constexpr char kLanguageKey[] = "language=";
constexpr char kFlagsKey[] = "FLAGS=";
constexpr size_t kCodeLength = 4;
constexpr size_t kLanguageLength = 2;

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

} // namespace

void VkCommandLineInfo::ParseCommandLine(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments) {
        std::istringstream words(argument);
        std::string word;
        while (words >> word) {
            // Extraction yields at least one character, so word[0] exists. A lone "/" leaves an
            // empty part, which is dropped without a trace.
            const bool isSwitch = word[0] == '/' || word[0] == '-';
            ParseParam(isSwitch ? word.substr(1) : word, isSwitch);
        }
    }
}

void VkCommandLineInfo::ParseParam(const std::string& word, bool isSwitch)
{
    const std::string text = word.substr(0, kWordLimit);
    size_t start = 0;
    // "language=EN/NAME=Bob" yields "language=EN" at the word start, then "NAME=Bob", which is
    // not.
    while (true) {
        const size_t slash = text.find('/', start);
        ParsePart(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start), start == 0,
                  isSwitch);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
}

void VkCommandLineInfo::ParsePart(const std::string& part, bool atWordStart, bool isSwitch)
{
    if (StartsWith(part, kLanguageKey)) {
        m_language = part.substr(sizeof kLanguageKey - 1, kLanguageLength);
        return;
    }
    // Later in a word "FLAGS=" also fails the code test below, its "=" being at index 5 rather
    // than 4, so it is traced as ignored.
    if (atWordStart && StartsWith(part, kFlagsKey)) {
        m_flags = part.substr(sizeof kFlagsKey - 1);
        return;
    }
    if (part.size() >= kCodeLength + 1 && part[kCodeLength] == '=') {
        if (part.find("PROD") == std::string::npos) {
            const std::string value = part.substr(kCodeLength + 1);
            // "NAME=Bob" sets field NAME to "Bob"; the size test above guarantees the four code
            // bytes.
            m_headers.Set(FieldCode::FromBytes(reinterpret_cast<const uint8_t*>(part.data())), value.data(),
                          value.size());
        }
        return;
    }
    if (part.empty())
        return;
    m_traces.push_back(isSwitch ? "Ignored the switch \"" + part + "\""
                                : "Ignored \"" + part + "\": this program opens no documents");
}
