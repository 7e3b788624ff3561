#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// Lip-sync values of a voice from its loudness, one byte a twelfth of a second: the high
// nibble how far the mouth opens (the window's loudness against the loudest window),
// the low nibble how wide (how often the wave crosses zero: hissing sounds are wide),
// both 0 in silence.
std::vector<uint8_t> LipSyncFromLoudness(const std::vector<int16_t>& samples, uint32_t rate);

// A mono 16-bit sound in the game's compressed form; with `loop`, markers 1 and 2 at its
// start and end and a sustain loop between them.
std::vector<uint8_t> CompressedSound(const std::vector<int16_t>& samples, uint32_t rate,
                                     const std::vector<uint8_t>& lips, bool loop);

// The samples of a 16-bit PCM WAV file, a stereo one mixed down to mono; false with a
// message for anything else.
bool ReadMonoWav(const std::string& bytes, std::vector<int16_t>& samples, uint32_t& rate, std::string& problem);

} // namespace content
