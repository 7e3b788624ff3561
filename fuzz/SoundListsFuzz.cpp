// Reads the input as a 'SND#' sound list, line by line as the list reads it, and as
// the voice list ("Voice.txt"), looking up the names it gives. Sounds the lines name
// are not found (no loader), so their lines are passed over.
#include "engine/core/LineTokenizer.h"
#include "engine/core/String.h"
#include "engine/media/sound/SoundPlayList.h"
#include "shell/sound/VoiceList.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, so reading past its end is caught.
    std::vector<char> text(data, data + size);
    const auto length = static_cast<uint32_t>(text.size());
    {
        SoundPlayList list(nullptr, 4);
        LineTokenizer tokenizer(text.data(), length);
        // Each line moves the reader on; a line cannot be read twice.
        for (uint32_t line = 0; line <= length && list.ParseLine(tokenizer) != kErrEndOfText; ++line) {
        }
        if (list.Count() != 0)
            std::abort();
    }
    {
        VoiceList voices(text.data(), length);
        std::string first(text.begin(), text.begin() + std::min<size_t>(text.size(), 12));
        voices.Find(first.c_str());
        voices.Find("");
    }
    return 0;
}
