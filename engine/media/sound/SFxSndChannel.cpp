/*
 * Plays sounds through a device buffer used as a ring of two halves. PlaySound fills the whole
 * buffer and starts it; a timer thread shared by the channels then calls Refill, which writes the
 * half the cursor has left, and FadeTick, which moves a fade on. Each fill also turns the markers
 * it passed into timed messages or into volume and pan changes. A spin flag guards a channel's
 * state against the timer thread, and a mutex guards the table of channels. The flag is not
 * recursive, so a method that takes it must be called without it.
 */
#include "engine/media/sound/SFxSndChannel.h"

#include "engine/core/AppServices.h"
#include "engine/core/EngineClock.h"
#include "engine/core/EventManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Trace.h"
#include "engine/media/MediaServices.h"
#include "platform/AudioDevice.h"
#include "platform/PeriodicTimer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// What all channels share. The timer table is changed by the main thread and walked
// by the timer thread, both under its mutex, so a channel leaves it only between two
// ticks.
struct SoundSystem {
    std::unique_ptr<platform::AudioDevice> device;
    platform::PeriodicTimer timer;
    // Looked at when a channel is constructed, so it has to be set before the first channel;
    // setting it does not stop a running timer.
    bool manualTimer = false;
    std::mutex tableMutex;
    SFxSndChannel* table[SFxSndChannel::kTimerSlots] = {};
    // Slots in use in the table; the timer stops when this reaches zero. The next count also
    // includes channels that found no free slot.
    int registered = 0;
    int channels = 0;
    // Holds new listener settings until Commit3DSettings copies them over the one that placement
    // reads.
    SoundListener pendingListener;
    SoundListener listener;
};

// Built on first use, so nothing here depends on the order in which static objects are
// initialised.
SoundSystem& System()
{
    static SoundSystem system;
    return system;
}

void TimerCallback(void*)
{
    SFxSndChannel::TimerTick();
}

// In seconds. A volume or pan mark due sooner than this takes effect during the fill instead of
// going through the scheduler.
constexpr double kApplyAtOnce = 0.1;

// Without an application scheduler the message is dropped.
void Schedule(double delay, const EventMessage& message)
{
    if (Scheduler* scheduler = GetAppScheduler())
        scheduler->AddTask(delay, 1, message, message.target);
}

EventMessage SoundMessage(EventHandler* target, const SoundFkt* sound, int32_t type, intptr_t param1,
                          intptr_t param2)
{
    EventMessage message(type, param1, param2);
    message.target = target;
    message.sender = sound;
    return message;
}

void SendNow(const EventMessage& message)
{
    if (EventManager* events = GetAppEventManager())
        events->Send(message, message.target);
}

} // namespace

// Turns percent into hundredths of a decibel: 100 gives 0 and 50 gives 2000 * log10(0.5), cut to
// -602. The logarithm of 0 is not finite, so silence has its own entry, -10000. Values outside 0
// to 100 are clamped.
int16_t SoundVolumeTable(int32_t percent)
{
    static const auto table = [] {
        std::array<int16_t, 101> t{};
        t[0] = -10000;
        for (int i = 1; i <= 100; ++i)
            t[i] = static_cast<int16_t>(std::trunc(2000.0 * std::log10(i / 100.0)));
        return t;
    }();
    return table[std::clamp(percent, 0, 100)];
}

// The sign tells the side and the size comes from the volume table: -50 looks up 50 and gives
// -602, 50 gives 602, 0 gives 0 and 100 gives 10000.
int32_t SoundPanValue(int32_t pan)
{
    pan = std::clamp(pan, -100, 100);
    return pan <= 0 ? SoundVolumeTable(100 + pan) : -SoundVolumeTable(100 - pan);
}

// An open device is kept across calls, so a repeated call only checks its format and resets both
// listeners. A device without 16-bit stereo is dropped again.
ErrorCode SFxSndChannel::StartDirectSound()
{
    SoundSystem& system = System();
    if (!system.device) {
        auto device = std::make_unique<platform::SdlAudioDevice>();
        if (!device->IsOpen()) {
            Trace("Sound device: %s\n", device->Error().c_str());
            return kErrSoundSystem;
        }
        system.device = std::move(device);
    }
    if (!system.device->Offers16BitStereo()) {
        system.device.reset();
        return kErrSoundSystem;
    }
    system.pendingListener = system.listener = SoundListener();
    return kNoError;
}

namespace {

void Normalize(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays zero instead of being divided by its length.
    if (length > 0)
        for (int i = 0; i < 3; ++i)
            v[i] /= length;
}

} // namespace

// Channels go on using the old listener until Commit3DSettings runs, which PlaySound also triggers
// on a 3D channel.
void SFxSndChannel::SetSoundListener(const SoundListener& listener)
{
    SoundListener normalised = listener;
    Normalize(normalised.top);
    Normalize(normalised.front);
    System().pendingListener = normalised;
}

const SoundListener& SFxSndChannel::CurrentListener()
{
    return System().listener;
}

// The cross product of front and top: front (0,1,0) with top (0,0,1) gives (1,0,0). If the two are
// parallel the result is zero, and Place3D then pans to the centre.
void SFxSndChannel::ListenerRight(float right[3])
{
    const SoundListener& l = System().listener;
    right[0] = l.front[1] * l.top[2] - l.front[2] * l.top[1];
    right[1] = l.front[2] * l.top[0] - l.front[0] * l.top[2];
    right[2] = l.front[0] * l.top[1] - l.front[1] * l.top[0];
    Normalize(right);
}

// Takes the claim of each 3D channel in the table, so the caller must hold none of them, or the
// loop would spin forever.
void SFxSndChannel::Commit3DSettings()
{
    SoundSystem& system = System();
    system.listener = system.pendingListener;
    // Under the table's lock the timer holds no claim, so waiting for one is safe.
    std::lock_guard lock(system.tableMutex);
    for (SFxSndChannel* channel : system.table) {
        if (!channel || !channel->m_3d)
            continue;
        channel->Claim();
        channel->Place3D();
        channel->Unclaim();
    }
}

// Works out pan and gain from the sound's place relative to the listener. The caller holds the
// claim, because the results go straight to the buffer.
void SFxSndChannel::Place3D()
{
    if (!m_sound)
        return;
    const SoundPlacement& placement = m_sound->Placement();
    const SoundListener& listener = System().listener;
    // Placement and listener use different axes: (x, y, z) of the placement becomes (x, -z, y)
    // here.
    const float at[3] = {placement.position[0], -placement.position[2], placement.position[1]};
    float way[3];
    for (int i = 0; i < 3; ++i)
        way[i] = at[i] - listener.position[i];
    const float distance = std::sqrt(way[0] * way[0] + way[1] * way[1] + way[2] * way[2]);
    float right[3];
    ListenerRight(right);
    const float along = way[0] * right[0] + way[1] * right[1] + way[2] * right[2];
    // The share of the distance that lies to the right, in percent. A sound 3 units right and 4
    // ahead is 5 away and pans to 60; at distance 0 there is no direction, so it stays centred.
    m_3dPan = distance > 0 ? static_cast<int32_t>(std::lround(std::clamp(100 * along / distance, -100.0f, 100.0f))) : 0;
    // Full gain up to the minimum distance, then falling with its inverse, and silence past the
    // maximum. With a minimum of 10, a sound 40 away gets 25.
    if (distance > placement.maxDistance)
        m_3dGain = 0;
    else if (distance > placement.minDistance)
        m_3dGain = static_cast<int32_t>(std::lround(100 * placement.minDistance / distance));
    else
        m_3dGain = 100;
    if (m_buffer) {
        m_buffer->SetPan(SoundPanValue(BufferPan()));
        ApplyBufferVolume();
    }
}

// A 3D channel ignores the sound's own pan; any other channel needs a sound to be set here.
int32_t SFxSndChannel::BufferPan() const
{
    return m_3d ? m_3dPan : m_sound->Pan();
}

void SFxSndChannel::InstallDevice(std::unique_ptr<platform::AudioDevice> device)
{
    System().device = std::move(device);
}

platform::AudioDevice* SFxSndChannel::Device()
{
    return System().device.get();
}

void SFxSndChannel::SetManualTimer(bool manual)
{
    System().manualTimer = manual;
}

bool SFxSndChannel::IsTimerRunning()
{
    return System().timer.IsRunning();
}

int32_t SFxSndChannel::ChannelCount()
{
    return System().channels;
}

// The mutex is held for the whole walk, so no channel can leave the table and be destroyed while
// it is being refilled.
void SFxSndChannel::TimerTick()
{
    SoundSystem& system = System();
    std::lock_guard lock(system.tableMutex);
    for (SFxSndChannel* channel : system.table) {
        if (channel && channel->IsActive()) {
            channel->Refill();
            channel->FadeTick();
        }
    }
}

void SFxSndChannel::ShutDown()
{
    SoundSystem& system = System();
    system.timer.Stop();
    // Channels hold buffers created by the device, so it stays while any channel exists.
    if (system.channels == 0)
        system.device.reset();
}

// The timer starts with the first channel and not with the device; in manual mode the caller
// drives TimerTick.
SFxSndChannel::SFxSndChannel(uint32_t bufferBytes, bool threeD) : m_bufferBytes(bufferBytes), m_3d(threeD)
{
    SoundSystem& system = System();
    ++system.channels;
    if (!system.manualTimer && !system.timer.IsRunning())
        system.timer.Start(kTimerPeriodMs, &TimerCallback, nullptr);
    RegisterWithTimer();
}

// The claim is held while waiting for the table's mutex. That cannot deadlock with a tick, because
// the timer only tries for the claim and moves on. No release message is sent from here.
SFxSndChannel::~SFxSndChannel()
{
    Claim();
    if (Scheduler* scheduler = GetAppScheduler())
        scheduler->RemoveTasksFrom(this);
    UnregisterFromTimer();
    m_active.store(false, std::memory_order_release);
    if (m_owned)
        delete m_sound;
    m_sound = nullptr;
    DropBuffer();
    --System().channels;
    Unclaim();
}

// When the table is full the channel gets no slot, so neither the timer nor Commit3DSettings
// reaches it.
void SFxSndChannel::RegisterWithTimer()
{
    SoundSystem& system = System();
    std::lock_guard lock(system.tableMutex);
    for (SFxSndChannel*& slot : system.table) {
        if (!slot) {
            slot = this;
            ++system.registered;
            return;
        }
    }
}

void SFxSndChannel::UnregisterFromTimer()
{
    SoundSystem& system = System();
    bool empty = false;
    {
        std::lock_guard lock(system.tableMutex);
        for (SFxSndChannel*& slot : system.table) {
            if (slot == this) {
                slot = nullptr;
                --system.registered;
            }
        }
        empty = system.registered == 0;
    }
    // Outside the table's lock: the thread may be waiting for it.
    if (empty)
        system.timer.Stop();
}

// Waits for the flag, yielding between tries. Claiming twice on one thread never returns, so
// claimed sections stay short and call only helpers that do not claim.
void SFxSndChannel::Claim()
{
    while (m_busy.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
}

// For the timer's work: a busy channel is skipped until the next tick, so one channel does not
// hold up the rest.
bool SFxSndChannel::TryClaim()
{
    return !m_busy.test_and_set(std::memory_order_acquire);
}

void SFxSndChannel::Unclaim()
{
    m_busy.clear(std::memory_order_release);
}

// A null target turns the release messages off.
void SFxSndChannel::SetReleaseTarget(EventHandler* target)
{
    m_releaseMessage.target = target;
    m_releaseNotify = target != nullptr;
}

void SFxSndChannel::CreateBuffer()
{
    if (!m_sound)
        return;
    m_playRate = m_sound->Rate();
    DropBuffer();
    platform::AudioDevice* device = Device();
    platform::PcmFormat format{m_sound->Channels(), m_sound->Rate(), m_sound->Bits()};
    // Two halves of whole frames.
    uint32_t pair = 2 * format.BlockAlign();
    // Rounded down so that each half holds whole frames. With 4-byte frames the pair is 8, and
    // 1001 bytes become 1000; a size below one pair gives 0 and no buffer.
    uint32_t bytes = m_bufferBytes / pair * pair;
    m_buffer = device && bytes ? device->CreateBuffer(format, bytes) : nullptr;
    if (!m_buffer)
        Trace("Secondary buffer creation failed.");
}

// The half records describe the buffer's contents, so they are cleared with it; otherwise the end
// test would read counts of data that is gone.
void SFxSndChannel::DropBuffer()
{
    m_buffer.reset();
    for (int i = 0; i < 2; ++i) {
        m_halfValid[i].store(false, std::memory_order_relaxed);
        m_halfBytes[i].store(0, std::memory_order_relaxed);
    }
    m_nextHalf = 0;
}

void SFxSndChannel::SendReleaseMessage(SoundFkt* sound)
{
    EventMessage message = m_releaseMessage;
    message.sender = sound;
    message.param2 = reinterpret_cast<intptr_t>(sound);
    SendNow(message);
}

// Stops and swaps the sound under the claim, then notifies and deletes outside it. Whether the old
// sound was playing has to be asked before Stop, since that decides if its end marker is sent.
void SFxSndChannel::SetSound(SoundFkt* sound, bool owned)
{
    bool wasPlaying = IsPlaying();
    Stop();
    Claim();
    // The same sound again changes only the ownership; deleting it as the old one would leave the
    // channel with a dangling pointer.
    if (sound == m_sound) {
        m_owned = owned;
        Unclaim();
        return;
    }
    SoundFkt* old = m_sound;
    bool oldOwned = m_owned;
    // Messages go out once the claim is free: their handlers may call the channel.
    std::vector<EventMessage> messages;
    if (old && wasPlaying && old->HasNotifyTarget())
        messages.push_back(SoundMessage(old->NotifyTarget(), old, kMsgSoundMarker, kEndMarker,
                                        reinterpret_cast<intptr_t>(old)));
    // An owned sound is not announced as released, because it is deleted below.
    if (old && m_releaseNotify && !oldOwned && old->HasNotifyTarget()) {
        EventMessage release = m_releaseMessage;
        release.sender = old;
        release.param2 = reinterpret_cast<intptr_t>(old);
        messages.push_back(release);
    }
    SoundFormat before = old ? old->Format() : SoundFormat{};
    m_sound = sound;
    m_fading = false;
    if (sound) {
        sound->Open();
        m_playRate = sound->Rate();
        const SoundFormat& now = sound->Format();
        // The device buffer is kept when channels, rate and bits all match, as its format is fixed
        // at creation.
        if (!m_buffer || !old || now.channels != before.channels || now.rate != before.rate ||
            now.bits != before.bits)
            CreateBuffer();
    }
    m_owned = owned;
    Unclaim();
    for (const EventMessage& message : messages)
        SendNow(message);
    // Comes after the messages, which carry the old sound's pointer.
    if (old && oldOwned)
        delete old;
}

// Fills the destination from the sound and pads the rest with silence, which is 0x80 for unsigned
// 8-bit samples and 0 otherwise. Returns the bytes of real data and leaves the markers passed in
// m_hits.
uint32_t SFxSndChannel::FillFromSound(uint8_t* destination, uint32_t bytes, bool* met)
{
    uint32_t got = bytes;
    // Goes in as the room in m_hits and comes back as the number of hits.
    int32_t count = kMaxMarkerHits;
    *met = m_sound->FillBuffer(destination, &got, &count, m_hits);
    std::memset(destination + got, m_sound->Bits() == 8 ? 0x80 : 0, bytes - got);
    m_hitCount = count;
    return got;
}

void SFxSndChannel::ScheduleMarks(double baseFrames, bool applyToBuffer)
{
    if (m_sound->GetMarkerCount() == 0)
        return;
    EventHandler* pool = GetMediaServices().soundPool;
    for (int32_t i = 0; i < m_hitCount; ++i) {
        const MarkerHit& hit = m_hits[i];
        double delay = (baseFrames + hit.frame) / m_playRate;
        int16_t value = 0;
        if (m_sound->GetVolumeMark(hit.id, &value)) {
            if (delay >= kApplyAtOnce) {
                Schedule(delay, SoundMessage(pool, m_sound, kMsgSoundVolumeMark, m_sound->Id(), value));
            } else {
                m_sound->ChangeVolumeRelative(value);
                if (applyToBuffer)
                    ApplyBufferVolume();
            }
        } else if (m_sound->GetPanMark(hit.id, &value)) {
            if (delay >= kApplyAtOnce) {
                Schedule(delay, SoundMessage(pool, m_sound, kMsgSoundPanMark, m_sound->Id(), value));
            } else {
                m_sound->SetPan(value);
                if (applyToBuffer && m_buffer)
                    m_buffer->SetPan(SoundPanValue(BufferPan()));
            }
        }
    }
}

// Sends the remaining marks to the sound's notify target at the time they are heard. Control marks
// are left out, being the business of ScheduleMarks.
void SFxSndChannel::ScheduleMarkers(double baseFrames)
{
    if (!m_sound->HasNotifyTarget())
        return;
    for (int32_t i = m_hitCount - 1; i >= 0; --i) {
        const MarkerHit& hit = m_hits[i];
        if (m_sound->IsControlMark(hit.id))
            continue;
        Schedule((baseFrames + hit.frame) / m_playRate,
                 SoundMessage(m_sound->NotifyTarget(), m_sound, m_sound->EventType(), hit.id,
                              reinterpret_cast<intptr_t>(m_sound)));
    }
}

// Fills both halves from the sound's current position and starts the buffer. Returns false without
// a sound or a buffer, or when the buffer cannot be locked.
bool SFxSndChannel::PlaySound()
{
    m_active.store(true, std::memory_order_release);
    Claim();
    if (m_paused && m_sound) {
        m_sound->Resume();
        m_paused = false;
    }
    if (!m_buffer || !m_sound) {
        Unclaim();
        return false;
    }
    const uint32_t size = m_buffer->Size();
    const uint32_t half = size / 2;
    uint8_t* data = m_buffer->Lock(0, size);
    if (!data) {
        Trace("Error in SFxSndChannel::PlaySound():  ");
        Trace("Parameter was invalid.\n");
        Unclaim();
        return false;
    }
    bool met = false;
    uint32_t got = FillFromSound(data, size, &met);
    if (met) {
        m_halfBytes[0] = half;
        m_halfBytes[1] = half;
        m_halfValid[0] = true;
        m_halfValid[1] = true;
    } else {
        // The data is split across the halves: with halves of 4000 bytes, 5000 bytes give 4000 and
        // 1000, while 3000 give 3000 and an invalid second half.
        m_halfValid[0] = true;
        m_halfBytes[0] = std::min(got, half);
        m_halfValid[1] = got > half;
        m_halfBytes[1] = got > half ? got - half : 0;
    }
    m_buffer->Unlock();
    // Half 0 plays first, so it is also the first to be refilled, once the cursor has moved on to
    // half 1.
    m_nextHalf = 0;
    m_sound->RefillSpentBuffers();
    // Marks need not touch the buffer here, since pan and volume are set on it just below.
    ScheduleMarks(0, false);
    ScheduleMarkers(0);
    m_buffer->SetPan(SoundPanValue(BufferPan()));
    ApplyBufferVolume();
    m_buffer->SetFrequency(m_playRate);
    m_buffer->SetPosition(0);
    // A sound that fitted whole into the buffer plays once without looping, and Refill then leaves
    // it alone.
    m_buffer->Play(!m_sound->IsAtEnd());
    Unclaim();
    m_sound->SetStartTime(GetTimeSeconds());
    // Refill and Commit3DSettings take the claim themselves, so both have to follow Unclaim.
    Refill();
    // The sound's placement goes to a 3D channel with the listener's settings.
    if (m_3d)
        Commit3DSettings();
    return true;
}

// Runs on the timer thread and from PlaySound. The pointers are tested again after the claim,
// because the sound or buffer may have been changed in between.
void SFxSndChannel::Refill()
{
    if (!m_buffer || !m_sound || !IsActive() || !TryClaim())
        return;
    if (!m_buffer || !m_sound || !(m_buffer->IsPlaying() && m_buffer->IsLooping())) {
        Unclaim();
        return;
    }
    const uint32_t half = m_buffer->Size() / 2;
    uint32_t cursor = m_buffer->GetPosition();
    int cursorHalf = cursor >= half ? 1 : 0;
    uint32_t offset = cursor - cursorHalf * half;
    // The end rule: the cursor has passed the last data of its half.
    if (m_sound->IsAtEnd() && (offset > m_halfBytes[cursorHalf] || !m_halfValid[cursorHalf])) {
        // If the last fill brought 1000 bytes into a half of 4000, the buffer stops once the
        // offset there passes 1000. A full half plays out, as the offset stays below its byte
        // count, and the stop comes in the next half, which is invalid.
        m_buffer->Stop();
        Unclaim();
        return;
    }
    // The cursor is still inside the half that is due next, and writing there would overwrite what
    // is being heard.
    if (cursorHalf == m_nextHalf) {
        Unclaim();
        return;
    }
    int filling = m_nextHalf;
    uint8_t* data = m_buffer->Lock(filling * half, half);
    if (!data) {
        Trace("error: %ld\n", -1L);
        Unclaim();
        return;
    }
    bool met = false;
    uint32_t got = FillFromSound(data, half, &met);
    // When the sound has run out the half holds only silence and is marked invalid, which lets the
    // end test stop the buffer there.
    m_halfValid[filling] = got > 0;
    m_halfBytes[filling] = got;
    // The half playing now is due for filling as soon as the cursor leaves it.
    m_nextHalf = cursorHalf;
    m_buffer->Unlock();
    m_sound->RefillSpentBuffers();
    // The filled half starts to play when the cursor reaches it, a half from now.
    double baseFrames = static_cast<double>(half) / m_sound->BytesPerFrame();
    ScheduleMarks(baseFrames, true);
    ScheduleMarkers(baseFrames);
    Unclaim();
}

// Applies the end test of Refill in reverse, so a sound counts as finished once its data is used
// up, even if the device is still running through the silence. Takes no claim, so it can be called
// with or without one.
bool SFxSndChannel::IsPlaying() const
{
    if (!m_buffer || !IsActive() || !m_buffer->IsPlaying())
        return false;
    if (!m_sound || !m_sound->IsAtEnd())
        return true;
    const uint32_t half = m_buffer->Size() / 2;
    uint32_t cursor = m_buffer->GetPosition();
    int cursorHalf = cursor >= half ? 1 : 0;
    uint32_t offset = cursor - cursorHalf * half;
    return m_halfValid[cursorHalf] && offset <= m_halfBytes[cursorHalf];
}

void SFxSndChannel::Pause()
{
    if (!IsPlaying())
        return;
    m_paused = true;
    m_sound->Pause();
    // Unlike Stop, this does not rewind, so Resume can go on from the same place.
    m_buffer->Stop();
}

// Takes no claim, because Stop calls it while holding one.
void SFxSndChannel::Resume()
{
    if (m_paused && m_sound)
        m_sound->Resume();
    m_active.store(true, std::memory_order_release);
    // Loops even if the sound began as a single pass; Refill then ends it by its end test.
    if (m_paused && m_buffer)
        m_buffer->Play(true);
    m_paused = false;
}

// Takes the claim itself, which is why SetSound and Release call it before they claim.
void SFxSndChannel::Stop()
{
    Claim();
    // Clears the pause in both the sound and the channel, so that the next start is a fresh one.
    if (m_paused)
        Resume();
    if (m_buffer) {
        m_buffer->Stop();
        m_buffer->SetPosition(0);
    }
    if (m_sound) {
        // Rewinds to the start marker, or to frame 0 if the lookup leaves this unset.
        uint32_t frame = 0;
        m_sound->GetMarkerPosition(m_sound->StartMarker(), &frame);
        m_sound->SeekToFrame(frame);
    }
    Unclaim();
}

// Detaches the sound under the claim, then deletes it or reports it after Unclaim, so the
// message's handler may call the channel again.
void SFxSndChannel::Release()
{
    Stop();
    Claim();
    SoundFkt* sound = m_sound;
    bool owned = m_owned;
    bool notify = sound && !owned && m_releaseNotify && sound->HasNotifyTarget();
    m_sound = nullptr;
    m_owned = false;
    m_fading = false;
    DropBuffer();
    Unclaim();
    if (owned)
        delete sound;
    else if (notify)
        SendReleaseMessage(sound);
}

// Multiplies channel volume, sound volume and 3D gain as percentages: 50, 80 and 25 give 40, then
// 10, and the table turns that into the device's scale.
void SFxSndChannel::ApplyBufferVolume()
{
    if (m_buffer && m_sound)
        m_buffer->SetVolume(SoundVolumeTable(m_channelVolume * m_sound->Volume() / 100 * (m_3d ? m_3dGain : 100) / 100));
}

// An absolute volume is a percentage of the sound's base volume: 50 with a base of 80 sets 40. The
// caller holds the claim.
void SFxSndChannel::ApplyVolume(int16_t volume, bool relative)
{
    if (!m_sound)
        return;
    if (relative)
        m_sound->ChangeVolumeRelative(volume);
    else
        m_sound->SetVolume(static_cast<int16_t>(static_cast<int16_t>(volume * m_sound->BaseVolume()) / 100));
    ApplyBufferVolume();
}

void SFxSndChannel::ApplyPan(int16_t pan)
{
    if (!m_sound)
        return;
    m_sound->SetPan(pan);
    if (m_buffer)
        m_buffer->SetPan(SoundPanValue(BufferPan()));
}

// The claiming form of ApplyVolume; code that already holds the claim, such as FadeStep, has to
// use the Apply methods.
void SFxSndChannel::SetVolume(int16_t volume, bool relative)
{
    Claim();
    ApplyVolume(volume, relative);
    Unclaim();
}

void SFxSndChannel::SetPan(int16_t pan)
{
    Claim();
    ApplyPan(pan);
    Unclaim();
}

void SFxSndChannel::SetChannelVolume(int16_t percent)
{
    if (percent == m_channelVolume)
        return;
    Claim();
    m_channelVolume = percent;
    ApplyBufferVolume();
    Unclaim();
}

// Starts a fade from the present volume and pan, or from silence if the sound is not playing, in
// which case it also starts the sound.
void SFxSndChannel::FadeTo(int16_t volume, int16_t pan, double seconds)
{
    bool playing = IsPlaying();
    // The fade state belongs to the claim: the timer steps fades under it.
    Claim();
    if (!m_sound) {
        Unclaim();
        return;
    }
    if (playing) {
        m_fadeStartVolume = m_sound->Volume();
        m_fadeStartPan = m_sound->Pan();
        // Already at the target: a running fade is cancelled and no fade-done message follows.
        if (m_fadeStartVolume == volume && m_fadeStartPan == pan) {
            m_fading = false;
            Unclaim();
            return;
        }
    } else {
        // The new pan applies from the start and only the volume rises. The volume is set to 0
        // before PlaySound so that nothing is heard at the old level, and the claim is given up
        // because PlaySound takes it.
        m_fadeStartVolume = 0;
        m_fadeStartPan = pan;
        m_fading = false;
        ApplyVolume(0, false);
        ApplyPan(pan);
        Unclaim();
        PlaySound();
        Claim();
    }
    m_fadeTargetVolume = volume;
    m_fadeTargetPan = pan;
    // Ten steps a second and at least one: 2.5 seconds make 25 steps, and 0 seconds reach the
    // target in the FadeStep call below.
    m_fadeSteps = std::max(1, static_cast<int32_t>(seconds * 10));
    m_fadeStep = 0;
    m_fading = true;
    m_lastFadeTick = GetTimeSeconds();
    FadeStep();
    Unclaim();
}

void SFxSndChannel::FadeTick()
{
    if (!m_buffer || !m_sound || !IsActive() || !TryClaim())
        return;
    double now = GetTimeSeconds();
    // Keeps steps a tenth of a second apart whatever the timer's period. The tiny allowance stops
    // rounding in the time difference from delaying a step by a whole tick.
    if (m_sound && now - m_lastFadeTick >= 0.1 - 1e-9) {
        m_lastFadeTick = now;
        if (m_fading)
            FadeStep();
    }
    Unclaim();
}

// Computes each step from the start values and multiplies before dividing, so rounding does not
// add up and the last step lands on the target. From 20 to 70 in 25 steps, the first passes 22 to
// ApplyVolume. Needs the claim and a sound.
void SFxSndChannel::FadeStep()
{
    ++m_fadeStep;
    int16_t volume =
        static_cast<int16_t>(m_fadeStartVolume + (m_fadeTargetVolume - m_fadeStartVolume) * m_fadeStep / m_fadeSteps);
    int16_t pan = static_cast<int16_t>(m_fadeStartPan + (m_fadeTargetPan - m_fadeStartPan) * m_fadeStep / m_fadeSteps);
    ApplyVolume(volume, false);
    ApplyPan(pan);
    if (m_fadeStep >= m_fadeSteps) {
        m_fading = false;
        // Scheduled with no delay instead of sent, because the claim is still held here and a
        // handler calling back into the channel would wait for it forever.
        Schedule(0.0, SoundMessage(m_sound->NotifyTarget(), m_sound, m_sound->EventType(), kFadeDoneMarker,
                                   reinterpret_cast<intptr_t>(m_sound)));
    }
}
