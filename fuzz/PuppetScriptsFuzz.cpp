// Reads the input as each of the scripts of characters: a puppet definition, an
// animation description, a cue list, a line list and an event sequence. Texts these
// name are not found (no loader), which the readers must take as empty.
#include "engine/core/Tokenizer.h"
#include "shell/scenes/EventSequence.h"
#include "shell/scenes/LineList.h"
#include "shell/scenes/PuppetScript.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class Resources : public PuppetResources {
public:
    int32_t AnimationFrameCount(const String& name) override { return static_cast<int32_t>(name.Length() % 7); }
    void AddCueSound(int16_t, const String&) override {}
};

void CheckDesc(const AnimDesc& desc, int32_t frameCount)
{
    if (desc.frameCount < 0 || desc.frameCount > kAnimDescMaxFrames || desc.cueCount < 0 ||
        desc.cueCount > kAnimDescMaxCues)
        std::abort();
    for (int32_t i = 0; i < desc.frameCount; ++i) {
        if (desc.frames[i] >= (frameCount > 0 ? frameCount : 1))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, so reading past its end is caught.
    std::vector<char> text(data, data + size);
    const auto length = static_cast<uint32_t>(text.size());
    Resources resources;

    {
        Tokenizer tokenizer(text.data(), length);
        PuppetDefinition definition;
        ReadPuppetDefinition(tokenizer, 0, definition, resources);
        if (definition.sprites.size() > kPuppetMaxSprites || definition.actions.size() > kPuppetMaxActions)
            std::abort();
    }
    {
        Tokenizer tokenizer(text.data(), length);
        AnimDesc desc;
        ReadAnimDesc(tokenizer, desc, resources);
        CheckDesc(desc, static_cast<int32_t>(desc.animation.Length() % 7));
    }
    {
        Tokenizer tokenizer(text.data(), length);
        AnimDesc desc;
        ReadCueList(tokenizer, desc, resources);
        CheckDesc(desc, 1);
    }
    {
        LineList list(text.data(), length, nullptr);
        if (list.Count() > LineList::kMaxEntries)
            std::abort();
        list.SayRandom(-1);
    }
    {
        EventSequence sequence(text.data(), length, nullptr);
        sequence.StartLine(-1);
        for (int i = 0; i < 64 && sequence.NextEvent(-1); ++i) {
        }
    }
    return 0;
}
