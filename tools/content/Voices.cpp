#include "tools/content/Voices.h"

#include "platform/ProgramStart.h"
#include "tools/common/ToolSupport.h"
#include "tools/content/PackOutput.h"
#include "tools/content/SoundMaking.h"
#include "tools/content/TextSources.h"

#include <fstream>

namespace fs = std::filesystem;

namespace content {

namespace {

// The next word: a quoted text or a run of non-blanks; false at the end.
bool NextWord(const std::string& text, size_t& at, std::string& word, std::string& problem)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
        ++at;
    if (at >= text.size())
        return false;
    word.clear();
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

bool ReadVoiceList(const std::string& utf8, std::vector<std::pair<std::string, std::string>>& lines,
                   std::string& problem)
{
    size_t at = 0;
    std::string name;
    std::string caption;
    while (NextWord(utf8, at, name, problem)) {
        if (!NextWord(utf8, at, caption, problem)) {
            if (problem.empty())
                problem = "the voice " + name + " has no caption";
            return false;
        }
        lines.emplace_back(name, caption);
    }
    return problem.empty();
}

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
    if (!output.Write("Lang", "VLST", "Voice.txt", GameText(source), problem))
        return false;
    fs::create_directories(work);
    fs::path text = work / "line.txt";
    fs::path wave = work / "line.wav";
    for (const auto& [name, caption] : lines) {
        std::ofstream(text, std::ios::binary | std::ios::trunc) << caption;
        int pitch = 30 + ((name.size() > 1 ? name[0] * 7 + name[1] * 3 : 0) % 40);
        int status = platform::RunProgramAndWait(
            "espeak-ng", {"-v", "en-us", "-s", "150", "-p", std::to_string(pitch), "-f", text.string(), "-w",
                          wave.string()});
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
        if (!output.Write("LangCD", "VOIC", name + ".afc",
                          CompressedSound(samples, rate, LipSyncFromLoudness(samples, rate), false), problem))
            return false;
    }
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    return true;
}

} // namespace content
