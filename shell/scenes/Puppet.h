#pragma once

#include "engine/core/EventHandler.h"
#include "engine/core/String.h"
#include "shell/scenes/PuppetOwner.h"
#include "shell/scenes/PuppetScript.h"

#include <cstdint>
#include <memory>
#include <vector>

class FrameImage;
class LipSyncSprite;
class OvkSprite;
class PimScene;
class SoundPlayList;
class StringList;

// A talking character on a scene: a few sprites (body parts, the one whose name
// begins with "*" being the mouth) whose animations are switched together by named
// actions, voices spoken through the owner scene with the mouth following them, and a
// play list for the sounds tied to animation frames. Everything comes from a 'PUPT'
// definition and the texts it names. The sprites live in the owner's animator, which
// owns them; the puppet keeps the animations they show.
//
// Messages to the owner's event target, with no sender: type 111 with (0, value) when
// a notified action has run (posted), (1, 0) when a line list has ended (sent at
// once), and the end-of-line events (21002) of its own voice as received, except while
// it speaks as the help character.
class Puppet : public EventHandler {
public:
    static constexpr int32_t kMaxDelayedEvents = 16;
    static constexpr int32_t kMaxCachedAnimations = 64;
    static constexpr int32_t kLineLimit = 127;

    // Registers with the application's event manager (no input), reads the definition
    // and plays the start action ("Default" when none is given). The layer base is
    // added to every sprite layer.
    Puppet(PuppetOwner* owner, const String& definitionName, int32_t paletteSlot, const char* startAction,
           int32_t layerBase);
    // The same on a scene, which must outlive the puppet.
    Puppet(PimScene* scene, const String& definitionName, int32_t paletteSlot, const char* startAction,
           int32_t layerBase);
    // The same from a definition text in memory.
    Puppet(PuppetOwner* owner, const char* definitionText, uint32_t length, int32_t paletteSlot,
           const char* startAction, int32_t layerBase);
    ~Puppet() override;

    // Drops the current line list, speaks the voice on the character channel with the
    // mouth following it, then plays the action when one is given. True when a sound
    // started.
    bool Say(const String& voiceName, const String* actionName, bool captions, intptr_t placement);
    // With a name: the 'STR#' list of that name becomes the current line list from its
    // first line, spoken on the help character's channel when asked. Then the line at
    // the line counter is said; without a name, the next line of the current list.
    void SayLines(const String* listName, bool helpCharacter);
    // The end of the line under way does not bring the next line of the list; the
    // list waits until SayLines without a name goes on with it.
    void HoldLines() { m_holdLines = true; }
    bool IsHoldingLines() const { return m_holdLines; }
    // Every mouth from now on picks its frames from this table: rows of columns frame
    // numbers, at most 16 in all.
    void SetMouthTable(int32_t columns, int32_t rows, const int32_t* frames);
    // The mouth stops, the voice channel stops and the line list is dropped.
    void StopTalking();
    // Whether the line on that voice channel is this puppet's, or none plays there.
    bool SaysLineOn(int32_t channel) const;
    bool IsTalking() const;
    bool HitTest(Point point) override;
    // The union of the shown sprites' bounds.
    Rect GetBounds();
    void MoveTo(Point point);
    void Offset(int16_t dx, int16_t dy);
    // A straight-line motion of every shown sprite, one step a tick.
    void GlideTo(Point point, uint32_t steps);
    // Plays the action (its name compared with case and accents ignored); with notify,
    // the owner hears (111, 0, value) once the action's longest animation has run.
    void PlaySequence(const char* actionName, bool notify, int32_t value);
    // Hears every action a puppet is asked to play (the scene tests record them); null
    // for none.
    using ActionObserver = void (*)(const Puppet& puppet, const char* actionName);
    static void SetActionObserver(ActionObserver observer);
    int FindSprite(const char* name) const { return m_definition.FindSprite(name); }
    // Once a frame: counts the delayed events down and posts those that are due.
    void TickDelayedEvents();
    // Type 21002 only; see the class note.
    bool HandleEvent(const EventMessage& message) override;

    // The cached animation of that name, loaded and cached first when absent; null
    // when the cache is full.
    FrameImage* LoadAnimation(const String& name);
    FrameImage* FindAnimation(const String& name) const;

    intptr_t CaptionPlacement() const { return m_owner->CaptionPlacement(); }
    LipSyncSprite* TalkSprite() const { return m_talkSprite; }
    // The sprite object shown for sprite index, null while hidden.
    OvkSprite* SpriteObject(int index) const { return m_sprites[index]; }
    int SpriteCount() const { return static_cast<int>(m_definition.sprites.size()); }
    int32_t ActionCount() const { return static_cast<int32_t>(m_definition.actions.size()); }
    int32_t LineCounter() const { return m_lineCounter; }
    bool HasLineList() const { return m_lineList != nullptr; }
    int32_t DelayedEventCount() const { return m_delayedCount; }
    SoundPlayList* PlayList() const { return m_playList.get(); }
    bool IsHelpCharacter() const { return m_helpCharacter; }

private:
    // Reading a description reaches the puppet's animations and play list through this.
    class Resources : public PuppetResources {
    public:
        explicit Resources(Puppet& puppet) : m_puppet(puppet) {}
        int32_t AnimationFrameCount(const String& name) override;
        void AddCueSound(int16_t id, const String& name) override;

    private:
        Puppet& m_puppet;
    };

    void Start(Tokenizer& definition, const char* startAction, int32_t layerBase);
    // Step 2 of SayLines: says the line at the line counter and moves on.
    void SayCurrentLine();
    // The mouth leaves its frame list and follows the sound, when both exist.
    void FollowVoice(SoundFkt* sound);
    void RemoveSpriteObject(int index);
    void ShowDescription(int index, const AnimDesc& desc);

    // Set when the puppet was made on a scene; m_owner is then this.
    std::unique_ptr<PuppetOwner> m_sceneOwner;
    PuppetOwner* m_owner;
    int32_t m_paletteSlot;
    LipSyncSprite* m_talkSprite = nullptr;
    // The grid given to each new mouth: one column, a row per frame of the animation
    // most recently started, row r showing frame r.
    int32_t m_lipColumns = 1;
    int32_t m_lipRows = 0;
    int32_t m_lipTable[16];
    bool m_mouthTableSet = false;
    bool m_holdLines = false;
    bool m_helpCharacter = false;
    int32_t m_delayedCount = 0;
    int32_t m_delayedAction[kMaxDelayedEvents] = {};
    int32_t m_delayedValue[kMaxDelayedEvents] = {};
    int32_t m_delayedCountdown[kMaxDelayedEvents] = {};
    std::unique_ptr<SoundPlayList> m_playList;
    PuppetDefinition m_definition;
    struct CachedAnimation {
        String name;
        std::unique_ptr<FrameImage> image;
    };
    std::vector<CachedAnimation> m_animations;
    OvkSprite* m_sprites[kPuppetMaxSprites] = {};  // owned by the owner's animator
    std::unique_ptr<StringList> m_lineList;
    int32_t m_lineCounter = 0;
};
