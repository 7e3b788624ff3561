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

// A character's voice, set once for every line it speaks.
struct Speaker {
    std::string name;
    std::string voice;  // an espeak-ng voice and variant, "en-us+robosoft"
    int rate = 0;       // words a minute
    int pitch = 0;      // 0 to 99
    std::vector<std::string> prefixes;  // the starts of the voice ids it speaks
};

// A 'SOUN' resource that a character says.
struct SpokenSound {
    std::string archive;
    std::string name;
    std::string speaker;
    std::string text;
};

// The speakers' list beside the voice list.
inline constexpr char kSpeakersFile[] = "Speakers.txt";

// `character <name> voice= rate= pitch= lines="<prefix> ..."` and
// `spoken <name>.afc by=<character> text="..."` lines (a manifest, `archive` choosing the
// archive of the spoken sounds).
bool ReadSpeakers(const std::filesystem::path& path, std::vector<Speaker>& speakers,
                  std::vector<SpokenSound>& sounds, std::string& problem);
// The one character whose prefixes start the line's id; null with a message when none or
// two do.
const Speaker* SpeakerOfLine(const std::vector<Speaker>& speakers, const std::string& line, std::string& problem);
const Speaker* SpeakerNamed(const std::vector<Speaker>& speakers, const std::string& name, std::string& problem);

// "Voice.txt" ('VLST', Lang) from content/voices/Voice.txt, and every line of it spoken
// by espeak-ng from its caption in its character's voice (content/voices/Speakers.txt),
// with lip-sync from its loudness, as the 'VOIC' "<name>.afc" of LangCD; then the
// speakers' spoken sounds.
bool BuildVoices(const std::filesystem::path& voiceList, PackOutput& output, const std::filesystem::path& work,
                 std::string& problem);

} // namespace content
