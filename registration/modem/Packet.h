#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One frame of the modem exchange (numbers big-endian):
//
//   0  0x01    1  0x00    2  length (4 bytes: body length + 2)
//   6  sequence (1 to 100)    7  type 'D', 'Y' or 'N'    8  body    8+n  checksum (2)
//
// The checksum is the 16-bit sum of the bytes from the sequence number through the
// last body byte. The used length counts the bytes written or received so far; the
// command reader uses it as its read position.
class Packet {
public:
    static constexpr uint8_t kData = 'D';
    static constexpr uint8_t kAck = 'Y';
    static constexpr uint8_t kNak = 'N';
    static constexpr size_t kHeaderSize = 8;
    // The largest length field accepted from a peer; a registration reply is a few
    // kilobytes.
    static constexpr uint32_t kMaxLengthField = 64 * 1024;

    explicit Packet(uint8_t type = kData) { Start(type); }

    // Empties the packet, moves the sequence on (100 wraps to 1) and writes the header.
    void Start(uint8_t type = kData);
    void Append(const void* bytes, long n);
    void AppendByte(uint8_t byte) { Append(&byte, 1); }
    // Appends the checksum and writes the length field.
    void Finish();
    bool Validate(bool requireData) const;
    // Used length 0, no checksum; the sequence stays.
    void Reset();

    uint32_t LengthField() const;
    uint16_t StoredChecksum() const;
    uint16_t ComputeChecksum() const;
    uint8_t Type() const { return m_bytes.size() > 7 ? m_bytes[7] : 0; }
    uint16_t Sequence() const { return m_sequence; }

    // The frame bytes (the whole array, however much of it was filled).
    const uint8_t* Data() const { return m_bytes.data(); }
    uint8_t* Data() { return m_bytes.data(); }
    size_t Size() const { return m_bytes.size(); }
    void SetSize(size_t size) { m_bytes.resize(size); }
    uint32_t Used() const { return m_used; }
    void SetUsed(uint32_t used) { m_used = used; }
    void SetChecksumPresent(bool present) { m_checksumPresent = present; }
    bool ChecksumPresent() const { return m_checksumPresent; }

private:
    std::vector<uint8_t> m_bytes;
    uint16_t m_sequence = 0;
    bool m_checksumPresent = false;
    uint32_t m_used = 0;
};
