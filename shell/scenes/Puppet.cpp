/*
 * Plays a figure made of several sprites and lets it speak. An action from the parsed definition
 * decides for each sprite slot whether it gets a new animation, is emptied or stays as it is.
 * Spoken lines go out through the owner, and the mouth sprite follows the sound that comes back.
 * When a line ends, HandleEvent stops the mouth and starts the next line of the current list, or
 * reports that the list is done. Notices that an action has run its length wait in a small queue
 * that moves on with calls to TickDelayedEvents.
 */
#include "shell/scenes/Puppet.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/StringList.h"
#include "engine/core/TextCompare.h"
#include "engine/core/Tokenizer.h"
#include "engine/core/Trace.h"
#include "engine/media/MediaServices.h"
#include "engine/media/graphics/AnimSprite.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/LipSyncSprite.h"
#include "engine/media/sound/SFxSndChannel.h"
#include "engine/media/sound/SoundChannelPool.h"
#include "engine/media/sound/SoundFkt.h"
#include "engine/media/sound/SoundPlayList.h"
#include "shell/scenes/LineWatch.h"
#include "shell/scenes/ScenePuppetOwner.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr TypeCode kAnimationType = MakeTypeCode("ANMC");
constexpr int32_t kPlayListCache = 4;

// A leading "*" in the sprite's name makes ShowDescription build a LipSyncSprite for that slot.
// The length test keeps an empty name from being indexed.
bool IsMouth(const String& spriteName)
{
    return spriteName.Length() > 0 && spriteName[0] == '*';
}

// The voice id of a line: its first seven characters, or eight when the eighth is
// "a" or "A".
uint32_t VoiceLength(const char* line, uint32_t length)
{
    // "PIM0123-Wave" gives 7 and "PIM0123a-Wave" gives 8; a line shorter than seven characters is
    // taken whole.
    if (length >= 8 && (line[7] == 'a' || line[7] == 'A'))
        return 8;
    return std::min<uint32_t>(length, 7);
}

} // namespace

// Loads through the puppet's cache, so an animation measured here is not loaded again when it is
// shown. Answers 0 when the cache is full.
int32_t Puppet::Resources::AnimationFrameCount(const String& name)
{
    FrameImage* image = m_puppet.LoadAnimation(name);
    return image ? image->GetFrameCount() : 0;
}

void Puppet::Resources::AddCueSound(int16_t id, const String& name)
{
    m_puppet.m_playList->AddSound(name.CStr(), id, 0);
}

Puppet::Puppet(PuppetOwner* owner, const String& definitionName, int32_t paletteSlot, const char* startAction,
               int32_t layerBase)
    : EventHandler(false, false, false, 0, 0), m_owner(owner), m_paletteSlot(paletteSlot)
{
    Tokenizer definition(kPuppetType, definitionName.CStr());
    Start(definition, startAction, layerBase);
}

// m_owner is taken from m_sceneOwner, so the class must declare m_sceneOwner first; members are
// built in declaration order, not in the order written here.
Puppet::Puppet(PimScene* scene, const String& definitionName, int32_t paletteSlot, const char* startAction,
               int32_t layerBase)
    : EventHandler(false, false, false, 0, 0),
      m_sceneOwner(std::make_unique<ScenePuppetOwner>(scene)),
      m_owner(m_sceneOwner.get()),
      m_paletteSlot(paletteSlot)
{
    Tokenizer definition(kPuppetType, definitionName.CStr());
    Start(definition, startAction, layerBase);
}

Puppet::Puppet(PuppetOwner* owner, const char* definitionText, uint32_t length, int32_t paletteSlot,
               const char* startAction, int32_t layerBase)
    : EventHandler(false, false, false, 0, 0), m_owner(owner), m_paletteSlot(paletteSlot)
{
    Tokenizer definition(definitionText, length);
    Start(definition, startAction, layerBase);
}

void Puppet::Start(Tokenizer& definition, const char* startAction, int32_t layerBase)
{
    // Until SetMouthTable is called, each table entry names the frame of its own number.
    for (int32_t i = 0; i < 16; ++i)
        m_lipTable[i] = i;
    if (EventManager* events = GetAppEventManager())
        events->Register(this);
    // The play list must exist before the definition is read, because AddCueSound puts the cue
    // sounds into it. The definition in turn must be read before PlaySequence can find the
    // starting action.
    m_playList = std::make_unique<SoundPlayList>(GetAppSoundPool(), kPlayListCache);
    Resources resources(*this);
    ReadPuppetDefinition(definition, layerBase, m_definition, resources);
    PlaySequence(startAction ? startAction : "Default", false, 0);
}

Puppet::~Puppet()
{
    // The order matters. Talking stops while the mouth sprite still exists, and the sprites go
    // before the play list because their frame sounds point into it. The cached images are
    // members, so they outlive this body and with it the sprites that use them.
    StopTalking();
    LineWatch::ForgetListener(this);
    for (int i = 0; i < SpriteCount(); ++i)
        RemoveSpriteObject(i);
    m_playList.reset();
}

FrameImage* Puppet::FindAnimation(const String& name) const
{
    for (const CachedAnimation& cached : m_animations) {
        if (TextEqual(cached.name.CStr(), name.CStr()))
            return cached.image.get();
    }
    return nullptr;
}

FrameImage* Puppet::LoadAnimation(const String& name)
{
    if (FrameImage* image = FindAnimation(name))
        return image;
    if (static_cast<int32_t>(m_animations.size()) >= kMaxCachedAnimations) {
        Trace("Puppet: no room for the animation %s", name.CStr());
        return nullptr;
    }
    // Sprites keep the bare image pointer. Each image has its own allocation, so it stays put when
    // the vector grows.
    m_animations.push_back({name, std::make_unique<FrameImage>(kAnimationType, name.CStr())});
    return m_animations.back().image.get();
}

void Puppet::RemoveSpriteObject(int index)
{
    OvkSprite* sprite = m_sprites[index];
    if (!sprite)
        return;
    // m_talkSprite is a second pointer to a sprite in m_sprites. It must be cleared with the slot,
    // or FollowVoice and IsTalking would use a removed sprite.
    if (sprite == m_talkSprite)
        m_talkSprite = nullptr;
    m_sprites[index] = nullptr;
    if (Animator* animator = m_owner->PuppetAnimator())
        animator->RemoveSprite(sprite, true);
}

void Puppet::ShowDescription(int index, const AnimDesc& desc)
{
    // The old sprite goes before the new image is looked up, so the slot ends up empty when the
    // animation cannot be loaded.
    RemoveSpriteObject(index);
    FrameImage* image = LoadAnimation(desc.animation);
    if (!image)
        return;
    // Without a table from SetMouthTable the grid takes one row per frame: a mouth picture of 6
    // frames gets 6 rows. This must come before SetGrid below.
    if (!m_mouthTableSet)
        m_lipRows = image->GetFrameCount();
    const PuppetSpriteDef& def = m_definition.sprites[index];
    const auto layer = static_cast<int16_t>(def.layer);
    AnimSprite* sprite = nullptr;
    if (IsMouth(def.name)) {
        auto* mouth = new LipSyncSprite(image, false, nullptr, layer);
        mouth->SetGrid(m_lipColumns, m_lipRows, m_lipTable);
        m_talkSprite = mouth;
        sprite = mouth;
    } else {
        sprite = new AnimSprite(image, false, nullptr, layer);
        // Cue sounds are attached to plain sprites but not to the mouth. The ids refer to sounds
        // that AddCueSound put into m_playList.
        for (int32_t i = 0; i < desc.cueCount; ++i)
            sprite->AddFrameSound(desc.cueFrames[i], m_playList.get(), static_cast<int16_t>(desc.cueSoundIds[i]), -1, -1);
    }
    sprite->PlayFrameList(desc.frames, desc.frameCount, desc.playMode, -1, 0);
    sprite->SetPaletteSlot(m_paletteSlot);
    m_sprites[index] = sprite;
    if (Animator* animator = m_owner->PuppetAnimator()) {
        animator->AddSprite(sprite, true);
    } else {
        // With no animator to hand the sprite to, it is freed here, and both pointers to it are
        // cleared first.
        m_sprites[index] = nullptr;
        m_talkSprite = m_talkSprite == sprite ? nullptr : m_talkSprite;
        delete sprite;
    }
}

namespace {
// One observer serves all puppets; null turns it off.
Puppet::ActionObserver g_actionObserver = nullptr;
} // namespace

void Puppet::SetActionObserver(ActionObserver observer)
{
    g_actionObserver = observer;
}

void Puppet::PlaySequence(const char* actionName, bool notify, int32_t value)
{
    // Called before the lookup, so the observer also hears of names that match no action, and of
    // the starting action while the puppet is still being constructed.
    if (g_actionObserver)
        g_actionObserver(*this, actionName);
    int32_t actionIndex = -1;
    for (int32_t i = 0; i < ActionCount(); ++i) {
        if (CompareText(m_definition.actions[i]->name.CStr(), actionName, false) == 0) {
            actionIndex = i;
            break;
        }
    }
    // An unknown action leaves the sprites as they are and queues no notice, even when one was
    // asked for.
    if (actionIndex < 0) {
        Trace("***Puppet::PlaySequence: Can't find PuppetAction %s", actionName);
        return;
    }
    const PuppetAction& action = *m_definition.actions[actionIndex];
    for (int i = 0; i < SpriteCount(); ++i) {
        // An ignored slot keeps its present sprite running, while a slot with neither the ignore
        // mark nor a description is emptied.
        if (action.ignore[i])
            continue;
        if (action.descs[i])
            ShowDescription(i, *action.descs[i]);
        else
            RemoveSpriteObject(i);
    }
    if (!notify)
        return;
    // A full queue costs only the notice; the action itself is already showing.
    if (m_delayedCount >= kMaxDelayedEvents) {
        Trace("Puppet::PlaySequence: no room for the notice of %s", actionName);
        return;
    }
    m_delayedAction[m_delayedCount] = actionIndex;
    m_delayedValue[m_delayedCount] = value;
    // The countdown is in calls of TickDelayedEvents, not in time units.
    m_delayedCountdown[m_delayedCount] = action.longestFrameCount;
    ++m_delayedCount;
}

// A countdown of 2 falls to 1 and then 0 on the first two calls, and the notice is posted on the
// third. Parameter 1 is 0 here, which tells it from the end of a line list, sent with 1.
void Puppet::TickDelayedEvents()
{
    for (int32_t i = 0; i < m_delayedCount;) {
        if (m_delayedCountdown[i] > 0) {
            --m_delayedCountdown[i];
            ++i;
            continue;
        }
        EventMessage message(kMsgPuppetEvent, 0, m_delayedValue[i]);
        message.target = m_owner->PuppetEventTarget();
        if (EventManager* events = GetAppEventManager())
            events->Post(message, message.target);
        // Closing the gap moves the next entry to index i, so i is not advanced. With countdowns 0
        // and 5, the first is posted and the second moves down and falls to 4 in the same call.
        for (int32_t j = i + 1; j < m_delayedCount; ++j) {
            m_delayedAction[j - 1] = m_delayedAction[j];
            m_delayedValue[j - 1] = m_delayedValue[j];
            m_delayedCountdown[j - 1] = m_delayedCountdown[j];
        }
        --m_delayedCount;
    }
}

// Does nothing without a sound or a mouth sprite, so callers can pass on whatever the owner
// answered. The frame list is switched off before the mouth starts to follow the sound.
void Puppet::FollowVoice(SoundFkt* sound)
{
    if (sound && m_talkSprite) {
        m_talkSprite->SetUseFrameList(false);
        m_talkSprite->StartTalking(sound);
    }
}

bool Puppet::Say(const String& voiceName, const String* actionName, bool captions, intptr_t placement)
{
    // Dropping the list first keeps the end of this single line from starting the next line of an
    // earlier list.
    m_lineList.reset();
    SoundFkt* sound = m_owner->SayVoice(voiceName.CStr(), this, captions, placement);
    FollowVoice(sound);
    if (actionName)
        PlaySequence(actionName->CStr(), false, 0);
    return sound != nullptr;
}

void Puppet::SetMouthTable(int32_t columns, int32_t rows, const int32_t* frames)
{
    // m_lipTable has 16 entries: a grid of 4 by 4 fits, while 5 by 4 needs 20 and is ignored,
    // leaving the former table in force.
    if (!frames || columns <= 0 || rows <= 0 || columns * rows > 16)
        return;
    m_lipColumns = columns;
    m_lipRows = rows;
    for (int32_t i = 0; i < columns * rows; ++i)
        m_lipTable[i] = frames[i];
    // From now on ShowDescription leaves m_lipRows alone, so the table also holds for mouth
    // sprites made later.
    m_mouthTableSet = true;
    if (m_talkSprite)
        m_talkSprite->SetGrid(m_lipColumns, m_lipRows, m_lipTable);
}

// With a name, starts that list at entry 0. With null, ends a hold and goes on with the current
// list; helpCharacter is then ignored and the earlier speaker kept.
void Puppet::SayLines(const String* listName, bool helpCharacter)
{
    m_holdLines = false;
    if (listName) {
        m_helpCharacter = helpCharacter;
        m_lineList = std::make_unique<StringList>(StringList::kType, listName->CStr());
        m_lineCounter = 0;
    }
    SayCurrentLine();
}

void Puppet::SayCurrentLine()
{
    if (!m_lineList) {
        Trace("Puppet::SayLines - no current list to play next line of.");
        return;
    }
    char line[kLineLimit + 1] = {};
    uint32_t length = 0;
    if (m_lineList->GetText(static_cast<uint16_t>(m_lineCounter), line, sizeof line, nullptr) == kNoError)
        length = static_cast<uint32_t>(std::strlen(line));
    if (length > 0) {
        const uint32_t voiceLength = VoiceLength(line, length);
        const char* suffix = line + voiceLength;
        // What follows the voice id is an instruction: "PIM0123-Wave" plays the action Wave,
        // "PIM0123->Map" shows Map.bmc, and "PIM0123-X" removes the picture. The action runs
        // before the voice, so FollowVoice finds the mouth sprite that the action left in place.
        if (suffix[0] == '-') {
            if (suffix[1] == '>') {
                String picture(suffix + 2);
                picture.Append(".bmc");
                m_owner->ShowControlPicture(picture);
            } else if (TextEqual(suffix, "-X") || TextEqual(suffix, "-x")) {
                m_owner->RemoveControlPicture();
            } else {
                PlaySequence(suffix + 1, false, 0);
            }
        }
        // suffix points into this same buffer, so the line may be cut down to its voice id only
        // after the instruction has been carried out.
        line[voiceLength] = '\0';
        const intptr_t placement = CaptionPlacement();
        FollowVoice(m_helpCharacter ? m_owner->SaySecondVoice(line, this, true, placement)
                                    : m_owner->SayVoice(line, this, true, placement));
    }
    ++m_lineCounter;
    // The list is dropped as soon as its last line has been started: with 3 lines, when the
    // counter reaches 3. HandleEvent relies on this, taking a missing list with a nonzero counter
    // to mean that the last line has ended.
    if (m_lineList && static_cast<uint32_t>(m_lineCounter) >= m_lineList->Count())
        m_lineList.reset();
}

// True also when the channel is missing or silent. It is false only while a sound that notifies
// some other handler is there; lines of this puppet name it as their target.
bool Puppet::SaysLineOn(int32_t channel) const
{
    SoundChannelPool* pool = GetAppSoundPool();
    const int32_t index = pool ? pool->FindChannel(static_cast<int16_t>(channel)) : -1;
    const SoundFkt* sound = index < 0 ? nullptr : pool->Channel(index)->Sound();
    return !sound || sound->NotifyTarget() == this;
}

void Puppet::StopTalking()
{
    if (m_talkSprite)
        m_talkSprite->StopTalking();
    // The channels are shared: the puppet of a scene that goes after the next one was
    // built leaves the next one's line alone, whose end would never come.
    const int32_t channel = m_helpCharacter ? PuppetOwner::kHelpChannel : PuppetOwner::kCharacterChannel;
    if (SaysLineOn(channel))
        m_owner->StopVoice(channel);
    // With the list gone, a late end message cannot start another line.
    m_lineList.reset();
    m_holdLines = false;
}

bool Puppet::IsTalking() const
{
    return m_talkSprite && m_talkSprite->IsTalking();
}

bool Puppet::HitTest(Point point)
{
    for (int i = 0; i < SpriteCount(); ++i) {
        if (m_sprites[i] && m_sprites[i]->HitTest(point))
            return true;
    }
    return false;
}

Rect Puppet::GetBounds()
{
    Rect bounds{};
    // The first sprite's rectangle is copied, not joined, so the zeroed starting rectangle does
    // not stretch the result. Without sprites the answer is that zeroed rectangle.
    bool any = false;
    for (int i = 0; i < SpriteCount(); ++i) {
        if (!m_sprites[i])
            continue;
        const Rect& part = m_sprites[i]->GetBounds();
        if (any)
            UnionRects(bounds, part, bounds);
        else
            bounds = part;
        any = true;
    }
    return bounds;
}

// All present sprites get the same point, whereas Offset shifts each from where it is. A sprite
// that ShowDescription makes later is not given this point.
void Puppet::MoveTo(Point point)
{
    for (int i = 0; i < SpriteCount(); ++i) {
        if (m_sprites[i])
            m_sprites[i]->MoveToPoint(point);
    }
}

void Puppet::Offset(int16_t dx, int16_t dy)
{
    for (int i = 0; i < SpriteCount(); ++i) {
        if (m_sprites[i])
            m_sprites[i]->Offset(dx, dy);
    }
}

// Every present sprite gets the same goal and the same number of steps.
void Puppet::GlideTo(Point point, uint32_t steps)
{
    for (int i = 0; i < SpriteCount(); ++i) {
        if (m_sprites[i])
            m_sprites[i]->StartMotion(point, steps, 0);
    }
}

bool Puppet::HandleEvent(const EventMessage& message)
{
    if (message.type != kMsgSpokenLineEnd)
        return false;
    EventHandler* target = m_owner->PuppetEventTarget();
    // Other values of parameter 1 do not end the line. They are passed on for the character's
    // voice but kept from the target for the help character.
    if (message.param1 != -2) {
        if (!m_helpCharacter && target)
            target->HandleEvent(message);
        return true;
    }
    if (IsTalking()) {
        // Parameter 2 carries the sound that ended. A late message for an earlier sound must not
        // stop a mouth that already follows a newer one.
        if (message.param2 == reinterpret_cast<intptr_t>(m_talkSprite->FollowedSound()))
            m_talkSprite->StopTalking();
    } else {
        Trace("***SoundFileEndMark but no talk sprite (talking)");
    }
    // The help character's channel and caption are cleared here and the target is not told.
    // Otherwise the target gets the message, and it must do so before SayCurrentLine below: a
    // PimScene stops its voices on a line's end and would silence the next line.
    if (m_helpCharacter) {
        m_owner->StopVoice(PuppetOwner::kHelpChannel);
        m_owner->HideCaptionBox();
    } else if (target) {
        target->HandleEvent(message);
    }
    if (m_lineList) {
        // While lines are held the list stays where it is, until SayLines is called again.
        if (!m_holdLines)
            SayCurrentLine();
    } else if (m_lineCounter != 0 && !m_helpCharacter) {
        EventMessage ended(kMsgPuppetEvent, 1, 0);
        ended.target = target;
        // Cleared before the target is told, because the target may start a new list in reply, and
        // clearing afterwards would spoil that list's count.
        m_lineCounter = 0;
        if (target)
            target->HandleEvent(ended);
    }
    return true;
}
