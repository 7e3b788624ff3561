/*
 * Keeps a deadline for each end message a scene waits for, and delivers the message itself when
 * the deadline passes. Voice lines sit in two slots, one per voice channel, and are timed by a
 * scheduler task; animations sit in a list that CountFrame counts down. Both are identified by one
 * rising serial number, so a late deadline finds nothing once its watch has ended or been
 * replaced. The watches hold plain pointers, so Forget and ForgetListener must run before a scene
 * or listener is destroyed.
 */
#include "shell/scenes/LineWatch.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventHandler.h"
#include "engine/core/Scheduler.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/MediaServices.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundFkt.h"
#include "shell/app/Application.h"
#include "shell/scenes/PimScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Watched {
    const SoundFkt* sound = nullptr;
    EventHandler* listener = nullptr;
    const PimScene* sayer = nullptr;
    std::string name;
    TaskId task = 0;
    intptr_t serial = 0;
};

// An animation a scene waits for, and the message its end sends.
struct WatchedPlay {
    PimScene* holder = nullptr;
    EventMessage end;
    std::string name;
    int64_t framesLeft = 0;
    intptr_t serial = 0;
};

std::vector<WatchedPlay> g_plays;

// One watch a voice channel: the character's (1000) and the help character's (1001).
std::array<Watched, 2> g_watched;
intptr_t g_serial = 0;

Watched* Slot(int16_t channelId)
{
    if (channelId != PimScene::kVoiceId && channelId != PimScene::kSecondVoiceId)
        return nullptr;
    return &g_watched[channelId == PimScene::kVoiceId ? 0 : 1];
}

// Removes the pending task before the slot is cleared; otherwise its id would be lost and the task
// could not be withdrawn.
void End(Watched& watched)
{
    if (watched.task != 0)
        if (Scheduler* scheduler = GetAppScheduler())
            scheduler->RemoveTask(watched.task);
    watched = Watched{};
}

void EndPlays(const PimScene& holder, int32_t messageType)
{
    std::erase_if(g_plays, [&](const WatchedPlay& play) {
        return play.holder == &holder && (messageType == 0 || play.end.type == messageType);
    });
}

double FramesPerSecond()
{
    const Application* app = Application::Get();
    return app && app->FramesPerSecond() > 0 ? app->FramesPerSecond() : 1.0;
}

void PlayOverdue(intptr_t serial)
{
    auto at = std::find_if(g_plays.begin(), g_plays.end(), [&](const WatchedPlay& play) { return play.serial == serial; });
    if (at == g_plays.end())
        return;
    // The copy and the erase come before the message goes out: the handler may add or end watches,
    // which would invalidate the iterator.
    const WatchedPlay owed = *at;
    g_plays.erase(at);
    std::fprintf(stderr, "animation: %s sent no end; its scene goes on\n", owed.name.c_str());
    EventMessage end = owed.end;
    end.target = owed.holder->AsHandler();
    end.target->HandleEvent(end);
}

double LineSeconds(const SoundFkt& sound)
{
    return sound.Rate() > 0 ? static_cast<double>(sound.Frames()) / sound.Rate() : 0.0;
}

} // namespace

namespace LineWatch {

void Watch(int16_t channelId, SoundFkt* sound, EventHandler* listener, PimScene& sayer)
{
    Watched* watched = Slot(channelId);
    if (!watched)
        return;
    // The old watch ends even when no new one can start, so a line without a listener still
    // displaces the one before.
    End(*watched);
    Scheduler* scheduler = GetAppScheduler();
    if (!sound || !listener || !scheduler)
        return;
    watched->sound = sound;
    watched->listener = listener;
    watched->sayer = &sayer;
    watched->name = sound->GetName() ? sound->GetName() : "";
    watched->serial = ++g_serial;
    EventMessage due(kMsgLineOverdue, channelId, watched->serial);
    due.sender = &sayer;
    // A sound of 44100 frames at 22050 a second lasts 2 s, so its task falls due after 4 s; with
    // no rate known only the grace remains.
    watched->task = scheduler->AddTask(LineSeconds(*sound) + kGraceSeconds, 1, due, sayer.AsHandler());
}

void WatchPlay(AnimSprite& sprite, const char* name, PimScene& holder)
{
    WatchedPlay play;
    play.holder = &holder;
    play.end = sprite.NotifyMessage();
    play.name = name ? name : "";
    play.serial = ++g_serial;
    play.framesLeft = std::llround((PlaySeconds(sprite) + kGraceSeconds) * FramesPerSecond());
    g_plays.push_back(std::move(play));
}

void CountFrame()
{
    // Serials are gathered first because PlayOverdue erases from g_plays, which must not happen
    // while the loop walks it.
    std::vector<intptr_t> due;
    for (WatchedPlay& play : g_plays)
        if (--play.framesLeft <= 0)
            due.push_back(play.serial);
    // An owed end may start or end other watches: each is looked up again.
    for (intptr_t serial : due)
        PlayOverdue(serial);
}

void EndPlay(const PimScene& holder, int32_t messageType)
{
    EndPlays(holder, messageType);
}

double PlaySeconds(const AnimSprite& sprite)
{
    int32_t mode = 0;
    uint32_t first = 0;
    uint32_t last = 0;
    int32_t delay = 0;
    sprite.GetPlay(&mode, &first, &last, &delay);
    // Both ends count and each image stays for delay + 1 frames: images 0 to 9 with delay 1 make
    // 20 frames, or 2 s at 10 frames a second.
    return static_cast<double>(last - first + 1) * (delay + 1) / FramesPerSecond();
}

void Release(int16_t channelId, const PimScene& by)
{
    for (int16_t id : {PimScene::kVoiceId, PimScene::kSecondVoiceId}) {
        Watched* watched = Slot(id);
        if ((channelId == -1 || channelId == id) && watched->sayer == &by)
            End(*watched);
    }
}

void Forget(const PimScene& sayer)
{
    for (Watched& watched : g_watched)
        if (watched.sayer == &sayer)
            End(watched);
    EndPlays(sayer, 0);
}

void ForgetListener(const EventHandler* listener)
{
    for (Watched& watched : g_watched)
        if (watched.listener == listener)
            End(watched);
}

void Overdue(const EventMessage& message)
{
    Watched* watched = Slot(static_cast<int16_t>(message.param1));
    // A message already on its way when its watch ended carries an old serial and is dropped here.
    if (!watched || watched->serial != message.param2 || !watched->listener)
        return;
    watched->task = 0;
    const Watched owed = *watched;
    End(*watched);
    std::fprintf(stderr, "voice: the line %s sent no end; its scene goes on\n", owed.name.c_str());
    SoundChannelPool* pool = GetAppSoundPool();
    // A sound the pool no longer holds may be gone, so the listener is given 0 instead of its
    // pointer.
    const bool held = pool && pool->HoldsSound(owed.sound);
    owed.listener->HandleEvent(
        EventMessage(kMsgSpokenLineEnd, kEndMarker, held ? reinterpret_cast<intptr_t>(owed.sound) : 0));
}

} // namespace LineWatch
