/*
 * Checks the string functions that turn program arguments into a file name and parameter words.
 * The arguments are joined into one line, the line is split at its first blank, the name is
 * judged, and the rest is split into words.
 */
#include "setup/reglaunch/CommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(ReglaunchCommandLine, ArgumentsAreJoinedBySingleBlanks)
{
    // The program's own name is left out, and the empty argument still gets its separator, hence
    // two blanks before "RgVr=X1".
    const char* argv[] = {"reglaunch", "DWEN", "/language=FR", "", "RgVr=X1", "keeps  its blanks"};
    EXPECT_EQ(setup::JoinArguments(6, argv), "DWEN /language=FR  RgVr=X1 keeps  its blanks");
    EXPECT_EQ(setup::JoinArguments(1, argv), "");
}

TEST(ReglaunchCommandLine, OnlyTheFirstBlankSeparates)
{
    // Exactly one blank is consumed: of the four after "DWEN", three stay in the parameters. A
    // leading blank therefore gives an empty file name.
    struct Case {
        const char* line;
        const char* fileName;
        const char* parameters;
    } cases[] = {
        {"DWEN /language=FR", "DWEN", "/language=FR"},
        {"DWEN    /language=FR", "DWEN", "   /language=FR"},
        {"DWEN", "DWEN", ""},
        {"DWEN ", "DWEN", ""},
        {" DWEN", "", "DWEN"},
        {"", "", ""},
        {"/language=FR", "/language=FR", ""},
    };
    for (const auto& c : cases) {
        setup::LaunchCommand command = setup::SplitAtFirstBlank(c.line);
        EXPECT_EQ(command.fileName, c.fileName) << c.line;
        EXPECT_EQ(command.parameters, c.parameters) << c.line;
    }
}

TEST(ReglaunchCommandLine, PlainFileNamesOnly)
{
    // A backslash is refused like a slash, and a leading dot is fine unless the name is just "."
    // or "..".
    struct Case {
        const char* name;
        bool plain;
    } cases[] = {
        {"DWEN", true},   {".DWEN", true},  {"dwen.bin", true}, {"", false},      {".", false},
        {"..", false},    {"../x", false},  {"a/b", false},     {"/bin/sh", false}, {"a\\b", false},
        {"..\\..\\x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(setup::IsPlainFileName(c.name), c.plain) << c.name;
}

TEST(ReglaunchCommandLine, ParametersSplitIntoWordsAsTheRegistrationProgramReadsThem)
{
    // Backslashes are special only before a quote, where each pair becomes one and an odd one left
    // over makes the quote literal: three and a quote give one backslash and a quote. An empty
    // pair of quotes is still a word, while blanks alone give none.
    struct Case {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"/language=FR", {"/language=FR"}},
        {"   /language=FR  /FLAGS=R ", {"/language=FR", "/FLAGS=R"}},
        {"a\tb", {"a", "b"}},
        {"\"NAME=Ann Lee\" x", {"NAME=Ann Lee", "x"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {R"(a\b)", {R"(a\b)"}},
        {R"(a\\"b c")", {R"(a\b c)"}},
        {R"(a\"b c)", {R"(a"b)", "c"}},
        {R"(a\\\"b)", {R"(a\"b)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(setup::SplitParameterWords(c.text), c.words) << c.text;
}

} // namespace
