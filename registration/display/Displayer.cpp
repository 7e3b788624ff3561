/*
 * Sends text in its various forms through Show, which applies the enabled switch, the pause and
 * the replace mode before writing. ShowChar alone goes straight to Write and so skips all three.
 */
#include "registration/display/Displayer.h"

#include "platform/Clock.h"

#include <cerrno>
#include <cstring>
#include <string>

void Displayer::Show(const void* bytes, size_t n, bool lineBreak)
{
    if (!m_enabled)
        return;
    platform::Clock& clock = platform::CurrentClock();
    // The pause counts from the last show: 15 tenths after a show at 100.0 waits until 101.5. The
    // first show never waits.
    if (m_pause > 0 && m_shownBefore)
        clock.SleepUntil(m_lastShow + m_pause / 10.0);
    if (m_replace)
        Clear();
    Write(bytes, n);
    if (lineBreak && !m_replace)
        Write("\r\n", 2);
    m_lastShow = clock.Now();
    m_shownBefore = true;
}

void Displayer::ShowPascal(const uint8_t* text, bool lineBreak)
{
    // The first byte is the length, so at most 255 bytes follow.
    if (text)
        Show(text + 1, text[0], lineBreak);
}

void Displayer::ShowText(std::string_view text, bool lineBreak)
{
    Show(text.data(), text.size(), lineBreak);
}

void Displayer::ShowChar(char c)
{
    Write(&c, 1);
}

void Displayer::ShowNumber(long n)
{
    ShowText(std::to_string(n), true);
}

bool Displayer::SetReplace(bool replace)
{
    bool old = m_replace;
    m_replace = replace;
    return old;
}

bool Displayer::SetEnabled(bool enabled)
{
    bool old = m_enabled;
    m_enabled = enabled;
    return old;
}

int Displayer::SetPause(int tenths)
{
    int old = m_pause;
    m_pause = tenths;
    return old;
}

int Displayer::ShowLastError()
{
    // Copied first, because showing the text may itself change errno.
    int code = errno;
    ShowText(std::strerror(code), true);
    return code;
}
