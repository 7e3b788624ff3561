#pragma once

#include "engine/media/sound/QIRACodec.h"
#include "engine/media/sound/SoundMarks.h"

#include <cstdint>
#include <vector>

// What a compressed sound file is made of.
struct QIRASource {
    // 16-bit samples, interleaved for stereo.
    std::vector<int16_t> samples;
    uint8_t channels = 1;
    uint32_t rate = 22050;
    // Written as the MARK chunk when not empty; volume and pan marks are named by the
    // mark grammar ("VOL:80", "PAN:-20|20").
    std::vector<SoundMarkerTable::Record> markers;
    // Written as the LIPS chunk when not empty: one byte a twelfth of a second.
    std::vector<uint8_t> lips;
    // An INST chunk with a sustain loop between two marker ids, when both are above 0.
    int16_t loopStartMarker = 0;
    int16_t loopEndMarker = 0;
    QIRACodecHeader header;
};

// The whole AIFC file: FORM "AIFC", COMM, INST, MARK, LIPS, SSND (its offset and block
// size, the codec header, the block table and the blocks), big-endian throughout.
std::vector<uint8_t> EncodeQIRAFile(const QIRASource& source);
