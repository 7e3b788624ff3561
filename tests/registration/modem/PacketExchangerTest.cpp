#include "ScriptedDevice.h"

#include "platform/Clock.h"
#include "registration/modem/PacketExchanger.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> Frame(const std::string& body, uint8_t type = Packet::kData)
{
    Packet packet(type);
    packet.Append(body.data(), static_cast<long>(body.size()));
    packet.Finish();
    return {packet.Data(), packet.Data() + packet.Size()};
}

int CountFrames(const std::vector<uint8_t>& sent, uint8_t type)
{
    int n = 0;
    for (size_t i = 0; i + 10 <= sent.size(); ++i)
        if (sent[i] == 1 && sent[i + 1] == 0 && sent[i + 5] == 2 && sent[i + 7] == type)
            ++n;
    return n;
}

class PacketExchangerTest : public ::testing::Test {
protected:
    platform::FakeClock clock;
    platform::ScopedClock scoped{clock};
    ScriptedDevice device;
    PacketExchanger exchanger{false, &device};
};

TEST_F(PacketExchangerTest, DuplicateIsAcknowledgedTwiceAndTakenOnce)
{
    std::vector<uint8_t> first = Frame("FNAM:Kim");
    device.Queue(first);
    device.Queue(first);
    device.Queue(Frame("LNAM:Lee"));
    Packet a;
    exchanger.ReceivePacket(a, true, true, 0);
    Packet b;
    exchanger.ReceivePacket(b, true, true, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.Data()) + 8, 8), "LNAM:Lee");
    EXPECT_EQ(CountFrames(device.sent, Packet::kAck), 3);
}

TEST_F(PacketExchangerTest, CorruptFrameIsNakedAndTheResendTaken)
{
    std::vector<uint8_t> frame = Frame("FNAM:Kim");
    std::vector<uint8_t> bad = frame;
    bad[10] ^= 0x20;
    device.Queue(bad);
    device.onWrite = [&](const std::vector<uint8_t>& written) {
        if (written[7] == Packet::kNak)
            device.Queue(frame);
    };
    Packet packet;
    exchanger.ReceivePacket(packet, true, true, 0);
    EXPECT_TRUE(packet.Validate(true));
    EXPECT_EQ(CountFrames(device.sent, Packet::kNak), 1);
    EXPECT_EQ(CountFrames(device.sent, Packet::kAck), 1);
}

// A frame's length field comes from the peer: one over the limit is refused before it
// sizes the packet, and the frame is asked for again.
TEST_F(PacketExchangerTest, FrameOverTheLimitIsRefused)
{
    const uint8_t huge[] = {0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xF0, 0x01, 'D', 0, 0};
    device.Queue(huge, sizeof huge);
    device.onWrite = [&](const std::vector<uint8_t>& written) {
        if (written[7] == Packet::kNak)
            device.Queue(Frame("FNAM:Kim"));
    };
    RecordingDisplayer trace;
    device.SetTraceDisplayer(&trace);
    double start = clock.Now();
    Packet packet;
    exchanger.ReceivePacket(packet, true, true, 0);
    EXPECT_TRUE(packet.Validate(true));
    EXPECT_LE(packet.Size(), 64u);
    // Refused at once: no wait for four gigabytes that will never come.
    EXPECT_TRUE(trace.Contains("Packet len mismatch"));
    EXPECT_LT(clock.Now() - start, 2.0);
    EXPECT_GE(CountFrames(device.sent, Packet::kNak), 1);
}

TEST_F(PacketExchangerTest, SilenceFailsWithMinusOne)
{
    Packet packet;
    try {
        exchanger.ReceivePacket(packet, true, true, 0);
        FAIL() << "no error";
    } catch (const ExchangeError& e) {
        EXPECT_EQ(e.code, -1);
    }
    EXPECT_EQ(CountFrames(device.sent, Packet::kNak), 6);
}

TEST_F(PacketExchangerTest, SendRepeatsOnNakAndEndsOnAck)
{
    std::vector<uint8_t> ack = Frame("", Packet::kAck);
    std::vector<uint8_t> nak = Frame("", Packet::kNak);
    int writes = 0;
    device.onWrite = [&](const std::vector<uint8_t>&) { device.Queue(++writes == 1 ? nak : ack); };
    Packet packet;
    packet.Append("TYPE:Register", 14);
    packet.Finish();
    EXPECT_EQ(exchanger.Send(packet), 'Y');
    EXPECT_EQ(device.writes.size(), 2u);
}

TEST_F(PacketExchangerTest, SendGivesUpAfterFiveNaks)
{
    std::vector<uint8_t> nak = Frame("", Packet::kNak);
    device.onWrite = [&](const std::vector<uint8_t>&) { device.Queue(nak); };
    Packet packet;
    packet.Finish();
    EXPECT_THROW(exchanger.Send(packet), ExchangeError);
    // The packet and four sends again: the fifth Nak ends it, a sixth is never waited for.
    EXPECT_EQ(device.writes.size(), 5u);
}

// A peer that sends the same frame again and again: each copy is acknowledged, and the
// reader gives up after its retry bound instead of waiting for ever.
TEST_F(PacketExchangerTest, EndlessDuplicatesFailAfterTheRetryBound)
{
    std::vector<uint8_t> frame = Frame("FNAM:Kim");
    device.Queue(frame);
    Packet first;
    exchanger.ReceivePacket(first, true, true, 0);
    device.onWrite = [&](const std::vector<uint8_t>& written) {
        if (written[7] == Packet::kAck && CountFrames(device.sent, Packet::kAck) < 50)
            device.Queue(frame);
    };
    device.Queue(frame);
    Packet again;
    EXPECT_THROW(exchanger.ReceivePacket(again, true, true, 0), ExchangeError);
    // The first copy, then the bound's reads of the duplicate (retries 0 to 4 go on).
    EXPECT_EQ(CountFrames(device.sent, Packet::kAck), 1 + 6);
}

TEST_F(PacketExchangerTest, StartWaitsForTheStartNak)
{
    device.Queue(Frame("", Packet::kAck));
    device.Queue(Frame("", Packet::kNak));
    device.SetAbort(true);
    EXPECT_NO_THROW(exchanger.Start());
    ScriptedDevice quiet;
    PacketExchanger caller(false, &quiet);
    EXPECT_THROW(caller.Start(), ExchangeError);
    ScriptedDevice service;
    PacketExchanger answering(true, &service);
    answering.Start();
    EXPECT_EQ(CountFrames(service.sent, Packet::kNak), 1);
}

} // namespace
