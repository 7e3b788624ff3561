/*
 * Turns puppet texts into a PuppetDefinition by recursive reading: the definition names sprites
 * and actions, an action line may name a description, and a description may name a cue list, each
 * of the latter two read through its own tokenizer. Sprites come before actions because action
 * lines are resolved to sprite indexes as they are read. Frame counts and cue sounds pass through
 * PuppetResources, so reading also changes the puppet's state. Reading stops quietly where a text
 * ends early, and what was read until then is kept.
 */
#include "shell/scenes/PuppetScript.h"

#include "engine/core/Random.h"
#include "engine/core/TextCompare.h"
#include "engine/core/Tokenizer.h"
#include "engine/core/Trace.h"

#include <algorithm>

namespace {

constexpr uint32_t kAnimationNameLimit = 32;
constexpr uint32_t kCueListNameLimit = 34;

String Cut(const String& text, uint32_t limit)
{
    return text.Length() <= limit ? text : String(text.CStr(), limit);
}

// Reads a quoted text; false when none can be read (the end of the text, say).
bool ReadName(Tokenizer& tokenizer, String& out)
{
    return tokenizer.ReadString(out) == kNoError;
}

// The command word of an action line, read raw up to the next blank or line end; the
// tokenizer is left at the start of the next field.
String ReadCommandWord(Tokenizer& tokenizer)
{
    String word;
    if (tokenizer.ReadUntil(word, ' ') != kNoError)
        return word;
    // A word ending in a comma has already taken the separator with it, so only the comma is cut
    // off: "IGNORE," becomes "IGNORE". Otherwise the rest of the field is still ahead and must be
    // skipped, or the next sprite name would be read from the wrong place.
    if (word.IsEmpty() || word[word.Length() - 1] != ',')
        tokenizer.SkipField();
    else
        word.SetLength(word.Length() - 1);
    return word;
}

// The text between the first quote and the next (or the end of the word).
String QuotedPart(const String& word)
{
    const char* text = word.CStr();
    const char* open = text;
    SkipToChar(open, '"');
    // Needs a quote in the word; ReadActionLines calls this only when the first character is one.
    ++open;
    const char* close = open;
    SkipToChar(close, '"');
    return String(open, static_cast<uint32_t>(close - open));
}

// Only the first four letters count, in either case, so "ignore" and "IGNORE" both match.
bool IsIgnoreWord(const String& word)
{
    if (word.Length() < 4)
        return false;
    static constexpr char kIgnore[] = "IGNO";
    for (uint32_t i = 0; i < 4; ++i) {
        if (UpperCaseByte(word[i]) != static_cast<uint8_t>(kIgnore[i]))
            return false;
    }
    return true;
}

void ReadActionLines(Tokenizer& tokenizer, PuppetDefinition& definition, PuppetAction& action,
                     PuppetResources& resources)
{
    for (;;) {
        String spriteName;
        if (!ReadName(tokenizer, spriteName) || spriteName.IsEmpty())
            return;
        // Read before the sprite is looked up, so that a line for an unknown sprite is still
        // consumed whole.
        const String command = ReadCommandWord(tokenizer);
        const int sprite = definition.FindSprite(spriteName.CStr());
        if (sprite < 0)
            continue;  // a line for a sprite the puppet lacks
        if (command.Length() > 0 && command[0] == '"') {
            std::unique_ptr<AnimDesc> desc = LoadAnimDesc(QuotedPart(command), resources);
            action.longestFrameCount = std::max(action.longestFrameCount, desc->frameCount);
            action.descs[sprite] = std::move(desc);
            action.ignore[sprite] = false;
        } else if (IsIgnoreWord(command)) {
            action.ignore[sprite] = true;
        } else {
            Trace("Unknown sprite command. %s: %s.%s", action.name.CStr(), spriteName.CStr(), command.CStr());
            // With neither a description nor the ignore mark, the sprite counts as absent from
            // this action, even if an earlier line had set it.
            action.descs[sprite].reset();
            action.ignore[sprite] = false;
        }
    }
}

} // namespace

// The index also selects the sprite's entries in each action's descs and ignore arrays. With
// duplicate names the first one is found.
int PuppetDefinition::FindSprite(const char* name) const
{
    for (size_t i = 0; i < sprites.size(); ++i) {
        if (TextEqual(sprites[i].name.CStr(), name))
            return static_cast<int>(i);
    }
    return -1;
}

void AddFrameRange(AnimDesc& desc, int32_t a, int32_t b, int32_t frameCount)
{
    // Kept at 0 or more so that the clamp bounds stay in order; an animation with no frames
    // therefore still yields frame 0.
    const int32_t highest = std::max(frameCount - 1, 0);
    a = std::clamp(a, 0, highest);
    b = std::clamp(b, 0, highest);
    // With 4 frames, the range 5 to 2 is clamped to 3 and 2 and adds 3, 2. For equal ends the step
    // is -1 but is not used, as the loop returns after the first frame.
    const int32_t step = a < b ? 1 : -1;
    for (int32_t frame = a;; frame += step) {
        if (desc.frameCount >= kAnimDescMaxFrames)
            return;
        desc.frames[desc.frameCount++] = static_cast<uint16_t>(frame);
        if (frame == b)
            return;
    }
}

int32_t DrawCueFrame(int32_t a, int32_t b)
{
    if (b < a)
        return b;
    // Both ends count: 4 to 6 gives a width of 3.
    return a + RandomInRange(0, b - a + 1);
}

void ReadCueList(Tokenizer& tokenizer, AnimDesc& desc, PuppetResources& resources)
{
    for (;;) {
        int32_t id = -1;
        if (tokenizer.ReadInt32(id) != kNoError || id == -1)
            break;
        String name;
        if (!ReadName(tokenizer, name))
            return;
        resources.AddCueSound(static_cast<int16_t>(id), name);
    }
    for (;;) {
        int32_t id = -1;
        if (tokenizer.ReadInt32(id) != kNoError || id == -1)
            return;
        int32_t a = 0;
        int32_t b = 0;
        if (tokenizer.ReadRange(a, b, false) != kNoError)
            return;
        // Tested after the range is read, so surplus cues are consumed up to the closing -1.
        if (desc.cueCount >= kAnimDescMaxCues)
            continue;
        desc.cueSoundIds[desc.cueCount] = id;
        // Drawn once while reading, so the cue keeps this frame for as long as the description
        // exists.
        desc.cueFrames[desc.cueCount] = DrawCueFrame(a, b);
        ++desc.cueCount;
    }
}

void ReadAnimDesc(Tokenizer& tokenizer, AnimDesc& desc, PuppetResources& resources)
{
    String name;
    if (!ReadName(tokenizer, name))
        return;
    desc.animation = Cut(name, kAnimationNameLimit);
    // Must come before the ranges, which are clamped to this count. The shortened name is the one
    // looked up.
    const int32_t frameCount = resources.AnimationFrameCount(desc.animation);
    if (!ReadName(tokenizer, name))
        return;
    desc.cueList = Cut(name, kCueListNameLimit);
    if (!desc.cueList.IsEmpty()) {
        Tokenizer cues(kAnimSoundsType, desc.cueList.CStr());
        ReadCueList(cues, desc, resources);
    }
    for (;;) {
        int32_t a = 0;
        int32_t b = 0;
        if (tokenizer.ReadRange(a, b, false) != kNoError)
            break;
        // Only -1 as the first number ends the list; another negative start, such as -5, is
        // clamped to frame 0.
        if (a == -1)
            break;
        AddFrameRange(desc, a, b, frameCount);
    }
    String mode;
    if (!ReadName(tokenizer, mode) || mode.IsEmpty())
        return;
    if (UpperCaseByte(mode[0]) == 'F')
        desc.playMode = AnimDesc::kPlayOnce;
    else if (UpperCaseByte(mode[0]) == 'L')
        desc.playMode = AnimDesc::kLoop;
}

// The result is not null even when reading stops early; unread fields keep their defaults.
// ReadActionLines relies on this when it takes the frame count.
std::unique_ptr<AnimDesc> LoadAnimDesc(const String& name, PuppetResources& resources)
{
    auto desc = std::make_unique<AnimDesc>();
    Tokenizer tokenizer(kAnimDescType, name.CStr());
    ReadAnimDesc(tokenizer, *desc, resources);
    return desc;
}

void ReadPuppetDefinition(Tokenizer& tokenizer, int32_t layerBase, PuppetDefinition& out,
                          PuppetResources& resources)
{
    for (;;) {
        String name;
        if (!ReadName(tokenizer, name))
            return;
        if (name.IsEmpty())
            break;
        int32_t layer = 0;
        tokenizer.ReadInt32(layer);
        // Sprites past the limit get no index, so action lines naming them are passed over later.
        if (out.sprites.size() < kPuppetMaxSprites)
            out.sprites.push_back({name, layer + layerBase});
    }
    for (;;) {
        auto action = std::make_unique<PuppetAction>();
        if (!ReadName(tokenizer, action->name) || action->name.IsEmpty())
            return;
        // Surplus actions are read too, which keeps the tokenizer in step; their animations and
        // cue sounds still reach the resources.
        ReadActionLines(tokenizer, out, *action, resources);
        if (out.actions.size() < kPuppetMaxActions)
            out.actions.push_back(std::move(action));
    }
}
