/*
 * Dials a number through a modem on a serial port and follows the call by the modem's replies.
 * MakeCall opens the line when needed, sends the dial command and polls in WaitForConnect, where
 * FollowModem turns recognised replies into call states for OnCallState. That method reports texts
 * to the callback and sets the flags the wait loop watches: m_portReady for success, m_failed for
 * the end of the attempt. After a success TakePort hands the port to the caller, and ReturnPort
 * brings it back for hanging up.
 */
#include "registration/modem/ComLineMgr.h"

#include "registration/core/FieldCode.h"
#include "registration/core/Messages.h"
#include "registration/core/StringTable.h"
#include "registration/modem/HayesResults.h"
#include "registration/modem/Timer.h"

namespace {

ComLineMgr* g_current = nullptr;

std::string CmgrText(int n, const char* english)
{
    return LookupLocalString(english, n, FieldCode("CMGR"));
}

struct ReasonText {
    long reason;
    int number;
    const char* text;
};

constexpr ReasonText kReasons[] = {
    {1, 8, "Remote Party Disconnected"},
    {2, 9, "Disconnected: Unknown reason"},
    {4, 10, "Remote Party rejected call"},
    {8, 11, "Disconnected: Local phone picked up"},
    {16, 12, "Disconnected: Forwarded"},
    {32, 13, "Disconnected: Busy"},
    {64, 14, "Disconnected: No Answer"},
    {128, 15, "Disconnected: Bad Address"},
    {256, 16, "Disconnected: Unreachable"},
    {512, 17, "Disconnected: Congestion"},
    {1024, 18, "Disconnected: Incompatible"},
    {2048, 19, "Disconnected: Unavail"},
    {4096, 20, "Disconnected: No Dial Tone"},
};

// Reasons for the modem's final result codes when a call does not stand.
constexpr long kReasonUnknown = 2;
constexpr long kReasonNoAnswer = 64;
constexpr long kReasonNoDialTone = 4096;

} // namespace

// Keeps only dialling characters, so nothing in the number can end the dial command early: "12;3"
// followed by a carriage return becomes "123".
std::string DialCharacters(std::string_view number)
{
    static constexpr std::string_view kAllowed = "0123456789*#,WwPpTt!@ ()-+";
    std::string dial;
    for (char c : number)
        if (kAllowed.find(c) != std::string_view::npos)
            dial += c;
    return dial;
}

ComLineMgr* CurrentLineMgr()
{
    return g_current;
}

// The newest manager becomes the current one; the global pointer does not own it.
ComLineMgr::ComLineMgr()
{
    g_current = this;
}

ComLineMgr::~ComLineMgr()
{
    Shutdown();
    // A manager made later may have taken the place, and its pointer must then stay.
    if (g_current == this)
        g_current = nullptr;
}

void ComLineMgr::Report(const char* text)
{
    // A null text is passed on too, after the idle and disconnected reports, so a callback has to
    // accept one.
    if (m_callback)
        m_callback(text);
}

std::string ComLineMgr::ErrorText(unsigned long code)
{
    switch (code) {
    case 0:
        return "";
    case kCallUnavailable:
        return CmgrText(23, "The line is unavailable or in use.  Check Control Panels if necessary.");
    case kResourceUnavailable:
        return CmgrText(25, "There is no line resource available. Check Control Panels if necessary.");
    case kAddressBlocked:
        return CmgrText(24, "The line is blocked and can't be used");
    default:
        return FormatNumberMessage(CmgrText(26, "An unknown line error has occurred %X"), static_cast<long>(code));
    }
}

// The reason is compared as a whole: 32 finds text 13, while a combination such as 32 + 64 = 96
// matches no row and gets text 28.
std::string ComLineMgr::DisconnectText(long reason)
{
    for (const ReasonText& r : kReasons)
        if (r.reason == reason)
            return CmgrText(r.number, r.text);
    return CmgrText(28, "Disconnected: LINECALLSTATE; Bad Reason");
}

bool ComLineMgr::InitLine(unsigned long& status)
{
    status = 0;
    if (m_line && m_line->IsOpen())
        return true;
    // Opened through a local pointer, so m_line changes only when the open has succeeded.
    auto line = std::make_unique<platform::SerialPort>();
    if (m_devicePath.empty() || line->Open(m_devicePath) != 0) {
        status = kResourceUnavailable;
        ShowRegistrationMessage("", "A phone line could not be opened");
        return false;
    }
    m_line = std::move(line);
    return true;
}

bool ComLineMgr::MakeCall(std::string_view number)
{
    // DropCall leaves m_failed set when it releases a line; without this reset the next wait would
    // end at once.
    m_failed = false;
    unsigned long status = 0;
    if (!InitLine(status)) {
        std::string text = CmgrText(29, "There is no line available. Make sure it is not in use or check modem settings");
        Report(text.c_str());
        return false;
    }
    // Text left from an earlier call could otherwise be matched as this call's result.
    m_reply.clear();
    m_portReady = false;
    std::string dial = "ATDT" + DialCharacters(number) + '\r';
    if (m_line->Write(dial.data(), dial.size()) != static_cast<long>(dial.size())) {
        std::string text = ErrorText(kOperationFailed);
        Report(text.c_str());
        return false;
    }
    OnCallState(kDialing, 0, 0);
    return WaitForConnect();
}

void ComLineMgr::FollowModem(std::string_view reply)
{
    int row = -1;
    int code = MatchResultCode(reply, row);
    // With no matching row, or with row 11, the reply is kept so that later bytes can add to it.
    if (row < 0 || row == 11)
        return;
    // In WaitForConnect's call, reply is a view of m_reply, so it must not be read after this
    // line. Clearing also keeps one result from being acted on twice.
    m_reply.clear();
    switch (code) {
    case 99: case 1: case 5: case 10: case 50:
        OnCallState(kConnected, 0, 0);
        break;
    case 2: case 52:
        OnCallState(kRingBack, 0, 0);
        break;
    case 7:
        OnCallState(kBusy, 0, 0);
        break;
    case 4:
        OnCallState(kSpecialInfo, 0, 0);
        break;
    case 6:
        OnCallState(kDisconnected, kReasonNoDialTone, 0);
        break;
    case 8:
        OnCallState(kDisconnected, kReasonNoAnswer, 0);
        break;
    case 3:
        OnCallState(kDisconnected, kReasonUnknown, 0);
        break;
    default:
        break;
    }
}

// Polls until the port is ready, the attempt fails, the time runs out or the user cancels. A
// cancel ends the wait without setting m_failed, and the line then stays open until it is dropped
// or used again.
bool ComLineMgr::WaitForConnect()
{
    long start = ClockMs();
    constexpr size_t kReplyLimit = 100;
    while (!m_portReady && !m_failed && !(m_cancel && *m_cancel)) {
        if (ClockMs() - start > kConnectWaitMs) {
            m_failed = true;
            break;
        }
        char chunk[64];
        long got = m_line ? m_line->Read(chunk, sizeof chunk) : -1;
        if (got < 0) {
            m_failed = true;
            break;
        }
        if (got > 0) {
            m_reply.append(chunk, static_cast<size_t>(got));
            // Only the newest 100 characters are kept: 90 held and 64 read make 154, so the first
            // 54 go.
            if (m_reply.size() > kReplyLimit)
                m_reply.erase(0, m_reply.size() - kReplyLimit);
            FollowModem(m_reply);
            // More bytes may be waiting, so the loop pauses and runs the idle pump only when a
            // read brought nothing.
            continue;
        }
        // The status dialog's Cancel is heard through the idle pump.
        if (IdlePump())
            break;
        DelayTenths(1);
    }
    return m_portReady;
}

void ComLineMgr::OnCallState(long state, long reason, long privilege)
{
    m_lastState = state;
    m_stateSeen = true;
    // Privilege 0 goes straight on to the state's own handling; 4 drops the call first and then
    // goes on; other values drop the call and end here.
    if (privilege == 2) {
        DropCall();
        return;
    }
    if (privilege == 4)
        DropCall();
    else if (privilege != 0) {
        DropCall();
        return;
    }
    std::string text;
    switch (state) {
    case kIdle:
        text = CmgrText(6, "Line is idle");
        // With both flags cleared first, DropCall releases the port without sending the hang-up
        // commands.
        m_portReady = false;
        m_connected = false;
        Report(text.c_str());
        Report(nullptr);
        DropCall();
        break;
    case kDialTone:
        text = CmgrText(2, "Dial Tone");
        break;
    case kDialing:
        text = CmgrText(3, "Dialing Call");
        break;
    case kRingBack:
        text = CmgrText(27, "RingBack");
        break;
    case kBusy:
        text = CmgrText(5, "Line is busy");
        m_failed = true;
        Report(text.c_str());
        DropCall();
        break;
    case kSpecialInfo:
        text = CmgrText(7, "Special Info, probably couldn't dial number");
        m_failed = true;
        DropCall();
        break;
    case kConnected:
        // A repeated connect leaves m_portReady alone, so a port already handed out is not offered
        // again.
        if (m_connected) {
            text = CmgrText(21, "Already Connected");
        } else {
            text = CmgrText(22, "Connected");
            m_connected = true;
            m_portReady = m_line && m_line->IsOpen();
        }
        break;
    case kProceeding:
        text = CmgrText(4, "Call is Proceeding");
        break;
    case kDisconnected: {
        std::string reasonText = DisconnectText(reason);
        Report(reasonText.c_str());
        Report(nullptr);
        m_failed = true;
        m_connected = false;
        DropCall();
        return;
    }
    default:
        break;
    }
    if (!text.empty())
        Report(text.c_str());
}

void ComLineMgr::DropCall()
{
    // The flag keeps a second drop from starting while the first is still in its delays.
    if (m_dropping || !m_line)
        return;
    m_dropping = true;
    // A call that never connected gets no hang-up commands; its port is simply released. The modem
    // takes "+++" as an escape only with silence around it, hence the one-second delay on each
    // side.
    if (m_connected || m_portReady) {
        // Back to command mode, then on hook.
        DelayTenths(10);
        m_line->Write("+++", 3);
        DelayTenths(10);
        m_line->Write("ATH0\r", 5);
    }
    // Ends a WaitForConnect that is still running.
    m_failed = true;
    m_portReady = false;
    m_connected = false;
    m_line.reset();
    m_dropping = false;
}

void ComLineMgr::Shutdown()
{
    DropCall();
}

// Ownership passes to the caller, and a second call gets null because the ready flag is cleared.
// m_connected stays set, so DropCall still sends the hang-up commands once the port has been
// returned.
std::unique_ptr<platform::SerialPort> ComLineMgr::TakePort()
{
    if (!m_portReady)
        return nullptr;
    m_portReady = false;
    return std::move(m_line);
}

void ComLineMgr::ReturnPort(std::unique_ptr<platform::SerialPort> port)
{
    // A null port is ignored, so it cannot wipe out a line that is held.
    if (port)
        m_line = std::move(port);
}
