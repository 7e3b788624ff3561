#pragma once

#include <string>
#include <vector>

class FieldList;

// The registration program's command line. Each argument is split at blanks into words
// and one leading "/" or "-" (the switch mark) is taken off a word before ParseParam.
// A word is divided at every "/" into parts:
// - "language=xx": the language text (at most the two characters after "=");
// - "FLAGS=text" at the start of the word: the flags text, which goes with the wizard;
// - "CODE=value" (the fifth character "="): the header field CODE, unless the part holds
//   "PROD" anywhere (the product is the script's own);
// - anything else would be a print or automation switch or a document to open, none of
//   which this program has: it is ignored with a trace.
class VkCommandLineInfo {
public:
    static constexpr size_t kWordLimit = 255;

    explicit VkCommandLineInfo(FieldList& headers) : m_headers(headers) {}

    void ParseCommandLine(const std::vector<std::string>& arguments);
    // One word without its switch mark; isSwitch says whether it had one.
    void ParseParam(const std::string& word, bool isSwitch);

    const std::string& Language() const { return m_language; }
    const std::string& Flags() const { return m_flags; }
    // What was ignored, one line each.
    const std::vector<std::string>& Traces() const { return m_traces; }

private:
    void ParsePart(const std::string& part, bool atWordStart, bool isSwitch);

    FieldList& m_headers;
    std::string m_language;
    std::string m_flags;
    std::vector<std::string> m_traces;
};
