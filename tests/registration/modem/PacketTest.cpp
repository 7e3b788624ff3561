/*
 * Checks the packet format byte by byte, then the two readings of a packet's body: colon items
 * that become a field list, and command records that a peer sends as a reply. A test appends a
 * body to a Packet and calls Finish, which completes the frame that Validate then judges. Command
 * tests build their bodies with PutRecord and Reply, rewind with SetUsed(0) and call NextCommand,
 * which returns false once no whole record is left.
 */
#include "ScriptedDevice.h"

#include "registration/core/FieldList.h"
#include "registration/modem/Packet.h"
#include "registration/modem/PacketBody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const Packet& packet)
{
    return {packet.Data(), packet.Data() + packet.Size()};
}

// A reply packet whose body is the given records.
Packet Reply(const std::vector<uint8_t>& body)
{
    Packet packet;
    packet.Append(body.data(), static_cast<long>(body.size()));
    packet.Finish();
    return packet;
}

// Writes one record: a four-byte code, a four-byte big-endian length, a four-byte target and the
// arguments. The length counts the target and the arguments but not the code or itself, so SETF
// with {3, 'K', 'i', 'm'} gets 4 + 4 = 8 and takes 16 bytes in all. A lengthOverride of 0 means
// the true length, so a record that claims zero cannot be made here.
void PutRecord(std::vector<uint8_t>& body, const char* code, const char* target, const std::vector<uint8_t>& args,
               uint32_t lengthOverride = 0)
{
    uint32_t length = lengthOverride ? lengthOverride : static_cast<uint32_t>(4 + args.size());
    body.insert(body.end(), code, code + 4);
    for (int shift = 24; shift >= 0; shift -= 8)
        body.push_back(static_cast<uint8_t>(length >> shift));
    body.insert(body.end(), target, target + 4);
    body.insert(body.end(), args.begin(), args.end());
}

TEST(PacketTest, GoldenAckAndNak)
{
    Packet ack(Packet::kAck);
    ack.Finish();
    // Bytes 2 to 5 are the big-endian length, byte 6 the sequence, byte 7 the type and the last
    // two the checksum. Here 0x01 + 0x59 = 0x5A, and for the Nak 0x01 + 0x4E = 0x4F.
    EXPECT_EQ(Bytes(ack), (std::vector<uint8_t>{0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x59, 0x00, 0x5A}));
    Packet nak(Packet::kNak);
    nak.Finish();
    EXPECT_EQ(Bytes(nak), (std::vector<uint8_t>{0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x4E, 0x00, 0x4F}));
    EXPECT_TRUE(ack.Validate(false));
    EXPECT_FALSE(ack.Validate(true));
}

TEST(PacketTest, TypeRegisterPacket)
{
    Packet packet;
    FieldList list;
    list.SetCString(FieldCode("TYPE"), "Register");
    std::string item;
    list.At(0).WriteToPacket(item);
    // Code, colon, eight characters and the closing zero: 4 + 1 + 8 + 1 = 14. Two more give the
    // length field of 16, and another eight give the size of 24.
    ASSERT_EQ(item.size(), 14u);
    packet.Append(item.data(), static_cast<long>(item.size()));
    packet.Finish();
    EXPECT_EQ(packet.LengthField(), 16u);
    EXPECT_EQ(packet.Size(), 24u);
    EXPECT_TRUE(packet.Validate(true));
}

TEST(PacketTest, SequenceWrapsFromHundredToOne)
{
    Packet packet;
    EXPECT_EQ(packet.Sequence(), 1);
    // The sequence starts at 1 and each Start adds one, so 99 calls reach 100; the next goes back
    // to 1 and not to 0.
    for (int i = 0; i < 99; ++i)
        packet.Start();
    EXPECT_EQ(packet.Sequence(), 100);
    packet.Start();
    EXPECT_EQ(packet.Sequence(), 1);
    EXPECT_EQ(packet.Data()[6], 1);
}

TEST(PacketTest, ValidateRefusesDamage)
{
    Packet packet;
    packet.Append("ABCD:x", 7);
    packet.Finish();
    ASSERT_TRUE(packet.Validate(true));
    struct Damage {
        size_t offset;
        uint8_t value;
    };
    // Each change hits a different part: a body byte under the checksum, the low length byte (9
    // becomes 32) and the type byte.
    for (Damage d : {Damage{9, 'Z'}, Damage{5, 0x20}, Damage{7, 'Q'}}) {
        Packet copy = packet;
        copy.Data()[d.offset] = d.value;
        EXPECT_FALSE(copy.Validate(true)) << d.offset;
    }
    Packet cut = packet;
    // One byte short, the size is 16 while the length field of 9 still calls for 17.
    cut.SetSize(cut.Size() - 1);
    EXPECT_FALSE(cut.Validate(false));
}

TEST(PacketBodyTest, FieldsRoundTripAndStopAtEndItem)
{
    FieldList list;
    list.SetCString(FieldCode("FNAM"), "Kim");
    list.SetCString(FieldCode("_CAL"), "555");
    list.SetCString(FieldCode("dlpr"), "1");
    Packet packet;
    FieldsToPacket(&packet, &list, kSkipUnderscoreCodes);
    packet.Finish();
    FieldList back;
    RecordingDisplayer trace;
    PacketToFields(packet, &trace, &back, 0);
    ASSERT_EQ(back.Count(), 2u);
    EXPECT_EQ(back.GetValue(FieldCode("FNAM")).View(), "Kim");
    EXPECT_EQ(back.GetValue(FieldCode("dlpr")).View(), "1");
    EXPECT_EQ(trace.lines[0], "< FNAM >  Kim");
    PacketToFields(packet, nullptr, &back, 1);
    EXPECT_EQ(back.Count(), 1u);
}

TEST(PacketBodyTest, EndItemStopsInBothForms)
{
    // The lengths are given because a plain literal would end at its first zero. LNAM after the
    // end item must stay unread in both forms.
    for (std::string end : {std::string("ZZZZ:\0", 6), std::string("ZZZZ::\0\0", 8)}) {
        std::string body = std::string("FNAM:Kim\0", 9) + end + std::string("LNAM:Lee\0", 9);
        Packet packet;
        packet.Append(body.data(), static_cast<long>(body.size()));
        packet.Finish();
        FieldList list;
        PacketToFields(packet, nullptr, &list, 0);
        EXPECT_EQ(list.Count(), 1u);
    }
}

TEST(PacketBodyTest, ItemWithoutItsZeroIsNotRead)
{
    std::string body = std::string("FNAM:Kim\0", 9) + "LNAM:Leeeeeee";
    Packet packet;
    packet.Append(body.data(), static_cast<long>(body.size()));
    packet.Finish();
    FieldList list;
    PacketToFields(packet, nullptr, &list, 0);
    EXPECT_EQ(list.Count(), 1u);
}

TEST(PacketBodyTest, PageCommandIndex)
{
    EXPECT_EQ(PageCommandIndex(FieldCode("SETF")), 0);
    EXPECT_EQ(PageCommandIndex(FieldCode("NSCR")), 9);
    EXPECT_EQ(PageCommandIndex(FieldCode("TCMD")), 22);
    EXPECT_EQ(PageCommandIndex(FieldCode("XXXX")), 9999);
}

TEST(PacketBodyTest, ReplyRecordsDecode)
{
    std::vector<uint8_t> body;
    PutRecord(body, "SETF", "FNAM", {3, 'K', 'i', 'm'});
    PutRecord(body, "HIDF", "PHON", {});
    // A code outside the known ones is still returned, and its length of 4 + 3 = 7 leads on to the
    // GOTO record.
    PutRecord(body, "XXXX", "ABCD", {1, 2, 3});
    PutRecord(body, "GOTO", "PAGE", {0, 0, 1, 2});
    PutRecord(body, "NSCR", "    ", {});
    Packet reply = Reply(body);
    reply.SetUsed(0);
    CommandRecord record;
    std::vector<std::string> codes;
    while (NextCommand(reply, record)) {
        char code[5];
        record.code.ToCString(code);
        codes.emplace_back(code);
        if (codes.size() == 1) {
            EXPECT_EQ(record.target, FieldCode("FNAM"));
            EXPECT_EQ(record.SetfText(), "Kim");
        }
        if (record.code == FieldCode("GOTO")) {
            ASSERT_EQ(record.integerCount, 1);
            EXPECT_EQ(record.integers[0], 0x0102);
        }
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"SETF", "HIDF", "XXXX", "GOTO", "NSCR"}));
}

// Records from a peer that claim more than they hold: each is cut to its own bytes or
// ends the reading.
TEST(PacketBodyTest, DamagedRecordsStayInsideThePacket)
{
    {   // a length that would wrap a 32-bit fit test
        std::vector<uint8_t> body;
        // Eight bytes of code and length plus 0xFFFFFFFC come to 4 in 32 bits, which would look
        // like a fit.
        PutRecord(body, "HIDF", "PHON", {}, 0xFFFFFFFCu);
        Packet reply = Reply(body);
        reply.SetUsed(0);
        CommandRecord record;
        EXPECT_FALSE(NextCommand(reply, record));
    }
    {   // a length shorter than the target it must hold: its arguments would count
        // from before the record's end and read past the packet
        for (uint32_t shortLength : {1u, 2u, 3u}) {
            std::vector<uint8_t> body;
            PutRecord(body, "GOTO", "PAGE", {}, shortLength);
            Packet reply = Reply(body);
            reply.SetUsed(0);
            CommandRecord record;
            EXPECT_FALSE(NextCommand(reply, record)) << shortLength;
        }
    }
    {   // a length past the checksum
        std::vector<uint8_t> body;
        PutRecord(body, "HIDF", "PHON", {}, 40);
        Packet reply = Reply(body);
        reply.SetUsed(0);
        CommandRecord record;
        EXPECT_FALSE(NextCommand(reply, record));
    }
    {   // six integers asked for, none present
        std::vector<uint8_t> body;
        PutRecord(body, "ADCT", "ABCD", {});
        PutRecord(body, "HIDF", "PHON", {});
        Packet reply = Reply(body);
        reply.SetUsed(0);
        CommandRecord record;
        ASSERT_TRUE(NextCommand(reply, record));
        // The missing integers cost only this record: it is returned with none, and HIDF after it
        // is read whole.
        EXPECT_EQ(record.integerCount, 0);
        ASSERT_TRUE(NextCommand(reply, record));
        EXPECT_EQ(record.code, FieldCode("HIDF"));
    }
    {   // a SETF length byte beyond its record, and a TCMD text without its 0
        std::vector<uint8_t> body;
        PutRecord(body, "SETF", "FNAM", {200, 'K', 'i', 'm'});
        PutRecord(body, "TCMD", "PAGE", {'H', 'I', 'D', 'E'});
        PutRecord(body, "HIDF", "PHON", {});
        Packet reply = Reply(body);
        reply.SetUsed(0);
        CommandRecord record;
        ASSERT_TRUE(NextCommand(reply, record));
        // The text is cut to the three bytes present, and the TCMD text ends with its own record
        // instead of running on into the code of the next one.
        EXPECT_EQ(record.SetfText(), "Kim");
        ASSERT_TRUE(NextCommand(reply, record));
        EXPECT_EQ(record.TcmdText(), "HIDE");
    }
}

} // namespace
