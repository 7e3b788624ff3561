#pragma once

#include "platform/SerialPort.h"
#include "registration/modem/ModemContent.h"
#include "registration/modem/Scramble.h"

#include <cstdint>
#include <string>
#include <vector>

// The far end of the modem road on a pseudo-terminal: a Hayes modem, the X.25 network's
// logon and the registration service's packet exchange. It is stepped from the idle
// pump (Step), so the whole road runs on one thread and a fake clock.
class FakeRegistrationService {
public:
    enum class Mode {
        Clean,
        Corrupt,    // the first copy of the reply has a damaged byte
        Duplicate,  // the reply is sent twice
        Drop,       // the first data packet goes unacknowledged
        Cut,        // the first copy of the reply stops halfway
        Silent,     // nothing more once the network call stands
        NoAnswer,   // the dialled number never answers
    };
    struct Secrets {
        std::string nui;
        std::string password;
        std::string address;
        std::string greeting;
    };

    FakeRegistrationService(platform::PseudoTerminal& line, Mode mode, Secrets secrets);
    void Step();

    // The reply's command records (code, target, arguments); the default reply is SETF
    // FNAM "Kim", HIDF PHON, an unknown XXXX and NSCR.
    struct Record {
        std::string code;
        std::string target;
        std::string arguments;
    };
    void SetReply(const std::vector<Record>& records);
    // The reply goes out once this many data packets were taken (2 by default).
    void SetPacketsBeforeReply(int packets) { m_packetsBeforeReply = packets; }
    // The start Nak goes out after this many quiet steps once the network call stands (3
    // by default); a service stepped in real time waits out the caller's drain.
    void SetStartQuietSteps(int steps) { m_startQuietSteps = steps; }

    int DataPacketsTaken() const { return m_taken; }
    int DuplicatesAcknowledged() const { return m_duplicates; }
    int NaksReceived() const { return m_naksReceived; }
    bool ReplyAcknowledged() const { return m_replyAcknowledged; }
    const std::vector<std::string>& Bodies() const { return m_bodies; }

private:
    enum class Stage { Command, WakeUp, Nui, Password, Address, Service, Quiet };

    void OnLine(const std::string& line);
    void OnFrames();
    void SendFrame(const std::vector<uint8_t>& frame);
    void SendControl(uint8_t type);
    void SendReply();

    platform::PseudoTerminal& m_line;
    Mode m_mode;
    Secrets m_secrets;
    Stage m_stage = Stage::Command;
    std::string m_text;
    std::vector<uint8_t> m_frames;
    uint32_t m_lastLength = 0;
    uint16_t m_lastChecksum = 0;
    int m_taken = 0;
    int m_packetsBeforeReply = 2;
    int m_duplicates = 0;
    int m_naksReceived = 0;
    int m_replies = 0;
    bool m_droppedOnce = false;
    bool m_startPending = false;
    int m_quietSteps = 0;
    int m_startQuietSteps = 3;
    bool m_replyAcknowledged = false;
    std::vector<std::string> m_bodies;
    std::vector<uint8_t> m_reply;
};

// The test credentials of this service, and the settings that reach it: the key, and
// the identifier and password scrambled with it.
inline FakeRegistrationService::Secrets ServiceSecrets()
{
    return {"kestrel-id", "s3cret-pw", "31061234567", "WELCOME TO THE NET"};
}
inline ModemSettings ServiceModemSettings(const FakeRegistrationService::Secrets& secrets)
{
    ModemSettings settings;
    settings.key = "kqwertyu";
    SetScrambleKey(settings.key);
    settings.nui = ScrambleToEscapes(secrets.nui);
    settings.password = ScrambleToEscapes(secrets.password);
    settings.address = secrets.address;
    settings.greeting = secrets.greeting;
    return settings;
}
// The same settings as the text of "modem.conf".
inline std::string ServiceModemConf(const FakeRegistrationService::Secrets& secrets)
{
    const ModemSettings settings = ServiceModemSettings(secrets);
    return "# the fake registration service\nnui=" + settings.nui + "\npassword=" + settings.password +
           "\naddress=" + settings.address + "\ngreeting=" + settings.greeting + "\nkey=" + settings.key + "\n";
}

// The logon script, with the scramble key, that reaches this service; the caller clears
// the key with SetScrambleKey("") when done.
inline FakeRegistrationService::Secrets InstallServiceLogon()
{
    static const char kFixedLines[] = "NUI\n\n\nPROF 3\nSET 6:1,4:2\nSET 2:0\nSET 118:0,119:0,120:0\nSET 2:0,3:0\n\n..."
                                      "\n\n\n\n\n\npassword\nconnected\nactive\n";
    const FakeRegistrationService::Secrets secrets = ServiceSecrets();
    InstallLogonScript(kFixedLines, ServiceModemSettings(secrets));
    return secrets;
}
