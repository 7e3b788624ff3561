/*
 * Builds outgoing frames and checks incoming ones over one byte array. For sending, Start writes
 * the header, Append adds the body and Finish closes the frame with checksum and length; a
 * receiver fills the array itself and calls Validate. m_used is the write position and may differ
 * from the array's size, which the checking methods go by.
 */
#include "registration/modem/Packet.h"

#include "platform/ByteOrder.h"

#include <cstring>

void Packet::Start(uint8_t type)
{
    Reset();
    m_bytes.clear();
    m_sequence = m_sequence >= 100 ? 1 : static_cast<uint16_t>(m_sequence + 1);
    const uint8_t header[kHeaderSize] = {0x01, 0x00, 0, 0, 0, 0, static_cast<uint8_t>(m_sequence), type};
    Append(header, sizeof header);
}

void Packet::Append(const void* bytes, long n)
{
    if (n <= 0)
        return;
    if (m_bytes.size() < m_used + static_cast<size_t>(n))
        m_bytes.resize(m_used + static_cast<size_t>(n));
    std::memcpy(m_bytes.data() + m_used, bytes, static_cast<size_t>(n));
    m_used += static_cast<uint32_t>(n);
}

void Packet::Reset()
{
    m_used = 0;
    m_checksumPresent = false;
}

uint16_t Packet::ComputeChecksum() const
{
    uint16_t sum = 0;
    if (m_bytes.size() < 9)
        return 0;
    for (size_t i = 6; i + 2 < m_bytes.size(); ++i)
        sum = static_cast<uint16_t>(sum + m_bytes[i]);
    return sum;
}

void Packet::Finish()
{
    // The sum leaves out bytes 0 to 5, so the length can be filled in afterwards. An empty 'Y'
    // frame with sequence 1 sums to 0x01 + 0x59 = 0x5A, is 10 bytes long and gets length 2.
    uint16_t sum = 0;
    for (size_t i = 6; i < m_used; ++i)
        sum = static_cast<uint16_t>(sum + m_bytes[i]);
    const uint8_t check[2] = {static_cast<uint8_t>(sum >> 8), static_cast<uint8_t>(sum)};
    Append(check, 2);
    m_bytes.resize(m_used);
    m_checksumPresent = true;
    uint32_t length = m_used - static_cast<uint32_t>(kHeaderSize);
    m_bytes[2] = static_cast<uint8_t>(length >> 24);
    m_bytes[3] = static_cast<uint8_t>(length >> 16);
    m_bytes[4] = static_cast<uint8_t>(length >> 8);
    m_bytes[5] = static_cast<uint8_t>(length);
}

uint32_t Packet::LengthField() const
{
    return m_bytes.size() < 6 ? 0 : ReadBE32(m_bytes.data() + 2);
}

uint16_t Packet::StoredChecksum() const
{
    return m_bytes.size() < 2 ? 0 : ReadBE16(m_bytes.data() + m_bytes.size() - 2);
}

bool Packet::Validate(bool requireData) const
{
    if (m_bytes.size() < kHeaderSize + 2)
        return false;
    if (requireData && m_bytes[7] != kData)
        return false;
    // Added in 64 bits, so a length near the 32-bit limit cannot wrap round to a matching size.
    if (static_cast<uint64_t>(LengthField()) + kHeaderSize != m_bytes.size())
        return false;
    return ComputeChecksum() == StoredChecksum();
}
