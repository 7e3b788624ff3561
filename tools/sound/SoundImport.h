#pragma once

// The sound tool's reading of WAV, AIFF and compressed sound files: each opened with the
// engine's own sound sources, decoded whole as the channel would play it.

#include "engine/media/sound/QIRAEncoder.h"
#include "engine/media/sound/SoundFkt.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tools {

// Read buffers that hold most sounds whole.
inline constexpr uint32_t kToolBufferBytes = 1 << 22;

// A source of the kind the file's first bytes announce; null with the reason in error.
std::unique_ptr<SoundFkt> OpenSoundFile(const std::string& path, std::string& error);

// Every frame of the sound, once through; false with the reason in error for a sound
// that cannot be read or is damaged (pcm then holds what came before the damage).
bool DecodeSound(SoundFkt& sound, std::vector<uint8_t>& pcm, std::string& error);

// The decoded frames as the encoder's 16-bit samples, with the sound's channels and rate.
void TakeSamples(const SoundFkt& sound, const std::vector<uint8_t>& pcm, QIRASource& out);

} // namespace tools
