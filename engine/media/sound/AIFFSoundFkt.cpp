/*
 * Reads the chunks of an AIFF file into the sound's format, markers and data position, and
 * converts what is played. ReadHeader walks the chunks in whatever order they come and leaves
 * fitting the data size to the entry to FileSoundFkt. FillBuffer lets the base class copy the
 * file's bytes and then converts them in the destination.
 */
#include "engine/media/sound/AIFFSoundFkt.h"

#include "engine/core/ByteOrder.h"
#include "engine/core/TypeCode.h"

#include <utility>
#include <vector>

// Subtracting 128 moves the signed range to the unsigned one: 0 becomes 128 and -128 (0x80)
// becomes 0. For 16 bits an odd last byte is left as it is.
void ConvertAiffSamples(uint8_t* data, uint32_t bytes, uint8_t bits)
{
    if (bits == 8) {
        for (uint32_t i = 0; i < bytes; ++i)
            data[i] = static_cast<uint8_t>(data[i] - 128);
    } else {
        for (uint32_t i = 0; i + 1 < bytes; i += 2)
            std::swap(data[i], data[i + 1]);
    }
}

bool AIFFSoundFkt::FillBuffer(uint8_t* destination, uint32_t* bytes, int32_t* count, MarkerHit* hits)
{
    bool met = FileSoundFkt::FillBuffer(destination, bytes, count, hits);
    // Only the delivered copy is converted. The read buffers keep the file's byte order, so a loop
    // that copies the same bytes again does not convert them twice.
    ConvertAiffSamples(destination, *bytes, Bits());
    return met;
}

ErrorCode AIFFSoundFkt::ReadHeader()
{
    SoundEntryFile& entry = Entry();
    uint8_t head[22];
    // A file too short for these 12 bytes is no AIFF file; short reads further on keep their own
    // error.
    if (ErrorCode err = entry.ReadAt(0, head, 12))
        return err == kErrShortTransfer ? kErrBadFormat : err;
    if (ReadTypeCode(head) != MakeTypeCode("FORM") || ReadTypeCode(head + 8) != MakeTypeCode("AIFF"))
        return kErrBadFormat;
    // The form's size counts its 4-byte type, which has been read already.
    int64_t left = int64_t(ReadBE32(head + 4)) - 4;
    uint32_t position = 12;
    while (true) {
        if (ErrorCode err = entry.ReadAt(position, head, 8))
            return err;
        TypeCode id = ReadTypeCode(head);
        uint32_t size = ReadBE32(head + 4);
        uint32_t after = position + 8;
        if (id == MakeTypeCode("COMM")) {
            if (ErrorCode err = entry.ReadAt(after, head, 18))
                return err;
            if (ErrorCode err = ReadCommChunk(head))
                return err;
        } else if (id == MakeTypeCode("INST")) {
            if (ErrorCode err = entry.ReadAt(after, head, 20))
                return err;
            ReadInstChunk(head);
        } else if (id == MakeTypeCode("MARK")) {
            // The claimed size is checked before it decides how much memory is taken.
            if (size > entry.EntrySize())
                return kErrShortTransfer;
            std::vector<uint8_t> chunk(size);
            if (ErrorCode err = entry.ReadAt(after, chunk.data(), size))
                return err;
            Markers().Parse(chunk.data(), size);
            ApplyLoadMarks(false);
        } else if (id == MakeTypeCode("SSND")) {
            // The chunk's offset and block size come before the samples.
            SetDataChunk(after + 8, size < 8 ? 0 : size - 8);
        }
        // Chunks are padded to an even length that their size field leaves out: a size of 15 takes
        // 16 bytes after its 8-byte head.
        uint32_t rounded = size + (size & 1);
        if (int64_t(rounded) + 8 >= left)
            break;
        left -= int64_t(rounded) + 8;
        position = after + rounded;
    }
    // This waits for the end of the walk, since the loop and its markers come from different
    // chunks in either order.
    CheckLoopMarkers();
    return kNoError;
}
