#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// One pending line or gesture of a scene's character: a voice id or a puppet action name
// (a constant text), the scene's own kind number, whether the entry stays at the head
// until its end is reported, and a value of the kind's choosing.
struct VoiceEntry {
    const char* name = nullptr;
    int32_t kind = 0;
    uint8_t wait = 0;
    int32_t value = 0;
};

// A scene's first-in first-out list of pending lines and gestures, of a fixed size
// (32 in the race and the dice game, 64 in the place-value game).
template <size_t Capacity>
class VoiceQueue {
public:
    // False, and nothing queued, when the queue is full.
    bool Push(const VoiceEntry& entry)
    {
        if (m_count == static_cast<int32_t>(Capacity))
            return false;
        m_entries[static_cast<size_t>(m_count++)] = entry;
        return true;
    }
    // The head entry leaves: each later one moves a place forward. An empty queue stays
    // as it is.
    void PopFront()
    {
        if (m_count == 0)
            return;
        for (int32_t i = 1; i < m_count; ++i)
            m_entries[static_cast<size_t>(i - 1)] = m_entries[static_cast<size_t>(i)];
        m_entries[static_cast<size_t>(--m_count)] = VoiceEntry();
    }
    void Clear()
    {
        m_entries.fill(VoiceEntry());
        m_count = 0;
    }
    bool IsEmpty() const { return m_count == 0; }
    int32_t Count() const { return m_count; }
    // Entry 0 is the head; only entries below Count() are meaningful.
    const VoiceEntry& At(int32_t index) const { return m_entries[static_cast<size_t>(index)]; }
    VoiceEntry& Front() { return m_entries[0]; }

private:
    std::array<VoiceEntry, Capacity> m_entries{};
    int32_t m_count = 0;
};
