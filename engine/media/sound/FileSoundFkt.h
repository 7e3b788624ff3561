#pragma once

#include "engine/core/TypeCode.h"
#include "engine/media/sound/StreamedSoundFkt.h"

#include <cstdint>

// A sound streamed as uncompressed PCM from its file: the subclass reads the header,
// this class keeps the read buffers filled ahead of the channel (or the whole sound in
// one when it fits) and honours the sustain loop. Offsets are bytes within the sound
// data unless named otherwise.
class FileSoundFkt : public StreamedSoundFkt {
public:
    struct ReadBuffer {
        uint32_t dataPosition = 0;
        uint32_t capacity = 0;
        uint32_t held = 0;
        uint8_t* data = nullptr;
    };

    FileSoundFkt(int16_t id, TypeCode type, const char* name, uint32_t bufferBytes);
    ~FileSoundFkt() override;

    bool FillBuffer(uint8_t* destination, uint32_t* bytes, int32_t* count, MarkerHit* hits) override;
    bool SeekToFrame(uint32_t frame) override;

    const ReadBuffer& Buffer(int index) const { return m_buffers[index]; }
    // Reads the next stretch of the sound data into the buffer.
    ErrorCode RefillBuffer(int index);

protected:
    // Reads the format and finds the sound data (SetDataOffset); 0 or the error.
    virtual ErrorCode ReadHeader() = 0;

    // Offset of the sound data from the entry's start.
    void SetDataOffset(uint32_t offset) { m_dataOffset = offset; }
    // The sound data's chunk: its data's offset and the bytes the chunk claims. A chunk
    // that claims more than the entry holds is a file cut short: what it holds plays and
    // the source is damaged (IsDamaged), never taken for a whole sound.
    void SetDataChunk(uint32_t offset, uint64_t claimedBytes);
    uint32_t DataOffset() const { return m_dataOffset; }

private:
    ErrorCode OpenHeader() override;
    uint32_t ReadAheadBytes() const override { return DataBytes(); }
    void SetUpBuffers() override;
    void ReadPiece(int index) override { RefillBuffer(index); }
    bool ReadsMoreAtOpen() const override;
    void ForgetBuffers() override;

    struct FillState;
    bool CopyFrames(uint8_t* destination, uint32_t wanted, FillState& state);
    void Report(uint32_t fromByte, uint32_t toFrame, FillState& state) const;
    // A marker's frame in bytes, never past the data.
    uint32_t MarkerBytes(int16_t marker) const;
    bool Looping() const { return LoopFlag() && LoopCount() != 0; }
    // Keeps the data within the entry and whole frames.
    void FitDataToEntry();

    uint32_t m_readPosition = 0;
    uint32_t m_dataOffset = 0;
    uint32_t m_bufferOffset = 0;
    ReadBuffer m_buffers[kPieces];
};
