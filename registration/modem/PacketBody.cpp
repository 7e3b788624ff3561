/*
 * Translates between packet bodies and the program's fields and commands. FieldsToPacket appends
 * fields as items, to be closed by Packet::Finish, and PacketToFields walks the same item form
 * back into a list. A service reply is instead read record by record: each NextCommand call takes
 * the record at the packet's used length, decodes its integers through the command table and moves
 * the used length past it. Records and their texts point into the packet's bytes, so they last
 * only while those stay unchanged.
 */
#include "registration/modem/PacketBody.h"

#include "platform/ByteOrder.h"
#include "registration/core/FieldList.h"
#include "registration/display/Displayer.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace {

struct CommandCode {
    const char* code;
    int integers;
};

// PageCommandIndex returns the position in this table, so a new order renumbers the commands. A
// count above CommandRecord::kMaxIntegers would be cut to it.
constexpr CommandCode kCommands[] = {
    {"SETF", 0}, {"SETP", 0}, {"HIDF", 0}, {"SHWA", 1}, {"SHOF", 0}, {"ADED", 5}, {"ADHP", 5}, {"ADCT", 6},
    {"STCP", 1}, {"NSCR", 0}, {"PSCR", 0}, {"ADJF", 4}, {"GSNM", 0}, {"GOTO", 1}, {"TXTL", 5}, {"TXTC", 5},
    {"TXTR", 5}, {"FNTN", 0}, {"FNTS", 0}, {"FNTY", 0}, {"PAGE", 0}, {"SETB", 0}, {"TCMD", 0},
};

constexpr uint8_t kEndItem[8] = {'Z', 'Z', 'Z', 'Z', ':', ':', 0, 0};
constexpr size_t kRecordHeader = 12;
constexpr size_t kMaxValue = 255;

bool IsInternalCode(char first)
{
    return first == ';' || first == '_' || (first >= 'a' && first <= 'z');
}

} // namespace

void FieldsToPacket(Packet* packet, const FieldList* list, int flags)
{
    if (!packet || !list)
        return;
    std::string body;
    for (size_t i = 0; i < list->Count(); ++i) {
        const Field& field = list->At(i);
        char first = field.GetCode().CharAt(0);
        if ((flags & kSkipLowercaseCodes) && first >= 'a' && first <= 'z')
            continue;
        if ((flags & kSkipUnderscoreCodes) && first == '_')
            continue;
        field.WriteToPacket(body);
    }
    packet->Append(body.data(), static_cast<long>(body.size()));
    // Written even when no field was, so a reader finds the end item in an empty body too.
    packet->Append(kEndItem, sizeof kEndItem);
}

void PacketToFields(const Packet& packet, Displayer* trace, FieldList* list, int flags)
{
    if (list)
        list->RemoveAll();
    if (packet.Size() < Packet::kHeaderSize + 2)
        return;
    const uint8_t* bytes = packet.Data();
    const size_t end = packet.Size() - 2;
    size_t pos = Packet::kHeaderSize;
    // pos never passes end, so the subtraction cannot wrap: a value's 0 lies before end, and pos
    // moves to just after it.
    while (end - pos >= 4) {
        FieldCode code = FieldCode::FromBytes(bytes + pos);
        if (code == FieldCode("ZZZZ"))
            break;
        // Steps over the four code bytes and the ':'. For an item at 8 with the value "xy", the
        // value starts at 13, its 0 is at 15 and the next item at 16.
        size_t valueStart = pos + 5;
        if (valueStart >= end)
            break;
        // Leaves room for 255 value bytes and the 0; a longer value ends the whole walk.
        size_t limit = std::min(end, valueStart + kMaxValue + 1);
        const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(bytes + valueStart, 0, limit - valueStart));
        if (!zero)
            break;
        size_t valueLength = static_cast<size_t>(zero - (bytes + valueStart));
        pos = valueStart + valueLength + 1;
        if ((flags & 1) && IsInternalCode(code.CharAt(0)))
            continue;
        if (trace) {
            std::string line = "< ";
            line.append(code.Data(), 4);
            line += " >  ";
            line.append(reinterpret_cast<const char*>(bytes + valueStart), valueLength);
            trace->ShowText(line, true);
        }
        if (list)
            list->Set(code, bytes + valueStart, valueLength);
    }
}

int PageCommandIndex(const FieldCode& code)
{
    for (size_t i = 0; i < std::size(kCommands); ++i)
        if (code == FieldCode(kCommands[i].code))
            return static_cast<int>(i);
    return 9999;
}

int CommandIntegerCount(int index)
{
    return index >= 0 && index < static_cast<int>(std::size(kCommands)) ? kCommands[index].integers : 0;
}

void CommandArgsToHost(CommandRecord& record)
{
    int wanted = CommandIntegerCount(PageCommandIndex(record.code));
    int fit = static_cast<int>(record.argumentsLength / 4);
    // Cut to what the record holds: ADED wants 5 integers, but 12 argument bytes give 3. The index
    // 9999 wants none.
    record.integerCount = std::min({wanted, fit, CommandRecord::kMaxIntegers});
    for (int i = 0; i < record.integerCount; ++i)
        record.integers[i] = static_cast<int32_t>(ReadBE32(record.arguments + 4 * i));
}

bool NextCommand(Packet& packet, CommandRecord& record)
{
    record = CommandRecord{};
    size_t size = packet.Size();
    if (size < Packet::kHeaderSize + 2)
        return false;
    size_t end = size - 2;
    size_t pos = std::max<size_t>(packet.Used(), Packet::kHeaderSize);
    // pos >= end is tested first, because the unsigned subtraction would wrap.
    if (pos >= end || end - pos < kRecordHeader)
        return false;
    const uint8_t* bytes = packet.Data() + pos;
    // Counts the target and the arguments, not the 8 bytes before them. A record at 8 with one
    // integer has length 8, so the next starts at 24.
    uint32_t length = ReadBE32(bytes + 4);
    // In 64 bits, so that no length can wrap the test.
    if (length < 4 || static_cast<uint64_t>(length) + 8 > end - pos)
        return false;
    record.code = FieldCode::FromBytes(bytes);
    record.length = length;
    record.target = FieldCode::FromBytes(bytes + 8);
    record.arguments = bytes + kRecordHeader;
    record.argumentsLength = length - 4;
    CommandArgsToHost(record);
    packet.SetUsed(static_cast<uint32_t>(pos + length + 8));
    return true;
}

std::string_view CommandRecord::SetfText() const
{
    if (argumentsLength == 0)
        return {};
    // A length byte of 10 with 5 argument bytes gives 4 letters.
    size_t n = std::min<size_t>(arguments[0], argumentsLength - 1);
    return {reinterpret_cast<const char*>(arguments + 1), n};
}

std::string_view CommandRecord::TcmdText() const
{
    const void* zero = std::memchr(arguments, 0, argumentsLength);
    size_t n = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - arguments) : argumentsLength;
    return {reinterpret_cast<const char*>(arguments), n};
}
