/*
 * Drives a serial line through a raw, non-blocking descriptor, with a pseudo-terminal to play its
 * far end and a reader for files that must be private to their owner. SerialPort::Open must
 * succeed before the other calls do anything useful; on a closed port they return their failure
 * value or a status with all lines false. Speeds pass through one table in both directions, so a
 * rate missing there can be neither set nor reported.
 */
#include "platform/SerialPort.h"

#include "platform/FileReplace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

struct SpeedCode {
    long baud;
    speed_t code;
};

constexpr SpeedCode kSpeeds[] = {
    {300, B300},     {1200, B1200},   {2400, B2400},   {4800, B4800},     {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

speed_t CodeOf(long baud)
{
    for (const SpeedCode& s : kSpeeds)
        if (s.baud == baud)
            return s.code;
    // B0 doubles as "not in the table"; as a real speed it would mean hanging up the line, so
    // SetSpeed must refuse it.
    return B0;
}

long BaudOf(speed_t code)
{
    for (const SpeedCode& s : kSpeeds)
        if (s.code == code)
            return s.baud;
    return 0;
}

} // namespace

SerialPort::~SerialPort()
{
    Close();
}

int SerialPort::Open(const std::string& path)
{
    Close();
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the line from
    // becoming the process's controlling terminal.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    termios tio{};
    // TIOCEXCL makes further opens of the device fail for ordinary users until Close lifts it.
    if (!isatty(fd) || tcgetattr(fd, &tio) != 0 || ioctl(fd, TIOCEXCL) != 0) {
        // close may overwrite errno, which callers read through LastErrorText.
        int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    cfmakeraw(&tio);
    // CLOCAL ignores the carrier line, so the port works before a modem has connected; CREAD
    // enables the receiver.
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | CSTOPB);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With both at zero a read returns at once with whatever is queued, even nothing.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    m_fd = fd;
    return 0;
}

void SerialPort::Close()
{
    if (m_fd >= 0) {
        ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
    }
    m_fd = -1;
}

long SerialPort::BytesWaiting() const
{
    if (m_fd < 0)
        return -1;
    int count = 0;
    if (ioctl(m_fd, FIONREAD, &count) != 0)
        return -1;
    return count;
}

long SerialPort::Read(void* buffer, size_t n)
{
    if (m_fd < 0)
        return -1;
    ssize_t got = ::read(m_fd, buffer, n);
    // An empty queue or an interrupting signal is no error: the caller simply tries again later.
    if (got < 0)
        return (errno == EAGAIN || errno == EINTR) ? 0 : -1;
    return got;
}

long SerialPort::Write(const void* bytes, size_t n)
{
    if (m_fd < 0)
        return -1;
    const auto* p = static_cast<const unsigned char*>(bytes);
    size_t done = 0;
    while (done < n) {
        ssize_t put = ::write(m_fd, p + done, n - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN)
                return -1;
            // The queue is full, so wait up to a second for room. A timeout fails the whole call
            // even when earlier bytes have already been accepted.
            pollfd pfd{m_fd, POLLOUT, 0};
            if (poll(&pfd, 1, 1000) <= 0)
                return -1;
            continue;
        }
        // A write may take only part: if 4 of 10 bytes go, the next round offers the 6 that start
        // at p + 4.
        done += static_cast<size_t>(put);
    }
    return static_cast<long>(n);
}

int SerialPort::SetSpeed(long baud)
{
    speed_t code = CodeOf(baud);
    termios tio{};
    if (m_fd < 0 || code == B0 || tcgetattr(m_fd, &tio) != 0)
        return -1;
    cfsetispeed(&tio, code);
    cfsetospeed(&tio, code);
    return tcsetattr(m_fd, TCSANOW, &tio) == 0 ? 0 : -1;
}

long SerialPort::Speed() const
{
    termios tio{};
    if (m_fd < 0 || tcgetattr(m_fd, &tio) != 0)
        return 0;
    return BaudOf(cfgetospeed(&tio));
}

int SerialPort::ClearErrors()
{
    if (m_fd < 0)
        return -1;
    return tcflush(m_fd, TCIOFLUSH) == 0 ? 0 : -1;
}

ModemLineStatus SerialPort::LineStatus() const
{
    ModemLineStatus status;
    int bits = 0;
    // When the lines cannot be read, as on a device without modem lines, all four stay false.
    if (m_fd >= 0 && ioctl(m_fd, TIOCMGET, &bits) == 0) {
        status.cts = (bits & TIOCM_CTS) != 0;
        status.dsr = (bits & TIOCM_DSR) != 0;
        status.ring = (bits & TIOCM_RNG) != 0;
        status.carrier = (bits & TIOCM_CAR) != 0;
    }
    return status;
}

std::string SerialPort::LastErrorText()
{
    // Must be called straight after the failing call, since later library calls may change errno.
    return std::strerror(errno);
}

PseudoTerminal::~PseudoTerminal()
{
    if (m_keepOpen >= 0)
        ::close(m_keepOpen);
    if (m_fd >= 0)
        ::close(m_fd);
}

int PseudoTerminal::Open()
{
    int fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // The device side cannot be opened until it has been unlocked, so this comes before the open
    // by name.
    if (grantpt(fd) != 0 || unlockpt(fd) != 0) {
        ::close(fd);
        return -1;
    }
    char name[128] = {};
    if (ptsname_r(fd, name, sizeof name) != 0) {
        ::close(fd);
        return -1;
    }
    m_fd = fd;
    m_path = name;
    // Raw on both sides so that no byte is translated or echoed.
    m_keepOpen = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (m_keepOpen >= 0 && tcgetattr(m_keepOpen, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(m_keepOpen, TCSANOW, &tio);
    }
    int flags = fcntl(m_fd, F_GETFL);
    // Set so that Write returns -1 on a full queue instead of blocking; Read does its waiting in
    // poll.
    fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
    return 0;
}

long PseudoTerminal::Read(void* buffer, size_t n, int timeoutMs)
{
    if (m_fd < 0)
        return -1;
    pollfd pfd{m_fd, POLLIN, 0};
    if (poll(&pfd, 1, timeoutMs) <= 0)
        return 0;
    ssize_t got = ::read(m_fd, buffer, n);
    // Timeouts and errors alike give 0 on an open terminal; -1 means only that it was never
    // opened.
    return got < 0 ? 0 : got;
}

long PseudoTerminal::Write(const void* bytes, size_t n)
{
    if (m_fd < 0)
        return -1;
    // Makes a single attempt and may take fewer than n bytes, unlike SerialPort::Write, so the
    // caller must check the count.
    ssize_t put = ::write(m_fd, bytes, n);
    return put < 0 ? -1 : put;
}

PrivateFileResult ReadPrivateFile(const std::string& path, std::string& content)
{
    content.clear();
    int error = 0;
    int fd = OpenPlainFile(path, O_RDONLY | O_NOFOLLOW, &error);
    if (fd < 0)
        return error == ENOENT ? PrivateFileResult::Missing : PrivateFileResult::Failed;
    // Checks the open descriptor and not the path, so the file examined is the very one read
    // below.
    struct stat st{};
    if (fstat(fd, &st) != 0) {
        ::close(fd);
        return PrivateFileResult::Failed;
    }
    // Any permission bit for group or others refuses the file: mode 0600 passes, 0640 gives
    // Exposed.
    if (!S_ISREG(st.st_mode) || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::close(fd);
        return PrivateFileResult::Exposed;
    }
    char chunk[4096];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            content.clear();
            return PrivateFileResult::Failed;
        }
        if (got == 0)
            break;
        content.append(chunk, static_cast<size_t>(got));
        // Caps the file at 1 MiB: exactly 1,048,576 bytes are accepted, one more fails, and the
        // partial content is dropped.
        if (content.size() > (1u << 20)) {
            ::close(fd);
            content.clear();
            return PrivateFileResult::Failed;
        }
    }
    ::close(fd);
    return PrivateFileResult::Ok;
}

} // namespace platform
