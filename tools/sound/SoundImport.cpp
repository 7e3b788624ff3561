/*
 * Opens a sound file, decodes it to raw bytes and turns these into the encoder's samples; the
 * calls belong in that order.
 */
#include "tools/sound/SoundImport.h"

#include "engine/core/ByteOrder.h"
#include "engine/media/sound/SoundFiles.h"
#include "tools/common/ToolSupport.h"

#include <algorithm>

namespace tools {

std::unique_ptr<SoundFkt> OpenSoundFile(const std::string& path, std::string& error)
{
    std::string bytes, enginePath;
    if (!EnginePath(path, enginePath, error))
        return nullptr;
    if (!ReadWholeFile(path, bytes, error)) {
        error = "cannot read " + error;
        return nullptr;
    }
    // The bytes read serve only to tell the kind; the source is given the path.
    SoundKind kind = SniffSoundKind(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    auto sound = MakeSoundSource(kind, 1, MakeTypeCode("SOUN"), enginePath.c_str(), kToolBufferBytes, enginePath.c_str());
    if (!sound)
        error = path + " is no WAV, AIFF or compressed sound";
    return sound;
}

bool DecodeSound(SoundFkt& sound, std::vector<uint8_t>& pcm, std::string& error)
{
    ErrorCode err = DecodeWholeSound(sound, pcm);
    if (!err)
        return true;
    // 1000 bytes at 4 a frame report 250 frames; the lower bound of 1 prevents a division by zero.
    if (sound.IsDamaged())
        error = "the sound is damaged: only its first " +
                std::to_string(pcm.size() / std::max<uint16_t>(sound.BytesPerFrame(), 1)) + " frames are whole";
    else
        error = "cannot read the sound (error " + std::to_string(err) + ")";
    return false;
}

void TakeSamples(const SoundFkt& sound, const std::vector<uint8_t>& pcm, QIRASource& out)
{
    out.channels = sound.Channels();
    out.rate = sound.Rate();
    const bool eightBit = sound.Bits() == 8;
    size_t count = eightBit ? pcm.size() : pcm.size() / 2;
    // Unsigned 8-bit values are centred and widened: 0 gives -32768, 128 gives 0 and 255 gives
    // 32512.
    out.samples.resize(count);
    for (size_t i = 0; i < count; ++i)
        out.samples[i] = eightBit ? static_cast<int16_t>((pcm[i] - 128) * 256) : static_cast<int16_t>(ReadLE16(&pcm[2 * i]));
}

} // namespace tools
