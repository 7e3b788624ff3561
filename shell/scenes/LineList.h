#pragma once

#include "engine/core/String.h"
#include "engine/core/TypeCode.h"

#include <cstdint>

class Puppet;
class TextResourceReader;

// Alternative lines for one situation, said by a puppet at random without saying the
// same one twice in a row. Read from a 'PLIN' text of words taken two at a time: a
// voice name, then an action name (empty for none), up to an empty voice word.
class LineList {
public:
    static constexpr TypeCode kType = MakeTypeCode("PLIN");
    static constexpr int32_t kMaxEntries = 32;

    LineList(const String& listName, Puppet* puppet);
    // The same from text in memory.
    LineList(const char* text, uint32_t length, Puppet* puppet);

    // Says the entry of that index, or with -1 a random one other than the one said
    // last (on a one-entry list, that entry every time). The answer of Puppet::Say;
    // false, and nothing said, for an index the list does not have.
    bool SayRandom(int32_t index);

    int32_t Count() const { return m_count; }
    int32_t LastIndex() const { return m_lastIndex; }
    const String& Voice(int32_t index) const { return m_voices[index]; }
    // Empty for an entry without action.
    const String& Action(int32_t index) const { return m_actions[index]; }

private:
    void Read(TextResourceReader& reader);

    Puppet* m_puppet;
    int32_t m_count = 0;
    int32_t m_lastIndex = -1;
    String m_voices[kMaxEntries];
    String m_actions[kMaxEntries];
};
