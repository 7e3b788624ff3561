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

// A sound read from its file ahead of the channel: three read buffers ("pieces") cut
// from one pool block, or the whole sound in one buffer when it fits, its file then
// closed. Open reads the header once and the buffers again after each Close; a fill
// queues the pieces it used up and RefillSpentBuffers reads them again. What a piece
// holds and how it is read belong to the derived class.
class StreamedSoundFkt : public SoundFkt {
public:
    static constexpr int kPieces = 3;

    StreamedSoundFkt(int16_t id, TypeCode type, const char* name, uint32_t bufferBytes);
    ~StreamedSoundFkt() override;

    // Reads the sound from this file on disk instead of the archives.
    void SetFilePath(const char* path) { m_entry.SetPath(path); }

    const char* GetName() const override { return m_entry.Name().CStr(); }
    uint32_t GetBufferBytes() const override { return m_totalBufferBytes; }
    void RefillSpentBuffers() override;
    void Open() override;
    // Frees the read buffers when the sound unloads on stop; the next Open reads them
    // again from the start.
    void Close();

    // The header was read.
    bool IsOpened() const { return m_opened; }
    ErrorCode OpenResult() const override { return m_openResult; }
    bool IsHeldWhole() const { return m_heldWhole; }
    uint32_t PieceBytes() const { return m_pieceBytes; }
    bool IsEntryOpen() const { return m_entry.IsOpen(); }

protected:
    // Reads the format and finds the sound data; 0 or the error.
    virtual ErrorCode OpenHeader() = 0;
    // The bytes the whole sound takes in memory; 0 when there is nothing to play.
    virtual uint32_t ReadAheadBytes() const = 0;
    // Points the read buffers at the pieces (PieceData) and puts the read and play
    // positions at the start of what is to be played.
    virtual void SetUpBuffers() = 0;
    // Reads the next stretch of the sound into the buffer.
    virtual void ReadPiece(int index) = 0;
    // Whether Open reads ahead into another piece after those it has read.
    virtual bool ReadsMoreAtOpen() const = 0;
    // Forgets the read buffers and positions when Close frees them.
    virtual void ForgetBuffers() = 0;

    SoundEntryFile& Entry() { return m_entry; }
    bool HasBuffers() const { return static_cast<bool>(m_block); }
    // The piece's bytes, and how many: the whole block for piece 0 of a sound held
    // whole; no bytes for the other pieces then.
    uint8_t* PieceData(int index) const;
    uint32_t PieceCapacity(int index) const;
    // At least `bytes`, so that a piece holds the largest unit the class reads; before
    // the buffers are allocated.
    void SetMinimumPieceBytes(uint32_t bytes) { m_minimumPiece = bytes; }

    // The piece play is in.
    int Current() const { return m_current; }
    void SetCurrent(int index) { m_current = index; }
    void MoveToNextPiece() { m_current = (m_current + 1) % kPieces; }
    // Queues a used-up piece for RefillSpentBuffers, once.
    void QueueSpent(int index);
    bool IsSpent(int index) const;
    void ClearSpent() { m_spentCount = 0; }

private:
    ErrorCode AllocateBuffers();

    SoundEntryFile m_entry;
    uint32_t m_totalBufferBytes;
    uint32_t m_pieceBytes;
    uint32_t m_minimumPiece = 0;
    uint32_t m_allocatedPiece = 0;
    uint32_t m_blockBytes = 0;
    PoolBuffer<uint8_t> m_block;
    bool m_opened = false;
    bool m_heldWhole = false;
    ErrorCode m_openResult = kNoError;
    int m_current = 0;
    uint32_t m_spentCount = 0;
    int32_t m_spent[kPieces] = {-1, -1, -1};
};
