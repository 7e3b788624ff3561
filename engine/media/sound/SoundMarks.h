#pragma once

#include "engine/core/Random.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int16_t kMaxVolume = 100;
inline constexpr int16_t kMinPan = -100;
inline constexpr int16_t kMaxPan = 100;

// A marker inside a span of PCM handed to a channel, its frame counted from the start
// of that span.
struct MarkerHit {
    int16_t id = 0;
    int32_t frame = 0;
};
inline constexpr int32_t kMaxMarkerHits = 5;

// The mark grammar of marker names: "VOL...:80" sets the volume, "PAN...:-40" the pan
// and "PAN:-20|20" a pan drawn from the range. Without an out value only the name's
// form is tested. Values are clamped to 0..100 and -100..100, so nothing later indexes
// outside its tables.
bool ParseVolumeMark(const char* name, uint32_t length, int16_t* volume);
bool ParsePanMark(const char* name, uint32_t length, int16_t* pan, MersenneTwister& random);

// The markers of an AIFF or compressed sound's MARK chunk, in file order.
class SoundMarkerTable {
public:
    struct Record {
        int16_t id;
        uint32_t frame;
        std::string name;
    };

    // The chunk's data (after its 8-byte header): a big-endian uint16 count, then per
    // record an int16 id, a uint32 frame and the name as a length byte and characters,
    // padded to an even count. The count is held to what the chunk can hold; a record
    // that would run past the chunk ends the walk.
    void Parse(const uint8_t* data, uint32_t size);
    // The chunk's data for the records.
    static std::vector<uint8_t> Serialize(const std::vector<Record>& records);

    int16_t Count() const { return static_cast<int16_t>(m_records.size()); }
    std::vector<Record>& Records() { return m_records; }
    const std::vector<Record>& Records() const { return m_records; }
    const Record* FindId(int16_t id) const;
    bool FindName(const char* name, uint32_t* frame) const;
    // Marks answer only for ids of 0 or less.
    bool VolumeMark(int16_t id, int16_t* volume) const;
    bool PanMark(int16_t id, int16_t* pan, MersenneTwister& random) const;
    // Appends every record whose frame lies in [from, to], while room remains.
    void Collect(uint32_t from, uint32_t to, int32_t capacity, int32_t* count, MarkerHit* hits) const;

private:
    std::vector<Record> m_records;
};

// The 80-bit extended float of an AIFF COMM chunk as a whole rate in Hz (rounded);
// 0 for a value that is no usable rate.
uint32_t ReadExtendedRate(const uint8_t* p);
// The rate as the 80-bit extended float.
void WriteExtendedRate(uint8_t* p, uint32_t rate);
