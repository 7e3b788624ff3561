#pragma once

#include "registration/display/Displayer.h"
#include "registration/display/Dumper.h"
#include "registration/modem/Timer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The byte-stream device the modem road talks through: reads with their polls, waits
// for a text, draining, status and trace output, and the abort flag. Results: 0 or a
// byte count for success, kTimedOut, kAborted while the abort flag is set, kFailed for a
// system error.
class CommDevice {
public:
    static constexpr long kTimedOut = -999;
    static constexpr long kAborted = -9999;
    static constexpr long kFailed = -1;
    static constexpr long kDefaultBufferSize = 1024;

    explicit CommDevice(std::string_view settings = {});
    virtual ~CommDevice() = default;
    CommDevice(const CommDevice&) = delete;
    CommDevice& operator=(const CommDevice&) = delete;

    virtual void SetSettings(std::string_view settings);
    const std::string& Settings() const { return m_settings; }
    virtual int Open() = 0;
    virtual int Close() = 0;
    // Clears the abort flag, then closes.
    int Shut();

    int Write(const void* bytes, long n) { return SendPtr(bytes, n, true); }
    int WritePascal(const uint8_t* text) { return SendPtr(text + 1, text[0], true); }
    // Writes n bytes. dump is false for bytes that must not reach the dumper (a
    // credential in the clear).
    virtual int SendPtr(const void* bytes, long n, bool dump) = 0;
    // What is waiting, at most n bytes, into buffer; count receives the number read.
    virtual int Read(void* buffer, long n, long& count) = 0;
    virtual long BytesWaiting() = 0;
    virtual int Reset() = 0;

    // Reads until n bytes came or quietPolls + 1 reads in a row brought nothing; a short
    // result is followed by a 0 byte (buffer holds n + 1 bytes). Returns the count.
    long ReadStream(uint8_t* buffer, long n, int quietPolls);
    // Reads exactly n bytes, each wait for more up to polls reads 0.1 s apart; n, or the
    // failure of ReadWithRetries.
    long ComInMin(uint8_t* buffer, long n, int polls);
    // One read that brought something, kTimedOut after polls empty reads 0.1 s apart.
    long ReadWithRetries(uint8_t* buffer, long n, int polls);
    // Follows the line until the text has come (0), the timer passes timeout hundredths
    // of a second (kTimedOut) or the abort flag is set (kAborted).
    long WaitForString(std::string_view text, long timeout, long drainAfter);
    // Discards one read of at most 100 bytes, then waits pause / 10 tenths; kTimedOut
    // when limit is nonzero and more than limit hundredths passed since the call began.
    long Drain(long pause, long limit);
    // Writes line `line` of string resource stringId with endChar (when nonzero). With
    // unscramble the line holds \xHH escapes of its scrambled bytes: it is unscrambled
    // by its decoded length and neither traced nor dumped.
    long SendIndirect(int stringId, int line, char endChar, bool unscramble);

    void SetBufferSize(long n) { m_bufferSize = n; }
    void SetNumber(std::string_view number);
    const std::string& Number() const { return m_number; }

    void ShowStatus(std::string_view text);
    void ShowStatusWhenTracing(std::string_view text);
    void Trace(std::string_view text);
    void SetStatusDisplayer(Displayer* displayer) { m_status = displayer; }
    void SetTraceDisplayer(Displayer* displayer) { m_trace = displayer; }
    void SetDumper(Dumper* dumper) { m_dumper = dumper; }
    void SetTracing(bool on) { m_tracing = on; }
    bool Tracing() const { return m_tracing; }
    const std::string& StatusText() const { return m_lastStatus; }

    void RestartTimer() { m_timer.Restart(); }
    long ElapsedSeconds() const { return m_timer.Seconds(); }

    bool Aborted() const { return m_abort; }
    void SetAbort(bool abort) { m_abort = abort; }

protected:
    Displayer* StatusDisplayer() const { return m_status; }
    Displayer* TraceDisplayer() const { return m_trace; }
    void DumpBytes(std::string_view label, const void* bytes, long n);
    void RememberStatus(std::string_view text) { m_lastStatus = text; }

private:
    std::vector<uint8_t> m_buffer;
    long m_bufferSize = kDefaultBufferSize;
    std::string m_settings;
    bool m_abort = false;
    std::string m_number;
    Displayer* m_status = nullptr;
    Displayer* m_trace = nullptr;
    Dumper* m_dumper = nullptr;
    Timer m_timer;
    bool m_tracing = false;
    std::string m_lastStatus;
};

// Formats one printf-style trace line of the device's own texts (never outside text).
std::string TraceFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
