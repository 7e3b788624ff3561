/*
 * Turns a word script into a flat list of events and fires them one at a time at a target handler.
 * Read builds the list once, in the constructor; from then on m_current marks the event fired
 * last, StartLine chooses where to begin and NextEvent moves on within a line. Both end in Fire,
 * which calls the target directly, so the owner sets the pace.
 */
#include "shell/scenes/EventSequence.h"

#include "engine/core/TextCompare.h"
#include "engine/core/TextResourceReader.h"

namespace {

bool IsWord(const String& word, const char* keyword)
{
    return TextEqualNoCase(word.CStr(), keyword);
}

// The cast holds because Read appends nothing but what ReadEvent returns.
const SequenceEvent* EventOf(const LLObj* node)
{
    return static_cast<const SequenceEvent*>(node->Item());
}

} // namespace

VoiceEvent::VoiceEvent(EventHandler* target, const void* sender, int32_t line, const String& voice)
    : SequenceEvent(EventMessage(kVoiceType), line), m_voice(voice)
{
    m_message.target = target;
    m_message.sender = sender;
    m_message.param1 = reinterpret_cast<intptr_t>(this);
}

EventSequence::EventSequence(const String& scriptName, EventHandler* targetScene)
    : EventHandler(false, false, false, 0, 0), m_target(targetScene)
{
    TextResourceReader reader(kType, scriptName.CStr());
    Read(reader);
}

EventSequence::EventSequence(const char* text, uint32_t length, EventHandler* targetScene)
    : EventHandler(false, false, false, 0, 0), m_target(targetScene)
{
    TextResourceReader reader(text, length);
    Read(reader);
}

bool EventSequence::HandleEvent(const EventMessage&)
{
    return false;
}

void EventSequence::Read(TextResourceReader& reader)
{
    reader.SetWordMode(true);
    String word;
    if (reader.ReadWord(word) != kNoError || !IsWord(word, "Line"))
        return;
    for (;;) {
        // word is "Line": a line number, then its events.
        int32_t line = 0;
        if (reader.ReadInt32(line) != kNoError)
            return;
        if (reader.ReadWord(word) != kNoError)
            return;
        while (SequenceEvent* event = ReadEvent(reader, word, line)) {
            m_events.Append(event);
            // At the end of the text this word matches no keyword, so both loops end and the
            // previous keyword is not taken again.
            if (reader.ReadWord(word) != kNoError)
                word = "-End-";
        }
        if (!IsWord(word, "Line"))
            return;
    }
}

SequenceEvent* EventSequence::ReadEvent(TextResourceReader& reader, const String& keyword, int32_t line)
{
    if (IsWord(keyword, "PlayVoice")) {
        String voice;
        if (reader.ReadWord(voice) != kNoError)
            return nullptr;
        return new VoiceEvent(m_target, this, line, voice);
    }
    if (IsWord(keyword, "DataEvent")) {
        uint32_t first = 0;
        uint32_t second = 0;
        reader.ReadUInt32(first);
        if (reader.ReadUInt32(second) != kNoError)
            return nullptr;
        EventMessage message(SequenceEvent::kDataType, static_cast<intptr_t>(first), static_cast<intptr_t>(second));
        message.target = m_target;
        message.sender = this;
        return new SequenceEvent(message, line);
    }
    return nullptr;
}

LLObj* EventSequence::FindLine(LLObj* node, int32_t line)
{
    while (node && EventOf(node)->Line() != line)
        node = node->Next();
    return node;
}

void EventSequence::StartLine(int32_t line)
{
    // With -1 the next node is taken whatever its line. A line number searches from the head, even
    // when an event of that line is current.
    LLObj* node = (line == -1 && m_current) ? m_current->Next() : m_events.Head();
    if (line >= 0)
        node = FindLine(node, line);
    m_current = node;
    m_waiting = false;
    if (node)
        Fire(node);
}

bool EventSequence::NextEvent(int32_t line)
{
    if (!m_current)
        return false;
    if (line == -1)
        line = EventOf(m_current)->Line();
    m_current = FindLine(m_current->Next(), line);
    m_waiting = false;
    if (!m_current)
        return false;
    Fire(m_current);
    return true;
}

bool EventSequence::Contains(const void* event) const
{
    for (LLObj* node = m_events.Head(); node; node = node->Next()) {
        if (node->Item() == event)
            return true;
    }
    return false;
}

const SequenceEvent* EventSequence::CurrentEvent() const
{
    return m_current ? EventOf(m_current) : nullptr;
}

void EventSequence::Fire(LLObj* node)
{
    // The target may start another line or take the next event from inside its
    // handler, so nothing of the sequence is touched after the call.
    const EventMessage message = EventOf(node)->Message();
    // Set before the call, so that a NextEvent or SetWaiting from inside the handler has the last
    // word.
    m_waiting = message.type == SequenceEvent::kVoiceType;
    if (message.target)
        message.target->HandleEvent(message);
}
