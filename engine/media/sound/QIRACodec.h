#pragma once

#include <cstdint>
#include <vector>

// The compressed sound code: per channel an adaptive delta on the IMA ADPCM step table,
// with a code width of 4 to 7 bits chosen by the step index, blocks of 1024 frames that
// each carry their starting state, and an escape code followed by a raw 16-bit sample.
// Bits are stored most significant first.

inline constexpr uint32_t kQIRAFramesPerBlock = 1024;
inline constexpr int kQIRAStepCount = 89;
inline constexpr int kQIRAMinWidth = 4;
inline constexpr int kQIRAMaxWidth = 7;
inline constexpr uint32_t kQIRACodecHeaderBytes = 10;
inline constexpr uint32_t kQIRABlockEntryBytes = 14;

// The 10-byte header in front of the block table.
struct QIRACodecHeader {
    uint8_t widthTableFlag = 0;
    uint8_t minWidth = kQIRAMinWidth;
    uint8_t maxWidth = kQIRAMaxWidth;
    int16_t minSample = -32768;
    int16_t maxSample = 32767;

    static QIRACodecHeader Read(const uint8_t* p);
    void Write(uint8_t* p) const;
};

// One block's place and starting state, per channel.
struct QIRABlockEntry {
    uint32_t offset = 0;  // from the first byte after the block table
    uint32_t bits = 0;
    int16_t predictor[2] = {0, 0};
    uint8_t index[2] = {0, 0};

    uint32_t Bytes() const { return (bits + 7) / 8; }
    static QIRABlockEntry Read(const uint8_t* p);
    void Write(uint8_t* p) const;
};

struct QIRAChannelState {
    int32_t predictor = 0;
    int32_t index = 0;
};

// The code's tables, fixed at compile time: nothing is built while a sound decodes.
namespace qira {
// The 89 IMA ADPCM steps.
int32_t Step(int index);
// The delta for step index s and a 6-bit magnitude index u.
int32_t Delta(int index, int u);
// The sum of step >> 0 .. step >> 5 over the set bits of u from bit 5 down.
int32_t DeltaForStep(int32_t step, int u);
// The code width for each step index between the two widths; null unless
// 4 <= minWidth <= maxWidth <= 7.
const uint8_t* WidthTable(int minWidth, int maxWidth);
// The step index change for a magnitude at a width.
int IndexAdjustment(int width, int magnitude);
} // namespace qira

// Decodes one block's bit stream, continuing where the last call stopped.
class QIRABlockDecoder {
public:
    // data holds bytes bytes of the block; reads past them give zero bits.
    void Start(const uint8_t* data, uint32_t bytes, const QIRABlockEntry& entry, int channels,
               const QIRACodecHeader& header, const uint8_t* widths);
    // Decodes count frames, writing little-endian 16-bit samples (interleaved) unless
    // the frame is among the first skip ones.
    void Decode(uint8_t* destination, uint32_t count, uint32_t skip);

    const QIRAChannelState& State(int channel) const { return m_state[channel]; }

private:
    const uint8_t* m_data = nullptr;
    uint32_t m_bytes = 0;
    uint64_t m_bitPosition = 0;
    int m_channels = 1;
    int32_t m_minSample = -32768;
    int32_t m_maxSample = 32767;
    const uint8_t* m_widths = nullptr;
    QIRAChannelState m_state[2];
};

// The encoder, the exact mirror of the decoder: each sample takes the code whose
// decoded value lies nearest it, or the escape and the sample itself when no code
// comes near.
class QIRABlockEncoder {
public:
    // Encodes one block of interleaved samples, starting from the state given (updated
    // to the state at the block's end); answers the bits and appends the bytes.
    static uint32_t Encode(const int16_t* samples, uint32_t frames, int channels, QIRAChannelState state[2],
                           const QIRACodecHeader& header, std::vector<uint8_t>& out);
};
