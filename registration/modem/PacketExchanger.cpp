/*
 * Carries frames over the device, answering or awaiting an Ack or Nak, and throws ExchangeError
 * when the retries run out. The exchange opens with Start: the answering end sends a Nak and the
 * calling end waits for it. Send then writes a frame and repeats it until WaitAck sees an Ack,
 * while a receiver runs ReceivePacket with acknowledge set. WaitAck and the calling Start use that
 * same reader without acknowledging, so the control frames they read are not answered.
 */
#include "registration/modem/PacketExchanger.h"

#include "platform/ByteOrder.h"

#include <cstring>

namespace {

constexpr int kRetryLimit = 4;  // a frame is read at most kRetryLimit + 2 times
constexpr int kNakLimit = 5;

} // namespace

// Each control frame is a new Packet, so its sequence is 1 and its length field 2, the length the
// calling Start expects.
void PacketExchanger::SendControl(uint8_t type, const char* traceText)
{
    Packet control(type);
    control.Finish();
    m_device->Write(control.Data(), static_cast<long>(control.Size()));
    Trace(traceText);
}

void PacketExchanger::SendAck()
{
    if (m_device)
        SendControl(Packet::kAck, "Sent Ack");
}

void PacketExchanger::SendNak()
{
    if (m_device)
        SendControl(Packet::kNak, "Sent Nak");
}

// The sequence byte is part of the checksum, so the same body sent as a new frame with sequence 5
// after 4 has a sum one higher and is not taken for a repeat.
bool PacketExchanger::IsDuplicate(const Packet& packet)
{
    if (packet.LengthField() == m_lastLength && packet.StoredChecksum() == m_lastChecksum)
        return true;
    m_lastLength = packet.LengthField();
    m_lastChecksum = packet.StoredChecksum();
    return false;
}

void PacketExchanger::ReceivePacket(Packet& packet, bool acknowledge, bool requireData, uint32_t expectedLength)
{
    if (!m_device)
        return;
    for (int retries = 0;; ++retries) {
        packet.Reset();
        uint8_t head[6] = {};
        long got = m_device->ComInMin(head, 6, 100);
        if (got != 6 || head[0] != 0x01 || head[1] != 0x00) {
            DelayTenths(10);
            m_device->Drain(50, 1000);
            Trace(TraceFormat("In ReceivePacket only got %ld", got < 0 ? 0L : got));
            if (m_device->Aborted())
                Fail();
            // Without acknowledging, a missing frame is the caller's to judge (WaitAck
            // counts it as a Nak, the opening tries again).
            if (!acknowledge)
                return;
            SendNak();
        } else {
            Trace("Got the 6 ");
            uint32_t length = ReadBE32(head + 2);
            Trace(TraceFormat("Need %lu more", static_cast<unsigned long>(length) + 2));
            // A length over the limit is refused before it sizes anything.
            bool refused = (expectedLength != 0 && length != expectedLength) || length > Packet::kMaxLengthField;
            if (refused) {
                DelayTenths(5);
                m_device->Drain(10, 1000);
                Trace("Packet len mismatch");
            }
            // A refused frame keeps only its 6 leading bytes. That is below the 10 Validate needs,
            // so it ends in a Nak or, without acknowledging, goes back to the caller as invalid.
            size_t size = refused ? 6 : static_cast<size_t>(length) + Packet::kHeaderSize;
            packet.SetSize(size);
            std::memcpy(packet.Data(), head, 6);
            long rest = static_cast<long>(size) - 6;
            long read = 0;
            if (rest > 0) {
                long r = m_device->ComInMin(packet.Data() + 6, rest, 40);
                if (r != rest)
                    Trace("Wrong Number Read");
                else
                    read = r;
            }
            if (m_device->Aborted())
                Fail();
            Trace("Got them");
            packet.SetUsed(static_cast<uint32_t>(6 + read));
            packet.SetChecksumPresent(true);
            if (!acknowledge)
                return;
            if (packet.Validate(requireData)) {
                // Sent before the duplicate test: a sender that missed the first Ack repeats its
                // frame and needs another to stop.
                SendAck();
                if (!IsDuplicate(packet))
                    return;
                Trace("PacketExchanger - Dup Packet Received");
                if (retries <= kRetryLimit)
                    continue;
                Fail();
            }
            Trace("Invalid Packet");
            DelayTenths(1);
            m_device->Drain(2, 0);
            SendNak();
        }
        // Counting from 0, this gives up after the sixth read, at retries 5.
        if (retries > kRetryLimit || m_device->Aborted())
            Fail();
    }
}

int PacketExchanger::WaitAck()
{
    Packet answer;
    ReceivePacket(answer, false, false, 0);
    // When no frame began, answer still has just its 8 header bytes, so Validate fails and the
    // result is 'N'.
    return answer.Validate(false) && answer.Type() == Packet::kAck ? 'Y' : 'N';
}

int PacketExchanger::Send(const Packet& packet)
{
    if (!m_device)
        return 0;
    Trace(TraceFormat("Sending %lu byte packet", static_cast<unsigned long>(packet.Used())));
    // Drained before the write, since after it the answer could be lost.
    m_device->Drain(10, 0);
    m_device->Write(packet.Data(), static_cast<long>(packet.Size()));
    for (int naks = 0;;) {
        if (m_device->Aborted())
            Fail();
        if (WaitAck() == 'Y')
            return 'Y';
        // The fifth failed answer ends it, after five writes in all.
        if (++naks >= kNakLimit)
            Fail();
        Trace("Got Nak, sending again");
        m_device->Drain(10, 0);
        m_device->Write(packet.Data(), static_cast<long>(packet.Size()));
    }
}

void PacketExchanger::Start()
{
    if (!m_device)
        return;
    m_device->SetAbort(false);
    if (m_answering) {
        DelayTenths(20);
        m_device->Drain(10, 1000);
        SendNak();
        return;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        Packet start;
        ReceivePacket(start, false, false, 2);
        Trace(std::string("Received potential start nak Packet") + static_cast<char>(start.Type()));
        if (start.Validate(false)) {
            Trace("Packet is valid ");
            // A valid frame of another type uses up one of the three attempts.
            if (start.Type() == Packet::kNak)
                return;
        }
    }
    Fail();
}
