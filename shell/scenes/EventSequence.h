#pragma once

#include "engine/core/EventHandler.h"
#include "engine/core/EventMessage.h"
#include "engine/core/LinkedList.h"
#include "engine/core/String.h"
#include "engine/core/TypeCode.h"

#include <cstdint>

class TextResourceReader;

// One event of a sequence: the message it hands to the sequence's target when it
// fires, and the number of the line it belongs to.
class SequenceEvent : public Obj {
public:
    static constexpr int32_t kVoiceType = 0;  // param1: the VoiceEvent itself
    static constexpr int32_t kDataType = 1;   // param1, param2: the two values

    SequenceEvent(const EventMessage& message, int32_t line) : m_message(message), m_line(line) {}

    const EventMessage& Message() const { return m_message; }
    int32_t Line() const { return m_line; }

protected:
    EventMessage m_message;
    int32_t m_line;
};

// A "PlayVoice" event: the receiver finds the voice name through the message's first
// parameter, which is this event.
class VoiceEvent : public SequenceEvent {
public:
    VoiceEvent(EventHandler* target, const void* sender, int32_t line, const String& voice);

    const String& Voice() const { return m_voice; }

private:
    String m_voice;
};

// A scripted list of events grouped into numbered lines, read from an 'ESEQ' text of
// words: "Line" n, then events ("PlayVoice" name, "DataEvent" a b) up to the next
// "Line"; any other word ends the script. The sequence keeps no time: the owner starts
// a line, each event reaches the owner's HandleEvent at once on the caller's stack, and
// the owner asks for the next one when it is ready (it may do so from inside that
// handler). The sequence is the sender of its events and is never registered with an
// event manager.
class EventSequence : public EventHandler {
public:
    static constexpr TypeCode kType = MakeTypeCode("ESEQ");

    // Reads the 'ESEQ' text resource of that name; a missing one leaves no events.
    EventSequence(const String& scriptName, EventHandler* targetScene);
    // The same from text in memory.
    EventSequence(const char* text, uint32_t length, EventHandler* targetScene);
    ~EventSequence() override = default;

    bool HandleEvent(const EventMessage& message) override;

    // Fires the first event of line n, or with -1 the event after the current one (the
    // first of the sequence when none is current). A line no event has, or -1 after the
    // last event, fires nothing and leaves no current event.
    void StartLine(int32_t line);
    // Fires the next event after the current one whose line is n (-1: the current
    // event's line); false, and no current event, when none remains.
    bool NextEvent(int32_t line);
    // No current event; nothing fires.
    void Reset()
    {
        m_current = nullptr;
        m_waiting = false;
    }
    // A line runs from StartLine until NextEvent finds no more of it (or Reset).
    bool IsLineRunning() const { return m_current != nullptr; }
    // Set while the event fired last is a voice whose end the owner has not yet
    // answered with NextEvent or StartLine; the owner may set it for anything else it
    // waits for (an action's end, say).
    bool IsWaiting() const { return m_waiting; }
    void SetWaiting(bool waiting) { m_waiting = waiting; }
    // Whether the object is one of this sequence's events (a type-0 message's first
    // parameter, say).
    bool Contains(const void* event) const;

    int16_t EventCount() const { return m_events.Count(); }
    const SequenceEvent* CurrentEvent() const;

private:
    void Read(TextResourceReader& reader);
    // Reads the event of the keyword; null when the keyword is none or its values
    // cannot be read.
    SequenceEvent* ReadEvent(TextResourceReader& reader, const String& keyword, int32_t line);
    // From the node on, the first event of the line.
    static LLObj* FindLine(LLObj* node, int32_t line);
    void Fire(LLObj* node);

    LinkedList m_events{true};
    LLObj* m_current = nullptr;
    EventHandler* m_target;
    bool m_waiting = false;
};
