/*
 * Plays the entries of an animation script and moves between them at the frames the script allows.
 * Tick compares the current entry with the requested one: while they agree it lets the base class
 * animate and follows the next-entry link at the end, and while they differ it asks ChangeEntry to
 * switch. Entries are found by walking the script from its start, so a script must be well formed
 * before it is used. LoadScript checks this with ScriptFits; SetScript takes the caller's word for
 * it.
 */
#include "engine/media/graphics/TalkingSprite.h"

#include "engine/core/ByteOrder.h"
#include "engine/core/Loader.h"
#include "engine/core/AppServices.h"
#include "engine/core/ResourceBlock.h"
#include "engine/media/sound/SoundPlayList.h"

#include <algorithm>

namespace {

// Positions inside an entry.
constexpr int kFirst = 1;
constexpr int kLast = 2;
constexpr int kDelay = 3;
constexpr int kMode = 4;
constexpr int kNext = 5;
constexpr int kExit = 6;
// Also the length of an entry's fixed part, which the walks below skip before looking for triples.
constexpr int kTriples = 7;

// Has no bound of its own and relies on the ending -1. An entry with one triple takes 7 + 3 + 1 =
// 11 values.
const int16_t* NextEntry(const int16_t* entry)
{
    const int16_t* value = entry + kTriples;
    while (*value != -1)
        value += 3;
    return value + 1;
}

bool IsLooping(int32_t mode)
{
    return mode == AnimSprite::kLoop || mode == AnimSprite::kLoopBackwards;
}

} // namespace

const int16_t TalkingSprite::kEmptyScript[1] = {-1};

// Takes the same steps as NextEntry but checks each position before reading it. A single entry
// without triples needs 9 values: 7 fixed, the -1 ending its triples and the -1 ending the script;
// with 8 it is refused.
bool ScriptFits(const int16_t* script, size_t count)
{
    size_t at = 0;
    for (;;) {
        if (at >= count)
            return false;
        if (script[at] == -1)
            return true;
        at += kTriples;
        for (;;) {
            if (at >= count)
                return false;
            if (script[at] == -1)
                break;
            // May step past the end when a triple is cut short; the check at the top of the loop
            // catches that before the next read.
            at += 3;
        }
        ++at;
    }
}

TalkingSprite::TalkingSprite(const int16_t* script, FrameImage* image, bool owned, const Point* position,
                             int16_t layer)
    : AnimSprite(image, owned, position, layer), m_script(script ? script : kEmptyScript)
{
}

TalkingSprite::~TalkingSprite() = default;

const int16_t* TalkingSprite::FindEntry(int16_t entryId) const
{
    for (const int16_t* entry = m_script; *entry != -1; entry = NextEntry(entry)) {
        if (*entry == entryId)
            return entry;
    }
    return nullptr;
}

void TalkingSprite::GetEntry(int16_t entryId, int16_t out[6]) const
{
    const int16_t* entry = FindEntry(entryId);
    for (int i = 0; i < 6; ++i)
        out[i] = entry ? entry[i + 1] : 0;
}

int32_t TalkingSprite::GetStartFrame(int16_t entryId) const
{
    const int16_t* entry = FindEntry(entryId);
    if (!entry)
        return 0;
    const int32_t mode = entry[kMode];
    const bool backwards = mode >= kPingPongBack && mode <= kBackwards;
    return backwards ? std::max(entry[kFirst], entry[kLast]) : std::min(entry[kFirst], entry[kLast]);
}

void TalkingSprite::PlayScriptEntry(const int16_t* entry)
{
    if (!entry)
        return;
    Play(entry[kMode], static_cast<uint32_t>(entry[kFirst]), static_cast<uint32_t>(entry[kLast]), -1, entry[kDelay]);
}

void TalkingSprite::PlayEntry(int16_t entryId)
{
    // Setting both ids leaves no change pending for Tick. An id the script lacks is still
    // recorded, but no new play is started.
    m_requested = entryId;
    m_current = entryId;
    PlayScriptEntry(FindEntry(entryId));
}

ErrorCode TalkingSprite::LoadScript(TypeCode type, const char* name)
{
    Loader* loader = GetAppLoader();
    if (!loader)
        return kErrNoLibrary;
    void* block = nullptr;
    if (ErrorCode err = loader->Load(type, name, &block))
        return err;
    const uint32_t size = ResourceSize(block);
    std::vector<int16_t> values(size / 2);
    const auto* bytes = static_cast<const uint8_t*>(block);
    // The size was halved rounding down, so an odd last byte is not read here; such a block is
    // refused below.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int16_t>(ReadBE16(bytes + 2 * i));
    // The values are copied by now, so the block can go before the checks and neither way out
    // leaks it.
    ReleaseResource(block);
    if (size % 2 != 0 || !ScriptFits(values.data(), values.size()))
        return kErrSyntax;
    // The old script is replaced only after the checks have passed, and m_script must then be
    // pointed at the new storage.
    m_ownedScript = std::move(values);
    m_script = m_ownedScript.data();
    return kNoError;
}

void TalkingSprite::SetScript(const int16_t* script)
{
    m_script = script ? script : kEmptyScript;
    m_ownedScript.clear();
}

void TalkingSprite::AddEntrySound(int16_t entryId, SoundPlayList* playList, int16_t soundId)
{
    if (!playList)
        return;
    for (const EntrySound& sound : m_entrySounds) {
        if (sound.entryId == entryId && sound.playList == playList && sound.soundId == soundId)
            return;
    }
    // The start frame is worked out once, from the script in use now; replacing the script later
    // does not update it.
    m_entrySounds.push_back({entryId, GetStartFrame(entryId), playList, soundId});
}

void TalkingSprite::RemoveEntrySound(int16_t entryId, SoundPlayList* playList, int16_t soundId)
{
    auto found = std::find_if(m_entrySounds.begin(), m_entrySounds.end(), [&](const EntrySound& sound) {
        return sound.entryId == entryId && sound.playList == playList && sound.soundId == soundId;
    });
    // Erasing one match is enough, since AddEntrySound refuses duplicates.
    if (found != m_entrySounds.end())
        m_entrySounds.erase(found);
}

void TalkingSprite::FireFrameSounds(int32_t frame)
{
    for (const EntrySound& sound : m_entrySounds) {
        if (sound.frame == frame && sound.entryId == m_current)
            sound.playList->PlayById(sound.soundId, -1, -1);
    }
    AnimSprite::FireFrameSounds(frame);
}

void TalkingSprite::Tick(Animator* animator)
{
    // Nothing has been started yet: a first request begins at once, with no exit frame to wait
    // for.
    if (m_current == kNoEntry) {
        if (m_requested != kNoEntry) {
            m_current = m_requested;
            PlayScriptEntry(FindEntry(m_current));
        }
        AnimSprite::Tick(animator);
        return;
    }
    if (m_current == m_requested) {
        AnimSprite::Tick(animator);
        if (IsPlaying())
            return;
        // The entry has run out. A looping one starts again; another hands over to its next entry,
        // and one whose next entry is none or itself simply stays ended.
        if (const int16_t* entry = FindEntry(m_current)) {
            if (IsLooping(entry[kMode]))
                PlayScriptEntry(entry);
            else if (entry[kNext] != kNoEntry && entry[kNext] != m_current)
                m_requested = entry[kNext];
        }
        if (m_current != m_requested)
            ChangeEntry(false);
        return;
    }
    // A change is pending. It is tried before the base class ticks, once the play has ended or the
    // tick counter has reached the delay, so ChangeEntry judges the frame now shown.
    int32_t delay = 0;
    GetPlay(nullptr, nullptr, nullptr, &delay);
    if (!IsPlaying() || GetTickCounter() == delay)
        ChangeEntry(false);
    AnimSprite::Tick(animator);
}

void TalkingSprite::ChangeEntry(bool forced)
{
    if (m_current == kNoEntry)
        return;
    const int16_t* entry = FindEntry(m_current);
    const int32_t frame = GetFrameIndex();
    // An entry the script lacks has no exit frame to wait for.
    int32_t exitFrame = entry ? entry[kExit] : frame;
    int16_t target = m_requested;
    if (entry) {
        for (const int16_t* triple = entry + kTriples; *triple != -1; triple += 3) {
            // Only triples for the frame now shown matter. One naming the requested entry settles
            // the matter and ends the search. One for any entry opens this frame as an exit if it
            // was not one, keeping the target; if it already was, its through entry becomes the
            // target. With exit frame 9, {-2, 4, 7} at frame 4 leaves straight for the requested
            // entry, while {-2, 9, 7} at frame 9 goes to entry 7.
            if (triple[1] != frame)
                continue;
            if (triple[0] == m_requested) {
                exitFrame = triple[1];
                target = triple[2];
                break;
            }
            if (triple[0] == kAnyEntry) {
                if (frame != exitFrame)
                    exitFrame = triple[1];
                else
                    target = triple[2];
            }
        }
    }
    // The request stays in place, so a later Tick tries again.
    if (frame != exitFrame)
        return;
    // Sent before m_current changes, so a receiver that asks still sees the entry being left.
    if (!forced && IsPlaying() && entry && !IsLooping(entry[kMode]))
        SendNotify(nullptr);
    // When this is a through entry, m_requested still differs from it, so the following ticks go
    // on towards the requested entry.
    m_current = target;
    PlayScriptEntry(FindEntry(target));
}
