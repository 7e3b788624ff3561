/*
 * Runs the modem's reads and writes over a system serial port held in m_port. Open creates the
 * port and OpenX checks that it answers; Close or a failed query for waiting bytes drops it.
 * SendPtr, and Read when it has nothing to read, run the idle pump, whose result can set the abort
 * flag. Close and Reset clear that flag.
 */
#include "registration/modem/SerialDevice.h"

#include "registration/core/Messages.h"

#include <algorithm>

SerialDevice::~SerialDevice()
{
    if (HasPort())
        Close();
}

void SerialDevice::ReportSystemError()
{
    if (!Tracing())
        return;
    std::string text = platform::SerialPort::LastErrorText();
    if (StatusDisplayer())
        ShowStatus(text);
    else
        ShowRegistrationMessage("An Error Occurred", text);
}

int SerialDevice::Open()
{
    std::string path = Settings().empty() ? std::string("/dev/ttyS0") : Settings();
    // Opened apart from m_port, which is replaced only by a port that opened; on failure the old
    // one is dropped too.
    auto port = std::make_unique<platform::SerialPort>();
    if (port->Open(path) != 0) {
        ReportSystemError();
        m_port.reset();
        return -1;
    }
    m_port = std::move(port);
    return OpenX();
}

int SerialDevice::OpenX()
{
    if (!HasPort()) {
        ReportSystemError();
        return -1;
    }
    if (Tracing() && StatusDisplayer())
        StatusDump(*StatusDisplayer());
    // Asking for the waiting bytes is the test that the port answers.
    if (m_port->BytesWaiting() < 0) {
        ReportSystemError();
        m_port.reset();
        return -1;
    }
    return 0;
}

int SerialDevice::Close()
{
    m_port.reset();
    SetAbort(false);
    return 0;
}

int SerialDevice::SendPtr(const void* bytes, long n, bool dump)
{
    if (!HasPort()) {
        Trace("About to SendPtr bad handle");
        return -1;
    }
    Trace("About to SendPtr");
    int result = 0;
    if (n > 0) {
        if (m_port->Write(bytes, static_cast<size_t>(n)) != n) {
            ReportSystemError();
            result = -1;
        } else if (dump) {
            DumpBytes("Sent", bytes, n);
        }
    }
    // Runs even when n is 0 or less and nothing was written. An abort outranks the write's own
    // result.
    if (IdlePump())
        SetAbort(true);
    return Aborted() ? static_cast<int>(kAborted) : result;
}

int SerialDevice::Read(void* buffer, long n, long& count)
{
    count = 0;
    long waiting = BytesWaiting();
    if (waiting > 0 && n > 0) {
        // Asks for no more than is waiting: with 100 wanted and 12 waiting, 12 are asked for.
        long asked = std::min(n, waiting);
        Trace(TraceFormat("\nAbout to Read %ld   @ %ld", asked, ElapsedSeconds()));
        long got = m_port->Read(buffer, static_cast<size_t>(asked));
        if (got < 0) {
            ReportSystemError();
            return -1;
        }
        count = got;
        DumpBytes("Rcvd", buffer, got);
        Trace(TraceFormat("Finished Reading %ld   @ %ld", got, ElapsedSeconds()));
        return 0;
    }
    // With nothing to read, the result is 0 with count 0, and an abort shows only in the flag.
    if (IdlePump())
        SetAbort(true);
    return 0;
}

long SerialDevice::BytesWaiting()
{
    if (!m_port)
        return 0;
    long waiting = m_port->BytesWaiting();
    if (waiting < 0) {
        // A failed query drops the port, so from here on it reads as nothing waiting.
        m_port.reset();
        return 0;
    }
    return waiting;
}

int SerialDevice::Reset()
{
    if (HasPort())
        m_port->ClearErrors();
    SetAbort(false);
    return 0;
}

int SerialDevice::SetBaudIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(kBaudRates)) || !HasPort())
        return -1;
    m_port->SetSpeed(kBaudRates[index]);
    if (TraceDisplayer())
        Trace(std::string("Set Baud to ") + static_cast<char>('0' + index));
    return 0;
}

void SerialDevice::StatusDump(Displayer& displayer)
{
    platform::ModemLineStatus lines = m_port ? m_port->LineStatus() : platform::ModemLineStatus{};
    displayer.ShowText(TraceFormat("CTS %d  DSR %d   Ring %d   RcvLine %d", lines.cts, lines.dsr, lines.ring,
                                   lines.carrier), true);
    displayer.ShowText(TraceFormat("Baud  %ld ", m_port ? m_port->Speed() : 0L), true);
    // This line and the two after it print fixed values, not ones read from the port.
    displayer.ShowText(TraceFormat("Parity  %d   OutCTS %d   OutDSR %d  ", 0, 0, 0), true);
    displayer.ShowText(TraceFormat("DTR ctrl %d   sensitivity %d", 1, 0), true);
    displayer.ShowText(TraceFormat("XOnOff Out %d  XonOff In %d   RTS %d", 0, 0, 1), true);
}
