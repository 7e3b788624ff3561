#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Where status lines, progress texts and the communication trace go: the status line of
// the progress dialog, the trace window's edit control, a trace file, or a test's record.
// A missing sink swallows the output; nothing here reports an error.
class Displayer {
public:
    Displayer() = default;
    Displayer(const Displayer&) = delete;
    Displayer& operator=(const Displayer&) = delete;
    virtual ~Displayer() = default;

    // Empties the sink.
    virtual void Clear() = 0;
    // Nothing while disabled. With a pause, waits until the pause has passed since the
    // last show; in replace mode clears first; writes the bytes, then CR LF when asked
    // and not in replace mode.
    virtual void Show(const void* bytes, size_t n, bool lineBreak);
    // A length-prefixed text (its first byte is the length).
    void ShowPascal(const uint8_t* text, bool lineBreak);
    void ShowText(std::string_view text, bool lineBreak);
    // Writes the one byte, past the enabled, pause and replace handling.
    void ShowChar(char c);
    // The decimal form with a line break.
    void ShowNumber(long n);
    // Each answers the old value.
    bool SetReplace(bool replace);
    bool SetEnabled(bool enabled);
    int SetPause(int tenths);
    bool IsEnabled() const { return m_enabled; }
    bool IsReplacing() const { return m_replace; }
    // The system's text for the last error (errno) with a line break; answers the code.
    int ShowLastError();

    // Puts the bytes into the sink.
    virtual void Write(const void* bytes, size_t n) = 0;

private:
    bool m_enabled = true;
    bool m_replace = false;
    int m_pause = 0;
    bool m_shownBefore = false;
    double m_lastShow = 0;
};
