/*
 * Builds a list of voice and caption pairs once, in the constructor, from a resource or from
 * memory, and then answers lookups by scanning it in text order. A missing resource or loader
 * leaves the list empty, so each lookup gives null.
 */
#include "shell/sound/VoiceList.h"

#include "engine/core/AppServices.h"
#include "engine/core/Loader.h"
#include "engine/core/TextCompare.h"
#include "engine/core/TextResourceReader.h"
#include "engine/core/TypeCode.h"

namespace {
constexpr TypeCode kVoiceListType = MakeTypeCode("VLST");
} // namespace

VoiceList::VoiceList(const char* resourceName)
{
    Loader* loader = GetAppLoader();
    if (!resourceName || !loader || !loader->Exists(kVoiceListType, resourceName))
        return;
    TextResourceReader reader(kVoiceListType, resourceName);
    Read(reader);
}

VoiceList::VoiceList(const char* text, uint32_t length)
{
    TextResourceReader reader(text, length);
    Read(reader);
}

void VoiceList::Read(TextResourceReader& reader)
{
    reader.SetWordMode(true);
    for (;;) {
        String voice;
        if (reader.ReadWord(voice) != kNoError || voice.IsEmpty())
            return;
        String caption;
        // The result is not checked: a last voice without a caption still gets its entry.
        reader.ReadWord(caption);
        m_entries.emplace_back(std::move(voice), std::move(caption));
    }
}

const String* VoiceList::Find(const char* voiceName) const
{
    if (!voiceName)
        return nullptr;
    for (const auto& [voice, caption] : m_entries) {
        if (TextEqualNoCase(voice.CStr(), voiceName))
            return &caption;
    }
    return nullptr;
}
