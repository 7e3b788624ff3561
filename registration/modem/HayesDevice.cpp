/*
 * Talks to the modem in AT commands and finds a speed at which it answers. ModemSync runs SyncTry
 * over the speeds, and each try sends a command, reads the reply and looks it up in the result
 * table. A success stores the speed, which later synchronisations try first. ResetModem needs such
 * a synchronisation before and after its reset command.
 */
#include "registration/modem/HayesDevice.h"

#include "registration/modem/HayesResults.h"

HayesDevice::~HayesDevice()
{
    // S0=0 turns off auto-answer, and must go out while the port is still open.
    if (HasPort())
        SendCommand("S0=0");
}

// E0 stops the echo and Q0 turns result codes on, so replies can be matched. "H0" goes out as
// "ATE0Q0H0" and CR.
void HayesDevice::SendCommand(std::string_view command)
{
    std::string text = "AT";
    text += "E0";
    text += "Q0";
    text.append(command);
    text += '\r';
    Write(text.data(), static_cast<long>(text.size()));
}

// The view points into m_reply and holds only until the next ReadReply.
std::string_view HayesDevice::ReadReply()
{
    long got = ReadStream(m_reply.data(), kReplySize, m_quietPolls);
    if (got == kAborted) {
        SetAbort(true);
        return {};
    }
    if (got <= 0)
        return {};
    return {reinterpret_cast<const char*>(m_reply.data()), static_cast<size_t>(got)};
}

int HayesDevice::MatchResultCode(std::string_view reply, int& row)
{
    Trace(std::string("Checking ... ") + std::string(reply));
    // Without the leading :: this would call the method itself.
    int code = ::MatchResultCode(reply, row);
    if (row >= 0)
        Trace(std::string("Matched Command ") + std::string(ResultVerbose(row)));
    return code;
}

int HayesDevice::SyncTry(int speedIndex, bool escapeFirst)
{
    SetBaudIndex(speedIndex);
    if (escapeFirst) {
        // The modem takes "+++" as an escape only with silence around it; m_stepDelay 20 gives 2
        // s.
        DelayTenths(m_stepDelay);
        if (int r = Write("+++", 3); r != 0)
            return r;
        DelayTenths(m_stepDelay);
        if (int r = Write("AT\r", 3); r != 0)
            return r;
        DelayTenths(m_stepDelay);
        SendCommand("H0");
        DelayTenths(m_stepDelay);
        if (int r = Write("+++", 3); r != 0)
            return r;
        DelayTenths(m_stepDelay);
    }
    Drain(30, 0);
    SendCommand("E0");
    std::string_view reply = ReadReply();
    int row = -1;
    if (!reply.empty() && MatchResultCode(reply, row) == 0 && row >= 0) {
        m_synchronised = true;
        m_lastGoodSpeed = speedIndex;
        return 0;
    }
    return 1;
}

int HayesDevice::ModemSync()
{
    SetAbort(false);
    m_synchronised = false;
    for (int pass = 1; pass <= m_passes; ++pass) {
        bool lastGoodFirst = (pass == 1 || pass == 3) && m_lastGoodSpeed >= 0 && m_lastGoodSpeed <= 5;
        std::vector<int> order;
        if (lastGoodFirst)
            order.push_back(m_lastGoodSpeed);
        // The last good speed keeps its place here too: starting from 1, pass 1 tries 1, 4, 3, 1,
        // 0, 2.
        order.insert(order.end(), std::begin(kSpeedOrder), std::end(kSpeedOrder));
        for (int speed : order) {
            if (Aborted())
                return static_cast<int>(kAborted);
            int r = SyncTry(speed, pass == 3);
            if (r == 0)
                return 0;
            if (r < 0)
                return r;
        }
    }
    return -1;
}

int HayesDevice::ResetModem(std::optional<int> speedIndex)
{
    // The qualified call matters, as plain Reset would come back to ResetModem.
    SerialDevice::Reset();
    ShowStatus("Resetting Modem");
    DelayTenths(20);
    Drain(100, 0);
    ModemSync();
    DelayTenths(5);
    Drain(20, 0);
    SendCommand("Z");
    if (speedIndex)
        m_lastGoodSpeed = *speedIndex;
    int result = ModemSync();
    if (result == 0)
        ShowStatus("OK after reset");
    return result;
}
