/*
 * Makes the game's spoken sounds from a list of captions and a list of characters. BuildVoices
 * reads both, stores the voice list as game text and matches each line to a speaker before any
 * speech is made, so a naming mistake shows up early. SpeakAll then has several threads run
 * espeak-ng through Speak, each filling its own SpokenLine, and the results are written afterwards
 * by the calling thread. The SpokenLines point into the vector of speakers, which must stay
 * unchanged until the speech is done.
 */
#include "tools/content/Voices.h"

#include "platform/ProgramStart.h"
#include "tools/common/ToolSupport.h"
#include "tools/content/Manifest.h"
#include "tools/content/PackOutput.h"
#include "tools/content/SoundMaking.h"
#include "tools/content/TextSources.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace content {

namespace {

// The next word: a quoted text or a run of non-blanks; false at the end.
bool NextWord(const std::string& text, size_t& at, std::string& word, std::string& problem)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
        ++at;
    // The end of the text leaves problem alone while an unclosed quote fills it; that is how
    // callers tell the two apart.
    if (at >= text.size())
        return false;
    word.clear();
    // A quote counts just at the start of a word. The quoted text runs to the next quote, line
    // breaks included, and has no escape for a quote inside it.
    if (text[at] == '"') {
        size_t close = text.find('"', at + 1);
        if (close == std::string::npos) {
            problem = "a quote is not closed";
            return false;
        }
        word = text.substr(at + 1, close - at - 1);
        at = close + 1;
        return true;
    }
    while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '\r' && text[at] != '\n')
        word += text[at++];
    return true;
}

} // namespace

// Needs an empty problem on entry, because the result is read from it: a message left over from
// earlier would turn a good list into a failure.
bool ReadVoiceList(const std::string& utf8, std::vector<std::pair<std::string, std::string>>& lines,
                   std::string& problem)
{
    size_t at = 0;
    std::string name;
    std::string caption;
    while (NextWord(utf8, at, name, problem)) {
        if (!NextWord(utf8, at, caption, problem)) {
            // Keeps the message of an unclosed quote, which says more than a missing caption.
            if (problem.empty())
                problem = "the voice " + name + " has no caption";
            return false;
        }
        lines.emplace_back(name, caption);
    }
    return problem.empty();
}

bool ReadSpeakers(const fs::path& path, std::vector<Speaker>& speakers, std::vector<SpokenSound>& sounds,
                  std::string& problem)
{
    std::vector<ManifestLine> lines;
    if (!ReadManifest(path, lines, problem))
        return false;
    try {
        for (const ManifestLine& line : lines) {
            if (line.kind == "character") {
                Speaker speaker;
                speaker.name = line.name;
                speaker.voice = line.Text("voice");
                speaker.rate = line.Int("rate");
                speaker.pitch = line.Int("pitch");
                // The voice becomes a single argument of espeak-ng, and the ranges refuse a
                // missing or mistyped setting here, with the place of the line in the message.
                if (speaker.voice.empty() || speaker.voice.find_first_of(" \t") != std::string::npos ||
                    speaker.rate < 80 || speaker.rate > 450 || speaker.pitch < 0 || speaker.pitch > 99)
                    throw ManifestError{line.where + ": a character has voice=<voice+variant> rate=80..450 pitch=0..99"};
                // A character without prefixes is allowed: it speaks no line of the voice list but
                // can still be named by a spoken sound.
                std::istringstream prefixes(line.Text("lines"));
                for (std::string prefix; prefixes >> prefix;)
                    speaker.prefixes.push_back(prefix);
                speakers.push_back(std::move(speaker));
            } else if (line.kind == "spoken") {
                // The name given in by= is not looked up here, as the character may stand further
                // down; BuildVoices does that once all are read.
                sounds.push_back({line.archive, line.name, line.Text("by"), line.Text("text")});
                if (sounds.back().text.empty())
                    throw ManifestError{line.where + ": a spoken sound has by=<character> text=\"...\""};
            } else {
                throw ManifestError{line.where + ": a line is a character or a spoken sound"};
            }
        }
    } catch (const ManifestError& error) {
        problem = error.message;
        return false;
    }
    return true;
}

// The result points into speakers and holds as long as that vector is not changed.
const Speaker* SpeakerOfLine(const std::vector<Speaker>& speakers, const std::string& line, std::string& problem)
{
    const Speaker* found = nullptr;
    for (const Speaker& speaker : speakers) {
        for (const std::string& prefix : speaker.prefixes) {
            if (line.compare(0, prefix.size(), prefix) != 0)
                continue;
            // Two prefixes of one character may both match. Between characters the longer prefix
            // does not win: with "AB" for one and "ABC" for another, the line "ABC1" is an error.
            if (found && found != &speaker) {
                problem = "the line " + line + " belongs to both " + found->name + " and " + speaker.name;
                return nullptr;
            }
            found = &speaker;
        }
    }
    if (!found)
        problem = "no character speaks the line " + line;
    return found;
}

// When a name occurs twice, the first character of that name is taken.
const Speaker* SpeakerNamed(const std::vector<Speaker>& speakers, const std::string& name, std::string& problem)
{
    for (const Speaker& speaker : speakers) {
        if (speaker.name == name)
            return &speaker;
    }
    problem = "no character is named " + name;
    return nullptr;
}

namespace {

// The text spoken by espeak-ng in the speaker's voice, as a compressed sound with its
// lip-sync. `stem` names the line's own text and wave files in the work folder.
bool Speak(const Speaker& speaker, const std::string& name, const std::string& text, const fs::path& work,
           const std::string& stem, std::vector<uint8_t>& sound, std::string& problem)
{
    const fs::path textFile = work / (stem + ".txt");
    const fs::path wave = work / (stem + ".wav");
    // The stream is a temporary that closes at the end of this statement, so the text is flushed
    // before espeak-ng opens the file.
    std::ofstream(textFile, std::ios::binary | std::ios::trunc) << text;
    int status = platform::RunProgramAndWait(
        "espeak-ng", {"-v", speaker.voice, "-s", std::to_string(speaker.rate), "-p", std::to_string(speaker.pitch),
                      "-f", textFile.string(), "-w", wave.string()});
    if (status != 0) {
        problem = "espeak-ng could not speak " + name + " (is Debian's espeak-ng installed?)";
        return false;
    }
    std::string bytes;
    std::vector<int16_t> samples;
    uint32_t rate = 0;
    if (!tools::ReadWholeFile(wave, bytes) || !ReadMonoWav(bytes, samples, rate, problem)) {
        problem = "the speech of " + name + ": " + problem;
        return false;
    }
    // The rate comes from the WAV file itself, so the lip windows and the encoded sound keep the
    // same time.
    sound = CompressedSound(samples, rate, LipSyncFromLoudness(samples, rate), false);
    return true;
}

// One line to speak and where its sound goes.
struct SpokenLine {
    const Speaker* speaker = nullptr;
    std::string name;
    std::string text;
    std::string archive;
    std::string type;
    std::string resource;
    std::vector<uint8_t> sound;
    std::string problem;
    bool spoken = false;
};

// Speaks every line, several at once (each espeak-ng run is a process of its own, and
// the lines share nothing); the sounds come out the same whatever the order.
void SpeakAll(std::vector<SpokenLine>& lines, const fs::path& work)
{
    // Each fetch of the counter hands out a different index, so a line belongs to one thread and
    // its fields need no lock. The vector must not grow or shrink meanwhile.
    std::atomic<size_t> next{0};
    auto speakOn = [&] {
        for (size_t i = next++; i < lines.size(); i = next++) {
            SpokenLine& line = lines[i];
            // The index makes the file names differ, so lines spoken at the same time, even two of
            // the same name, do not overwrite each other's files.
            line.spoken = Speak(*line.speaker, line.name, line.text, work, "line" + std::to_string(i), line.sound,
                                line.problem);
        }
    };
    // hardware_concurrency may return 0 when the number is not known, and the clamp makes that 1.
    // With 6, five threads start and the calling thread is the sixth.
    const size_t count = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    std::vector<std::thread> speakers;
    for (size_t i = 1; i < count; ++i)
        speakers.emplace_back(speakOn);
    speakOn();
    // The threads use next and lines by reference, so they must end before this function returns.
    for (std::thread& speaker : speakers)
        speaker.join();
}

} // namespace

bool BuildVoices(const fs::path& voiceList, PackOutput& output, const fs::path& work, std::string& problem)
{
    std::string source;
    if (!tools::ReadWholeFile(voiceList, source)) {
        problem = "cannot read " + voiceList.string();
        return false;
    }
    std::vector<std::pair<std::string, std::string>> lines;
    if (!ReadVoiceList(source, lines, problem)) {
        problem = voiceList.filename().string() + ": " + problem;
        return false;
    }
    std::vector<Speaker> speakers;
    std::vector<SpokenSound> sounds;
    // The speakers' file is looked for in the folder of the voice list.
    if (!ReadSpeakers(voiceList.parent_path() / kSpeakersFile, speakers, sounds, problem))
        return false;
    if (!output.Write("Lang", "VLST", "Voice.txt", GameText(source), problem))
        return false;
    std::vector<SpokenLine> spoken;
    for (const auto& [name, caption] : lines) {
        const Speaker* speaker = SpeakerOfLine(speakers, name, problem);
        if (!speaker)
            return false;
        // The fields left out keep their defaults: no sound, no problem and spoken false until
        // Speak has run.
        spoken.push_back({speaker, name, caption, "LangCD", "VOIC", name + ".afc"});
    }
    for (const SpokenSound& sound : sounds) {
        const Speaker* speaker = SpeakerNamed(speakers, sound.speaker, problem);
        if (!speaker)
            return false;
        spoken.push_back({speaker, sound.name, sound.text, sound.archive, "SOUN", sound.name});
    }
    // The folder must exist before the threads start, as Speak writes its text file straight into
    // it.
    fs::create_directories(work);
    SpeakAll(spoken, work);
    // Written in the list's order, as one at a time would.
    for (const SpokenLine& line : spoken) {
        // The message is that of the first failed line in list order, whichever thread failed
        // first; the lines before it have already been written.
        if (!line.spoken) {
            problem = line.problem;
            return false;
        }
        if (!output.Write(line.archive, line.type, line.resource, line.sound, problem))
            return false;
    }
    std::error_code ignored;
    // Removes the folder with everything in it, once all sounds are written; a failed build leaves
    // the text and wave files for a look.
    std::filesystem::remove_all(work, ignored);
    return true;
}

} // namespace content
