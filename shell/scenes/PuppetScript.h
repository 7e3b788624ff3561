#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/Obj.h"
#include "engine/core/String.h"
#include "engine/core/TypeCode.h"

#include <cstdint>
#include <memory>
#include <vector>

class Tokenizer;

// The texts a puppet is made of, read with the comma-separated tokenizer: the puppet
// definition ('PUPT'), one animation description per sprite and action ('ANMd') and
// the frame sound cues of a description ('ANSD'). Lists end at an empty quoted text or
// at the number -1; every table has a fixed limit and whatever lies beyond it is read
// and dropped.
inline constexpr TypeCode kPuppetType = MakeTypeCode("PUPT");
inline constexpr TypeCode kAnimDescType = MakeTypeCode("ANMd");
inline constexpr TypeCode kAnimSoundsType = MakeTypeCode("ANSD");

inline constexpr int kPuppetMaxSprites = 16;
inline constexpr int kPuppetMaxActions = 64;
inline constexpr int kAnimDescMaxFrames = 100;
inline constexpr int kAnimDescMaxCues = 99;

// What reading a description needs of its puppet: the frame count of a named
// animation (loaded once per puppet) and a home for the sounds of the cue lists.
class PuppetResources {
public:
    virtual ~PuppetResources() = default;
    // 0 for a missing animation.
    virtual int32_t AnimationFrameCount(const String& name) = 0;
    virtual void AddCueSound(int16_t id, const String& name) = 0;
};

// One sprite's animation in one action: the animation, the frames played and the
// sounds started at given frames.
class AnimDesc : public Obj {
public:
    static constexpr int32_t kPlayOnce = 1;
    static constexpr int32_t kLoop = 2;

    String animation;     // an 'ANMC' resource, at most 32 characters
    String cueList;       // an 'ANSD' text, at most 34 characters; empty for none
    int32_t cueCount = 0;
    int32_t cueSoundIds[kAnimDescMaxCues] = {};
    int32_t cueFrames[kAnimDescMaxCues] = {};
    // A mode word that is neither F... nor L... leaves playing once.
    int32_t playMode = kPlayOnce;
    int32_t frameCount = 0;
    uint16_t frames[kAnimDescMaxFrames] = {};
};

// A named action: per sprite, an animation to start, an order to leave the sprite as
// it is, or neither (the sprite is taken away while the action plays).
class PuppetAction : public Obj {
public:
    String name;
    bool ignore[kPuppetMaxSprites] = {};
    // The longest frame list of its descriptions.
    int32_t longestFrameCount = 0;
    std::unique_ptr<AnimDesc> descs[kPuppetMaxSprites];
};

struct PuppetSpriteDef {
    String name;    // a name beginning with "*" is the mouth
    int32_t layer;  // with the puppet's layer base added
};

struct PuppetDefinition {
    std::vector<PuppetSpriteDef> sprites;
    std::vector<std::unique_ptr<PuppetAction>> actions;

    // The index of the sprite of exactly that name, -1 when absent.
    int FindSprite(const char* name) const;
};

// Adds the frames from a to b (each lowered to frameCount - 1 when larger), forwards
// or backwards, or a alone when they are equal, as far as the frame table holds them.
void AddFrameRange(AnimDesc& desc, int32_t a, int32_t b, int32_t frameCount);
// A frame from a to b inclusive, drawn from the game's random numbers; b when b < a.
int32_t DrawCueFrame(int32_t a, int32_t b);

// The 'ANSD' text: sounds (id, quoted name) to the puppet until an id of -1, then cues
// (sound id, frame range) into the description until an id of -1.
void ReadCueList(Tokenizer& tokenizer, AnimDesc& desc, PuppetResources& resources);
// The 'ANMd' text: animation name, cue list name (read at once when not empty), frame
// ranges until one beginning with -1, mode word.
void ReadAnimDesc(Tokenizer& tokenizer, AnimDesc& desc, PuppetResources& resources);
// The same, found by name through the application's loader.
std::unique_ptr<AnimDesc> LoadAnimDesc(const String& name, PuppetResources& resources);
// The 'PUPT' text: sprites (quoted name, layer) until an empty name, then actions
// (quoted name, then lines of sprite name and command word until an empty name)
// until an empty name.
void ReadPuppetDefinition(Tokenizer& tokenizer, int32_t layerBase, PuppetDefinition& out,
                          PuppetResources& resources);
