/*
 * Keeps a list of sounds that can be read from a text resource, and plays them singly or one after
 * another. The play calls choose m_current and end in PlayCurrent, which makes the source if
 * needed and starts it on the list's channel or through the pool. The list makes itself the
 * sound's notify target, so HandleEvent hears the markers, and at the end marker releases the
 * sound or starts the next entry. Both sides go by m_mode, so it must match how the sound was
 * started. A cache of ids limits how many sources stay loaded.
 */
#include "engine/media/sound/SoundPlayList.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/LineTokenizer.h"
#include "engine/core/Loader.h"
#include "engine/core/MissingResourceLog.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Trace.h"
#include "engine/core/TypeCode.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundFiles.h"

#include <algorithm>

namespace {
constexpr TypeCode kSoundType = MakeTypeCode("SOUN");
constexpr TypeCode kPlayListType = MakeTypeCode("SND#");
} // namespace

// The entry outlives its source: sound is null until the first play and again after TouchCache
// drops it. The other fields hold what a new source must be given.
struct SoundPlayList::Entry {
    SoundKind kind = SoundKind::QIRA;
    std::unique_ptr<SoundFkt> sound;
    String name;  // with ".afc"
    int16_t id = 0;
    int16_t priority = 0;
    uint32_t bufferBytes = 0;
    bool unload = true;
    // The handler the list replaced as the sound's notify target. It is not owned, and is used
    // only while forward is set.
    EventHandler* forwardTarget = nullptr;
    bool forward = false;
    int32_t loopCount = 0;
    bool loop = false;
};

// At least one slot is made, since TouchCache starts from the index of the last one. A slot
// holding 0 is free.
SoundPlayList::SoundPlayList(SoundChannelPool* pool, int32_t cacheSize)
    : EventHandler(false, false, false, 0, 0), m_pool(pool), m_cache(std::max(cacheSize, 1), 0)
{
    m_endMessage.target = this;
}

SoundPlayList::SoundPlayList(SoundChannelPool* pool, const char* resourceName, int32_t cacheSize)
    : SoundPlayList(pool, cacheSize)
{
    Read(resourceName);
}

// A sound that cannot be added costs only its own line, while a syntax error or a repeated id ends
// the reading. Entries added before that stay.
void SoundPlayList::Read(const char* resourceName)
{
    Loader* loader = GetAppLoader();
    if (!loader || !loader->Exists(kPlayListType, resourceName))
        return;
    LineTokenizer tokenizer(kPlayListType, resourceName);
    for (;;) {
        const uint32_t lineStart = tokenizer.Position();
        ErrorCode err = ParseLine(tokenizer);
        if (err == kNoError || err == kErrSoundNotAdded) {
            if (!tokenizer.LineEnded() && tokenizer.GoToNextLine())
                return;
            continue;
        }
        if (err == kErrSyntax)
            Trace("Error in structure of SoundPlauList Resource: %s%s", resourceName, "\n");
        else if (err == kErrDuplicateSoundId)
            Trace("Sounds with duplicate ID's found in SoundPlayList Resource: %s%s", resourceName, "\n");
        // The text may only end where a line would begin.
        const bool cutShort = err == kErrEndOfText && tokenizer.NextValueOffset(lineStart) < tokenizer.Length();
        if (err == kErrSyntax || err == kErrDuplicateSoundId || cutShort)
            RecordUnreadableResource(kPlayListType, resourceName, tokenizer.LineAt(lineStart));
        return;
    }
}

// Channel and pool are told to release before the sources are destroyed, because both are given
// plain pointers to them.
SoundPlayList::~SoundPlayList()
{
    if (m_pool && m_channel) {
        m_channel->Release();
        m_channel->SetReleaseTarget(nullptr);
        m_pool->UnreserveChannel(m_channel);
    }
    for (auto& e : m_entries) {
        if (e->sound && m_pool && !(m_mode != kSoundPlaySingle && m_channel))
            m_pool->Release(e->sound.get());
        e->sound.reset();
    }
    if (Scheduler* scheduler = GetAppScheduler())
        scheduler->RemoveTasksFor(this);
}

SoundPlayList::Entry* SoundPlayList::Find(int16_t id) const
{
    for (const auto& e : m_entries) {
        if (e->id == id)
            return e.get();
    }
    return nullptr;
}

// Compares addresses without reading the sound, so a pointer from a late message can be looked up
// even when its source is gone. Null matches nothing.
SoundPlayList::Entry* SoundPlayList::FindBySound(const SoundFkt* sound) const
{
    for (const auto& e : m_entries) {
        if (sound && e->sound.get() == sound)
            return e.get();
    }
    return nullptr;
}

SoundFkt* SoundPlayList::SoundOf(int16_t id) const
{
    Entry* e = Find(id);
    return e ? e->sound.get() : nullptr;
}

const String* SoundPlayList::NameOf(int16_t id) const
{
    Entry* e = Find(id);
    return e ? &e->name : nullptr;
}

int16_t SoundPlayList::PriorityOf(int16_t id) const
{
    Entry* e = Find(id);
    return e ? e->priority : 0;
}

bool SoundPlayList::UnloadsOnStop(int16_t id) const
{
    Entry* e = Find(id);
    return e && e->unload;
}

uint32_t SoundPlayList::BufferBytesOf(int16_t id) const
{
    Entry* e = Find(id);
    return e ? e->bufferBytes : 0;
}

ErrorCode SoundPlayList::AddSound(const char* name, int16_t id, int16_t priority)
{
    return AddEntry(name, id, priority, 0, true);
}

// The id is checked first, so a repeated id is reported as such even when the sound is missing.
// Only the resource's existence is tested here; it is opened no earlier than the first play.
ErrorCode SoundPlayList::AddEntry(const char* name, int16_t id, int16_t priority, uint32_t bufferBytes, bool unload)
{
    if (Find(id))
        return kErrDuplicateSoundId;
    if (!name || !*name)
        return kErrSoundNotAdded;
    String full(name);
    full.Append(".afc");
    Loader* loader = GetAppLoader();
    if (!loader || !loader->Exists(kSoundType, full.CStr())) {
        Trace("SoundPlayList: Missing sound resource:  %s%s", name, "\n");
        return kErrSoundNotAdded;
    }
    auto entry = std::make_unique<Entry>();
    entry->name = full;
    entry->id = id;
    entry->priority = priority;
    entry->bufferBytes = bufferBytes;
    entry->unload = unload;
    m_entries.push_back(std::move(entry));
    return kNoError;
}

// The mode is stored first because PlayCurrent chooses the channel by it.
ErrorCode SoundPlayList::Play(int32_t mode)
{
    m_mode = mode;
    if (mode == kSoundPlayInOrder) {
        if (m_entries.empty())
            return kErrPlayListEmpty;
        m_current = 0;
        return PlayCurrent(m_defaultVolume, m_defaultPan);
    }
    if (mode == kSoundPlayInRandomOrder)
        Trace("SoundPlayList play in random order not implemented yet!\n");
    return kErrGeneric;
}

// The mode stays as it is, so an in-order run goes on from this entry when it ends.
ErrorCode SoundPlayList::PlayById(int16_t id, int16_t volume, int16_t pan)
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i]->id == id) {
            m_current = static_cast<int32_t>(i);
            return PlayCurrent(volume, pan);
        }
    }
    return kErrGeneric;
}

// When the id is already listed, its entry plays and the name and priority are ignored. A failed
// add shows up as kErrGeneric from PlayById.
ErrorCode SoundPlayList::PlayByName(const char* name, int16_t id, int16_t priority, int16_t volume, int16_t pan)
{
    if (!Find(id))
        AddSound(name, id, priority);
    return PlayById(id, volume, pan);
}

void SoundPlayList::Stop()
{
    if (m_mode != kSoundPlaySingle && m_channel) {
        m_channel->Stop();
        return;
    }
    if (m_current < 0) {
        Trace("Invalid call to Stop() in SoundPlayList.\n");
        return;
    }
    Entry& e = *m_entries[m_current];
    if (e.sound && m_pool && m_pool->IsPlaying(e.id))
        m_pool->Stop(e.id);
}

void SoundPlayList::StopById(int16_t id)
{
    if (m_mode != kSoundPlaySingle && m_channel) {
        // The channel holds one sound at a time, so a request for another id must leave it
        // playing.
        if (m_channel->Sound() && m_channel->Sound()->Id() == id)
            m_channel->Stop();
        return;
    }
    if (m_pool)
        m_pool->Stop(id);
}

// The first channel stays; another is ignored until the list has let go of it.
void SoundPlayList::UseChannel(SFxSndChannel* channel)
{
    if (!m_channel)
        m_channel = channel;
}

ErrorCode SoundPlayList::PlayCurrent(int16_t volume, int16_t pan)
{
    if (m_current < 0 || m_current >= Count())
        return kErrNoCurrentSound;
    Entry& e = *m_entries[m_current];
    if (!e.sound) {
        e.sound = MakeSoundSource(e.kind, e.id, kSoundType, e.name.CStr(), e.bufferBytes);
        if (!e.sound)
            return kErrGeneric;
        e.sound->SetPriority(e.priority);
        e.sound->SetUnloadOnStop(e.unload);
        e.sound->SetLoopFlag(e.loop);
        if (e.loop)
            e.sound->SetLoopCount(e.loopCount);
    }
    SoundFkt* sound = e.sound.get();
    // This cannot drop the source just made: either its id is already cached, or the slot reused
    // belongs to another id.
    TouchCache(e.id);
    // A target set on the sound since the list last took over becomes the forward target. If the
    // list is still the target, no new one was set and forwarding is switched off.
    if (sound->NotifyTarget() != this && sound->HasNotifyTarget()) {
        e.forwardTarget = sound->NotifyTarget();
        e.forward = true;
    } else if (sound->NotifyTarget() == this) {
        e.forward = false;
    }
    sound->SetNotifyTarget(this);
    if (volume == -1)
        volume = m_defaultVolume;
    // The volume is a percentage of the base: 50 with a base of 80 gives 40. When argument and
    // default are both -1, the sound keeps its volume.
    if (volume != -1)
        sound->SetVolume(static_cast<int16_t>(volume * sound->BaseVolume() / 100));
    if (pan == -1)
        pan = m_defaultPan;
    if (pan != -1)
        sound->SetPan(pan);

    if (m_mode == kSoundPlayInOrder) {
        // One channel serves the whole run: HandleEvent keeps it between entries and gives it back
        // after the last.
        if (!m_channel) {
            if (!m_pool)
                return kErrNoSoundChannel;
            m_pool->SetNotifyTarget(nullptr);
            if (!m_pool->ReserveChannel(&m_channel, m_reservePriority))
                return kErrNoSoundChannel;
            m_channel->SetReleaseTarget(this);
        }
        m_channel->SetSound(sound, false);
        m_channel->PlaySound();
        return kNoError;
    }
    if (m_mode == kSoundPlayInRandomOrder) {
        Trace("SoundPlayList play in random order not implemented yet!\n");
        return kErrGeneric;
    }
    if (m_channel) {
        m_channel->Release();
        m_channel->SetSound(sound, false);
        m_channel->PlaySound();
    } else if (m_pool) {
        if (m_mode != kSoundPlaySingle)
            m_pool->SetNotifyTarget(this);
        // IsPlaying goes by id alone, so HoldsSound is needed to tell this source from another
        // list's sound with the same id.
        if (m_pool->HoldsSound(sound) && m_pool->IsPlaying(e.id)) {
            // Played again while it plays: from its start, unless it loops.
            if (!sound->LoopFlag()) {
                m_pool->Stop(e.id);
                m_pool->PlayLoaded(e.id);
            }
        } else {
            m_pool->Play(sound, false);
        }
    }
    // Makes HandleEvent treat the coming end as that of a single sound instead of moving on to the
    // next entry.
    m_mode = kSoundPlaySingle;
    return kNoError;
}

// Keeps the ids in order of use, newest first. With slots 5, 7, 9, touching 9 gives 9, 5, 7.
// Touching 4 instead, while 9 plays and 7 is idle, drops 7 and gives 4, 5, 9. If every slot holds
// a playing sound, the last one gives way.
void SoundPlayList::TouchCache(int16_t id)
{
    auto it = std::find(m_cache.begin(), m_cache.end(), id);
    if (it != m_cache.end()) {
        std::rotate(m_cache.begin(), it, it + 1);
        return;
    }
    // From the back: the last slot that is free or whose sound does not play.
    size_t chosen = m_cache.size() - 1;
    for (size_t i = m_cache.size(); i-- > 0;) {
        Entry* e = m_cache[i] ? Find(m_cache[i]) : nullptr;
        if (!e || !e->sound || !m_pool || !m_pool->HoldsSound(e->sound.get()) || !m_pool->IsPlaying(e->id)) {
            chosen = i;
            break;
        }
    }
    if (m_cache[chosen]) {
        if (Entry* e = Find(m_cache[chosen]); e && e->sound) {
            // By the sound itself: another list may play a sound of the same id.
            if (m_pool)
                m_pool->Release(e->sound.get());
            // The list's own channel may hold the source too, and must let go before the reset
            // deletes it.
            if (m_channel && m_channel->Sound() == e->sound.get())
                m_channel->Release();
            e->sound.reset();
        }
    }
    m_cache[chosen] = id;
    std::rotate(m_cache.begin(), m_cache.begin() + chosen, m_cache.begin() + chosen + 1);
}

// Takes the sound's pointer from param2 and the marker id from param1. Markers go to the forward
// target first; only the end marker moves the list on.
bool SoundPlayList::HandleEvent(const EventMessage& message)
{
    if (message.type == kMsgSoundHandedBack)
        return FindBySound(reinterpret_cast<const SoundFkt*>(message.param2)) != nullptr;
    if (message.type != kMsgSoundMarker)
        return false;
    auto* sound = reinterpret_cast<SoundFkt*>(message.param2);
    Entry* e = FindBySound(sound);
    if (!e)
        return false;
    EventManager* events = GetAppEventManager();
    if (e->forward && e->forwardTarget && events) {
        EventMessage copy = message;
        copy.target = e->forwardTarget;
        events->Send(copy, e->forwardTarget);
    }
    if (message.param1 != kEndMarker)
        return true;
    if (m_endNotify && events) {
        // The stored message serves as a template; the copy carries the entry's id where the
        // marker message had the marker.
        EventMessage end = m_endMessage;
        end.param1 = e->id;
        end.param2 = reinterpret_cast<intptr_t>(sound);
        events->Send(end, end.target);
    }
    switch (m_mode) {
    case kSoundPlaySingle:
        // The sound may be playing again by the time its end marker arrives, for instance after
        // another PlayById. Releasing it then would cut off the new play.
        if (m_pool && m_pool->HoldsSound(sound) && m_pool->IsPlaying(e->id))
            return true;
        if (m_pool)
            m_pool->Release(sound);
        return false;
    case kSoundPlayInOrder:
        if (m_current < 0 || m_entries[m_current].get() != e)
            Trace("Something is astrey in stringing the songs together in order.\n");
        // With three entries, the end of the last takes m_current from 2 to 3, which equals Count
        // and ends the run.
        ++m_current;
        if (m_current >= Count()) {
            m_current = -1;
            if (m_pool && m_channel) {
                m_channel->Release();
                m_channel->SetReleaseTarget(nullptr);
                m_pool->UnreserveChannel(m_channel);
            }
            // Cleared so that the next run reserves a channel afresh and UseChannel accepts one
            // again.
            m_channel = nullptr;
            m_mode = kSoundPlaySingle;
        } else {
            if (m_channel)
                m_channel->Release();
            PlayCurrent(m_defaultVolume, m_defaultPan);
        }
        return true;
    default:
        Trace("SoundPlayList kSoundPlayInRandomOrder not implemented yet!\n");
        return true;
    }
}

// Reads a name and an id, then up to three optional values in fixed order: priority, unload and
// buffer bytes. A later value therefore needs those before it. The line "door 12 5" gives id 12,
// priority 5, unload true and 0 buffer bytes. The entry is added only after its values are read,
// so a bad line leaves nothing behind.
ErrorCode SoundPlayList::ParseLine(LineTokenizer& tokenizer)
{
    String name;
    if (ErrorCode err = tokenizer.ReadWord(name))
        return err;
    int16_t id = 0;
    if (ErrorCode err = tokenizer.ReadInt16(id))
        return err;
    if (tokenizer.LineEnded())
        return AddEntry(name.CStr(), id, 0, 0, true);
    int16_t priority = 0;
    if (ErrorCode err = tokenizer.ReadInt16(priority))
        return err;
    if (tokenizer.LineEnded())
        return AddEntry(name.CStr(), id, priority, 0, true);
    bool unload = true;
    if (ErrorCode err = tokenizer.ReadTrueFalse(unload))
        return err;
    if (tokenizer.LineEnded())
        return AddEntry(name.CStr(), id, priority, 0, unload);
    uint32_t bytes = 0;
    if (ErrorCode err = tokenizer.ReadUInt32(bytes))
        return err;
    return AddEntry(name.CStr(), id, priority, bytes, unload);
}
