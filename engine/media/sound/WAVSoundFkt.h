#pragma once

#include "engine/media/sound/FileSoundFkt.h"

// A RIFF/WAVE sound of uncompressed PCM, little-endian as the channel plays it.
class WAVSoundFkt : public FileSoundFkt {
public:
    WAVSoundFkt(int16_t id, TypeCode type, const char* name, uint32_t bufferBytes)
        : FileSoundFkt(id, type, name, bufferBytes)
    {
    }

protected:
    // Walks the chunks for "fmt " and "data". A file that does not begin with "RIFF"
    // has no data and plays as silence; a file that ends before both chunks were seen
    // is kErrShortTransfer; another form than "WAVE" or a compressed format is
    // kErrBadFormat.
    ErrorCode ReadHeader() override;
};
