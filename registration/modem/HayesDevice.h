#pragma once

#include "registration/modem/TapiSerial.h"

#include <optional>
#include <string_view>
#include <vector>

// Hayes AT commands to the modem on the port: the command template, synchronisation
// over a list of speeds and the result table.
class HayesDevice : public TapiSerial {
public:
    static constexpr size_t kReplySize = 100;
    static constexpr int kSpeedOrder[] = {4, 3, 1, 0, 2};

    explicit HayesDevice(std::string_view settings = {}) : TapiSerial(settings) {}
    ~HayesDevice() override;

    // Writes "AT" "E0" "Q0" command CR.
    void SendCommand(std::string_view command);
    // Up to 100 bytes of reply ended by 0.5 s of quiet; empty for no reply (and on an
    // abort, which sets the abort flag).
    std::string_view ReadReply();
    // The result table with this device's trace lines.
    int MatchResultCode(std::string_view reply, int& row);
    // 0 once the modem answered OK, -1 when no speed worked, kAborted on an abort.
    int ModemSync();
    int ResetModem(std::optional<int> speedIndex = std::nullopt);
    int Reset() override { return ResetModem(); }
    bool IsConnected() const { return m_connected; }
    bool Synchronised() const { return m_synchronised; }
    int LastGoodSpeed() const { return m_lastGoodSpeed; }

protected:
    void SetConnected(bool connected) { m_connected = connected; }

private:
    int SyncTry(int speedIndex, bool escapeFirst);

    bool m_synchronised = false;
    std::vector<uint8_t> m_reply = std::vector<uint8_t>(kReplySize + 1);
    long m_stepDelay = 20;
    int m_quietPolls = 4;
    bool m_connected = false;
    int m_passes = 3;
    int m_lastGoodSpeed = 1;
};
