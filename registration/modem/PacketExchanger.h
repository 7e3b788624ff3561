#pragma once

#include "registration/modem/CommDevice.h"
#include "registration/modem/Packet.h"

// What a failed exchange raises: exhausted retries, an abort or a failed opening. The
// code is always -1.
struct ExchangeError {
    int code = -1;
};

// The acknowledged exchange of frames over a device (not owned). The caller's role is
// the wizard's; the answering role is the service's.
class PacketExchanger {
public:
    PacketExchanger(bool answering, CommDevice* device) : m_answering(answering), m_device(device) {}
    virtual ~PacketExchanger() = default;

    virtual void Start();
    // Sends a finished packet until it is acknowledged; 'Y' (0 without a device).
    virtual int Send(const Packet& packet);
    // One frame into packet; with acknowledge, a valid frame is answered with an Ack (a
    // duplicate is then read again) and a damaged one with a Nak, at most six reads.
    virtual void ReceivePacket(Packet& packet, bool acknowledge, bool requireData, uint32_t expectedLength);
    virtual void SendAck();
    virtual void SendNak();
    // 'Y' for a valid Ack, else 'N'.
    virtual int WaitAck();
    void SetLimit(int limit) { m_limit = limit; }
    // True when the length field and checksum equal those of the last accepted packet;
    // otherwise remembers them.
    virtual bool IsDuplicate(const Packet& packet);

private:
    void Trace(const std::string& text) { m_device->Trace(text); }
    [[noreturn]] void Fail() { throw ExchangeError{}; }
    void SendControl(uint8_t type, const char* traceText);

    bool m_answering;
    CommDevice* m_device;
    uint32_t m_lastLength = 0;
    uint16_t m_lastChecksum = 0;
    int m_limit = 100;
};
