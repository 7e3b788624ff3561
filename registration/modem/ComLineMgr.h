#pragma once

#include "platform/SerialPort.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The characters of the number that a dial command may carry: digits, '*', '#', the
// pauses and modifiers ",WwPpTt!@" and the blanks and "()-+" of a written number.
// Anything else (a CR or ';' would end the command, letters would start another) is
// left out.
std::string DialCharacters(std::string_view number);

// The line manager: places a data call by dialling with Hayes commands on the serial
// device of the settings and follows the modem's result codes as call states. The
// connected call's port is handed to the device that asked for it (TakePort).
class ComLineMgr {
public:
    enum CallState : long {
        kIdle = 1, kDialTone = 8, kDialing = 16, kRingBack = 32, kBusy = 64, kSpecialInfo = 128,
        kConnected = 256, kProceeding = 512, kDisconnected = 16384,
    };
    static constexpr long kConnectWaitMs = 50000;
    static constexpr unsigned long kCallUnavailable = 0x80000005;
    static constexpr unsigned long kResourceUnavailable = 0x8000004B;
    static constexpr unsigned long kAddressBlocked = 0x80000053;
    static constexpr unsigned long kOperationFailed = 0x80000048;

    // A text for the owner, or (null) the signal that the line is dead.
    using Callback = std::function<void(const char* text)>;

    ComLineMgr();
    virtual ~ComLineMgr();
    ComLineMgr(const ComLineMgr&) = delete;
    ComLineMgr& operator=(const ComLineMgr&) = delete;

    void SetCallback(Callback callback) { m_callback = std::move(callback); }
    void SetDevicePath(std::string_view path) { m_devicePath.assign(path); }
    void SetCancelFlag(const bool* flag) { m_cancel = flag; }

    // Opens the line (the serial device); false with an error code in status.
    virtual bool InitLine(unsigned long& status);
    // Dials and waits for the call to connect.
    virtual bool MakeCall(std::string_view number);
    bool WaitForConnect();
    void OnCallState(long state, long reason, long privilege);
    void DropCall();
    void Shutdown();
    void Report(const char* text);

    static std::string ErrorText(unsigned long code);
    // The CMGR text of a disconnect reason.
    static std::string DisconnectText(long reason);

    bool Connected() const { return m_connected; }
    bool Failed() const { return m_failed; }
    long LastState() const { return m_lastState; }
    // The connected call's port; null before a connection.
    std::unique_ptr<platform::SerialPort> TakePort();
    // Gives a call's port back so that hanging up can put the modem on hook.
    void ReturnPort(std::unique_ptr<platform::SerialPort> port);

private:
    void FollowModem(std::string_view reply);

    std::string m_devicePath;
    std::unique_ptr<platform::SerialPort> m_line;  // open line, not yet a call
    bool m_portReady = false;
    long m_lastState = 0;
    bool m_stateSeen = false;
    bool m_connected = false;
    bool m_failed = false;
    bool m_dropping = false;
    const bool* m_cancel = nullptr;
    Callback m_callback;
    std::string m_reply;
};

// The manager serving now (one at a time), or null.
ComLineMgr* CurrentLineMgr();
