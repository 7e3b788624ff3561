// Takes the input as the sound tool's input file (a WAV or an AIFF with its markers, or
// a compressed sound): decodes it whole as the tool does, compresses what it read with
// the markers the file gave, and reads the compressed sound back. The input lives in
// memory (memfd), not on disk.
#include "fuzz/MemoryFile.h"
#include "engine/media/sound/QIRAEncoder.h"
#include "engine/media/sound/SoundFiles.h"
#include "tools/sound/SoundImport.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The file's own markers, as the encoder stores them.
std::vector<SoundMarkerTable::Record> MarkersOf(const SoundFkt& sound)
{
    std::vector<SoundMarkerTable::Record> markers;
    for (int16_t id = 1; id <= 64; ++id) {
        uint32_t frame = 0;
        if (sound.GetMarkerPosition(id, &frame))
            markers.push_back({id, frame, "M"});
    }
    return markers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    static MemoryFile file;
    std::string error;
    auto sound = tools::OpenSoundFile(file.Hold(data, size), error);
    if (!sound)
        return 0;
    std::vector<uint8_t> pcm;
    if (!tools::DecodeSound(*sound, pcm, error) && error.empty())
        std::abort();
    QIRASource source;
    tools::TakeSamples(*sound, pcm, source);
    if (source.samples.size() > 200000 || source.channels < 1 || source.channels > 2)
        return 0;
    source.markers = MarkersOf(*sound);
    std::vector<uint8_t> encoded = EncodeQIRAFile(source);
    static MemoryFile again;
    auto decoded = tools::OpenSoundFile(again.Hold(encoded.data(), encoded.size()), error);
    if (!decoded)
        std::abort();
    std::vector<uint8_t> back;
    tools::DecodeSound(*decoded, back, error);
    return 0;
}
