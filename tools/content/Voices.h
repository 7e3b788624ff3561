#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace content {

class PackOutput;

// The pairs of a voice list source: voice name, then its caption text (quoted when it
// holds blanks), as many as there are. False with a message for an unclosed quote or a
// name without a caption.
bool ReadVoiceList(const std::string& utf8, std::vector<std::pair<std::string, std::string>>& lines,
                   std::string& problem);

// "Voice.txt" ('VLST', Lang) from content/voices/Voice.txt, and every line of it spoken
// by espeak-ng from its caption, with lip-sync from its loudness, as the 'VOIC'
// "<name>.afc" of LangCD. The speaker's pitch follows the name's first two letters, so
// each character keeps one voice.
bool BuildVoices(const std::filesystem::path& voiceList, PackOutput& output, const std::filesystem::path& work,
                 std::string& problem);

} // namespace content
