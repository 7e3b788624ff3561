/*
 * Reads pairs of words, a voice and an action, and has the puppet say one by index or at random.
 * Both constructors share Read and differ only in where the text comes from.
 */
#include "shell/scenes/LineList.h"

#include "engine/core/Random.h"
#include "engine/core/TextResourceReader.h"
#include "shell/scenes/Puppet.h"

LineList::LineList(const String& listName, Puppet* puppet) : m_puppet(puppet)
{
    TextResourceReader reader(kType, listName.CStr());
    Read(reader);
}

LineList::LineList(const char* text, uint32_t length, Puppet* puppet) : m_puppet(puppet)
{
    TextResourceReader reader(text, length);
    Read(reader);
}

void LineList::Read(TextResourceReader& reader)
{
    reader.SetWordMode(true);
    for (;;) {
        String voice;
        // A failed read or an empty voice ends the list.
        if (reader.ReadWord(voice) != kNoError || voice.IsEmpty())
            return;
        String action;
        reader.ReadWord(action);
        // Pairs beyond kMaxEntries are still read, but dropped.
        if (m_count < kMaxEntries) {
            m_voices[m_count] = voice;
            m_actions[m_count] = action;
            ++m_count;
        }
    }
}

bool LineList::SayRandom(int32_t index)
{
    if (index == -1) {
        if (m_count == 0)
            return false;
        // With a single entry, the loop below would never end if that entry had been said last.
        if (m_count == 1)
            m_lastIndex = -1;
        // Draws again until the line differs from the last one.
        do {
            index = RandomInRange(0, m_count);
        } while (index == m_lastIndex);
    } else if (index < 0 || index >= m_count) {
        return false;
    }
    m_lastIndex = index;
    if (!m_puppet)
        return false;
    // An empty action is passed to the puppet as null.
    const String& action = m_actions[index];
    return m_puppet->Say(m_voices[index], action.IsEmpty() ? nullptr : &action, true, m_puppet->CaptionPlacement());
}
