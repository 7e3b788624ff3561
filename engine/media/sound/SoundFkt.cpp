/*
 * Holds what the sound sources have in common: marker lookup, volume and pan marks, loop markers
 * and the reading of AIFF header chunks. ReadCommChunk sets the format, whose frame count is the
 * position of the end marker. ApplyLoadMarks uses the early marks at once and renumbers all of
 * them, and CollectMarkers later reports what lies in a filled stretch. ReadInstChunk stores loop
 * marker ids unchecked; CheckLoopMarkers replaces those that have no position.
 */
#include "engine/media/sound/SoundFkt.h"

#include "engine/core/AppServices.h"
#include "engine/core/ByteOrder.h"
#include "engine/core/EngineClock.h"
#include "engine/core/Scheduler.h"

#include <algorithm>

// Seeding from the id makes the random pans repeatable: sounds with the same id draw the same
// sequence.
SoundFkt::SoundFkt(int16_t id) : m_id(id), m_markRandom(MersenneTwister::kInitialSeed ^ static_cast<uint16_t>(id)) {}

SoundFkt::~SoundFkt()
{
    // Tasks scheduled from this sound must not outlive it, or they would refer to a deleted
    // object.
    if (Scheduler* scheduler = GetAppScheduler())
        scheduler->RemoveTasksFrom(this);
}

bool SoundFkt::FindMarker(const char* name, uint32_t* frame) const
{
    uint32_t position = 0;
    bool found = m_markers.FindName(name, &position);
    if (frame)
        *frame = position;
    return found;
}

// The start is frame 0 and the end is the format's frame count; neither needs a record in the
// table. An unknown id gives false and frame 0. Passing null for frame just asks whether the id is
// known.
bool SoundFkt::GetMarkerPosition(int16_t id, uint32_t* frame) const
{
    uint32_t position = 0;
    bool known = true;
    if (id == kEndMarker)
        position = m_format.frames;
    else if (const SoundMarkerTable::Record* r = id != kStartMarker ? m_markers.FindId(id) : nullptr)
        position = r->frame;
    else if (id != kStartMarker)
        known = false;
    if (frame)
        *frame = position;
    return known;
}

bool SoundFkt::GetVolumeMark(int16_t id, int16_t* volume)
{
    return m_markers.VolumeMark(id, volume);
}

bool SoundFkt::GetPanMark(int16_t id, int16_t* pan)
{
    return m_markers.PanMark(id, pan, m_markRandom);
}

bool SoundFkt::GetLipSync(uint8_t* first, uint8_t* second) const
{
    return GetLipSyncAt(GetTimeSeconds(), first, second);
}

bool SoundFkt::GetLipSyncAt(double, uint8_t* first, uint8_t* second) const
{
    *first = 0;
    *second = 0;
    return false;
}

void SoundFkt::Pause()
{
    PauseAt(GetTimeSeconds());
}

void SoundFkt::Resume()
{
    ResumeAt(GetTimeSeconds());
}

void SoundFkt::SetNotifyTarget(EventHandler* handler)
{
    m_notifyTarget = handler;
    m_notify = handler != nullptr;
}

// On entry count is the room in hits, on return the number stored; what does not fit is dropped.
// Offsets count from the first frame of the stretch: with from 1000, to 1500 and 1400 frames in
// the sound, the end is reported at 400. The start, at frame 0, can only match when from is 0.
void SoundFkt::CollectMarkers(uint32_t from, uint32_t to, int32_t* count, MarkerHit* hits) const
{
    int32_t capacity = *count;
    *count = 0;
    uint32_t frame = 0;
    GetMarkerPosition(kStartMarker, &frame);
    if (frame >= from && *count < capacity)
        hits[(*count)++] = {kStartMarker, static_cast<int32_t>(frame - from)};
    GetMarkerPosition(kEndMarker, &frame);
    if (frame >= from && frame <= to && *count < capacity)
        hits[(*count)++] = {kEndMarker, static_cast<int32_t>(frame - from)};
    m_markers.Collect(from, to, capacity, count, hits);
}

bool SoundFkt::IsControlMark(int16_t id)
{
    return GetVolumeMark(id, nullptr) || GetPanMark(id, nullptr);
}

void SoundFkt::ChangeVolumeRelative(int16_t value)
{
    // Keeps the ratio of volume to base: base 80, volume 40 and value 60 give 60 x 40 / 80 = 30.
    // The old base is needed here, so it is overwritten afterwards; a base of 0 gives silence
    // instead of a division by zero.
    int32_t volume = m_baseVolume > 0 ? int32_t(value) * m_volume / m_baseVolume : 0;
    m_baseVolume = value;
    m_volume = static_cast<int16_t>(volume);
}

void SoundFkt::ApplyLoadMarks(bool relativeVolume)
{
    // A tenth of a second in frames, 2205 at a rate of 22050.
    double early = Rate() * 0.1;
    bool volumeSeen = false;
    bool panSeen = false;
    for (SoundMarkerTable::Record& r : m_markers.Records()) {
        // Marks renumbered by an earlier pass have negative ids, so they are not handled twice.
        if (r.id <= 0)
            continue;
        const char* name = r.name.data();
        uint32_t length = static_cast<uint32_t>(r.name.size());
        int16_t value = 0;
        if (ParseVolumeMark(name, length, nullptr)) {
            if (!volumeSeen && r.frame < early && ParseVolumeMark(name, length, &value)) {
                if (relativeVolume)
                    ChangeVolumeRelative(value);
                else
                    m_volume = static_cast<int16_t>(m_baseVolume * value / 100);
            }
            // Set even when the mark came too late to apply, so only the first volume mark in
            // table order can act at load. Pan marks follow the same rule.
            volumeSeen = true;
            r.id = MarkIdFor(r.id);
        } else if (ParsePanMark(name, length, nullptr, m_markRandom)) {
            if (!panSeen && r.frame < early && ParsePanMark(name, length, &value, m_markRandom))
                m_pan = value;
            panSeen = true;
            r.id = MarkIdFor(r.id);
        }
    }
}

// Expects a positive id. Mark 5 becomes -5 if that is free; if it is taken and the lowest id in
// use is -7, the mark becomes -8.
int16_t SoundFkt::MarkIdFor(int16_t id) const
{
    const auto negated = static_cast<int16_t>(-id);
    if (negated < kEndMarker && !m_markers.FindId(negated))
        return negated;
    // The start and the end keep their own ids, and no two records share one: the mark
    // takes an id below every id in use.
    int16_t lowest = kEndMarker;
    for (const SoundMarkerTable::Record& r : m_markers.Records())
        lowest = std::min(lowest, r.id);
    return lowest > INT16_MIN ? static_cast<int16_t>(lowest - 1) : negated;
}

// Run this once the markers and the format are read. A loop end without a matching marker falls
// back to the start or end of the sound.
void SoundFkt::CheckLoopMarkers()
{
    if (!GetMarkerPosition(m_loopStartMarker, nullptr))
        m_loopStartMarker = kStartMarker;
    if (!GetMarkerPosition(m_loopEndMarker, nullptr))
        m_loopEndMarker = kEndMarker;
}


bool IsPlayableFormat(uint32_t channels, uint32_t bits, uint32_t rate)
{
    return (channels == 1 || channels == 2) && (bits == 8 || bits == 16) && rate > 0;
}

// The chunk must hold at least 18 bytes, the last ten being the rate. The format is built aside,
// so a refused one leaves m_format unchanged.
ErrorCode SoundFkt::ReadCommChunk(const uint8_t* chunk)
{
    SoundFormat format;
    format.channels = chunk[1];
    format.frames = ReadBE32(chunk + 2);
    format.bits = chunk[7];
    // The rate is the chunk's 80-bit float; the mixer plays any rate.
    format.rate = ReadExtendedRate(chunk + 8);
    if (!IsPlayableFormat(format.channels, format.bits, format.rate))
        return kErrBadFormat;
    format.bytesPerFrame = static_cast<uint16_t>(format.channels * format.bits / 8);
    // The product is formed in 64 bits and capped: 0x80000000 frames of 4 bytes would wrap to 0 in
    // 32 bits.
    format.dataBytes =
        static_cast<uint32_t>(std::min<uint64_t>(uint64_t(format.frames) * format.bytesPerFrame, UINT32_MAX));
    m_format = format;
    return kNoError;
}

// Reads the sustain loop and needs at least 14 bytes. Marker ids must be positive, so 0 or less
// keeps the loop marker already set. Play mode 1 is forward looping; any other mode leaves the
// loop flag alone.
void SoundFkt::ReadInstChunk(const uint8_t* chunk)
{
    int16_t begin = static_cast<int16_t>(ReadBE16(chunk + 10));
    int16_t end = static_cast<int16_t>(ReadBE16(chunk + 12));
    if (begin > 0)
        m_loopStartMarker = begin;
    if (end > 0)
        m_loopEndMarker = end;
    if (ReadBE16(chunk + 8) == 1) {
        SetLoopFlag(true);
        m_loopCount = -1;
    }
}
