/*
 * Dials through a line manager and runs on the port of that call. The manager's callback texts go
 * to the trace and the status display.
 */
#include "registration/modem/TapiSerial.h"

TapiSerial::TapiSerial(std::string_view settings) : SerialDevice(settings)
{
    m_lineMgr.SetDevicePath(Settings());
    m_lineMgr.SetCallback([this](const char* text) { ComMgrCallback(text); });
}

int TapiSerial::Open()
{
    unsigned long status = 0;
    m_lineMgr.SetDevicePath(Settings());
    if (!m_lineMgr.InitLine(status) || !m_lineMgr.MakeCall(Number()))
        return 0;
    AdoptPort(m_lineMgr.TakePort());
    return OpenX() == 0 ? 1 : 0;
}

void TapiSerial::ComMgrCallback(const char* text)
{
    // A null text means the line is gone: the abort flag is set and the port dropped.
    if (!text) {
        Trace("Line Dead in ComMgrCallback");
        LineClosed();
        return;
    }
    Trace(text);
    ShowStatus(text);
    RememberStatus(text);
}

void TapiSerial::LineClosed()
{
    Trace("Tapi Closed by itself");
    SetAbort(true);
    ForgetPort();
}
