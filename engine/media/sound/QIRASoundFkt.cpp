/*
 * Plays a compressed sound from its file. OpenHeader walks the chunks and keeps the table of whole
 * blocks; ReadPiece then loads runs of compressed blocks ahead of play, and FillBuffer decodes
 * from them through DecodeRun and PrepareDecoder. Three positions move separately: m_playFrame is
 * the next frame to deliver, m_nextBlock and m_readFrame show how far reading has come, and
 * m_decoderBlock and m_decodedInBlock show where the decoder stands, with -1 for no block. A seek
 * or reset has to bring all three back in line.
 */
#include "engine/media/sound/QIRASoundFkt.h"

#include "engine/core/ByteOrder.h"
#include "engine/core/Trace.h"
#include "engine/core/TypeCode.h"

#include <algorithm>
#include <cmath>

QIRASoundFkt::QIRASoundFkt(int16_t id, TypeCode type, const char* name, uint32_t bufferBytes)
    : StreamedSoundFkt(id, type, name, bufferBytes)
{
}

QIRASoundFkt::~QIRASoundFkt() = default;

// Answers false only when the sound has no lip data; a time outside the data gives true with both
// values 0. Twelve bytes cover a second, so 0.5 seconds after the start reads byte 6, and a byte
// of 0x3A gives 3 and 10.
bool QIRASoundFkt::GetLipSyncAt(double now, uint8_t* first, uint8_t* second) const
{
    *first = 0;
    *second = 0;
    if (!m_hasLips)
        return false;
    double index = std::trunc((now - StartTime()) * 12.0);
    if (index >= 0 && index < static_cast<double>(m_lips.size())) {
        uint8_t value = m_lips[static_cast<size_t>(index)];
        *first = value >> 4;
        *second = value & 0x0F;
    }
    return true;
}

ErrorCode QIRASoundFkt::OpenHeader()
{
    uint8_t head[22];
    if (ErrorCode err = Entry().ReadAt(0, head, 12))
        return err == kErrShortTransfer ? kErrBadFormat : err;
    if (ReadTypeCode(head) != MakeTypeCode("FORM") || ReadTypeCode(head + 8) != MakeTypeCode("AIFC"))
        return kErrBadFormat;
    // The outer size includes the 4 bytes of the AIFC id, already read. Signed 64-bit arithmetic
    // lets a size below 4 go negative, which ends the walk after one chunk, instead of wrapping.
    int64_t left = int64_t(ReadBE32(head + 4)) - 4;
    uint32_t position = 12;
    bool haveFormat = false;
    while (true) {
        if (ErrorCode err = Entry().ReadAt(position, head, 8))
            return err;
        TypeCode id = ReadTypeCode(head);
        uint32_t size = ReadBE32(head + 4);
        uint32_t after = position + 8;
        // What the entry holds of the chunk: less than its size in a cut file, where
        // only the sound data may be cut (its whole blocks still play).
        const uint32_t present = after < Entry().EntrySize() ? std::min(size, Entry().EntrySize() - after) : 0;
        if (present < size && id != MakeTypeCode("SSND"))
            return kErrBadFormat;
        if (id == MakeTypeCode("COMM")) {
            if (ErrorCode err = Entry().ReadAt(after, head, 18))
                return err;
            if (ErrorCode err = ReadCommChunk(head))
                return err;
            if (Bits() != 16)
                return kErrBadFormat;
            haveFormat = true;
        } else if (id == MakeTypeCode("INST")) {
            if (ErrorCode err = Entry().ReadAt(after, head, 20))
                return err;
            ReadInstChunk(head);
        } else if (id == MakeTypeCode("MARK")) {
            // The check above has refused a chunk that claims more than the entry holds, so this
            // allocation is bounded by the entry's size.
            std::vector<uint8_t> chunk(size);
            if (ErrorCode err = Entry().ReadAt(after, chunk.data(), size))
                return err;
            Markers().Parse(chunk.data(), size);
            ApplyLoadMarks(true);
        } else if (id == MakeTypeCode("LIPS")) {
            m_lips.resize(size);
            if (ErrorCode err = Entry().ReadAt(after, m_lips.data(), size))
                return err;
            m_hasLips = true;
        } else if (id == MakeTypeCode("SSND")) {
            // The blocks are counted from the frames of the COMM chunk before it.
            if (!haveFormat)
                return kErrBadFormat;
            if (ErrorCode err = ReadSoundChunk(after, present))
                return err;
        }
        uint32_t rounded = size + (size & 1);
        // Stops at the chunk that reaches or passes the outer size, so the position never moves
        // beyond what the file claims to contain.
        if (int64_t(rounded) + 8 >= left)
            break;
        left -= int64_t(rounded) + 8;
        position = after + rounded;
    }
    if (m_blocks.empty() && Frames() > 0)
        return kErrBadFormat;
    // A piece holds at least the largest block, or the read-ahead could never move on.
    uint32_t largest = 0;
    for (const QIRABlockEntry& b : m_blocks)
        largest = std::max(largest, b.Bytes());
    SetMinimumPieceBytes(largest);
    CheckLoopMarkers();
    ResetPlayState();
    return kNoError;
}

// position is where the chunk's data starts: 8 bytes that are passed over, the codec header, the
// block table, then the blocks. present is what the entry really holds, so a cut file is measured
// by its actual bytes.
ErrorCode QIRASoundFkt::ReadSoundChunk(uint32_t position, uint32_t present)
{
    const uint32_t size = present;
    uint32_t blocks = (Frames() + kQIRAFramesPerBlock - 1) / kQIRAFramesPerBlock;
    uint64_t tableBytes = uint64_t(kQIRABlockEntryBytes) * blocks;
    // The table must be there in full, as only block data may be cut. 3000 frames make 3 blocks
    // and a table of 42 bytes, so the chunk needs at least 8 + 10 + 42 = 60.
    if (uint64_t(size) < 8 + kQIRACodecHeaderBytes + tableBytes)
        return kErrBadFormat;
    uint8_t header[kQIRACodecHeaderBytes];
    if (ErrorCode err = Entry().ReadAt(position + 8, header, kQIRACodecHeaderBytes))
        return err;
    m_header = QIRACodecHeader::Read(header);
    // Every header uses the table of its own widths; a header that does not ask for
    // its own keeps the standard widths.
    m_widths = m_header.widthTableFlag == 0 ? qira::WidthTable(m_header.minWidth, m_header.maxWidth)
                                            : qira::WidthTable(kQIRAMinWidth, kQIRAMaxWidth);
    if (!m_widths || m_header.minSample > m_header.maxSample)
        return kErrBadFormat;
    std::vector<uint8_t> table(static_cast<size_t>(tableBytes));
    if (ErrorCode err = Entry().ReadAt(position + 8 + kQIRACodecHeaderBytes, table.data(),
                                       static_cast<uint32_t>(tableBytes)))
        return err;
    m_compressedBytes = static_cast<uint32_t>(size - 8 - kQIRACodecHeaderBytes - tableBytes);
    m_dataStart = static_cast<uint32_t>(position + 8 + kQIRACodecHeaderBytes + tableBytes);
    m_blocks.clear();
    // Blocks follow each other inside the compressed data, so a stretch of blocks is
    // one read and no block reaches outside it. The sound is its whole blocks up to
    // the first that is cut off or damaged; without any it cannot be played.
    uint64_t end = 0;
    for (uint32_t i = 0; i < blocks; ++i) {
        QIRABlockEntry b = QIRABlockEntry::Read(&table[i * kQIRABlockEntryBytes]);
        // The end is added up in 64 bits so that a large offset cannot wrap and pass. Both step
        // indexes are checked, even for mono, because QIRABlockDecoder::Start relies on them to
        // index its tables.
        if (b.offset < end || uint64_t(b.offset) + b.Bytes() > m_compressedBytes ||
            b.index[0] >= kQIRAStepCount || b.index[1] >= kQIRAStepCount)
            break;
        end = uint64_t(b.offset) + b.Bytes();
        m_blocks.push_back(b);
    }
    if (m_blocks.size() < blocks) {
        if (m_blocks.empty())
            return kErrBadFormat;
        Trace("Damaged sound; %s: %u of %u blocks whole", GetName(), static_cast<unsigned>(m_blocks.size()),
              static_cast<unsigned>(blocks));
        SoundFormat& format = MutableFormat();
        // Only the sound's last block can be short, and it is not among those kept, so each counts
        // in full: 5 whole blocks of 8 leave 5120 frames.
        format.frames = static_cast<uint32_t>(m_blocks.size()) * kQIRAFramesPerBlock;
        format.dataBytes = format.frames * format.bytesPerFrame;
        MarkDamaged();
    }
    return kNoError;
}

void QIRASoundFkt::ResetPlayState()
{
    m_playFrame = 0;
    m_nextBlock = 0;
    m_readFrame = 0;
    SetCurrent(0);
    m_decoderBlock = -1;
    m_decodedInBlock = 0;
    ClearSpent();
}

void QIRASoundFkt::SetUpBuffers()
{
    for (int i = 0; i < kPieces; ++i)
        m_buffers[i] = {0, 0, PieceCapacity(i), PieceData(i)};
    // Reading starts at the play position rather than at 0, so a seek made before the buffers
    // existed still takes effect.
    m_nextBlock = m_playFrame / kQIRAFramesPerBlock;
    m_readFrame = m_playFrame;
    m_decoderBlock = -1;
}

void QIRASoundFkt::ForgetBuffers()
{
    for (ReadBuffer& b : m_buffers)
        b = ReadBuffer{};
    ResetPlayState();
}

// The last block holds what remains: with 3000 frames, block 2 has 952. The block must lie within
// the sound, as the subtraction is unsigned.
uint32_t QIRASoundFkt::BlockFrames(uint32_t block) const
{
    return std::min(kQIRAFramesPerBlock, Frames() - block * kQIRAFramesPerBlock);
}

// Measured from the first block's start to the last one's end, so gaps between blocks count too,
// since one read takes them all. Three adjoining blocks of 500 bytes in a piece of 1200 give 2.
uint32_t QIRASoundFkt::BlocksThatFit(uint32_t first, uint32_t bytes) const
{
    uint32_t count = 0;
    while (first + count < m_blocks.size()) {
        const QIRABlockEntry& last = m_blocks[first + count];
        if (uint64_t(last.offset) + last.Bytes() - m_blocks[first].offset > bytes)
            break;
        ++count;
    }
    return count;
}

// Loads the next run of blocks into one piece and moves the read position past it, so calls have
// to come in the order the pieces will be played.
void QIRASoundFkt::ReadPiece(int index)
{
    ReadBuffer& b = m_buffers[index];
    if (b.capacity == 0)
        return;
    if (LoopFlag() && LoopCount() != 0) {
        uint32_t loopEnd = 0;
        uint32_t loopStart = 0;
        GetMarkerPosition(LoopEndMarker(), &loopEnd);
        GetMarkerPosition(LoopStartMarker(), &loopStart);
        // Reading goes by whole blocks and may pass the loop's end: with the end at frame 2500,
        // reading through block 2 leaves m_readFrame at 3072, and a loop start at 1500 then sends
        // the next read back to block 1.
        if (m_readFrame >= loopEnd && loopStart < Frames()) {
            m_readFrame = loopStart;
            m_nextBlock = loopStart / kQIRAFramesPerBlock;
        }
    }
    // Past the last block, reading goes on from the start of the sound.
    if (m_nextBlock >= m_blocks.size()) {
        m_nextBlock = 0;
        m_readFrame = 0;
    }
    // The piece already holds the run wanted next, as can happen in a short loop, so only the
    // position moves and the file is left alone.
    if (b.blockCount > 0 && b.firstBlock == m_nextBlock) {
        m_nextBlock += b.blockCount;
        m_readFrame = std::min(m_nextBlock * kQIRAFramesPerBlock, Frames());
        return;
    }
    // Must come out as 1 or more, since the last block is found at count - 1; this is why
    // OpenHeader asks for pieces as large as the largest block.
    uint32_t count = BlocksThatFit(m_nextBlock, b.capacity);
    const QIRABlockEntry& first = m_blocks[m_nextBlock];
    const QIRABlockEntry& last = m_blocks[m_nextBlock + count - 1];
    uint32_t bytes = last.offset + last.Bytes() - first.offset;
    b.firstBlock = m_nextBlock;
    b.blockCount = count;
    if (Entry().ReadAt(m_dataStart + first.offset, b.data, bytes)) {
        // Play ends where the read failed.
        Trace("Damaged sound; %s: block %u cannot be read", GetName(), static_cast<unsigned>(m_nextBlock));
        // An empty piece matches no block in FindBuffer, so play stops on reaching it, and the
        // damage mark makes DecodeRun end the sound rather than wait.
        b.blockCount = 0;
        MarkDamaged();
    }
    m_nextBlock += count;
    m_readFrame = std::min(m_nextBlock * kQIRAFramesPerBlock, Frames());
}

// Searches from the current piece in play order. Spent pieces are passed over even if they still
// hold the block, because they are queued to be filled again.
int QIRASoundFkt::FindBuffer(uint32_t block) const
{
    for (int step = 0; step < 3; ++step) {
        int i = (Current() + step) % kPieces;
        const ReadBuffer& b = m_buffers[i];
        if (!IsSpent(i) && block >= b.firstBlock && block < b.firstBlock + b.blockCount)
            return i;
    }
    return -1;
}

bool QIRASoundFkt::PrepareDecoder()
{
    uint32_t block = m_playFrame / kQIRAFramesPerBlock;
    uint32_t inBlock = m_playFrame % kQIRAFramesPerBlock;
    // The decoder only moves forward, so it starts afresh for another block and also when play
    // goes back inside the same one, as a short loop does.
    if (m_decoderBlock != block || m_decodedInBlock > inBlock) {
        int found = FindBuffer(block);
        if (found < 0) {
            Trace("Attempt to fill from buffer that needs filling.  QIRASoundFkt::FillBuffer()!!!!!!! %s", GetName());
            return false;
        }
        // The buffers passed over on the way are used up.
        for (; Current() != found; MoveToNextPiece())
            QueueSpent(Current());
        const ReadBuffer& b = m_buffers[found];
        const QIRABlockEntry& entry = m_blocks[block];
        // Offsets count from the start of the compressed data, while the piece begins at its first
        // block: blocks at 4000 and 4700 put the second 700 bytes into the piece.
        const uint8_t* data = b.data + (entry.offset - m_blocks[b.firstBlock].offset);
        m_decoder.Start(data, entry.Bytes(), entry, Channels(), m_header, m_widths);
        m_decoderBlock = block;
        m_decodedInBlock = 0;
    }
    // Play at frame 2500 means block 2, frame 452, so 452 frames are decoded without being
    // written.
    if (m_decodedInBlock < inBlock) {
        // After a seek: the block's first frames are decoded and dropped.
        m_decoder.Decode(nullptr, inBlock - m_decodedInBlock, inBlock - m_decodedInBlock);
        m_decodedInBlock = inBlock;
    }
    return true;
}

// Decodes up to count frames, at most one block a pass, and answers how many it managed. The
// caller must keep count within the sound.
uint32_t QIRASoundFkt::DecodeRun(uint8_t* destination, uint32_t count)
{
    uint32_t done = 0;
    while (done < count) {
        if (!PrepareDecoder()) {
            // Without damage the block has merely not been read yet: the sound is not ended, and a
            // later call can go on from the same frame.
            if (IsDamaged())
                SetAtEnd(true);
            break;
        }
        uint32_t block = m_playFrame / kQIRAFramesPerBlock;
        uint32_t n = std::min(count - done, BlockFrames(block) - m_decodedInBlock);
        m_decoder.Decode(destination + done * BytesPerFrame(), n, 0);
        m_decodedInBlock += n;
        m_playFrame += n;
        done += n;
        // The last block of a buffer is finished: the buffer is used up and play goes
        // on in the next.
        const ReadBuffer& b = m_buffers[Current()];
        // A sound held whole keeps its one piece, which a loop or seek needs again. When a loop
        // ends inside a block this test is not met, and PrepareDecoder retires the pieces passed
        // over.
        if (m_decodedInBlock == BlockFrames(block) && block + 1 == b.firstBlock + b.blockCount && !IsHeldWhole()) {
            QueueSpent(Current());
            MoveToNextPiece();
        }
    }
    return done;
}

// On entry bytes is the room in destination and count, if given, the room in hits; on return they
// hold what was delivered and found. True means the whole request was met, so a sound that ends or
// runs short partway gives false even though frames were written.
bool QIRASoundFkt::FillBuffer(uint8_t* destination, uint32_t* bytes, int32_t* count, MarkerHit* hits)
{
    int32_t capacity = count ? *count : 0;
    int32_t found = 0;
    if (!IsAtEnd() && !HasBuffers())
        SetAtEnd(true);
    // Only whole frames are delivered; bytes left over at the end of the request are not filled.
    uint32_t wanted = IsAtEnd() ? 0 : *bytes / BytesPerFrame();
    uint32_t delivered = 0;
    while (delivered < wanted) {
        bool looping = LoopFlag() && LoopCount() != 0;
        uint32_t endFrame = Frames();
        uint32_t restart = 0;
        if (looping)
            GetMarkerPosition(LoopEndMarker(), &endFrame);
        GetMarkerPosition(LoopFlag() ? LoopStartMarker() : StartMarker(), &restart);
        endFrame = std::min(endFrame, Frames());
        // A loop whose start is not before its end is played as no loop. Restarting beyond the end
        // would make the unsigned endFrame - from below wrap to a huge count.
        bool loops = looping && restart < endFrame;
        if (m_playFrame >= endFrame) {
            if (!loops) {
                SetAtEnd(true);
                break;
            }
            // Only the play position jumps back; PrepareDecoder notices on the next run and finds
            // the block again.
            m_playFrame = restart;
        }
        uint32_t from = m_playFrame;
        uint32_t n = DecodeRun(destination + delivered * BytesPerFrame(), std::min(wanted - delivered, endFrame - from));
        if (n > 0 || m_playFrame == endFrame) {
            MarkerHit local[kMaxMarkerHits];
            int32_t room = std::min(capacity - found, kMaxMarkerHits);
            if (room > 0) {
                // The range includes its last frame, so a run stops one short of the next run's
                // first and no marker is reported twice. At the end endFrame itself is passed, or
                // a marker lying exactly there would be missed.
                CollectMarkers(from, m_playFrame == endFrame ? endFrame : m_playFrame - 1, &room, local);
                // Adding the frames delivered by earlier runs places the hit within the whole
                // request, which may span several passes of a loop.
                for (int32_t i = 0; i < room; ++i)
                    hits[found++] = {local[i].id, local[i].frame + static_cast<int32_t>(delivered)};
            }
        }
        delivered += n;
        if (m_playFrame >= endFrame && !loops) {
            SetAtEnd(true);
            break;
        }
        // No data was ready; going round again would only fail the same way, so the call returns
        // short.
        if (n == 0)
            break;
    }
    *bytes = delivered * BytesPerFrame();
    if (count)
        *count = found;
    return delivered == wanted && wanted > 0;
}

// Seeking clears the end state and limits the frame to the sound's length; a seek to the very end
// lets the next FillBuffer finish at once, unless a loop takes it back.
bool QIRASoundFkt::SeekToFrame(uint32_t frame)
{
    SetAtEnd(false);
    m_playFrame = std::min(frame, Frames());
    m_decoderBlock = -1;
    m_decodedInBlock = 0;
    // Without buffers, SetUpBuffers will start from m_playFrame; with the whole sound in memory,
    // any block can be found there already.
    if (!HasBuffers() || IsHeldWhole())
        return true;
    ClearSpent();
    m_nextBlock = m_playFrame / kQIRAFramesPerBlock;
    m_readFrame = m_playFrame;
    // Emptied first, so that a piece whose turn has not come cannot offer blocks from before the
    // seek.
    for (ReadBuffer& b : m_buffers)
        b.blockCount = 0;
    // The pieces are filled in order from the new position, so the block sought lies in piece 0,
    // which is then made the current one.
    for (int i = 0; i < 3; ++i)
        ReadPiece(i);
    SetCurrent(0);
    return true;
}
