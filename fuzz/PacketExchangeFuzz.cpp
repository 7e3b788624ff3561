// Feeds the input as the line's bytes to the modem road's packet exchange, on a fake
// clock: receiving with and without acknowledging, waiting for an Ack and sending. The
// first byte sets how many bytes each read brings, so frames arrive split anywhere.
#include "platform/Clock.h"
#include "registration/modem/CommDevice.h"
#include "registration/modem/PacketExchanger.h"

#include <cstdint>
#include <cstdlib>
#include <deque>

namespace {

class LineDevice : public CommDevice {
public:
    int Open() override { return 0; }
    int Close() override { return 0; }
    int SendPtr(const void*, long, bool) override { return 0; }
    int Read(void* buffer, long n, long& count) override
    {
        count = 0;
        while (count < n && count < chunk && !input.empty()) {
            static_cast<uint8_t*>(buffer)[count++] = input.front();
            input.pop_front();
        }
        return 0;
    }
    long BytesWaiting() override { return static_cast<long>(input.size()); }
    int Reset() override { return 0; }

    std::deque<uint8_t> input;
    long chunk = 1;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 70000)
        return 0;
    platform::FakeClock clock;
    platform::ScopedClock scoped{clock};
    LineDevice device;
    device.chunk = 1 + data[0];
    device.input.assign(data + 1, data + size);
    PacketExchanger exchanger(false, &device);
    try {
        for (int turn = 0; turn < 4 && !device.input.empty(); ++turn) {
            Packet packet;
            exchanger.ReceivePacket(packet, turn % 2 == 0, turn == 0, 0);
            if (packet.Used() > packet.Size())
                std::abort();
        }
        exchanger.WaitAck();
        Packet reply(Packet::kData);
        reply.Append("FNAM:Kim", 8);
        reply.Finish();
        exchanger.Send(reply);
    } catch (const ExchangeError&) {
    }
    return 0;
}
