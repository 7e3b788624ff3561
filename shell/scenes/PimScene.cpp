/*
 * Gives scenes their spoken lines with captions, spoken numbers, scene music and a pulsing picture
 * sprite. The voice channel, the caption box, its timer and the last speaker sit in one file-wide
 * state that scenes share, so a line said by one scene replaces the caption of another. SayVoice
 * and SaySecondVoice both go through PlayVoice, which stops a line under the same id, finds the
 * sound, puts up the caption and starts either the sound or, for a caption alone, a timer. The end
 * comes back as kMsgSpokenLineEnd; HandleEvent clears up first and then calls OnVoiceEvent. A
 * destroyed scene takes its own line with it and gives the channel back unless another scene is
 * speaking.
 */
#include "shell/scenes/PimScene.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/Loader.h"
#include "engine/core/MissingResourceLog.h"
#include "engine/core/StringList.h"
#include "engine/core/TextCompare.h"
#include "engine/core/Trace.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/FadingSprites.h"
#include "engine/media/sound/AIFFSoundFkt.h"
#include "engine/media/sound/QIRASoundFkt.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundPlayList.h"
#include "shell/app/GameApp.h"
#include "shell/app/Preferences.h"
#include "shell/scenes/CaptionBox.h"
#include "shell/scenes/LayerRegistry.h"
#include "shell/scenes/LineWatch.h"
#include "shell/scenes/PlayerFile.h"
#include "shell/scenes/UserRecord.h"
#include "shell/sound/SoundPlayer.h"
#include "shell/sound/VoiceList.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <cstring>

namespace {

constexpr TypeCode kVoiceType = MakeTypeCode("VOIC");
constexpr TypeCode kPictureType = MakeTypeCode("BMPC");
constexpr TypeCode kMusicType = MakeTypeCode("SOUN");
constexpr int32_t kGlowPaletteSlot = 5;
constexpr uint32_t kGlowPulseStep = 4;
constexpr int32_t kCaptionPaletteSlot = 1;
constexpr int32_t kCaptionFontId = 1;
constexpr int16_t kScreenWidth = 640;
constexpr int16_t kScreenHeight = 480;

// The game's caption box for a voice line: font 1, colour table 1 for the sprite and
// its frame.
std::unique_ptr<OvkSprite> MakeCaptionBox(const String& text, const Rect& target)
{
    auto box = std::make_unique<CaptionBox>(text.CStr(), kCaptionFontId, target, PimScene::kCaptionLayer);
    box->SetPaletteSlot(kCaptionPaletteSlot);
    box->SetFrameColorTable(kCaptionPaletteSlot);
    return box;
}

// What every scene shares: one voice channel, one caption box on the screen, its timer.
struct VoiceState {
    // Null until BorrowVoiceChannel succeeds; a line said without it is started through the
    // SoundPlayer instead.
    SFxSndChannel* channel = nullptr;
    // Not owned here: the box is moved into captionAnimator, so the two pointers are set and
    // cleared together.
    OvkSprite* captionBox = nullptr;
    // The animator holding the caption box (the control scene's).
    Animator* captionAnimator = nullptr;
    // 0 means no timer. Set only for a caption shown without sound, and IsVoicePlaying then counts
    // the line as still going.
    TaskId captionTimer = 0;
    // The scene the caption timer reports to.
    const PimScene* captionTimerScene = nullptr;
    // The scene whose line (sound or caption) was said last: the line goes with it.
    const PimScene* speaker = nullptr;
    int16_t voiceVolume = 100;
    PimScene::CaptionMaker captionMaker = MakeCaptionBox;
};

VoiceState g_voice;

SoundPlayer* AppSoundPlayer()
{
    GameApp* app = GameApp::Get();
    return app ? app->GetSoundPlayer() : nullptr;
}

// The player's pool comes first, the application's is the fallback; the result is null when
// neither exists.
SoundChannelPool* AppSoundPool()
{
    if (SoundPlayer* player = AppSoundPlayer(); player && player->Pool())
        return player->Pool();
    Application* app = Application::Get();
    return app ? app->GetSoundPool() : nullptr;
}

Preferences* AppPreferences()
{
    GameApp* app = GameApp::Get();
    return app ? app->GetPreferences() : nullptr;
}

PimScene* AppControlScene()
{
    GameApp* app = GameApp::Get();
    return app ? app->GetControlScene() : nullptr;
}

// The id is cleared even without a scheduler, or IsVoicePlaying would go on reporting a line.
void RemoveCaptionTimer()
{
    if (g_voice.captionTimer != 0) {
        if (Scheduler* scheduler = GetAppScheduler())
            scheduler->RemoveTask(g_voice.captionTimer);
    }
    g_voice.captionTimer = 0;
    g_voice.captionTimerScene = nullptr;
}

int32_t ChannelIndex(SoundChannelPool& pool, const SFxSndChannel* channel)
{
    for (int32_t i = 0; i < pool.Count(); ++i) {
        if (pool.Channel(i) == channel)
            return i;
    }
    return -1;
}

// Moves id on by one after each clip, so clips added in a row get consecutive ids.
void AddClip(SoundPlayList& list, const char* format, uint32_t number, int16_t& id)
{
    char name[32];
    std::snprintf(name, sizeof name, format, number);
    list.AddSound(name, id, 0);
    ++id;
}

} // namespace

void NameInMissingResourceLog(int32_t sceneId)
{
    const std::string name = "scene " + std::to_string(sceneId);
    SetMissingResourceScene(name.c_str());
}

PimScene::PimScene(int32_t sceneId, int32_t layer, bool ownedByLayers, bool spare)
    : LayerView(layer, ownedByLayers, spare), m_sceneId(sceneId)
{
    // What the scene's own construction looks up is put down to it.
    NameInMissingResourceLog(sceneId);
    // The scene is itself the background drawable of its own animator.
    GetAnimator()->SetBackground(AsDrawable(), false, false);
    ReadPlayerProgress();
    if (!g_voice.channel)
        BorrowVoiceChannel();
}

PimScene::~PimScene()
{
    // Tasks go first, so that no scheduled message is delivered to a scene already destroyed.
    if (Scheduler* scheduler = GetAppScheduler())
        scheduler->RemoveTasksFrom(this);
    // The caption timer is addressed to this scene: its task goes with the scene.
    if (g_voice.captionTimerScene == this)
        RemoveCaptionTimer();
    LineWatch::Forget(*this);
    // A line is not heard, nor its caption seen, after the scene that said it.
    if (g_voice.speaker == this)
        SilenceVoices();
    RemoveBackground();
    // A scene left from its own handler goes after the next one was built: when that one
    // already speaks, the channel stays borrowed, or its line would lose its end.
    if (g_voice.channel && !g_voice.speaker) {
        // PlayVoice set the channel to the voice volume; it goes back to the pool at the sound
        // volume.
        if (Preferences* preferences = AppPreferences())
            g_voice.channel->SetChannelVolume(static_cast<int16_t>(preferences->soundVolume));
        if (SoundChannelPool* pool = AppSoundPool())
            pool->UnreserveChannel(g_voice.channel);
        // Null makes the next scene built, or the next SayVoice, borrow a channel again.
        g_voice.channel = nullptr;
    }
    m_numberList.reset();
    // The control scene's glow goes with any other scene; the control scene has already removed
    // its own above.
    if (PimScene* control = AppControlScene(); control && control != this)
        control->RemoveBackground();
    // The caption box goes with the animator that holds it.
    if (g_voice.captionAnimator == GetAnimator()) {
        g_voice.captionBox = nullptr;
        g_voice.captionAnimator = nullptr;
    }
}

void PimScene::ReadPlayerProgress()
{
    if (!IsRecordedScene(m_sceneId))
        return;
    GameApp* app = GameApp::Get();
    if (!app)
        return;
    // The thousands of the scene id pick the slot: scene 3000 uses index 3. No range check
    // follows, so IsRecordedScene has to hold first.
    size_t index = static_cast<size_t>(m_sceneId / 1000);
    if (app->IsOnePlayer()) {
        if (PlayerFile* file = app->GetPlayerFile()) {
            // Only a local copy of the record is read: later changes to m_level or m_visited do
            // not reach the player's file by this route.
            UserRecord record;
            record.Read(*file);
            m_level = record.levels[index];
            m_visited = record.visited[index] != 0;
        }
    } else if (Preferences* preferences = app->GetPreferences()) {
        // Outside a one-player game only the level is read; m_visited keeps its initial value.
        m_level = preferences->levels[index];
    }
}

// Failure is not reported: the channel stays null and SayVoice tries again at the next line.
void PimScene::BorrowVoiceChannel()
{
    SoundChannelPool* pool = AppSoundPool();
    if (!pool)
        return;
    SFxSndChannel* channel = nullptr;
    if (pool->ReserveChannel(&channel, kVoicePriority) && channel) {
        g_voice.channel = channel;
        Trace("Borrowing sound channel %d for PimScene voice", ChannelIndex(*pool, channel));
    }
}

void PimScene::Activate()
{
    LayerView::Activate();
    // A scene starts on a whole screen: every layer redraws all of it, on both pages, so
    // nothing of the scene before stays where the new one draws nothing.
    if (LayerRegistry* registry = LayerRegistry::Get())
        registry->InvalidateAll(Rect(0, 0, kScreenWidth, kScreenHeight), Animator::kAllPages);
    if (GameApp* app = GameApp::Get())
        app->RecordActivity(m_sceneId, -1);
}

bool PimScene::HandleEvent(const EventMessage& message)
{
    if (message.type == LineWatch::kMsgLineOverdue) {
        LineWatch::Overdue(message);
        return true;
    }
    if (message.type != kMsgSpokenLineEnd)
        return false;
    // Only -2 marks the end of a line here. Other values go to OnVoiceEvent with the voices and
    // the caption left as they are.
    if (message.param1 != -2)
        return OnVoiceEvent(message);
    // Works on a copy, because param2, the address of the sound, may have to be cleared. The sound
    // can have left the pool before its message arrives, so the address is only compared by the
    // pool. The caption timer sends 0 and skips the check.
    EventMessage ended = message;
    if (ended.param2 != 0) {
        SoundChannelPool* pool = AppSoundPool();
        if (!pool || !pool->HoldsSound(reinterpret_cast<const SoundFkt*>(ended.param2))) {
            Trace("PimScene: the line that ended is no longer in the sound pool");
            ended.param2 = 0;
        }
    }
    // Has to come before OnVoiceEvent: a handler that starts the next line there would otherwise
    // have it silenced at once. It also clears the id of a caption timer that has just run out.
    StopVoice(-1);
    RemoveCaptionBox();
    return OnVoiceEvent(ended);
}

// Holds the sounds and the animator; a running caption timer is not touched.
void PimScene::Suspend()
{
    if (SoundChannelPool* pool = AppSoundPool())
        pool->PauseAll(127);
    GetAnimator()->Stop();
}

void PimScene::Resume()
{
    if (SoundChannelPool* pool = AppSoundPool())
        pool->ResumeAll(127);
    GetAnimator()->Start();
}

// -1 stops both voices and forgets the speaker. A single id releases that sound alone and leaves
// the speaker set, but the timer and the caption go in either case, since both voices share them.
void PimScene::StopVoice(int16_t channel)
{
    LineWatch::Release(channel, *this);
    if (channel == -1) {
        SilenceVoices();
        return;
    }
    ReleaseVoice(channel);
    RemoveCaptionTimer();
    RemoveCaptionBox();
}

void PimScene::ReleaseVoice(int16_t id)
{
    if (SoundPlayer* player = AppSoundPlayer())
        player->ReleaseSound(id);
    else if (SoundChannelPool* pool = AppSoundPool())
        pool->ReleaseById(id);
}

// Clearing the speaker is what lets the destructor hand the borrowed channel back.
void PimScene::SilenceVoices()
{
    ReleaseVoice(kVoiceId);
    ReleaseVoice(kSecondVoiceId);
    RemoveCaptionTimer();
    RemoveCaptionBox();
    g_voice.speaker = nullptr;
}

// A running caption timer counts as playing whichever id is asked for. Otherwise -1 asks for the
// first voice only, unlike in StopVoice, where it means both.
bool PimScene::IsVoicePlaying(int16_t channel)
{
    if (g_voice.captionTimer != 0)
        return true;
    SoundChannelPool* pool = AppSoundPool();
    return pool && pool->IsPlaying(channel == -1 ? kVoiceId : channel);
}

void PimScene::SetVoiceVolume(int16_t volume)
{
    SetSharedVoiceVolume(volume);
}

int16_t PimScene::GetVoiceVolume()
{
    return g_voice.voiceVolume;
}

void PimScene::SetBackground(const char* pictureName, int16_t layer)
{
    // One glow at a time: m_glow holds a single sprite, and the earlier one could no longer be
    // removed once it is overwritten.
    RemoveBackground();
    auto* glow = new FadingStaticSprite(kPictureType, pictureName, nullptr, layer, false);
    glow->SetPaletteSlot(kGlowPaletteSlot);
    GetAnimator()->AddSprite(glow, true);
    glow->StartPulse(kGlowPulseStep);
    m_glow = glow;
}

void PimScene::RemoveBackground()
{
    if (!m_glow)
        return;
    // The member is cleared before the sprite is removed, so a repeated call finds nothing to do.
    // Calls do repeat: SetBackground, this scene's destructor and, for the control scene, the
    // destructors of other scenes come here.
    OvkSprite* glow = m_glow;
    m_glow = nullptr;
    GetAnimator()->RemoveSprite(glow, true);
}

SoundFkt* PimScene::SayVoice(const char* voiceName, EventHandler* notify, bool caption, intptr_t placement)
{
    if (!g_voice.channel)
        BorrowVoiceChannel();
    return PlayVoice(kVoiceId, voiceName, notify, caption, placement, g_voice.channel);
}

// With its own id and no borrowed channel, it can sound together with the first voice. The caption
// is still shared, so a captioned second line replaces the first line's box.
SoundFkt* PimScene::SaySecondVoice(const char* voiceName, EventHandler* notify, bool caption, intptr_t placement)
{
    return PlayVoice(kSecondVoiceId, voiceName, notify, caption, placement, nullptr);
}

// Fills rect in every case; false only tells that the placement was unknown and the full-width
// bottom strip was taken. The left and right forms are 510 wide, leaving 130 free on the other
// side.
bool PimScene::CaptionRect(intptr_t placement, Rect& rect)
{
    switch (placement) {
    case kCaptionDefault:
    case kCaptionScene:
    case kCaptionBottom:
        rect = Rect(0, 420, 640, 480);
        return true;
    case kCaptionBottomLeft:
        rect = Rect(0, 420, 510, 480);
        return true;
    case kCaptionBottomRight:
        rect = Rect(130, 420, 640, 480);
        return true;
    case kCaptionTop:
        // Top and bottom are both 0 for the top placements: the rectangle gives the position and
        // width, but no height.
        rect = Rect(0, 0, 640, 0);
        return true;
    case kCaptionTopLeft:
        rect = Rect(0, 0, 510, 0);
        return true;
    case kCaptionTopRight:
        rect = Rect(130, 0, 640, 0);
        return true;
    default:
        rect = Rect(0, 420, 640, 480);
        return false;
    }
}

Rect PimScene::ChooseCaptionRect(intptr_t placement)
{
    intptr_t chosen = placement;
    // The scene is asked once only. Should CaptionPlacement itself answer with one of these two
    // values, CaptionRect turns it into the bottom strip.
    if (chosen == kCaptionDefault || chosen == kCaptionScene)
        chosen = CaptionPlacement();
    Rect rect;
    if (!CaptionRect(chosen, rect))
        Trace("PimScene: no caption placement %ld, the caption goes to the bottom", static_cast<long>(chosen));
    return rect;
}

// Sound and caption are independent: either can be missing and the other still appears. The result
// is null whenever no sound was started, even if a caption is up and its timer running, so null
// does not mean that nothing was said.
SoundFkt* PimScene::PlayVoice(int16_t channelId, const char* voiceName, EventHandler* notify, bool caption,
                              intptr_t placement, SFxSndChannel* channel)
{
    // Also true while a caption timer runs for either voice, so a pending timer is removed before
    // a new line and cannot cut it short.
    if (IsVoicePlaying(channelId)) {
        StopVoice(channelId);
        if (SoundPlayer* player = AppSoundPlayer())
            player->ReleaseSound(channelId);
    }

    SoundFkt* sound = nullptr;
    char name[300];
    Loader* loader = GetAppLoader();
    char other[300];
    std::snprintf(name, sizeof name, "%s.afc", voiceName);
    std::snprintf(other, sizeof other, "%s.aif", voiceName);
    // The compressed line is the usual one: the log names it when neither is there.
    if (loader && loader->HasEntry(kVoiceType, name)) {
        sound = new QIRASoundFkt(channelId, kVoiceType, name, kVoiceBufferBytes);
    } else if (loader && loader->HasEntry(kVoiceType, other)) {
        sound = new AIFFSoundFkt(channelId, kVoiceType, other, kVoiceBufferBytes);
    } else {
        RecordMissingResource(kVoiceType, name);
        Trace("***PimScene::PlayVoice:  Can't find voice file %s!", voiceName);
    }

    if (sound) {
        // Without a notify handler the end message comes to this scene's HandleEvent; with one, it
        // is addressed to that handler instead.
        sound->SetNotifyTarget(notify ? notify : AsHandler());
        sound->SetLoopFlag(false);
        // Set for each line, because the channel is shared and the voice volume may have changed
        // since the last one.
        if (channel)
            channel->SetChannelVolume(g_voice.voiceVolume);
        sound->SetVolume(sound->BaseVolume());
        sound->SetPriority(channelId == kSecondVoiceId ? 128 : 127);
        sound->SetEventType(kMsgSpokenLineEnd);
    }

    Preferences* preferences = AppPreferences();
    if (caption && preferences && preferences->captions) {
        const Rect target = ChooseCaptionRect(placement);
        GameApp* app = GameApp::Get();
        // Captions are looked up by the bare voice name, without the file extension.
        const String* text = app && app->GetVoiceList() ? app->GetVoiceList()->Find(voiceName) : nullptr;
        if (!text) {
            Trace("Can't find caption for: %s", voiceName);
        } else {
            Trace("Saying: %s", text->CStr());
            // The state holds one box only; an earlier one left in the animator could no longer be
            // reached to remove it.
            RemoveCaptionBox();
            PimScene* control = AppControlScene();
            std::unique_ptr<OvkSprite> box =
                g_voice.captionMaker && control ? g_voice.captionMaker(*text, target) : nullptr;
            // Set here as well as below, because a line with a caption alone returns before that
            // point. Without it the destructor would leave the caption on the screen.
            g_voice.speaker = this;
            if (box) {
                // The plain pointer is taken before the move gives the box to the control scene's
                // animator, which can outlive this scene.
                g_voice.captionBox = box.get();
                g_voice.captionAnimator = control->GetAnimator();
                control->GetAnimator()->AddSprite(std::move(box));
            }
            if (!sound) {
                // 0.08 seconds a character, but at least one second: 50 characters stay 4 seconds,
                // while 10 would give 0.8 and are raised to 1.
                double seconds = std::max(1.0, 0.08 * static_cast<double>(text->Length()));
                // Imitates the end of a sound: -2 takes the clearing path in HandleEvent, and 0
                // says there is no sound to look up. It goes to this scene, not to the notify
                // handler.
                EventMessage timeUp(kMsgSpokenLineEnd, -2, 0);
                timeUp.sender = this;
                if (Scheduler* scheduler = GetAppScheduler()) {
                    g_voice.captionTimer = scheduler->AddTask(seconds, 1, timeUp, AsHandler());
                    g_voice.captionTimerScene = g_voice.captionTimer ? this : nullptr;
                }
            }
        }
    }

    if (!sound)
        return nullptr;
    g_voice.speaker = this;
    if (channel) {
        channel->SetSound(sound, true);
        channel->PlaySound();
    } else if (SoundPlayer* player = AppSoundPlayer()) {
        player->PlaySound(sound, true);
    } else {
        // Neither a channel nor a player has taken the sound, so it is still owned here.
        delete sound;
        return nullptr;
    }
    LineWatch::Watch(channelId, sound, notify ? notify : AsHandler(), *this);
    return sound;
}

void PimScene::SayNumber(int32_t number)
{
    // Reset on its own first: in the assignment below the new list is built before the old one is
    // destroyed, so both would exist for a moment with the same clip ids.
    m_numberList.reset();
    m_numberList = std::make_unique<SoundPlayList>(AppSoundPool(), 4);
    if (EventManager* manager = GetAppEventManager())
        manager->Register(m_numberList.get());
    AddNumberClips(number, *m_numberList, kNumberClipFirstId);
    m_numberList->Play(SoundPlayList::kSoundPlayInOrder);
}

// Adds the clips in speaking order and returns the first free id. 1234 gives Naas100 (2*1+98),
// Naas084 (2*2+80), Naas068 (2*3+62) and Naas034 (2*4+26), and returns firstId + 4. Zero adds
// nothing and returns firstId.
int16_t PimScene::AddNumberClips(int32_t number, SoundPlayList& list, int16_t firstId)
{
    int16_t id = firstId;
    // The number must not be negative: the conversion would turn it into a huge one.
    uint32_t n = static_cast<uint32_t>(number);
    // Not split further: 12000 asks for one clip, 2*12+98 = 122. From 1000 on the clip number has
    // three digits, hence no 0 in this format, while the groups below stay between 28 and 98.
    uint32_t thousands = n / 1000;
    if (thousands > 0)
        AddClip(list, "Naas%u", 2 * thousands + 98, id);
    uint32_t hundreds = (n % 1000) / 100;
    if (hundreds > 0)
        AddClip(list, "Naas0%u", 2 * hundreds + 80, id);
    uint32_t rest = n % 100;
    // 1 to 19 have a clip each, 19 being Naas064. From 20 on a tens clip comes first, and a round
    // number such as 40 ends there with Naas070.
    if (rest >= 1 && rest <= 19) {
        AddClip(list, "Naas0%u", 2 * rest + 26, id);
    } else if (rest >= 20) {
        AddClip(list, "Naas0%u", 2 * (rest / 10) + 62, id);
        if (rest % 10 > 0)
            AddClip(list, "Naas0%u", 2 * (rest % 10) + 26, id);
    }
    return id;
}

void PimScene::PlaySceneMusic()
{
    SoundPlayer* player = AppSoundPlayer();
    if (!player)
        return;
    // Scene 3000 reads entry 3, and its music gets id 30. With no entry, or an empty one, the
    // function returns before the player is touched.
    StringList music("Music.str");
    String name;
    if (music.Get(static_cast<uint16_t>(m_sceneId / 1000), name) != kNoError || name.Length() == 0)
        return;
    // The list names the resources whole: the music is loaded by that name as it is.
    int16_t id = static_cast<int16_t>((m_sceneId / 1000) * 10);
    // Loading comes first, since the volume is set by the id given here.
    player->LoadMusic(id, kMusicType, name.CStr(), nullptr);
    player->SetVolume(id, kMusicVolume, true);
    player->StartMusic();
}

void PimScene::ShowCaptionBox()
{
    if (g_voice.captionBox && g_voice.captionBox->HideCount() != 0)
        g_voice.captionBox->Show(false);
}

// Acts only at a hide count of 0, so repeated calls do not add up.
void PimScene::HideCaptionBox()
{
    if (g_voice.captionBox && g_voice.captionBox->HideCount() == 0)
        g_voice.captionBox->Hide(0);
}

// Both pointers are cleared before the sprite is removed, so nothing called meanwhile finds the
// old box. The caption timer is left alone; callers that end a line remove it themselves.
void PimScene::RemoveCaptionBox()
{
    OvkSprite* box = g_voice.captionBox;
    Animator* animator = g_voice.captionAnimator;
    g_voice.captionBox = nullptr;
    g_voice.captionAnimator = nullptr;
    if (box && animator)
        animator->RemoveSprite(box, true);
}

SFxSndChannel* PimScene::BorrowedVoiceChannel()
{
    return g_voice.channel;
}

OvkSprite* PimScene::CaptionBoxOnScreen()
{
    return g_voice.captionBox;
}

TaskId PimScene::CaptionTimer()
{
    return g_voice.captionTimer;
}

// Null brings back the default maker.
void PimScene::SetCaptionMaker(CaptionMaker maker)
{
    g_voice.captionMaker = maker ? maker : MakeCaptionBox;
}

// Only stores the value: it is applied when the next line starts on the borrowed channel, not to
// one already sounding.
void PimScene::SetSharedVoiceVolume(int16_t volume)
{
    g_voice.voiceVolume = volume;
}
