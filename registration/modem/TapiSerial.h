#pragma once

#include "registration/modem/ComLineMgr.h"
#include "registration/modem/SerialDevice.h"

// A serial device whose port comes from a data call the line manager placed. The
// settings text names the modem's serial device.
class TapiSerial : public SerialDevice {
public:
    explicit TapiSerial(std::string_view settings = {});
    ~TapiSerial() override = default;

    // Opens the line, dials the stored number and takes the call's port; 1 or 0.
    int Open() override;
    void SetCancelFlag(const bool* flag) { m_lineMgr.SetCancelFlag(flag); }
    // The line went away: the abort flag is set and the port forgotten.
    void LineClosed();
    ComLineMgr& GetLineMgr() { return m_lineMgr; }

private:
    void ComMgrCallback(const char* text);

    ComLineMgr m_lineMgr;
};
