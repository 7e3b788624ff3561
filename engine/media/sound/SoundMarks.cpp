/*
 * Reads volume and pan settings out of marker names, turns MARK chunk data into records and back,
 * and converts sample rates to and from 80-bit floats. Parse fills the table from raw bytes; the
 * lookups then walk the records in file order, so the first match wins. VolumeMark and PanMark
 * store a default, find the record by id and hand its name to the parse functions. A pointer from
 * FindId lasts only until the records change.
 */
#include "engine/media/sound/SoundMarks.h"

#include "engine/core/ByteOrder.h"
#include "engine/core/Library.h"
#include "engine/core/TextCompare.h"
#include "engine/core/Trace.h"
#include "engine/core/TypeCode.h"

#include <algorithm>
#include <cmath>

namespace {

enum class MarkKind { None, Volume, Pan };

MarkKind KindOf(const char* name, uint32_t length)
{
    // Five characters is the shortest name that can hold a value: three letters, a colon and one
    // digit, as in VOL:8.
    if (length < 5)
        return MarkKind::None;
    // Only the first three letters decide the kind. The fourth byte is a fixed blank to match the
    // padded codes, so VOLUME:80 is a volume mark too.
    uint8_t letters[4] = {static_cast<uint8_t>(name[0]), static_cast<uint8_t>(name[1]),
                          static_cast<uint8_t>(name[2]), ' '};
    TypeCode upper = UpperTypeCode(ReadTypeCode(letters));
    if (upper == MakeTypeCode("VOL "))
        return MarkKind::Volume;
    if (upper == MakeTypeCode("PAN "))
        return MarkKind::Pan;
    return MarkKind::None;
}

bool IsBlank(char c)
{
    return c == '\t' || c == '\f' || c == '\r' || c == ' ';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The value's first character after the colon and the blanks; null when the name
// has no colon or ends before a value.
const char* ValueStart(const char* name, const char* end)
{
    const char* p = std::find(name + 3, end, ':');
    if (p == end)
        return nullptr;
    ++p;
    while (p < end && IsBlank(*p))
        ++p;
    return p;
}

// An optional minus sign and the digits that follow, as an int16 (wrapping as the
// 16-bit arithmetic does); a number without digits is 0.
int16_t ReadNumber(const char*& p, const char* end)
{
    bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    int32_t value = 0;
    // Narrowing after each digit keeps the next int32 product in range, however many digits
    // follow.
    while (p < end && IsDigit(*p))
        value = static_cast<int16_t>(value * 10 + (*p++ - '0'));
    return static_cast<int16_t>(negative ? -value : value);
}

} // namespace

bool ParseVolumeMark(const char* name, uint32_t length, int16_t* volume)
{
    if (KindOf(name, length) != MarkKind::Volume)
        return false;
    // A missing colon or number is noticed only when a value is asked for.
    if (!volume)
        return true;
    *volume = kMaxVolume;
    const char* end = name + length;
    const char* p = ValueStart(name, end);
    if (!p)
        return false;
    // A minus sign is refused here, unlike in a pan mark.
    if (p == end || !IsDigit(*p)) {
        Trace("Invalid volume mark value declared!!!!\n");
        return false;
    }
    *volume = std::clamp<int16_t>(ReadNumber(p, end), 0, kMaxVolume);
    return true;
}

bool ParsePanMark(const char* name, uint32_t length, int16_t* pan, MersenneTwister& random)
{
    if (KindOf(name, length) != MarkKind::Pan)
        return false;
    if (!pan)
        return true;
    *pan = 0;
    const char* end = name + length;
    const char* p = ValueStart(name, end);
    if (!p)
        return false;
    if (p == end || !(IsDigit(*p) || *p == '-')) {
        Trace("Invalid pan mark value declared!!!!\n");
        return false;
    }
    int32_t value = ReadNumber(p, end);
    while (p < end && (IsBlank(*p) || *p == '|'))
        ++p;
    // Anything left is read as a second bound. For PAN:-20|20 the draw is -20 plus a remainder of
    // 0 to 40, so both ends can come up.
    if (p < end) {
        int32_t high = ReadNumber(p, end);
        // A range given high to low is drawn the same way from low to high.
        int32_t low = std::min(value, high);
        high = std::max(value, high);
        // Both bounds fit an int16, so the divisor lies between 1 and 65536 and is never zero.
        value = low + static_cast<int32_t>(random.Next() % static_cast<uint32_t>(high - low + 1));
    }
    *pan = static_cast<int16_t>(std::clamp<int32_t>(value, kMinPan, kMaxPan));
    return true;
}

std::vector<uint8_t> SoundMarkerTable::Serialize(const std::vector<Record>& records)
{
    std::vector<uint8_t> out(2);
    WriteBE16(out.data(), static_cast<uint16_t>(records.size()));
    for (const Record& r : records) {
        size_t at = out.size();
        // The length is stored in one byte, so longer names are cut.
        uint32_t length = static_cast<uint32_t>(std::min<size_t>(r.name.size(), 255));
        // Id and frame take six bytes, then come the length byte and the name, rounded up to even:
        // a four-letter name needs 11 bytes and gets 12. The zero fill supplies the pad byte.
        out.resize(at + ((6 + 1 + length + 1) & ~1u), 0);
        WriteBE16(&out[at], static_cast<uint16_t>(r.id));
        WriteBE32(&out[at + 2], r.frame);
        out[at + 6] = static_cast<uint8_t>(length);
        std::copy(r.name.begin(), r.name.begin() + length, out.begin() + at + 7);
    }
    return out;
}

void SoundMarkerTable::Parse(const uint8_t* data, uint32_t size)
{
    m_records.clear();
    if (size < 2)
        return;
    uint32_t count = ReadBE16(data);
    // The smallest record, with an empty or one-letter name, takes 8 bytes.
    count = std::min(count, (size - 2) / 8);
    uint32_t at = 2;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 7 > size)
            break;
        uint32_t length = data[at + 6];
        uint32_t recordSize = (6 + 1 + length + 1) & ~1u;
        // The pad byte is left out of this check, so a last name that stops exactly at the chunk's
        // end passes.
        if (at + 7 + length > size)
            break;
        Record r;
        r.id = static_cast<int16_t>(ReadBE16(data + at));
        r.frame = ReadBE32(data + at + 2);
        r.name.assign(reinterpret_cast<const char*>(data + at + 7), length);
        m_records.push_back(std::move(r));
        at += recordSize;
    }
}

const SoundMarkerTable::Record* SoundMarkerTable::FindId(int16_t id) const
{
    for (const Record& r : m_records) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}

bool SoundMarkerTable::FindName(const char* name, uint32_t* frame) const
{
    for (const Record& r : m_records) {
        if (TextEqualNoCase(r.name.c_str(), name)) {
            *frame = r.frame;
            return true;
        }
    }
    *frame = 0;
    return false;
}

bool SoundMarkerTable::VolumeMark(int16_t id, int16_t* volume) const
{
    if (volume)
        *volume = kMaxVolume;
    const Record* r = id <= 0 ? FindId(id) : nullptr;
    return r && ParseVolumeMark(r->name.data(), static_cast<uint32_t>(r->name.size()), volume);
}

// A range is drawn anew on each call with an out value, so two queries for one mark can give
// different pans.
bool SoundMarkerTable::PanMark(int16_t id, int16_t* pan, MersenneTwister& random) const
{
    if (pan)
        *pan = 0;
    const Record* r = id <= 0 ? FindId(id) : nullptr;
    return r && ParsePanMark(r->name.data(), static_cast<uint32_t>(r->name.size()), pan, random);
}

// Adds behind the hits already counted in *count, so the caller must set it first. With from 1000
// and to 1500, a record at 1500 is reported as frame 500. Records come in file order, not by
// frame.
void SoundMarkerTable::Collect(uint32_t from, uint32_t to, int32_t capacity, int32_t* count, MarkerHit* hits) const
{
    for (const Record& r : m_records) {
        if (*count >= capacity)
            return;
        if (r.frame >= from && r.frame <= to)
            hits[(*count)++] = {r.id, static_cast<int32_t>(r.frame - from)};
    }
}

// The mantissa is a 64-bit integer whose top bit stands for 1, hence the extra 63 in the exponent.
// Exponent 16398 with 0xAC44 in the mantissa's top 16 bits scales by 2 to the power -48 and gives
// 44100.
uint32_t ReadExtendedRate(const uint8_t* p)
{
    int exponent = ((p[0] & 0x7F) << 8) | p[1];
    bool negative = (p[0] & 0x80) != 0;
    uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i)
        mantissa = (mantissa << 8) | p[2 + i];
    if (negative || mantissa == 0 || exponent == 0x7FFF)
        return 0;
    double value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    if (!(value >= 1.0) || value > 1.0e6)
        return 0;
    return static_cast<uint32_t>(std::lround(value));
}

// Shifts the rate up until its highest bit is bit 63 and lowers the exponent to match: 22050 takes
// 49 shifts, so the exponent is 16397.
void WriteExtendedRate(uint8_t* p, uint32_t rate)
{
    for (int i = 0; i < 10; ++i)
        p[i] = 0;
    // The loop below needs a set bit to stop; ten zero bytes read back as 0.
    if (rate == 0)
        return;
    int shift = 0;
    while ((static_cast<uint64_t>(rate) << shift & (1ull << 63)) == 0)
        ++shift;
    uint64_t mantissa = static_cast<uint64_t>(rate) << shift;
    WriteBE16(p, static_cast<uint16_t>(16383 + 63 - shift));
    for (int i = 0; i < 8; ++i)
        p[2 + i] = static_cast<uint8_t>(mantissa >> (56 - 8 * i));
}
