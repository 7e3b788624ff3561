#pragma once

#include <cstddef>
#include <string>

// A serial line through termios: a modem on a tty (a USB modem shows up as one) or the
// far end of a pseudo-terminal in tests. Reads never block: they give what has arrived.
namespace platform {

struct ModemLineStatus {
    bool cts = false;
    bool dsr = false;
    bool ring = false;
    bool carrier = false;
};

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens an existing terminal device for reading and writing, exclusively, in raw
    // mode (8 data bits, no parity, no echo, no flow control). Returns 0 or -1 (errno
    // kept); a failure leaves the port closed.
    int Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Bytes in the input queue; -1 when the descriptor is no longer good.
    long BytesWaiting() const;
    // At most n bytes of what has arrived; 0 when nothing has, -1 on an error.
    long Read(void* buffer, size_t n);
    // Writes all n bytes, waiting while the output queue is full; n or -1.
    long Write(const void* bytes, size_t n);
    // Sets both directions to the speed (one of the standard rates); 0 or -1.
    int SetSpeed(long baud);
    // The output speed in baud; 0 when unknown.
    long Speed() const;
    // Discards what is queued in both directions (a terminal keeps no error state
    // beyond that).
    int ClearErrors();
    ModemLineStatus LineStatus() const;
    // The system's text for the last error of this thread.
    static std::string LastErrorText();

private:
    int m_fd = -1;
};

// The controlling side of a new pseudo-terminal, for tests that play the far end of
// a serial line. The other side is opened by path like any tty.
class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // 0 or -1.
    int Open();
    const std::string& DevicePath() const { return m_path; }
    // Waits up to timeoutMs for input, then reads at most n bytes; 0 when none came.
    long Read(void* buffer, size_t n, int timeoutMs);
    long Write(const void* bytes, size_t n);

private:
    int m_fd = -1;
    int m_keepOpen = -1;  // keeps the line up while the device side is closed
    std::string m_path;
};

// Reads a whole file that holds secrets. Refused (Result::Exposed) when group or others
// may read or write it or when it is not a regular file; a missing file is Missing.
enum class PrivateFileResult { Ok, Missing, Exposed, Failed };
PrivateFileResult ReadPrivateFile(const std::string& path, std::string& content);

} // namespace platform
