/*
 * Builds a complete compressed sound file in memory from samples, markers, lip data and loop
 * points. EncodeQIRAFile appends the chunks through AppendChunk, encodes the samples block by
 * block while filling the block table, and sets the outer size last, when the length is known.
 */
#include "engine/media/sound/QIRAEncoder.h"

#include "engine/core/ByteOrder.h"
#include "engine/core/TypeCode.h"

#include <algorithm>

namespace {

// The size field counts the data alone, neither the 8 header bytes nor the pad byte that keeps
// chunks at even offsets: 5 bytes of data take 14 in the file and are recorded as 5.
void AppendChunk(std::vector<uint8_t>& file, const char (&id)[5], const std::vector<uint8_t>& data)
{
    size_t at = file.size();
    file.resize(at + 8);
    WriteTypeCode(MakeTypeCode(id), &file[at]);
    WriteBE32(&file[at + 4], static_cast<uint32_t>(data.size()));
    file.insert(file.end(), data.begin(), data.end());
    if (data.size() & 1)
        file.push_back(0);
}

} // namespace

std::vector<uint8_t> EncodeQIRAFile(const QIRASource& source)
{
    const int channels = source.channels;
    const uint32_t frames = static_cast<uint32_t>(source.samples.size() / channels);
    // Rounded up, so 1025 frames make two blocks, the second holding one frame. channels must not
    // be 0, or the division above fails.
    const uint32_t blocks = (frames + kQIRAFramesPerBlock - 1) / kQIRAFramesPerBlock;

    std::vector<uint8_t> file(12);
    WriteTypeCode(MakeTypeCode("FORM"), &file[0]);
    WriteTypeCode(MakeTypeCode("AIFC"), &file[8]);

    // COMM goes ahead of SSND because the reader needs the frame count to work out the length of
    // the block table.
    std::vector<uint8_t> comm(22, 0);
    WriteBE16(&comm[0], static_cast<uint16_t>(channels));
    WriteBE32(&comm[2], frames);
    WriteBE16(&comm[6], 16);
    WriteExtendedRate(&comm[8], source.rate);
    WriteTypeCode(MakeTypeCode("QIRA"), &comm[18]);
    AppendChunk(file, "COMM", comm);

    if (source.loopStartMarker > 0 && source.loopEndMarker > 0) {
        std::vector<uint8_t> inst(20, 0);
        WriteBE16(&inst[8], 1);
        WriteBE16(&inst[10], static_cast<uint16_t>(source.loopStartMarker));
        WriteBE16(&inst[12], static_cast<uint16_t>(source.loopEndMarker));
        AppendChunk(file, "INST", inst);
    }
    if (!source.markers.empty())
        AppendChunk(file, "MARK", SoundMarkerTable::Serialize(source.markers));
    if (!source.lips.empty())
        AppendChunk(file, "LIPS", source.lips);

    std::vector<uint8_t> table(blocks * kQIRABlockEntryBytes);
    std::vector<uint8_t> data;
    QIRAChannelState state[2];
    for (uint32_t b = 0; b < blocks; ++b) {
        uint32_t first = b * kQIRAFramesPerBlock;
        uint32_t count = std::min(kQIRAFramesPerBlock, frames - first);
        const int16_t* samples = &source.samples[size_t(first) * channels];
        QIRABlockEntry entry;
        // Taken before Encode appends to data, so it is where this block begins. The index below
        // is likewise saved before Encode moves it on.
        entry.offset = static_cast<uint32_t>(data.size());
        for (int c = 0; c < channels; ++c) {
            // Each block starts from its own first sample and the step index the
            // block before ended with.
            state[c].predictor = samples[c];
            entry.predictor[c] = samples[c];
            entry.index[c] = static_cast<uint8_t>(state[c].index);
        }
        entry.bits = QIRABlockEncoder::Encode(samples, count, channels, state, source.header, data);
        entry.Write(&table[b * kQIRABlockEntryBytes]);
    }
    std::vector<uint8_t> ssnd(8 + kQIRACodecHeaderBytes, 0);
    source.header.Write(&ssnd[8]);
    ssnd.insert(ssnd.end(), table.begin(), table.end());
    ssnd.insert(ssnd.end(), data.begin(), data.end());
    AppendChunk(file, "SSND", ssnd);

    // The outer size leaves out its own 8 bytes of id and size.
    WriteBE32(&file[4], static_cast<uint32_t>(file.size() - 8));
    return file;
}
