#pragma once

#include "engine/core/TypeCode.h"
#include "engine/media/sound/QIRACodec.h"
#include "engine/media/sound/StreamedSoundFkt.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The game's compressed sound: an AIFC file whose SSND chunk holds blocks of 1024
// frames in the delta code of QIRACodec.h, with optional MARK markers and LIPS
// lip-sync values (one byte per twelfth of a second). The compressed blocks are read
// ahead in three pieces (or held whole when they fit) and decoded straight into the
// channel's buffer as 16-bit little-endian PCM.
class QIRASoundFkt : public StreamedSoundFkt {
public:
    // The read buffers hold whole blocks.
    struct ReadBuffer {
        uint32_t firstBlock = 0;
        uint32_t blockCount = 0;
        uint32_t capacity = 0;
        uint8_t* data = nullptr;
    };

    QIRASoundFkt(int16_t id, TypeCode type, const char* name, uint32_t bufferBytes);
    ~QIRASoundFkt() override;

    bool GetLipSyncAt(double now, uint8_t* first, uint8_t* second) const override;
    bool FillBuffer(uint8_t* destination, uint32_t* bytes, int32_t* count, MarkerHit* hits) override;
    bool SeekToFrame(uint32_t frame) override;

    uint32_t BlockCount() const { return static_cast<uint32_t>(m_blocks.size()); }
    const QIRABlockEntry& Block(uint32_t index) const { return m_blocks[index]; }
    uint32_t CompressedBytes() const { return m_compressedBytes; }
    const ReadBuffer& Buffer(int index) const { return m_buffers[index]; }

private:
    ErrorCode OpenHeader() override;
    uint32_t ReadAheadBytes() const override { return m_blocks.empty() ? 0 : std::max(m_compressedBytes, 1u); }
    void SetUpBuffers() override;
    void ReadPiece(int index) override;
    bool ReadsMoreAtOpen() const override { return m_nextBlock < m_blocks.size(); }
    void ForgetBuffers() override;

    // The chunk's bytes that the entry holds, from its start.
    ErrorCode ReadSoundChunk(uint32_t position, uint32_t present);
    // How many whole blocks from the first fit the bytes.
    uint32_t BlocksThatFit(uint32_t first, uint32_t bytes) const;
    uint32_t BlockFrames(uint32_t block) const;
    // Decodes up to count frames from the play position; fewer when the read-ahead
    // ran dry.
    uint32_t DecodeRun(uint8_t* destination, uint32_t count);
    // Puts the decoder at the play position, in the buffer that holds its block.
    bool PrepareDecoder();
    int FindBuffer(uint32_t block) const;
    void ResetPlayState();

    QIRACodecHeader m_header;
    const uint8_t* m_widths = nullptr;
    std::vector<QIRABlockEntry> m_blocks;
    uint32_t m_dataStart = 0;
    uint32_t m_compressedBytes = 0;
    std::vector<uint8_t> m_lips;
    bool m_hasLips = false;

    ReadBuffer m_buffers[kPieces];

    // Read-ahead.
    uint32_t m_nextBlock = 0;
    uint32_t m_readFrame = 0;
    // Play.
    uint32_t m_playFrame = 0;
    QIRABlockDecoder m_decoder;
    int64_t m_decoderBlock = -1;
    uint32_t m_decodedInBlock = 0;
};
