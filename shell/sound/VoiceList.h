#pragma once

#include "engine/core/String.h"

#include <utility>
#include <vector>

class TextResourceReader;

// Voice names and the caption texts shown while those voice lines play, read from a
// 'VLST' text resource of words taken two at a time: a voice name, then its caption
// (quoted when it holds blanks). The reading stops at the first voice name that
// cannot be read.
class VoiceList {
public:
    explicit VoiceList(const char* resourceName);
    // The same from text in memory.
    VoiceList(const char* text, uint32_t length);

    // The caption of the first voice of that name, letter case aside; null for none.
    const String* Find(const char* voiceName) const;
    size_t Count() const { return m_entries.size(); }

private:
    void Read(TextResourceReader& reader);

    std::vector<std::pair<String, String>> m_entries;
};
