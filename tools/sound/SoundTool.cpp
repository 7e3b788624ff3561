// zmsound: makes the game's compressed sounds and listens to any of its sounds, with
// the engine's own sound sources and encoder.
//
//   zmsound encode <input.wav|input.aif> <output.afc> [options]
//       compresses a WAV or AIFF file (8 or 16 bits, mono or stereo, any rate) into
//       the compressed form. Options:
//         --marker <id> <frame> <name>   a marker (repeatable); volume and pan marks
//                                        are markers named "VOL:80", "PAN:-20|20"
//         --loop <start id> <end id>     a sustain loop between two markers
//         --lips <hex digits>            lip-sync values, two hex digits a twelfth of
//                                        a second (high and low mouth value)
//   zmsound decode <sound file> <output.wav>
//   zmsound decode <archive> <type> <name> <output.wav>
//       decodes a WAV, AIFF or compressed sound, from a file or from an archive's
//       entry, to a 16-bit (or 8-bit) PCM WAV file as the channel would play it
//   zmsound info <sound file>
//       format, length, markers and lip-sync length
#include "engine/core/AppServices.h"
#include "engine/core/ByteOrder.h"
#include "engine/core/Library.h"
#include "engine/core/Loader.h"
#include "engine/core/ResourceBlock.h"
#include "engine/media/sound/QIRAEncoder.h"
#include "engine/media/sound/SoundFiles.h"
#include "tools/common/ToolSupport.h"
#include "tools/sound/SoundImport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int Fail(const std::string& message)
{
    std::fprintf(stderr, "zmsound: %s\n", message.c_str());
    return 1;
}

int Usage()
{
    std::fprintf(stderr, "usage: zmsound encode <input.wav|.aif> <output.afc> [--marker id frame name]...\n"
                         "                      [--loop start-id end-id] [--lips hex]\n"
                         "       zmsound decode <sound file> <output.wav>\n"
                         "       zmsound decode <archive> <type> <name> <output.wav>\n"
                         "       zmsound info <sound file>\n");
    return 2;
}

bool DecodeOrReport(SoundFkt& sound, std::vector<uint8_t>& pcm)
{
    std::string error;
    if (tools::DecodeSound(sound, pcm, error))
        return true;
    Fail(error);
    return false;
}

bool WriteWav(const std::string& path, const SoundFkt& sound, const std::vector<uint8_t>& pcm)
{
    uint8_t head[44];
    WriteTypeCode(MakeTypeCode("RIFF"), head);
    WriteLE32(head + 4, static_cast<uint32_t>(36 + pcm.size()));
    WriteTypeCode(MakeTypeCode("WAVE"), head + 8);
    WriteTypeCode(MakeTypeCode("fmt "), head + 12);
    WriteLE32(head + 16, 16);
    WriteLE16(head + 20, 1);
    WriteLE16(head + 22, sound.Channels());
    WriteLE32(head + 24, sound.Rate());
    WriteLE32(head + 28, sound.Rate() * sound.BytesPerFrame());
    WriteLE16(head + 32, sound.BytesPerFrame());
    WriteLE16(head + 34, sound.Bits());
    WriteTypeCode(MakeTypeCode("data"), head + 36);
    WriteLE32(head + 40, static_cast<uint32_t>(pcm.size()));
    std::vector<uint8_t> file(head, head + sizeof head);
    file.insert(file.end(), pcm.begin(), pcm.end());
    std::string problem;
    if (!tools::ReplaceFileWith(path, file, problem)) {
        Fail(problem);
        return false;
    }
    return true;
}

int Decode(int argc, char** argv)
{
    std::unique_ptr<SoundFkt> sound;
    std::unique_ptr<Library> library;
    Loader loader;
    std::string output;
    if (argc == 4) {
        std::string error;
        if (!(sound = tools::OpenSoundFile(argv[2], error)))
            return Fail(error);
        output = argv[3];
    } else if (argc == 6) {
        TypeCode type = 0;
        if (!tools::ParseTypeCode(argv[3], type))
            return Fail("bad type " + std::string(argv[3]));
        std::string archivePath, problem;
        if (!tools::EnginePath(argv[2], archivePath, problem))
            return Fail(problem);
        library = std::make_unique<Library>(archivePath.c_str());
        if (ErrorCode err = loader.AddLibrary(*library))
            return Fail("cannot open " + std::string(argv[2]) + ": " + tools::OpenProblem(argv[2], err));
        GetAppServices().loader = &loader;
        std::string name = argv[4];
        uint32_t size = 0;
        if (loader.GetSize(type, name.c_str(), &size))
            return Fail("no entry " + name);
        void* head = nullptr;
        std::vector<uint8_t> first(12, 0);
        if (!loader.Load(type, name.c_str(), &head)) {
            std::copy_n(static_cast<uint8_t*>(head), std::min<uint32_t>(size, 12), first.begin());
            ReleaseResource(head);
        }
        sound = MakeSoundSource(SniffSoundKind(first.data(), std::min<uint32_t>(size, 12)), 1, type, name.c_str(), tools::kToolBufferBytes);
        if (!sound)
            return Fail(name + " is no WAV, AIFF or compressed sound");
        output = argv[5];
    } else {
        return Usage();
    }
    std::vector<uint8_t> pcm;
    bool ok = DecodeOrReport(*sound, pcm) && WriteWav(output, *sound, pcm);
    sound.reset();
    GetAppServices().loader = nullptr;
    if (library)
        loader.RemoveLibrary(*library);
    return ok ? 0 : 1;
}

int Info(int argc, char** argv)
{
    if (argc != 3)
        return Usage();
    std::string error;
    auto sound = tools::OpenSoundFile(argv[2], error);
    if (!sound)
        return Fail(error);
    std::vector<uint8_t> pcm;
    if (!DecodeOrReport(*sound, pcm))
        return 1;
    std::printf("channels %d\nbits %d\nrate %u\nframes %u\n", sound->Channels(), sound->Bits(), sound->Rate(),
                sound->Frames());
    std::printf("volume %d\npan %d\nmarkers %d\n", sound->Volume(), sound->Pan(), sound->GetMarkerCount());
    return 0;
}

bool ParseHexLips(const std::string& hex, std::vector<uint8_t>& out)
{
    if (hex.size() % 2)
        return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
        char* end = nullptr;
        std::string pair = hex.substr(i, 2);
        long value = std::strtol(pair.c_str(), &end, 16);
        if (*end)
            return false;
        out.push_back(static_cast<uint8_t>(value));
    }
    return true;
}

int Encode(int argc, char** argv)
{
    if (argc < 4)
        return Usage();
    QIRASource source;
    for (int i = 4; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--marker" && i + 3 < argc) {
            // A stored marker's id is positive and its own: the reader gives the marks
            // ids of 0 or less and tells markers apart by id.
            char* end = nullptr;
            long id = std::strtol(argv[i + 1], &end, 10);
            if (*end || id < 1 || id > 32767)
                return Fail("a marker id is a number from 1 to 32767: " + std::string(argv[i + 1]));
            for (const SoundMarkerTable::Record& r : source.markers)
                if (r.id == id)
                    return Fail("two markers have the id " + std::string(argv[i + 1]));
            source.markers.push_back({static_cast<int16_t>(id),
                                      static_cast<uint32_t>(std::strtoul(argv[i + 2], nullptr, 10)), argv[i + 3]});
            i += 3;
        } else if (option == "--loop" && i + 2 < argc) {
            source.loopStartMarker = static_cast<int16_t>(std::atoi(argv[i + 1]));
            source.loopEndMarker = static_cast<int16_t>(std::atoi(argv[i + 2]));
            i += 2;
        } else if (option == "--lips" && i + 1 < argc) {
            if (!ParseHexLips(argv[++i], source.lips))
                return Fail("lip-sync values are pairs of hex digits");
        } else {
            return Usage();
        }
    }
    std::string error;
    auto sound = tools::OpenSoundFile(argv[2], error);
    if (!sound)
        return Fail(error);
    std::vector<uint8_t> pcm;
    if (!DecodeOrReport(*sound, pcm))
        return 1;
    tools::TakeSamples(*sound, pcm, source);
    std::string problem;
    if (!tools::ReplaceFileWith(argv[3], EncodeQIRAFile(source), problem))
        return Fail(problem);
    return 0;
}

int Main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    std::string command = argv[1];
    if (command == "encode")
        return Encode(argc, argv);
    if (command == "decode")
        return Decode(argc, argv);
    if (command == "info")
        return Info(argc, argv);
    return Usage();
}

} // namespace

int main(int argc, char** argv)
{
    return tools::RunTool("zmsound", [&] { return Main(argc, argv); });
}
