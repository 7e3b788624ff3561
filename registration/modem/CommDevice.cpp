/*
 * Builds polled reads, text matching and draining on the Read and SendPtr of a derived device.
 * ComInMin and WaitForString read through ReadWithRetries; ReadStream has its own loop and keeps a
 * short result. The loops share the abort flag: a failed Read sets it, so later waits end at once
 * until Shut or SetAbort clears it. Displayers and dumper are optional.
 */
#include "registration/modem/CommDevice.h"

#include "registration/core/Utilities.h"
#include "registration/modem/Scramble.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Text over 511 characters is cut, as vsnprintf keeps the last byte for the terminator.
std::string TraceFormat(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

CommDevice::CommDevice(std::string_view settings)
{
    // In a constructor this virtual call runs CommDevice's own SetSettings, even for a derived
    // object.
    SetSettings(settings);
    m_buffer.assign(static_cast<size_t>(m_bufferSize) * 2, 0);
}

void CommDevice::SetSettings(std::string_view settings)
{
    m_settings.assign(settings.substr(0, 255));
}

int CommDevice::Shut()
{
    m_abort = false;
    return Close();
}

void CommDevice::SetNumber(std::string_view number)
{
    m_number.assign(number.substr(0, 255));
}

void CommDevice::ShowStatus(std::string_view text)
{
    m_lastStatus.assign(text);
    if (m_status)
        m_status->ShowText(text, true);
}

void CommDevice::ShowStatusWhenTracing(std::string_view text)
{
    if (m_tracing)
        ShowStatus(text);
}

void CommDevice::Trace(std::string_view text)
{
    if (m_trace)
        m_trace->ShowText(text, true);
}

void CommDevice::DumpBytes(std::string_view label, const void* bytes, long n)
{
    if (m_dumper && n > 0)
        m_dumper->Dump(label, static_cast<const uint8_t*>(bytes), static_cast<size_t>(n), ElapsedSeconds());
}

// The 0.1 s wait follows the last empty read too: polls 3 gives three reads and 0.3 s before
// kTimedOut, and polls 0 still reads once.
long CommDevice::ReadWithRetries(uint8_t* buffer, long n, int polls)
{
    for (int empty = 0;;) {
        if (m_abort)
            return kAborted;
        long count = 0;
        if (Read(buffer, n, count) == kFailed) {
            m_abort = true;
            return kFailed;
        }
        if (m_abort)
            return kAborted;
        if (count > 0)
            return count;
        DelayTenths(1);
        if (++empty >= polls)
            return kTimedOut;
    }
}

// The polls start afresh with each piece that arrives. On a failure the caller does not learn how
// many bytes are already in buffer.
long CommDevice::ComInMin(uint8_t* buffer, long n, int polls)
{
    Trace("Entering ComInMin");
    if (n <= 0)
        return 0;
    long total = 0;
    while (total < n) {
        long got = ReadWithRetries(buffer + total, n - total, polls);
        if (got < 0)
            return got;
        total += got;
        Trace(TraceFormat("In ComInMin up to %ld", total));
    }
    return n;
}

long CommDevice::ReadStream(uint8_t* buffer, long n, int quietPolls)
{
    long total = 0;
    int quiet = 0;
    while (total < n) {
        if (m_abort)
            return kAborted;
        long count = 0;
        if (Read(buffer + total, n - total, count) == kFailed) {
            m_abort = true;
            return kFailed;
        }
        if (count > 0) {
            total += count;
            quiet = 0;
            continue;
        }
        // With quietPolls 4 the fifth empty read in a row ends the loop, after four waits of 0.1
        // s.
        if (++quiet > quietPolls) {
            if (m_tracing)
                Trace("**** Timed out in stream ****\r");
            break;
        }
        DelayTenths(1);
    }
    // A full buffer gets no 0 byte, so callers must go by the count.
    if (total < n)
        buffer[total] = 0;
    return total;
}

// Restarts the device's one timer, so ElapsedSeconds and the dump times count from here too.
long CommDevice::WaitForString(std::string_view text, long timeout, long drainAfter)
{
    m_timer.Restart();
    Trace(std::string("Waiting for....") + std::string(text));
    size_t matched = 0;
    while (matched < text.size()) {
        if (m_abort)
            return kAborted;
        uint8_t byte = 0;
        long got = ReadWithRetries(&byte, 1, 1);
        // ReadWithRetries sets the abort flag on a failed read, so such a failure leaves here as
        // kAborted.
        if (got == kAborted || got == kFailed)
            return got == kFailed && !m_abort ? kFailed : kAborted;
        if (got == 1) {
            // A wrong byte may itself begin the text: waiting for "login:", the input "llogin:"
            // falls back to 1 at the second l and still matches.
            if (static_cast<char>(byte) == text[matched])
                ++matched;
            else
                matched = static_cast<char>(byte) == text[0] ? 1 : 0;
            continue;
        }
        if (m_timer.Hundredths() > timeout)
            return kTimedOut;
    }
    if (drainAfter != 0)
        Drain(drainAfter, drainAfter * 10);
    Trace("Got Wait For String");
    return 0;
}

// Both arguments are hundredths of a second: Drain(30, 300) waits 0.3 s and allows 3 s. Bytes
// arriving during the pause stay for the next read.
long CommDevice::Drain(long pause, long limit)
{
    long start = ClockMs();
    uint8_t tossed[100];
    long count = 0;
    int result = Read(tossed, sizeof tossed, count);
    Trace(TraceFormat("Tossed %ld @ %ld", count, ClockMs() / 1000));
    DelayTenths(pause / 10);
    if (limit != 0 && (ClockMs() - start) / 10 > limit)
        return kTimedOut;
    return result;
}

long CommDevice::SendIndirect(int stringId, int line, char endChar, bool unscramble)
{
    char text[kLineBufferSize + 1] = {};
    GetCStringInd(text, stringId, line);
    int length = static_cast<int>(std::strlen(text));
    if (unscramble) {
        // Decoded bytes may include 0, so from here on length, not the terminator, bounds the
        // text.
        UnescapeHex(text, &length);
        Trace(TraceFormat("Got the indirect string (%hd,%hd) of len %ld", static_cast<short>(stringId),
                          static_cast<short>(line), static_cast<long>(length)));
        XorUnscramble(reinterpret_cast<uint8_t*>(text), static_cast<size_t>(length));
    } else {
        Trace(TraceFormat("Got the indirect string (%hd,%hd)=%s of len %ld", static_cast<short>(stringId),
                          static_cast<short>(line), text, static_cast<long>(length)));
    }
    // An empty line sends nothing, not even endChar.
    if (endChar != 0 && length > 0)
        text[length++] = endChar;
    if (length == 0)
        return 0;
    int result = SendPtr(text, length, !unscramble);
    std::memset(text, 0, sizeof text);
    return result;
}
