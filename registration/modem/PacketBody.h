#pragma once

#include "registration/core/FieldCode.h"
#include "registration/modem/Packet.h"

#include <cstdint>
#include <string_view>

class Displayer;
class FieldList;

// The bodies of data packets: registration fields as packet items (code ':' value 0,
// ended by the item "ZZZZ"), and the service's reply, a run of command records:
//
//   0 code (4)   4 length of the rest (4, big-endian)   8 target code (4)   12 arguments
//
// Every read stays inside the record and the record inside the packet.

enum FieldsToPacketFlags : int {
    kSkipLowercaseCodes = 1,
    kSkipUnderscoreCodes = 2,
};

void FieldsToPacket(Packet* packet, const FieldList* list, int flags);
// With flags bit 0, internal codes are skipped.
void PacketToFields(const Packet& packet, Displayer* trace, FieldList* list, int flags);

// One command record of a reply, its numbers in host order.
struct CommandRecord {
    static constexpr int kMaxIntegers = 6;

    FieldCode code;
    FieldCode target;
    uint32_t length = 0;            // of the rest, target included
    const uint8_t* arguments = nullptr;  // offset 12
    uint32_t argumentsLength = 0;   // length - 4
    int32_t integers[kMaxIntegers] = {};
    int integerCount = 0;

    // SETF: the length-prefixed text, cut to the record.
    std::string_view SetfText() const;
    // TCMD: the text up to its 0 or the record's end.
    std::string_view TcmdText() const;
};

// The next record from the packet's read position (its used length; below 8 counts as
// 8); false when none is left or the next does not fit before the checksum.
bool NextCommand(Packet& packet, CommandRecord& record);
// The integer arguments of the record's code, as many as its arguments hold.
void CommandArgsToHost(CommandRecord& record);
// 0 to 22 for a command code, 9999 for any other.
int PageCommandIndex(const FieldCode& code);
// The number of integer arguments of a command index (0 for an unknown one).
int CommandIntegerCount(int index);
