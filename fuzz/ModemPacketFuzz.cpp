// Frames and reply bodies from the registration service: validation, the field items
// and the command records must stay inside the bytes given.
#include "registration/core/FieldList.h"
#include "registration/modem/Packet.h"
#include "registration/modem/PacketBody.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 70000)
        return 0;
    Packet packet;
    packet.SetSize(size);
    for (size_t i = 0; i < size; ++i)
        packet.Data()[i] = data[i];
    packet.Validate(true);
    packet.Validate(false);
    FieldList list;
    PacketToFields(packet, nullptr, &list, 0);
    PacketToFields(packet, nullptr, &list, 1);
    packet.SetUsed(0);
    CommandRecord record;
    size_t total = 0;
    while (NextCommand(packet, record)) {
        total += record.SetfText().size() + record.TcmdText().size();
        for (int i = 0; i < record.integerCount; ++i)
            total += static_cast<size_t>(record.integers[i] & 1);
    }
    return total == static_cast<size_t>(-1);
}
