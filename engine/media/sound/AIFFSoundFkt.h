#pragma once

#include "engine/media/sound/FileSoundFkt.h"

// An AIFF sound: big-endian PCM with an instrument's sustain loop and markers. What it
// delivers is converted to the channel's form: 8-bit samples from signed to unsigned,
// 16-bit samples to little-endian.
class AIFFSoundFkt : public FileSoundFkt {
public:
    AIFFSoundFkt(int16_t id, TypeCode type, const char* name, uint32_t bufferBytes)
        : FileSoundFkt(id, type, name, bufferBytes)
    {
    }

    bool FillBuffer(uint8_t* destination, uint32_t* bytes, int32_t* count, MarkerHit* hits) override;

protected:
    ErrorCode ReadHeader() override;
};

// In place: signed 8-bit samples to unsigned, or big-endian 16-bit ones to
// little-endian.
void ConvertAiffSamples(uint8_t* data, uint32_t bytes, uint8_t bits);
