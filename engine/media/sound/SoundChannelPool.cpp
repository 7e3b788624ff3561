/*
 * Gives sounds a place in a table of channels, displacing the least important sound when no
 * channel is free, and passes play, volume, pan and fade calls on to the channel concerned. Init
 * must come first, since an empty table makes every allocation fail. Play and Assign go through
 * AllocateChannel, which reuses the channel already holding the sound's id or asks ChooseChannel
 * for one. Calls that take an id search the table for it and change nothing when it is not there.
 * Marks that channels have scheduled come back through HandleEvent.
 */
#include "engine/media/sound/SoundChannelPool.h"

#include "engine/core/Trace.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "engine/media/sound/SoundFkt.h"

SoundChannelPool::SoundChannelPool() : EventHandler(false, false, false, 0, 0) {}

SoundChannelPool::~SoundChannelPool()
{
    StopAll();
    // No tick may run while the channels go.
    SFxSndChannel::ShutDown();
    // While channels remain, ShutDown only stops the timer; the device goes with the last channel.
    // This pass skips the reserved entries, so the one after it, running from the back, has just
    // those left to delete.
    for (Entry& e : m_entries) {
        if (!e.reserved)
            e.channel.reset();
    }
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        it->channel.reset();
}

// A bufferBytes array must hold channelCount sizes; without one every channel gets
// defaultBufferBytes. Channels are appended, so a second call adds to the table instead of
// replacing it.
ErrorCode SoundChannelPool::Init(const SoundChannelPoolSetup& setup)
{
    if (ErrorCode err = SFxSndChannel::StartDirectSound())
        return err;
    m_3d = setup.threeD != 0;
    for (int32_t i = 0; i < setup.channelCount; ++i) {
        uint32_t bytes = setup.bufferBytes ? setup.bufferBytes[i] : setup.defaultBufferBytes;
        Entry entry;
        entry.channel = std::make_unique<SFxSndChannel>(bytes, m_3d);
        m_entries.push_back(std::move(entry));
    }
    return kNoError;
}

// Reserved channels are searched too. A channel found here has a sound, which is why SetLooping,
// GetVolume and GetPan use Sound() without testing it for null.
int32_t SoundChannelPool::FindChannel(int16_t id) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        SFxSndChannel* c = m_entries[i].channel.get();
        if (c && c->Sound() && c->Sound()->Id() == id)
            return static_cast<int32_t>(i);
    }
    return -1;
}

SFxSndChannel* SoundChannelPool::ChannelOf(int16_t id) const
{
    int32_t index = FindChannel(id);
    return index < 0 ? nullptr : m_entries[index].channel.get();
}

// Tries three cases in order: the first channel without a sound, then the stopped channel of
// lowest priority, whatever the new priority is, then the playing channel of lowest priority.
// Equal priorities go to the lower index. Reserved channels are passed over.
int32_t SoundChannelPool::ChooseChannel(int16_t priority) const
{
    int32_t stopped = -1;
    int32_t playing = -1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        if (!e.channel || e.reserved)
            continue;
        SoundFkt* sound = e.channel->Sound();
        if (!sound)
            return static_cast<int32_t>(i);
        int16_t p = sound->Priority();
        if (!e.channel->IsPlaying()) {
            if (stopped < 0 || p < m_entries[stopped].channel->Sound()->Priority())
                stopped = static_cast<int32_t>(i);
        } else if (p < kNeverDisplaced && (playing < 0 || p < m_entries[playing].channel->Sound()->Priority())) {
            playing = static_cast<int32_t>(i);
        }
    }
    if (stopped >= 0)
        return stopped;
    // Only a strictly higher priority displaces a playing sound. With sounds of 50, 20 and 128
    // playing, a new one of 21 takes the channel of the 20, while a new one of 20 gets -1.
    if (playing >= 0 && m_entries[playing].channel->Sound()->Priority() < priority)
        return playing;
    return -1;
}

int32_t SoundChannelPool::AllocateChannel(SoundFkt* sound, int32_t channel, bool owned)
{
    if (!sound)
        return -1;
    int32_t holder = FindChannel(sound->Id());
    int32_t choice = -1;
    if (channel >= 0 && channel < Count()) {
        if (holder >= 0 && holder != channel)
            m_entries[holder].channel->Release();
        choice = channel;
    } else if (holder >= 0) {
        choice = holder;
    } else {
        // The sound is opened before the choice, so its priority is read after Open has run. The
        // other two branches leave the opening to SetSound.
        sound->Open();
        choice = ChooseChannel(sound->Priority());
    }
    if (choice < 0) {
        // An owned sound belongs to the pool from the call on, even when the call fails, so the
        // caller must not use it after -1. A sound that is not owned stays with the caller.
        if (owned)
            delete sound;
        Trace("Couldn't allocate sound channel to sound.\n");
        return -1;
    }
    SFxSndChannel* c = m_entries[choice].channel.get();
    // A sound that replaces itself keeps its place; any other is let go first.
    if (c->Sound() != sound)
        c->Release();
    c->SetSound(sound, owned);
    return choice;
}

bool SoundChannelPool::Play(SoundFkt* sound, bool owned)
{
    int32_t index = AllocateChannel(sound, -1, owned);
    return index >= 0 && m_entries[index].channel->PlaySound();
}

bool SoundChannelPool::Assign(SoundFkt* sound, bool owned)
{
    return AllocateChannel(sound, -1, owned) >= 0;
}

// Needs a sound already attached, for example by Assign. One that is playing is left to run on,
// not restarted, and counts as success.
bool SoundChannelPool::PlayLoaded(int16_t id)
{
    SFxSndChannel* c = ChannelOf(id);
    if (!c)
        return false;
    return c->IsPlaying() || c->PlaySound();
}

void SoundChannelPool::Pause(int16_t id)
{
    if (SFxSndChannel* c = ChannelOf(id))
        c->Pause();
}

// The limit is inclusive, and a channel without a sound counts as priority 0: PauseAll(10) pauses
// 0 to 10 and leaves 11 alone. ResumeAll selects channels by the same test.
void SoundChannelPool::PauseAll(int16_t priority)
{
    for (Entry& e : m_entries) {
        if (e.channel && (e.channel->Sound() ? e.channel->Sound()->Priority() : 0) <= priority)
            e.channel->Pause();
    }
}

void SoundChannelPool::ResumeAll(int16_t priority)
{
    for (Entry& e : m_entries) {
        if (e.channel && (e.channel->Sound() ? e.channel->Sound()->Priority() : 0) <= priority)
            e.channel->Resume();
    }
}

void SoundChannelPool::Stop(int16_t id)
{
    if (SFxSndChannel* c = ChannelOf(id))
        c->Stop();
}

void SoundChannelPool::StopAll()
{
    for (Entry& e : m_entries) {
        if (e.channel)
            e.channel->Stop();
    }
}

bool SoundChannelPool::Release(SoundFkt* sound)
{
    // An empty channel's Sound() is null, so without this test a null argument would match the
    // first empty channel and report a release.
    if (!sound)
        return false;
    for (Entry& e : m_entries) {
        if (e.channel && e.channel->Sound() == sound) {
            e.channel->Release();
            return true;
        }
    }
    return false;
}

void SoundChannelPool::ReleaseById(int16_t id)
{
    if (SFxSndChannel* c = ChannelOf(id))
        c->Release();
}

void SoundChannelPool::ReleaseAll()
{
    for (Entry& e : m_entries) {
        if (e.channel)
            e.channel->Release();
    }
}

bool SoundChannelPool::IsPlaying(int16_t id) const
{
    SFxSndChannel* c = ChannelOf(id);
    return c && c->IsPlaying();
}

void SoundChannelPool::SetLooping(int16_t id, bool loop)
{
    if (SFxSndChannel* c = ChannelOf(id))
        c->Sound()->SetLoopFlag(loop);
}

int16_t SoundChannelPool::GetVolume(int16_t id) const
{
    SFxSndChannel* c = ChannelOf(id);
    return c ? c->Sound()->Volume() : 0;
}

void SoundChannelPool::SetVolume(int16_t id, int16_t volume, bool relative)
{
    if (SFxSndChannel* c = ChannelOf(id))
        c->SetVolume(volume, relative);
}

int16_t SoundChannelPool::GetPan(int16_t id) const
{
    SFxSndChannel* c = ChannelOf(id);
    return c ? c->Sound()->Pan() : 0;
}

void SoundChannelPool::FadeSound(int16_t id, int16_t volume, int16_t pan, double seconds)
{
    if (SFxSndChannel* c = ChannelOf(id))
        c->FadeTo(volume, pan, seconds);
}

// Reaches the channels that exist now; those made by a later Init need another call.
void SoundChannelPool::SetNotifyTarget(EventHandler* handler)
{
    for (Entry& e : m_entries) {
        if (e.channel)
            e.channel->SetReleaseTarget(handler);
    }
}

// Takes a channel by the same rules as a sound of this priority, so it can cut off a less
// important one that is playing. Until UnreserveChannel, ChooseChannel passes the channel over,
// but calls by id, StopAll and ReleaseAll still reach it.
bool SoundChannelPool::ReserveChannel(SFxSndChannel** channel, int16_t priority)
{
    *channel = nullptr;
    int32_t index = ChooseChannel(priority);
    if (index < 0)
        return false;
    Entry& e = m_entries[index];
    e.channel->Release();
    e.reserved = true;
    *channel = e.channel.get();
    return true;
}

// Only the mark is cleared: a sound still on the channel stays there and from now on competes by
// its priority.
void SoundChannelPool::UnreserveChannel(SFxSndChannel* channel)
{
    for (Entry& e : m_entries) {
        if (e.channel.get() == channel)
            e.reserved = false;
    }
}

bool SoundChannelPool::HoldsSound(const SoundFkt* sound) const
{
    for (const Entry& e : m_entries) {
        if (e.channel && e.channel->Sound() == sound)
            return true;
    }
    return false;
}

void SoundChannelPool::SetAllChannelVolumes(int16_t percent, bool skipReserved)
{
    for (Entry& e : m_entries) {
        if (e.channel && !(skipReserved && e.reserved))
            e.channel->SetChannelVolume(percent);
    }
}

bool SoundChannelPool::HandleEvent(const EventMessage& message)
{
    if (message.type != kMsgSoundVolumeMark && message.type != kMsgSoundPanMark)
        return false;
    // The channel is looked up when the mark arrives, not when it was scheduled, so a mark whose
    // sound has since been let go finds no channel and is dropped.
    if (SFxSndChannel* c = ChannelOf(static_cast<int16_t>(message.param1))) {
        if (message.type == kMsgSoundVolumeMark)
            c->SetVolume(static_cast<int16_t>(message.param2), true);
        else
            c->SetPan(static_cast<int16_t>(message.param2));
    }
    return true;
}
