/*
 * Opens, buffers and refills a sound read ahead from its file, leaving format and reading to the
 * derived class's hooks. Open runs the one-time header step, then allocates the block and fills
 * pieces through ReadPiece. Play queues used pieces with QueueSpent, and RefillSpentBuffers reads
 * them again. Open's failures are kept in m_openResult, since it returns nothing.
 */
#include "engine/media/sound/StreamedSoundFkt.h"

#include <algorithm>

StreamedSoundFkt::StreamedSoundFkt(int16_t id, TypeCode type, const char* name, uint32_t bufferBytes)
    : SoundFkt(id), m_entry(type, name), m_totalBufferBytes(kPieces * SoundPieceBytes(bufferBytes)),
      m_pieceBytes(SoundPieceBytes(bufferBytes))
{
}

StreamedSoundFkt::~StreamedSoundFkt() = default;

void StreamedSoundFkt::Open()
{
    SetAtEnd(false);
    m_openResult = kNoError;
    if (!m_opened) {
        if ((m_openResult = m_entry.Open()))
            return;
        if ((m_openResult = OpenHeader())) {
            m_entry.Close();
            return;
        }
        m_opened = true;
    }
    // A block kept because the sound does not unload on stop ends Open here, with its pieces and
    // positions left as they were.
    if (m_block || ReadAheadBytes() == 0)
        return;
    if ((m_openResult = m_entry.Open()))
        return;
    if ((m_openResult = AllocateBuffers()))
        return;
    ReadPiece(0);
    for (int filled = 1; filled < kPieces && !m_heldWhole && ReadsMoreAtOpen(); ++filled)
        ReadPiece(filled);
    if (m_heldWhole)
        m_entry.Close();
}

ErrorCode StreamedSoundFkt::AllocateBuffers()
{
    const uint32_t bytes = ReadAheadBytes();
    // For 1000 buffer bytes a piece is 336 and the total 1008: a sound of 1008 bytes is held
    // whole, one of 1009 gets three pieces.
    m_heldWhole = bytes <= m_totalBufferBytes;
    m_allocatedPiece = std::max(m_pieceBytes, m_minimumPiece);
    m_blockBytes = m_heldWhole ? std::max(bytes, 1u) : kPieces * m_allocatedPiece;
    m_block = AllocatePoolBuffer<uint8_t>(m_blockBytes);
    if (!m_block)
        return kErrOutOfMemory;
    m_current = 0;
    m_spentCount = 0;
    SetUpBuffers();
    return kNoError;
}

void StreamedSoundFkt::Close()
{
    if (!UnloadOnStop())
        return;
    m_block.reset();
    m_current = 0;
    m_spentCount = 0;
    ForgetBuffers();
}

uint8_t* StreamedSoundFkt::PieceData(int index) const
{
    if (!m_block || (m_heldWhole && index != 0))
        return nullptr;
    return m_block.get() + (m_heldWhole ? 0 : static_cast<size_t>(index) * m_allocatedPiece);
}

uint32_t StreamedSoundFkt::PieceCapacity(int index) const
{
    if (!m_block || (m_heldWhole && index != 0))
        return 0;
    return m_heldWhole ? m_blockBytes : m_allocatedPiece;
}

bool StreamedSoundFkt::IsSpent(int index) const
{
    return std::find(m_spent, m_spent + m_spentCount, index) != m_spent + m_spentCount;
}

void StreamedSoundFkt::QueueSpent(int index)
{
    if (!IsSpent(index) && m_spentCount < kPieces)
        m_spent[m_spentCount++] = index;
}

void StreamedSoundFkt::RefillSpentBuffers()
{
    // Queue order matters: each ReadPiece takes the next stretch of the sound, so pieces must be
    // refilled in the order they were used up.
    for (uint32_t i = 0; i < m_spentCount; ++i) {
        ReadPiece(m_spent[i]);
        m_spent[i] = -1;
    }
    m_spentCount = 0;
}
