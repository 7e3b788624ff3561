#pragma once

#include "engine/core/TypeCode.h"
#include "engine/media/graphics/PoolBuffer.h"
#include "engine/media/sound/SoundEntryFile.h"
#include "engine/media/sound/SoundFkt.h"

#include <cstdint>

// Splits a source's buffer bytes into three read-ahead pieces: (bytes / 3 + 15) with
// the low four bits cleared.
constexpr uint32_t SoundPieceBytes(uint32_t bufferBytes)
{
    return (bufferBytes / 3 + 15) & ~15u;
}

// A sound streamed as uncompressed PCM from its file: the subclass reads the header,
// this class keeps three read buffers filled ahead of the channel (or the whole sound
// in one when it fits) and honours the sustain loop. Offsets are bytes within the
// sound data unless named otherwise.
class FileSoundFkt : public SoundFkt {
public:
    struct ReadBuffer {
        uint32_t dataPosition = 0;
        uint32_t capacity = 0;
        uint32_t held = 0;
        uint8_t* data = nullptr;
    };

    FileSoundFkt(int16_t id, TypeCode type, const char* name, uint32_t bufferBytes);
    ~FileSoundFkt() override;

    // Reads the sound from this file on disk instead of the archives.
    void SetFilePath(const char* path) { m_entry.SetPath(path); }

    const char* GetName() const override { return m_entry.Name().CStr(); }
    uint32_t GetBufferBytes() const override { return m_totalBufferBytes; }
    bool FillBuffer(uint8_t* destination, uint32_t* bytes, int32_t* count, MarkerHit* hits) override;
    void RefillSpentBuffers() override;
    bool SeekToFrame(uint32_t frame) override;
    void Open() override;
    // Frees the read buffers when the sound unloads on stop; the next Open reads
    // them again from the start.
    virtual void Close();

    // The header was read.
    bool IsOpened() const { return m_opened; }
    ErrorCode OpenResult() const override { return m_openResult; }
    bool IsHeldWhole() const { return m_heldWhole; }
    uint32_t PieceBytes() const { return m_pieceBytes; }
    const ReadBuffer& Buffer(int index) const { return m_buffers[index]; }
    bool IsEntryOpen() const { return m_entry.IsOpen(); }
    // Reads the next stretch of the sound data into the buffer.
    ErrorCode RefillBuffer(int index);

protected:
    // Reads the format and finds the sound data (SetDataOffset); 0 or the error.
    virtual ErrorCode ReadHeader() = 0;

    SoundEntryFile& Entry() { return m_entry; }
    // Offset of the sound data from the entry's start.
    void SetDataOffset(uint32_t offset) { m_dataOffset = offset; }
    uint32_t DataOffset() const { return m_dataOffset; }

private:
    struct FillState;
    bool CopyFrames(uint8_t* destination, uint32_t wanted, FillState& state);
    void Report(uint32_t fromByte, uint32_t toFrame, FillState& state) const;
    void QueueSpent(int index);
    // A marker's frame in bytes, never past the data.
    uint32_t MarkerBytes(int16_t marker) const;
    bool Looping() const { return LoopFlag() && LoopCount() != 0; }
    // Keeps the data within the entry and whole frames.
    void FitDataToEntry();
    ErrorCode AllocateBuffers();

    SoundEntryFile m_entry;
    uint32_t m_readPosition = 0;
    uint32_t m_dataOffset = 0;
    uint32_t m_bufferOffset = 0;
    uint32_t m_totalBufferBytes;
    uint32_t m_pieceBytes;
    ReadBuffer m_buffers[3];
    PoolBuffer<uint8_t> m_block;
    int m_current = 0;
    bool m_opened = false;
    bool m_heldWhole = false;
    ErrorCode m_openResult = kNoError;
    uint32_t m_spentCount = 0;
    int32_t m_spent[3] = {-1, -1, -1};
};
