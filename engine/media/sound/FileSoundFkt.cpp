/*
 * Streams a sound's sample data from its file entry through a few read buffers, the pieces.
 * RefillBuffer reads ahead at m_readPosition, wrapping at the loop end, while CopyFrames plays
 * from the current piece at m_bufferOffset; the two positions move independently. FillBuffer joins
 * them: it copies, moves to the next piece when one runs out, and collects the markers passed.
 * Used-up pieces are queued as spent to be read again. OpenHeader has to come first, as the
 * offsets and limits rest on the format it fits to the entry.
 */
#include "engine/media/sound/FileSoundFkt.h"

#include <algorithm>
#include <cstring>

// What one fill has delivered so far: bytes, and the markers found in them with
// frames counted from the start of the whole delivered span.
struct FileSoundFkt::FillState {
    // Also the offset in the destination where the next copy goes.
    uint32_t delivered = 0;
    // Room in hits; 0 when the caller passed no count, and then no markers are gathered.
    int32_t capacity = 0;
    int32_t count = 0;
    MarkerHit* hits = nullptr;
};

FileSoundFkt::FileSoundFkt(int16_t id, TypeCode type, const char* name, uint32_t bufferBytes)
    : StreamedSoundFkt(id, type, name, bufferBytes)
{
}

FileSoundFkt::~FileSoundFkt() = default;

uint32_t FileSoundFkt::MarkerBytes(int16_t marker) const
{
    uint32_t frame = 0;
    GetMarkerPosition(marker, &frame);
    // The product is formed in 64 bits so that a large frame number cannot wrap, and a marker
    // behind the data counts as its end.
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t(frame) * BytesPerFrame(), DataBytes()));
}

void FileSoundFkt::SetDataChunk(uint32_t offset, uint64_t claimedBytes)
{
    SetDataOffset(offset);
    if (uint64_t(offset) + claimedBytes > Entry().EntrySize())
        MarkDamaged();
}

// Cuts the claimed size to what the entry holds, then to whole frames: 1003 bytes of 4-byte frames
// become 250 frames and 1000 bytes. A frame size of 0 leaves no data.
void FileSoundFkt::FitDataToEntry()
{
    SoundFormat& format = MutableFormat();
    uint32_t available = m_dataOffset < Entry().EntrySize() ? Entry().EntrySize() - m_dataOffset : 0;
    format.dataBytes = std::min(format.dataBytes, available);
    format.frames = format.bytesPerFrame ? format.dataBytes / format.bytesPerFrame : 0;
    format.dataBytes = format.frames * format.bytesPerFrame;
}

ErrorCode FileSoundFkt::OpenHeader()
{
    if (ErrorCode err = ReadHeader())
        return err;
    FitDataToEntry();
    m_readPosition = 0;
    return kNoError;
}

bool FileSoundFkt::ReadsMoreAtOpen() const
{
    return DataBytes() - std::min(m_readPosition, DataBytes()) > PieceBytes();
}

void FileSoundFkt::SetUpBuffers()
{
    for (int i = 0; i < kPieces; ++i)
        m_buffers[i] = {0, PieceCapacity(i), 0, PieceData(i)};
    m_bufferOffset = 0;
}

// The pieces' capacity becomes 0 as well, so a later RefillBuffer reads nothing.
void FileSoundFkt::ForgetBuffers()
{
    for (ReadBuffer& b : m_buffers)
        b = ReadBuffer{};
    m_readPosition = 0;
    m_bufferOffset = 0;
}

// Reads the data at m_readPosition into one piece and moves the position on. After a failed read
// the piece still counts as filled, so playback goes on past the bad stretch while the error is
// answered.
ErrorCode FileSoundFkt::RefillBuffer(int index)
{
    ReadBuffer& b = m_buffers[index];
    if (b.capacity == 0)
        return kNoError;
    uint32_t bpf = BytesPerFrame();
    uint32_t limit = DataBytes();
    if (Looping()) {
        limit = MarkerBytes(LoopEndMarker());
        if (m_readPosition >= limit)
            m_readPosition = MarkerBytes(LoopStartMarker());
    }
    // The piece already holds this stretch, as can happen in a short loop, so only the position
    // moves.
    if (b.held > 0 && b.dataPosition == m_readPosition) {
        m_readPosition += b.held;
        return kNoError;
    }
    // With a capacity of 4096, 4-byte frames and 6000 bytes left to the end of the data, this read
    // takes 3000 and the next the other 3000, instead of 4096 and 1904.
    uint32_t amount = b.capacity;
    uint32_t left = limit > m_readPosition ? limit - m_readPosition : 0;
    // The last two reads before the limit are of even size.
    if (left > b.capacity && left < 2 * b.capacity)
        amount = left / 2 / bpf * bpf;
    // The amount is cut at the end of the data, not at the loop end. A piece may therefore hold
    // frames behind the loop end; CopyFrames stops at the end point itself.
    if (m_readPosition >= DataBytes())
        amount = 0;
    else if (amount > DataBytes() - m_readPosition)
        amount = DataBytes() - m_readPosition;
    ErrorCode err = amount ? Entry().ReadAt(m_dataOffset + m_readPosition, b.data, amount) : kNoError;
    if (err)
        std::memset(b.data, bpf && Bits() == 8 ? 0x80 : 0, amount);
    b.dataPosition = m_readPosition;
    b.held = amount;
    m_readPosition += amount;
    return err;
}

// A sound held whole only moves its offset. Otherwise the pieces are emptied and read again from
// the new position, with playback starting at the first. Frames past the end go to the end of the
// data.
bool FileSoundFkt::SeekToFrame(uint32_t frame)
{
    uint32_t position = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(frame) * BytesPerFrame(), DataBytes()));
    SetAtEnd(false);
    if (!HasBuffers())
        return true;
    // Refills still queued belong to the old position and would disturb the read-ahead.
    ClearSpent();
    if (IsHeldWhole()) {
        m_bufferOffset = position;
        return true;
    }
    m_readPosition = position;
    for (ReadBuffer& b : m_buffers)
        b.held = 0;
    for (int i = 0; i < 3; ++i)
        RefillBuffer(i);
    SetCurrent(0);
    m_bufferOffset = 0;
    return true;
}

void FileSoundFkt::Report(uint32_t fromByte, uint32_t toFrame, FillState& state) const
{
    if (state.capacity <= 0 || state.count >= state.capacity)
        return;
    uint32_t fromFrame = fromByte / BytesPerFrame();
    if (toFrame < fromFrame)
        return;
    MarkerHit found[kMaxMarkerHits];
    int32_t n = std::min(state.capacity - state.count, kMaxMarkerHits);
    CollectMarkers(fromFrame, toFrame, &n, found);
    // Must be taken before the copy adds to delivered. With 400 bytes of 4-byte frames delivered,
    // a marker 10 frames into this stretch is reported at frame 110.
    int32_t spanStart = static_cast<int32_t>(state.delivered / BytesPerFrame());
    for (int32_t i = 0; i < n && state.count < state.capacity; ++i)
        state.hits[state.count++] = {found[i].id, found[i].frame + spanStart};
}

// Copies from the current piece only. True means the wanted bytes are delivered and more may
// follow; false means that the piece is used up and queued as spent, or that the end point was met
// and the sound is at its end.
bool FileSoundFkt::CopyFrames(uint8_t* destination, uint32_t wanted, FillState& state)
{
    ReadBuffer& b = m_buffers[Current()];
    uint32_t bpf = BytesPerFrame();
    uint32_t position = b.dataPosition + m_bufferOffset;
    uint32_t bufferEnd = b.dataPosition + b.held;
    bool looping = Looping();
    uint32_t endPoint = MarkerBytes(looping ? LoopEndMarker() : EndMarker());
    uint32_t restart = MarkerBytes(LoopFlag() ? LoopStartMarker() : StartMarker());
    auto copy = [&](uint32_t from, uint32_t count, uint32_t toFrame) {
        if (count)
            std::memcpy(destination + state.delivered, b.data + (from - b.dataPosition), count);
        // An empty copy reports only a marker at the point itself (the end point).
        if (count > 0 || toFrame == from / bpf)
            Report(from, toFrame, state);
        state.delivered += count;
    };

    // A request that just reaches the end point is left to the next case, which loops or ends. The
    // last argument is the last frame copied, hence the - 1.
    if (position + wanted <= bufferEnd && position + wanted < endPoint) {
        copy(position, wanted, (position + wanted) / bpf - 1);
        m_bufferOffset += wanted;
        return true;
    }
    if (endPoint >= position && endPoint <= bufferEnd && position + wanted >= endPoint) {
        uint32_t first = endPoint - position;
        // Here the frame passed is one behind the last copied, so that a marker exactly at the end
        // point is reported too.
        copy(position, first, endPoint / bpf);
        if (looping && restart < endPoint) {
            // The loop start lies outside this piece. The caller goes on in the next one, which
            // RefillBuffer has read from the loop start.
            if (restart < b.dataPosition || restart >= bufferEnd) {
                QueueSpent(Current());
                return false;
            }
            // A short loop may go round several times in one fill. With the loop from 1000 to
            // 5000, position 4600 and 9000 bytes wanted, 400 go first, then two spans of 4000,
            // then 600; playback continues at 1600, made relative to the piece.
            uint32_t rest = wanted - first;
            uint32_t span = endPoint - restart;
            for (; rest >= span; rest -= span)
                copy(restart, span, endPoint / bpf);
            if (rest)
                copy(restart, rest, (restart + rest) / bpf - 1);
            m_bufferOffset = restart + rest - b.dataPosition;
            return true;
        }
        // A fill that ends exactly on the end point comes here as well: its bytes are all
        // delivered, yet the answer is false.
        SetAtEnd(true);
        return false;
    }
    uint32_t rest = bufferEnd > position ? bufferEnd - position : 0;
    if (rest)
        copy(position, rest, (position + rest) / bpf - 1);
    // Leaves the offset at the end of the piece, by which FillBuffer recognises it as used up.
    m_bufferOffset += rest;
    QueueSpent(Current());
    return false;
}

// On entry bytes is the room in the destination, on return what was delivered; count works the
// same way for hits. A piece that runs out is followed by up to two more, so one fill can draw on
// three.
bool FileSoundFkt::FillBuffer(uint8_t* destination, uint32_t* bytes, int32_t* count, MarkerHit* hits)
{
    FillState state;
    state.capacity = count ? *count : 0;
    state.hits = hits;
    if (count)
        *count = 0;
    if (!IsAtEnd() && (!HasBuffers() || BytesPerFrame() == 0))
        SetAtEnd(true);
    if (IsAtEnd()) {
        *bytes = 0;
        return false;
    }
    // Only whole frames are delivered: a request of 1023 bytes with 4-byte frames becomes 1020.
    uint32_t wanted = *bytes / BytesPerFrame() * BytesPerFrame();
    bool met = CopyFrames(destination, wanted, state);
    for (int moves = 0; moves < 2 && !met && !IsAtEnd() && !IsHeldWhole(); ++moves) {
        // Where the data after this piece begins; it has to be noted before the move changes the
        // current piece.
        uint32_t follows = m_buffers[Current()].dataPosition + m_buffers[Current()].held;
        m_bufferOffset = 0;
        MoveToNextPiece();
        // Read ahead from the loop start while a loop was on: once the loop has been
        // switched off, the data that follows is read now.
        if (!Looping() && m_buffers[Current()].dataPosition != follows) {
            m_readPosition = follows;
            m_buffers[Current()].held = 0;
            RefillBuffer(Current());
        }
        met = CopyFrames(destination, wanted - state.delivered, state);
    }
    // A fill that used up the last of its three pieces goes on in the next piece: the
    // used-up one is read again before the next fill and no longer holds what played.
    if (!met && !IsAtEnd() && !IsHeldWhole() && m_bufferOffset >= m_buffers[Current()].held) {
        m_bufferOffset = 0;
        MoveToNextPiece();
    }
    *bytes = state.delivered;
    if (count)
        *count = state.count;
    return met;
}
