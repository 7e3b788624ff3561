/*
 * Assembles WAV and AIFF images in strings, so that a test can vary a header field or a chunk and
 * hand the bytes to a reader. The Put helpers append at the end, so the order of the calls is the
 * layout of the file. MakeWav writes its numbers little-endian and MakeAiff big-endian; both copy
 * the sample bytes unconverted, so the caller must supply them in the format the spec declares.
 */
#pragma once

#include "engine/core/ByteOrder.h"
#include "engine/core/TypeCode.h"
#include "engine/media/sound/SoundMarks.h"

#include <cstdint>
#include <string>
#include <vector>

// Small sound files made byte by byte for the readers' tests.
namespace soundfix {

// Takes exactly four characters without the terminator, so short ids need their padding, as in
// "fmt ".
inline void Put(std::string& s, const char* id)
{
    s.append(id, 4);
}
inline void PutLE16(std::string& s, uint16_t v)
{
    uint8_t b[2];
    WriteLE16(b, v);
    s.append(reinterpret_cast<char*>(b), 2);
}
inline void PutLE32(std::string& s, uint32_t v)
{
    uint8_t b[4];
    WriteLE32(b, v);
    s.append(reinterpret_cast<char*>(b), 4);
}
inline void PutBE16(std::string& s, uint16_t v)
{
    uint8_t b[2];
    WriteBE16(b, v);
    s.append(reinterpret_cast<char*>(b), 2);
}
inline void PutBE32(std::string& s, uint32_t v)
{
    uint8_t b[4];
    WriteBE32(b, v);
    s.append(reinterpret_cast<char*>(b), 4);
}

// A PCM pattern that tells every byte apart.
inline std::string Pattern(uint32_t bytes)
{
    std::string s(bytes, '\0');
    // i * 7 alone repeats every 256 bytes; i / 251 shifts the later blocks, so byte 0 is 0 but
    // byte 256 is 1.
    for (uint32_t i = 0; i < bytes; ++i)
        s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

struct WavSpec {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    // A chunk of this odd size before "data" when not 0.
    uint32_t oddChunkBytes = 0;
    bool withData = true;
};

inline std::string MakeWav(const WavSpec& spec, const std::string& data)
{
    std::string body;
    Put(body, "WAVE");
    Put(body, "fmt ");
    PutLE32(body, 16);
    PutLE16(body, spec.formatTag);
    PutLE16(body, spec.channels);
    PutLE32(body, spec.rate);
    PutLE32(body, spec.rate * spec.channels * spec.bits / 8);
    PutLE16(body, static_cast<uint16_t>(spec.channels * spec.bits / 8));
    PutLE16(body, spec.bits);
    // The pad byte is not counted in the chunk size: a reader that skips only the stated size
    // lands one byte before "data".
    if (spec.oddChunkBytes) {
        Put(body, "LIST");
        PutLE32(body, spec.oddChunkBytes);
        body.append(spec.oddChunkBytes, 'x');
        body.push_back('\0');
    }
    if (spec.withData) {
        Put(body, "data");
        PutLE32(body, static_cast<uint32_t>(data.size()));
        body += data;
    }
    std::string file;
    Put(file, "RIFF");
    PutLE32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

struct AiffSpec {
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    std::vector<SoundMarkerTable::Record> markers;
    // A sustain loop (play mode 1) between two marker ids when both are above 0.
    int16_t loopStart = 0;
    int16_t loopEnd = 0;
};

inline void PutChunk(std::string& file, const char* id, const std::string& data)
{
    Put(file, id);
    PutBE32(file, static_cast<uint32_t>(data.size()));
    file += data;
    // Chunks start at even offsets: 5 bytes of data are stated as 5 but take up 6.
    if (data.size() & 1)
        file.push_back('\0');
}

// data is big-endian (16-bit) or signed (8-bit) PCM, as AIFF stores it.
inline std::string MakeAiff(const AiffSpec& spec, const std::string& data)
{
    std::string comm;
    PutBE16(comm, spec.channels);
    // Counts frames, not bytes: 44100 bytes of 16-bit mono give 22050. Channels times bits must be
    // at least 8, or the divisor is 0.
    PutBE32(comm, static_cast<uint32_t>(data.size() / (spec.channels * spec.bits / 8)));
    PutBE16(comm, spec.bits);
    uint8_t rate[10];
    WriteExtendedRate(rate, spec.rate);
    comm.append(reinterpret_cast<char*>(rate), 10);
    std::string file;
    Put(file, "FORM");
    // Holds the place of the size, which is known only once all chunks are appended.
    PutBE32(file, 0);
    Put(file, "AIFF");
    PutChunk(file, "COMM", comm);
    if (spec.loopStart > 0 && spec.loopEnd > 0) {
        std::string inst(8, '\0');
        PutBE16(inst, 1);
        // The loop ends are marker ids, not frames, so the markers must contain both for the loop
        // to resolve.
        PutBE16(inst, static_cast<uint16_t>(spec.loopStart));
        PutBE16(inst, static_cast<uint16_t>(spec.loopEnd));
        inst.append(6, '\0');
        PutChunk(file, "INST", inst);
    }
    if (!spec.markers.empty()) {
        std::vector<uint8_t> mark = SoundMarkerTable::Serialize(spec.markers);
        PutChunk(file, "MARK", std::string(mark.begin(), mark.end()));
    }
    // Zero offset and block size: the samples follow directly.
    std::string ssnd(8, '\0');
    PutChunk(file, "SSND", ssnd + data);
    uint8_t size[4];
    // The FORM size leaves out its own id and size field, 8 bytes.
    WriteBE32(size, static_cast<uint32_t>(file.size() - 8));
    file.replace(4, 4, reinterpret_cast<char*>(size), 4);
    return file;
}

} // namespace soundfix
