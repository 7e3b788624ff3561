/*
 * Recognises a sound file by its head, builds the matching source and can decode a source to its
 * end in one go. The kind from SniffSoundKind selects the class in MakeSoundSource, and
 * DecodeWholeSound works on any of them through the SoundFkt interface.
 */
#include "engine/media/sound/SoundFiles.h"

#include "engine/core/TypeCode.h"
#include "engine/media/sound/AIFFSoundFkt.h"
#include "engine/media/sound/QIRASoundFkt.h"
#include "engine/media/sound/WAVSoundFkt.h"

// Bytes 0 to 3 name the container and 8 to 11 the form; the size field between them is not
// checked. An AIFC form always gives the QIRA kind, whatever its compression.
SoundKind SniffSoundKind(const uint8_t* head, size_t size)
{
    if (size < 12)
        return SoundKind::None;
    TypeCode form = ReadTypeCode(head + 8);
    if (ReadTypeCode(head) == MakeTypeCode("RIFF") && form == MakeTypeCode("WAVE"))
        return SoundKind::WAV;
    if (ReadTypeCode(head) != MakeTypeCode("FORM"))
        return SoundKind::None;
    if (form == MakeTypeCode("AIFF"))
        return SoundKind::AIFF;
    if (form == MakeTypeCode("AIFC"))
        return SoundKind::QIRA;
    return SoundKind::None;
}

// Kind None, or a value outside the enum, gives null, so the caller must test the result.
std::unique_ptr<SoundFkt> MakeSoundSource(SoundKind kind, int16_t id, TypeCode type, const char* name,
                                          uint32_t bufferBytes, const char* path)
{
    if (bufferBytes == 0)
        bufferBytes = kind == SoundKind::QIRA ? kDefaultQIRASoundBytes : kDefaultFileSoundBytes;
    switch (kind) {
    case SoundKind::AIFF: {
        auto sound = std::make_unique<AIFFSoundFkt>(id, type, name, bufferBytes);
        if (path)
            sound->SetFilePath(path);
        return sound;
    }
    case SoundKind::WAV: {
        auto sound = std::make_unique<WAVSoundFkt>(id, type, name, bufferBytes);
        if (path)
            sound->SetFilePath(path);
        return sound;
    }
    case SoundKind::QIRA: {
        auto sound = std::make_unique<QIRASoundFkt>(id, type, name, bufferBytes);
        if (path)
            sound->SetFilePath(path);
        return sound;
    }
    case SoundKind::None:
        break;
    }
    return nullptr;
}

ErrorCode DecodeWholeSound(SoundFkt& sound, std::vector<uint8_t>& pcm)
{
    sound.Open();
    if (ErrorCode err = sound.OpenResult())
        return err;
    // A looping sound might never reach its end and the loop below would not finish. The flag
    // stays off afterwards. When the open fails, pcm keeps its old content, as it is cleared only
    // after this point.
    sound.SetLoopFlag(false);
    pcm.clear();
    std::vector<uint8_t> piece(16384);
    while (!sound.IsAtEnd()) {
        // FillBuffer takes the room in bytes and puts the delivered count in its place, so it is
        // set anew for each piece.
        uint32_t bytes = static_cast<uint32_t>(piece.size());
        sound.FillBuffer(piece.data(), &bytes, nullptr, nullptr);
        pcm.insert(pcm.end(), piece.begin(), piece.begin() + bytes);
        sound.RefillSpentBuffers();
        // An empty piece before the end means no progress; without this exit the loop could run
        // forever.
        if (bytes == 0 && !sound.IsAtEnd())
            break;
    }
    if (sound.IsDamaged())
        return kErrBadFormat;
    // A source that stops delivering before its end has lost the rest.
    return sound.IsAtEnd() ? kNoError : kErrShortTransfer;
}
