/*
 * Turns the launcher's arguments into one text, takes the file name off its front and breaks the
 * rest into words. Joining loses the shell's word boundaries: "my prog" as one argument yields the
 * file name "my".
 */
#include "setup/reglaunch/CommandLine.h"

namespace setup {

std::string JoinArguments(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return line;
}

LaunchCommand SplitAtFirstBlank(std::string_view commandLine)
{
    size_t blank = commandLine.find(' ');
    if (blank == std::string_view::npos)
        return {std::string(commandLine), {}};
    // Only one blank is dropped: "prog  -a" with two blanks gives the parameters " -a".
    return {std::string(commandLine.substr(0, blank)), std::string(commandLine.substr(blank + 1))};
}

bool IsPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos;
}

std::vector<std::string> SplitParameterWords(std::string_view text)
{
    std::vector<std::string> words;
    size_t pos = 0;
    auto isBlank = [&](size_t i) { return text[i] == ' ' || text[i] == '\t'; };
    while (true) {
        while (pos < text.size() && isBlank(pos))
            ++pos;
        if (pos >= text.size())
            return words;
        std::string word;
        bool quoted = false;
        // A quote that is never closed runs the word to the end of the text, and a lone pair of
        // quotes gives an empty word.
        while (pos < text.size() && (quoted || !isBlank(pos))) {
            if (text[pos] == '\\') {
                size_t run = 0;
                while (pos < text.size() && text[pos] == '\\') {
                    ++run;
                    ++pos;
                }
                if (pos < text.size() && text[pos] == '"') {
                    // Three backslashes and a quote give one backslash and a plain quote; two give
                    // one backslash and leave the quote for the next turn, where it switches
                    // quoting.
                    word.append(run / 2, '\\');
                    if (run % 2 == 1) {
                        word += '"';
                        ++pos;
                    }
                } else {
                    word.append(run, '\\');
                }
            } else if (text[pos] == '"') {
                quoted = !quoted;
                ++pos;
            } else {
                word += text[pos++];
            }
        }
        words.push_back(std::move(word));
    }
}

} // namespace setup
