// Reads the input as a WAV, an AIFF and a compressed sound: opens each, fills with
// markers (sustain loops on for a while, then off), seeks and fills again. The input
// lives in memory (memfd), not on disk.
#include "fuzz/MemoryFile.h"
#include "engine/media/sound/SoundFiles.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void Exercise(SoundFkt& sound)
{
    sound.Open();
    // Enough fills to pass the end of the largest input (4 KiB of compressed sound is
    // about 32 KiB of samples) and go round a loop, no more: decoding is the cost.
    std::vector<uint8_t> out(2048);
    MarkerHit hits[kMaxMarkerHits];
    for (int i = 0; i < 24 && !sound.IsAtEnd(); ++i) {
        uint32_t bytes = static_cast<uint32_t>(out.size());
        int32_t count = kMaxMarkerHits;
        sound.FillBuffer(out.data(), &bytes, &count, hits);
        sound.RefillSpentBuffers();
        if (i == 12)
            sound.SetLoopFlag(false);
        for (int16_t id = -4; id < 4; ++id)
            sound.IsControlMark(id);
    }
    sound.SeekToFrame(sound.Frames() / 2 + 1);
    uint32_t bytes = static_cast<uint32_t>(out.size());
    sound.FillBuffer(out.data(), &bytes, nullptr, nullptr);
    uint8_t first = 0;
    uint8_t second = 0;
    sound.GetLipSyncAt(sound.StartTime() + 1.0, &first, &second);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MemoryFile input;
    const std::string& path = input.Hold(data, size);
    for (SoundKind kind : {SoundKind::WAV, SoundKind::AIFF, SoundKind::QIRA}) {
        // Small read buffers, so that larger inputs stream through all three.
        auto sound = MakeSoundSource(kind, 1, 0, "fuzz", 3000, path.c_str());
        Exercise(*sound);
    }
    return 0;
}
