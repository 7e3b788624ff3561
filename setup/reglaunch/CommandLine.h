#pragma once

#include <string>
#include <string_view>
#include <vector>

// The launcher's command line: a file name, a blank, and the parameters to pass on.
namespace setup {

// The command line as one text: the arguments (after the program's own name) joined by
// single blanks, so a quoted argument keeps its own blanks.
std::string JoinArguments(int argc, const char* const* argv);

struct LaunchCommand {
    std::string fileName;
    std::string parameters;  // what follows the first blank, leading blanks kept
};

// Splits at the first blank only; no blank leaves the parameters empty.
LaunchCommand SplitAtFirstBlank(std::string_view commandLine);

// A name that stands for a file in the current folder and nothing else: not empty,
// no "/" or "\", not "." or "..".
bool IsPlainFileName(std::string_view name);

// The parameter text as the registration program reads its command line: words
// separated by blanks and tabs; double quotes group blanks into a word and are dropped;
// a backslash is itself unless it comes before a quote, where each pair of backslashes
// gives one and an odd one makes the quote a plain character.
std::vector<std::string> SplitParameterWords(std::string_view parameters);

} // namespace setup
