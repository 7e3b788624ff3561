/*
 * Finds the format and the sample data of a WAVE file by stepping from chunk to chunk. Each pass
 * reads a fresh 128-byte window starting at a chunk header, so field offsets within the window are
 * fixed and chunk bodies are skipped without being read. The walk ends once both chunks are found,
 * in either order, or on an error.
 */
#include "engine/media/sound/WAVSoundFkt.h"

#include "engine/core/ByteOrder.h"
#include "engine/core/Trace.h"
#include "engine/core/TypeCode.h"

#include <algorithm>

ErrorCode WAVSoundFkt::ReadHeader()
{
    SoundEntryFile& entry = Entry();
    uint64_t position = 0;
    bool haveFormat = false;
    bool haveData = false;
    uint8_t window[128];
    for (;;) {
        uint32_t count = 0;
        ErrorCode err = entry.ReadUpTo(position, window, sizeof window, &count);
        // A short read is normal near the end of the file, where fewer than 128 bytes remain;
        // count then decides whether enough arrived.
        if (err && err != kErrShortTransfer) {
            Trace("SndFile Read failed in ReadHeader()!");
            return err;
        }
        // The file ends before its chunks were all found: without this stop the walk
        // went on over the last window for ever.
        if (count < 8)
            return kErrShortTransfer;
        TypeCode id = ReadTypeCode(window);
        uint32_t size = ReadLE32(window + 4);
        if (position == 0 && id != MakeTypeCode("RIFF"))
            return kNoError;
        if (id == MakeTypeCode("RIFF")) {
            if (count < 12 || ReadTypeCode(window + 8) != MakeTypeCode("WAVE")) {
                Trace("Invalid WAVE file.");
                return kErrBadFormat;
            }
            // Steps over the id, size and form type only, so the next window starts at the first
            // chunk inside the RIFF.
            position += 12;
            continue;
        }
        if (id == MakeTypeCode("fmt ")) {
            if (count < 24)
                return kErrShortTransfer;
            if (ReadLE16(window + 8) != 1) {
                Trace("WAVSoundFkt currently only handles non-compress WAV files.");
                return kErrBadFormat;
            }
            SoundFormat& format = MutableFormat();
            format.channels = window[10];
            format.rate = ReadLE32(window + 12);
            format.bits = window[22];
            if (!IsPlayableFormat(format.channels, format.bits, format.rate))
                return kErrBadFormat;
            format.bytesPerFrame = static_cast<uint16_t>(format.bits * format.channels / 8);
            haveFormat = true;
        } else if (id == MakeTypeCode("data")) {
            SoundFormat& format = MutableFormat();
            SetDataChunk(static_cast<uint32_t>(position + 8), size);
            format.dataBytes = size;
            format.frames = size / (((format.bits + 7) / 8) * format.channels);
            haveData = true;
        }
        if (haveFormat && haveData)
            return kNoError;
        // Chunk bodies are padded to an even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
        // The 64-bit sum keeps a huge size from wrapping round to an earlier position.
        position += 8 + uint64_t(size) + (size & 1);
    }
}
