/*
 * Works through the network logon as a fixed dialogue: send a line of the script resource, pause,
 * wait for the expected answer, go on. The steps depend on their order, from the wake-up and the
 * greeting through identifier and password to the pad settings and the service address. The first
 * expected text that does not come ends the logon, with nothing undone on the line.
 */
#include "registration/modem/X25.h"

#include "registration/core/Utilities.h"
#include "registration/modem/HayesDevice.h"

#include <string>

namespace {

// The values are line numbers in the script resource, so they must match its layout. Gaps such as
// 7 and 8 are lines this logon does not use.
enum LogonLine {
    kNuiCommand = 1,
    kNui = 2,
    kPassword = 3,
    kFirstPadSetting = 4,
    kLastPadSetting = 6,
    kServiceAddress = 9,
    kWakeUp = 10,
    kGreeting = 15,
    kPasswordPrompt = 16,
    kConnectedReport = 17,
    kActiveReport = 18,
};

constexpr long kWaitLimit = 300;      // hundredths of a second
// Twelve seconds, against three for the other answers: this one is waited for after the service
// address is sent.
constexpr long kConnectLimit = 1200;
constexpr long kDrainAfter = 10;

} // namespace

int X25::Logon()
{
    if (m_device)
        m_device->Trace("Starting X25 logon");
    if (!m_device || !m_device->IsConnected())
        return 0;
    HayesDevice& device = *m_device;
    // Without the logon script, or without the identifier and address of "modem.conf",
    // nothing could be sent: the logon fails instead of passing on empty lines.
    std::string script;
    auto scriptLine = [](int line) {
        char text[kLineBufferSize];
        return std::string(GetCStringInd(text, kLogonScript, line));
    };
    if (!FindStringResource(kLogonScript, script) || scriptLine(kNui).empty() ||
        scriptLine(kServiceAddress).empty()) {
        device.Trace("The X25 logon is not set up");
        return kLogonFailed;
    }
    auto waitFor = [&](int line, long limit) {
        char text[kLineBufferSize];
        GetCStringInd(text, kLogonScript, line);
        // WaitForString answers 0 on success, which becomes true here.
        return device.WaitForString(text, limit, kDrainAfter) == 0;
    };
    device.Trace("Modem ConnectStat is true");
    device.ShowStatusWhenTracing("Connected - Starting X25 Login");
    device.SendIndirect(kLogonScript, kWakeUp, '\r', false);
    device.Trace("Dots are sent");
    DelayTenths(20);
    if (!waitFor(kGreeting, kWaitLimit))
        return kLogonFailed;
    device.Trace("Waiting for response");
    device.ShowStatusWhenTracing("Got Net Logon String");
    DelayTenths(20);
    device.SendIndirect(kLogonScript, kNuiCommand, ' ', false);
    device.SendIndirect(kLogonScript, kNui, '\r', true);
    device.ShowStatusWhenTracing("Sending NUI's");
    DelayTenths(10);
    if (!waitFor(kPasswordPrompt, kWaitLimit))
        return kLogonFailed;
    device.SendIndirect(kLogonScript, kPassword, '\r', true);
    if (!waitFor(kActiveReport, kWaitLimit))
        return kLogonFailed;
    for (int line = kFirstPadSetting; line <= kLastPadSetting; ++line) {
        device.SendIndirect(kLogonScript, line, '\r', false);
        DelayTenths(5);
        device.Drain(1, 100);
    }
    device.SendIndirect(kLogonScript, kServiceAddress, '\r', false);
    device.ShowStatusWhenTracing("Waiting for Final X25 Connected Msg");
    DelayTenths(10);
    if (!waitFor(kConnectedReport, kConnectLimit))
        return kLogonFailed;
    device.ShowStatusWhenTracing("X25 Connected");
    return 0;
}
