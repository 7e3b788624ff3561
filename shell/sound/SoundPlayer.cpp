/*
 * Plays sound effects and scene music through one channel pool, which Init must supply first;
 * until then, playing and loading do nothing and report failure. An effect is checked against the
 * archives, made as a new sound and handed to the pool, which finds it again by id. Music takes
 * two steps: LoadMusic attaches a piece and shifts the current id to the previous one, then
 * StartMusic uses both ids to cross-fade.
 */
#include "shell/sound/SoundPlayer.h"

#include "engine/core/AppServices.h"
#include "engine/core/Loader.h"
#include "engine/core/String.h"
#include "engine/core/TextCompare.h"
#include "engine/core/Trace.h"
#include "engine/media/sound/QIRASoundFkt.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "engine/media/sound/SoundChannelPool.h"

#include <cstring>

namespace {

constexpr TypeCode kSoundType = MakeTypeCode("SOUN");
// With the four characters of ".afc" a full name is at most 255 characters.
constexpr size_t kMaxNameLength = 251;

// The resource name of a caller's sound name.
String ResourceName(const char* name)
{
    String full(name, static_cast<uint32_t>(strnlen(name, kMaxNameLength)));
    full.Append(".afc");
    return full;
}

} // namespace

SoundPlayer::SoundPlayer() = default;

SoundPlayer::~SoundPlayer()
{
    // The pool itself is not deleted here, so it must outlive the player.
    if (m_pool)
        m_pool->ReleaseAll();
}

ErrorCode SoundPlayer::Init(SoundChannelPool* pool, int32_t soundRequest)
{
    m_pool = pool;
    if (!m_pool)
        return kErrSoundSystem;
    SoundChannelPoolSetup setup;
    setup.threeD = soundRequest == 2 ? 1 : 0;
    setup.channelCount = kChannelCount;
    setup.defaultBufferBytes = kChannelBytes;
    return m_pool->Init(setup);
}

SoundFkt* SoundPlayer::MakeSound(TypeCode /*type*/, const char* name, int16_t id, int16_t priority, int32_t /*rate*/)
{
    if (!name)
        return nullptr;
    String full = ResourceName(name);
    Loader* loader = GetAppLoader();
    uint32_t size = 0;
    // The size lookup serves as a test of existence; the size itself goes unused.
    if (!loader || loader->GetSize(kSoundType, full.CStr(), &size) != kNoError) {
        Trace("Missing sound resource:  %s%s", name, "\n");
        return nullptr;
    }
    auto* sound = new QIRASoundFkt(id, kSoundType, full.CStr(), m_soundBufferBytes);
    sound->SetPriority(priority);
    return sound;
}

bool SoundPlayer::Play(TypeCode type, const char* name, int16_t id, int16_t priority)
{
    if (!m_pool || !name)
        return false;
    if (m_pool->IsPlaying(id)) {
        // Several sounds share an id: only the same sound restarts.
        int32_t index = m_pool->FindChannel(id);
        SoundFkt* loaded = index >= 0 ? m_pool->Channel(index)->Sound() : nullptr;
        // The loaded sound carries its resource name, so the caller's name needs its ".afc" before
        // the two can match.
        if (loaded && loaded->GetName() && TextEqualNoCase(loaded->GetName(), ResourceName(name).CStr())) {
            m_pool->Stop(id);
            return m_pool->PlayLoaded(id);
        }
    }
    SoundFkt* sound = MakeSound(type, name, id, priority, 44100);
    if (!sound)
        return false;
    return m_pool->Play(sound, true);
}

bool SoundPlayer::PlaySound(SoundFkt* sound, bool owned)
{
    return m_pool && m_pool->Play(sound, owned);
}

bool SoundPlayer::StopSound(int16_t id)
{
    if (m_pool)
        m_pool->Stop(id);
    return true;
}

bool SoundPlayer::ReleaseSound(int16_t id)
{
    if (m_pool)
        m_pool->ReleaseById(id);
    return true;
}

bool SoundPlayer::KillSound(int16_t id)
{
    StopSound(id);
    ReleaseSound(id);
    return true;
}

int16_t SoundPlayer::GetVolume(int16_t id) const
{
    return m_pool ? m_pool->GetVolume(id) : 0;
}

bool SoundPlayer::SetVolume(int16_t id, int16_t volume, bool relative)
{
    if (m_pool)
        m_pool->SetVolume(id, volume, relative);
    return true;
}

SoundFkt* SoundPlayer::LoadMusic(int16_t id, TypeCode type, const char* name, const char* startMarker)
{
    if (!m_pool || !name)
        return nullptr;
    if (m_pool->IsPlaying(id))
        return m_music;
    // With music 3 current, loading 5 leaves 3 as previous and 5 as current. The shift comes
    // before the attach, so even when that fails StartMusic can still fade out the old piece.
    m_previousMusicId = m_musicId;
    m_musicId = id;
    auto* music = new QIRASoundFkt(id, type, name, m_soundBufferBytes);
    music->SetPriority(128);
    if (m_musicTarget)
        music->SetNotifyTarget(m_musicTarget);
    // The pool deletes the music when it cannot attach it.
    if (!m_pool->Assign(music, true)) {
        // The pointer would otherwise still name the earlier piece while m_musicId already holds
        // the new id.
        m_music = nullptr;
        return nullptr;
    }
    m_music = music;
    uint32_t frame = 0;
    if (startMarker && music->FindMarker(startMarker, &frame))
        music->SeekToFrame(frame);
    music->SetLoopFlag(true);
    music->SetLoopCount(-1);
    return m_music;
}

void SoundPlayer::StartMusic()
{
    if (!m_pool || m_pool->IsPlaying(m_musicId))
        return;
    if (m_music)
        m_pool->FadeSound(m_musicId, m_music->Volume(), m_music->Pan(), kMusicFadeSeconds);
    // Id 0 means no previous music. When both ids are equal, this fade to silence would undo the
    // fade-in just requested.
    if (m_previousMusicId && m_previousMusicId != m_musicId)
        m_pool->FadeSound(m_previousMusicId, 0, m_pool->GetPan(m_previousMusicId), kMusicFadeSeconds);
}

void SoundPlayer::StopMusic()
{
    if (!m_pool || !m_musicId || !m_music)
        return;
    m_pool->FadeSound(m_musicId, 0, m_music->Pan(), kMusicFadeSeconds);
    // Clearing the id makes the next LoadMusic record 0 as previous, so the stopped piece is not
    // faded out a second time.
    m_musicId = 0;
    m_music = nullptr;
}
