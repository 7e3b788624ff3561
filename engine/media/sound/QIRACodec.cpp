/*
 * Decodes and encodes blocks of adaptive-delta sound, and reads and writes the codec's big-endian
 * headers. Constant tables give the delta and the index change for a step index and magnitude;
 * MakeDecodeTable folds them into one lookup per code for QIRABlockDecoder::Decode, while
 * QIRABlockEncoder::Encode reaches the same values through ApplyCode. The two paths must agree
 * exactly, because each sample builds on the decoded one before it and a difference would carry on
 * into those that follow. A decoder needs Start before Decode, and then keeps its bit position and
 * channel state from call to call.
 */
#include "engine/media/sound/QIRACodec.h"

#include "engine/core/ByteOrder.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

constexpr std::array<int32_t, kQIRAStepCount> kSteps = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Bit 5 adds the whole step, bit 4 half of it, and so on down. Each term is truncated on its own,
// so one multiplication would not give the same sum. Step 16 with u = 40 (bits 5 and 3) gives 16 +
// 4 = 20.
constexpr int32_t DeltaOf(int32_t step, int u)
{
    int32_t sum = 0;
    for (int bit = 5; bit >= 0; --bit) {
        if (u & (1 << bit))
            sum += step >> (5 - bit);
    }
    return sum;
}

using DeltaTable = std::array<std::array<int32_t, 64>, kQIRAStepCount>;
constexpr DeltaTable MakeDeltaTable()
{
    DeltaTable table{};
    for (int s = 0; s < kQIRAStepCount; ++s) {
        for (int u = 0; u < 64; ++u)
            table[s][u] = DeltaOf(kSteps[s], u);
    }
    return table;
}
constexpr DeltaTable kDeltas = MakeDeltaTable();

// Expects a value of 0 or more: a negative one would not shift down to zero.
constexpr int BitLength(int32_t value)
{
    int bits = 0;
    for (; value; value >>= 1)
        ++bits;
    return bits;
}

// One width table per pair of widths, so no header ever changes a table that another
// sound is decoding with.
using WidthTables = std::array<std::array<std::array<uint8_t, kQIRAStepCount>, 4>, 4>;
// Indexed by the narrowest and widest width, each less kQIRAMinWidth. Pairs with lo above hi stay
// all zero, and qira::WidthTable answers null for them.
constexpr WidthTables MakeWidthTables()
{
    WidthTables tables{};
    for (int lo = 0; lo < 4; ++lo) {
        for (int hi = lo; hi < 4; ++hi) {
            for (int s = 0; s < kQIRAStepCount; ++s) {
                // Half the step's bit length, so larger steps get finer codes. Step 494 has 9 bits
                // and gives 4, step 544 has 10 and gives 5; step 7 has 3 bits, gives 1 and is
                // raised to the lower limit.
                int width = BitLength(kSteps[s]) / 2;
                tables[lo][hi][s] = static_cast<uint8_t>(std::clamp(width, lo + kQIRAMinWidth, hi + kQIRAMinWidth));
            }
        }
    }
    return tables;
}
constexpr WidthTables kWidthTables = MakeWidthTables();

// How a code of one width splits into sign and magnitude, and how the magnitude is widened to the
// 6-bit index of kDeltas. Only the first mask + 1 entries of adjust are filled.
struct WidthRecord {
    int shift;
    uint32_t mask;
    uint32_t sign;
    uint32_t rounding;
    std::array<int8_t, 64> adjust;
};

// Magnitudes below the first bound lower the index by 1; the next ranges raise it by
// 1, 2, 4, 5 and 6 (width 4 has no magnitude that raises it by 5).
constexpr WidthRecord MakeRecord(int width)
{
    WidthRecord r{};
    r.shift = kQIRAMaxWidth - width;
    // Width 5, for example, gets shift 2, mask 15, sign 16 and rounding 2. The rounding bit is the
    // highest of the bits the shift leaves empty, which puts the delta near the middle of the
    // range it stands for; width 7 leaves none empty.
    r.mask = (1u << (width - 1)) - 1;
    r.sign = 1u << (width - 1);
    r.rounding = width == kQIRAMaxWidth ? 0 : 1u << (r.shift - 1);
    constexpr int kBounds[4][5] = {{4, 5, 6, 7, 7}, {8, 11, 13, 14, 15}, {16, 21, 25, 28, 30}, {32, 42, 50, 56, 60}};
    constexpr int kAdjust[6] = {-1, 1, 2, 4, 5, 6};
    const int* bounds = kBounds[width - kQIRAMinWidth];
    int range = 0;
    for (uint32_t m = 0; m <= r.mask; ++m) {
        // The range carries over from one magnitude to the next, as the bounds only rise. A loop
        // is needed because bounds may be equal: at width 4, magnitude 7 passes two of them at
        // once and goes from +4 straight to +6.
        while (range < 5 && static_cast<int>(m) >= bounds[range])
            ++range;
        r.adjust[m] = static_cast<int8_t>(kAdjust[range]);
    }
    return r;
}
constexpr std::array<WidthRecord, 4> kRecords = {MakeRecord(4), MakeRecord(5), MakeRecord(6), MakeRecord(7)};

// u = 62 at the last step is the largest delta a width 7 code can ask for short of the escape:
// 32767 + 16383 + 8191 + 4095 + 2047 = 63483.
static_assert(kDeltas[88][62] == DeltaOf(32767, 62));
// Checks both sides of each place where the width grows in the 4 to 7 table; a changed step or
// width rule stops the build here instead of making existing sounds undecodable.
static_assert(kWidthTables[0][3][44] == 4 && kWidthTables[0][3][45] == 5 && kWidthTables[0][3][58] == 5 &&
              kWidthTables[0][3][59] == 6 && kWidthTables[0][3][73] == 6 && kWidthTables[0][3][74] == 7);
static_assert(kRecords[0].adjust[3] == -1 && kRecords[0].adjust[4] == 1 && kRecords[0].adjust[5] == 2 &&
              kRecords[0].adjust[6] == 4 && kRecords[0].adjust[7] == 6);
static_assert(kRecords[1].adjust[7] == -1 && kRecords[1].adjust[10] == 1 && kRecords[1].adjust[12] == 2 &&
              kRecords[1].adjust[13] == 4 && kRecords[1].adjust[14] == 5 && kRecords[1].adjust[15] == 6);
static_assert(kRecords[3].adjust[31] == -1 && kRecords[3].adjust[41] == 1 && kRecords[3].adjust[49] == 2 &&
              kRecords[3].adjust[55] == 4 && kRecords[3].adjust[59] == 5 && kRecords[3].adjust[63] == 6);

// The largest error the encoder leaves a sample with before it escapes.
constexpr int32_t kEscapeError = 1536;

// The decoder's step for one code: the new predictor, the escape excluded.
int32_t ApplyCode(const WidthRecord& r, int32_t predictor, int index, uint32_t code, int32_t lo, int32_t hi)
{
    // At width 4, magnitude 3 becomes 3 << 3 = 24, and the rounding bit 4 makes it 28. Magnitude 0
    // gets no rounding, so that a code exists which leaves the predictor where it is.
    uint32_t u = (code & r.mask) << r.shift;
    if (u && r.rounding)
        u |= r.rounding;
    int32_t delta = kDeltas[index][u];
    int32_t value = (code & r.sign) ? predictor - delta : predictor + delta;
    return std::clamp(value, lo, hi);
}

// One decoding step for each step index and each code of that index's width, so that
// a sample costs one table read: the signed delta (or kEscape), and the step index,
// width and first step of the state that follows.
constexpr int32_t kEscape = INT32_MIN;
struct DecodeStep {
    int32_t delta;
    uint16_t nextBase;
    uint8_t nextIndex;
    uint8_t nextWidth;
};
// The codes of step index i start at steps[base[i]]. Even with 7 bits at every index there are 89
// * 128 = 11392 entries, so a start fits in 16 bits.
struct DecodeTable {
    std::vector<DecodeStep> steps;
    std::array<uint16_t, kQIRAStepCount> base{};
};

DecodeTable MakeDecodeTable(const uint8_t* widths)
{
    DecodeTable table;
    uint32_t size = 0;
    // All starts are laid out before a step is filled in, because a step also stores the start of
    // the index it leads to, which may be a higher one.
    for (int i = 0; i < kQIRAStepCount; ++i) {
        table.base[i] = static_cast<uint16_t>(size);
        size += 1u << widths[i];
    }
    table.steps.resize(size);
    for (int i = 0; i < kQIRAStepCount; ++i) {
        const WidthRecord& r = kRecords[widths[i] - kQIRAMinWidth];
        for (uint32_t code = 0; code < (1u << widths[i]); ++code) {
            const uint32_t magnitude = code & r.mask;
            DecodeStep& step = table.steps[table.base[i] + code];
            // A magnitude with all its bits set is the escape, whatever the sign bit. It has no
            // delta, yet it still moves the step index below like any other magnitude.
            if (magnitude == r.mask) {
                step.delta = kEscape;
            } else {
                uint32_t u = magnitude << r.shift;
                if (u)
                    u |= r.rounding;
                step.delta = (code & r.sign) ? -kDeltas[i][u] : kDeltas[i][u];
            }
            // The index stays within the table at both ends, so the decoder can follow nextIndex
            // and nextBase without a check of its own.
            const int next = std::clamp(i + r.adjust[magnitude], 0, kQIRAStepCount - 1);
            step.nextIndex = static_cast<uint8_t>(next);
            step.nextWidth = widths[next];
            step.nextBase = table.base[next];
        }
    }
    return table;
}

// The table of a width table (one of kWidthTables), made on first use.
const DecodeTable& DecodeTableFor(const uint8_t* widths)
{
    static std::array<DecodeTable, 16> tables;
    static std::array<std::once_flag, 16> made;
    // The table's place among the 16 serves as its number: widths 4 to 7 are row 0, column 3, so
    // variant 3. The pointer must therefore be one that qira::WidthTable gave out, not a copy of
    // the table.
    const auto variant = static_cast<size_t>(widths - &kWidthTables[0][0][0]) / kQIRAStepCount;
    // Sounds may decode on several threads; call_once lets one build the table while the others
    // wait for it to be complete.
    std::call_once(made[variant], [&] { tables[variant] = MakeDecodeTable(widths); });
    return tables[variant];
}

} // namespace

namespace qira {

int32_t Step(int index)
{
    return kSteps[index];
}

int32_t Delta(int index, int u)
{
    return kDeltas[index][u];
}

int32_t DeltaForStep(int32_t step, int u)
{
    return DeltaOf(step, u);
}

const uint8_t* WidthTable(int minWidth, int maxWidth)
{
    if (minWidth < kQIRAMinWidth || maxWidth > kQIRAMaxWidth || minWidth > maxWidth)
        return nullptr;
    return kWidthTables[minWidth - kQIRAMinWidth][maxWidth - kQIRAMinWidth].data();
}

int IndexAdjustment(int width, int magnitude)
{
    return kRecords[width - kQIRAMinWidth].adjust[magnitude];
}

} // namespace qira

QIRACodecHeader QIRACodecHeader::Read(const uint8_t* p)
{
    // Bytes 3, 8 and 9 carry nothing that is read here; Write sets them to 0. The widths and
    // sample limits are taken as they stand, so the caller has to check them.
    QIRACodecHeader h;
    h.widthTableFlag = p[0];
    h.minWidth = p[1];
    h.maxWidth = p[2];
    h.minSample = static_cast<int16_t>(ReadBE16(p + 4));
    h.maxSample = static_cast<int16_t>(ReadBE16(p + 6));
    return h;
}

void QIRACodecHeader::Write(uint8_t* p) const
{
    p[0] = widthTableFlag;
    p[1] = minWidth;
    p[2] = maxWidth;
    p[3] = 0;
    WriteBE16(p + 4, static_cast<uint16_t>(minSample));
    WriteBE16(p + 6, static_cast<uint16_t>(maxSample));
    WriteBE16(p + 8, 0);
}

QIRABlockEntry QIRABlockEntry::Read(const uint8_t* p)
{
    QIRABlockEntry e;
    e.offset = ReadBE32(p);
    e.bits = ReadBE32(p + 4);
    e.predictor[0] = static_cast<int16_t>(ReadBE16(p + 8));
    e.predictor[1] = static_cast<int16_t>(ReadBE16(p + 10));
    e.index[0] = p[12];
    e.index[1] = p[13];
    return e;
}

void QIRABlockEntry::Write(uint8_t* p) const
{
    WriteBE32(p, offset);
    WriteBE32(p + 4, bits);
    WriteBE16(p + 8, static_cast<uint16_t>(predictor[0]));
    WriteBE16(p + 10, static_cast<uint16_t>(predictor[1]));
    p[12] = index[0];
    p[13] = index[1];
}

// Keeps the pointers to the data and the width table without copying, so both must outlive the
// Decode calls for this block. The predictor and step index of the entry let a block be decoded
// without the ones before it.
void QIRABlockDecoder::Start(const uint8_t* data, uint32_t bytes, const QIRABlockEntry& entry, int channels,
                             const QIRACodecHeader& header, const uint8_t* widths)
{
    m_data = data;
    m_bytes = bytes;
    m_bitPosition = 0;
    m_channels = channels;
    m_minSample = header.minSample;
    m_maxSample = header.maxSample;
    m_widths = widths;
    for (int c = 0; c < 2; ++c) {
        m_state[c].predictor = entry.predictor[c];
        // The reader refuses a block whose step index lies outside the table.
        assert(entry.index[c] < kQIRAStepCount);
        m_state[c].index = entry.index[c];
    }
}

// Works on local copies of the state and stores them back at the end. Codes have no fixed length,
// so frames can only be passed over by decoding them; with skip equal to count nothing is written
// and destination may be null.
void QIRABlockDecoder::Decode(uint8_t* destination, uint32_t count, uint32_t skip)
{
    const DecodeTable& table = DecodeTableFor(m_widths);
    const DecodeStep* const steps = table.steps.data();
    // The bits wait in a 64-bit window, most significant first, refilled a byte at a
    // time; one code and its escape take at most 23 bits.
    const uint8_t* next = m_data + std::min<uint64_t>(m_bitPosition >> 3, m_bytes);
    const uint8_t* const end = m_data + m_bytes;
    uint64_t window = 0;
    int held = 0;
    auto refill = [&] {
        // Stops at 57 bits or more, since another byte would no longer fit. Past the end of the
        // data it adds zeros, and a code of zeros leaves the predictor unchanged.
        while (held <= 56) {
            window |= uint64_t{next < end ? *next++ : uint8_t{0}} << (56 - held);
            held += 8;
        }
    };
    refill();
    // The last call may have stopped inside a byte. At bit 13 reading starts at byte 1, and the 5
    // bits already used are pushed out of the window.
    const int skipBits = static_cast<int>(m_bitPosition & 7);
    window <<= skipBits;
    held -= skipBits;
    uint64_t consumed = 0;
    const int32_t lo = m_minSample;
    const int32_t hi = m_maxSample;
    struct Channel {
        int32_t predictor;
        uint32_t index;
        uint32_t width;
        uint32_t base;
    } channels[2];
    for (int c = 0; c < m_channels; ++c) {
        const int index = m_state[c].index;
        channels[c] = {m_state[c].predictor, static_cast<uint32_t>(index), m_widths[index], table.base[index]};
    }
    for (uint32_t frame = 0; frame < count; ++frame) {
        for (int c = 0; c < m_channels; ++c) {
            if (held < 24)
                refill();
            Channel& ch = channels[c];
            const auto code = static_cast<uint32_t>(window >> (64 - ch.width));
            window <<= ch.width;
            held -= static_cast<int>(ch.width);
            consumed += ch.width;
            const DecodeStep& step = steps[ch.base + code];
            if (step.delta == kEscape) {
                // The raw sample replaces the predictor and is not held to the header's limits,
                // just as the encoder stores the target itself as its predictor.
                ch.predictor = static_cast<int16_t>(window >> 48);
                window <<= 16;
                held -= 16;
                consumed += 16;
            } else {
                const int32_t value = ch.predictor + step.delta;
                ch.predictor = value < lo ? lo : (value > hi ? hi : value);
            }
            ch.index = step.nextIndex;
            ch.width = step.nextWidth;
            ch.base = step.nextBase;
            // Skipped frames do not advance destination, so the first frame kept lands at its
            // start.
            if (frame >= skip) {
                WriteLE16(destination, static_cast<uint16_t>(static_cast<int16_t>(ch.predictor)));
                destination += 2;
            }
        }
    }
    for (int c = 0; c < m_channels; ++c) {
        m_state[c].predictor = channels[c].predictor;
        m_state[c].index = static_cast<int>(channels[c].index);
    }
    // Counts the bits decoded, not those loaded into the window, so the next call resumes exactly
    // at the next code.
    m_bitPosition += consumed;
}

// Runs the decoder's arithmetic on its own output: the predictor becomes the decoded value, not
// the source sample, so errors do not add up. The header's widths must be ones that
// qira::WidthTable accepts.
uint32_t QIRABlockEncoder::Encode(const int16_t* samples, uint32_t frames, int channels, QIRAChannelState state[2],
                                  const QIRACodecHeader& header, std::vector<uint8_t>& out)
{
    const uint8_t* widths = qira::WidthTable(header.minWidth, header.maxWidth);
    uint64_t accumulator = 0;
    int pending = 0;
    uint32_t bits = 0;
    auto put = [&](uint32_t value, int count) {
        // At most 7 bits wait from earlier calls and at most 16 are added. Bits already written
        // drift up and out of the accumulator and are never read again.
        accumulator = (accumulator << count) | (value & ((1u << count) - 1));
        pending += count;
        bits += count;
        while (pending >= 8) {
            out.push_back(static_cast<uint8_t>(accumulator >> (pending - 8)));
            pending -= 8;
        }
    };
    for (uint32_t frame = 0; frame < frames; ++frame) {
        for (int c = 0; c < channels; ++c) {
            QIRAChannelState& s = state[c];
            int32_t target = samples[frame * channels + c];
            int width = widths[s.index];
            const WidthRecord& r = kRecords[width - kQIRAMinWidth];
            // The nearest of every code but the escape; the deltas grow with the
            // magnitude, so the search could stop early, but clarity wins here.
            uint32_t bestCode = 0;
            int32_t bestValue = s.predictor;
            int32_t bestError = std::abs(target - s.predictor);
            for (uint32_t m = 1; m < r.mask; ++m) {
                for (uint32_t sign : {0u, r.sign}) {
                    int32_t value =
                        ApplyCode(r, s.predictor, s.index, m | sign, header.minSample, header.maxSample);
                    int32_t error = std::abs(target - value);
                    // Only a strictly smaller error wins, so a tie keeps the smaller magnitude,
                    // and the positive code before the negative one. Code 0 is the starting
                    // choice, which keeps a zero with the sign bit from being written.
                    if (error < bestError) {
                        bestError = error;
                        bestCode = m | sign;
                        bestValue = value;
                    }
                }
            }
            // The escape costs 16 more bits and raises the step index the most: taken
            // whenever the nearest code misses by more than kEscapeError, at any step
            // index, so that noise-like sound keeps its errors small.
            uint32_t magnitude = bestCode & r.mask;
            if (bestError > kEscapeError) {
                magnitude = r.mask;
                put(r.mask, width);
                put(static_cast<uint16_t>(target), 16);
                s.predictor = target;
            } else {
                put(bestCode, width);
                s.predictor = bestValue;
            }
            s.index = std::clamp(s.index + r.adjust[magnitude], 0, kQIRAStepCount - 1);
        }
    }
    // The last byte is filled up with zero bits, which the returned count leaves out: pending bits
    // 101 are stored as 10100000. The next block can then start on a whole byte.
    if (pending > 0)
        out.push_back(static_cast<uint8_t>(accumulator << (8 - pending)));
    return bits;
}
