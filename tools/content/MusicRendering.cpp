/*
 * Builds a seamless music loop from note words in a manifest line. RenderMusic collects the parts,
 * WriteMidiFile turns them into a MIDI file that plays the tune three times, FluidSynth renders
 * that to a wave file, and the second time through is cut out and its start blended. The loop's
 * length in beats, measured while the MIDI file is written, later gives the place of the cut in
 * samples. Tempo and sample rate must therefore be the same in both steps.
 */
#include "tools/content/MusicRendering.h"

#include "platform/ProgramStart.h"
#include "tools/common/ToolSupport.h"
#include "tools/content/Manifest.h"
#include "tools/content/SoundMaking.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

namespace fs = std::filesystem;

namespace content {

namespace {

constexpr int kTicksPerBeat = 480;
constexpr uint32_t kRate = 22050;
// Channels count from 0 here, so this is the channel General MIDI calls 10.
constexpr int kDrumChannel = 9;
// The tune is played three times over: the second time is the loop, the third gives what
// follows its end.
constexpr int kPasses = 3;
// How long the loop's start blends from what follows its end into itself.
constexpr double kSeamSeconds = 0.05;
// Tried in order; the first one that exists is used.
const char* const kSoundFonts[] = {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2"};

bool DrumNumber(const std::string& letter, int& number)
{
    static const std::map<std::string, int> kDrums = {{"K", 36}, {"S", 38}, {"H", 42}, {"O", 46},
                                                      {"C", 49}, {"T", 45}, {"B", 39}};
    auto found = kDrums.find(letter);
    if (found == kDrums.end())
        return false;
    number = found->second;
    return true;
}

// Writes a MIDI variable-length number: seven bits a byte, highest group first, the top bit set on
// all but the last byte. 480 splits into 0x60 and 3 and comes out as 0x83 0x60.
void PutVarLength(std::vector<uint8_t>& out, uint32_t value)
{
    // Five groups of seven bits hold any 32-bit value.
    uint8_t bytes[5];
    int count = 0;
    // The body runs at least once, so that 0 still gives one byte.
    do {
        bytes[count++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value);
    while (count > 1)
        out.push_back(static_cast<uint8_t>(bytes[--count] | 0x80));
    out.push_back(bytes[0]);
}

// Writes the low bytes of value, highest first: 480 in two bytes is 0x01 0xE0.
void PutBE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

struct Event {
    uint32_t tick;
    int order;  // at one tick: notes off before settings before notes on
    std::vector<uint8_t> bytes;
    // Comparing the bytes last settles ties between events of the same tick and order, so the same
    // tune gives the same file although std::sort is not stable.
    bool operator<(const Event& other) const
    {
        return std::tie(tick, order, bytes) < std::tie(other.tick, other.order, other.bytes);
    }
};

} // namespace

// F#5 is 5 for F plus 1 for the sharp, and (5 + 1) * 12 + 6 = 78. Results run from 11 (Cb0) to 120
// (B#8), so they fit a MIDI data byte.
bool NoteNumber(const std::string& note, int& number)
{
    static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G')
        return false;
    int semitone = kSemitones[note[0] - 'A'];
    size_t at = 1;
    if (note[at] == '#' || note[at] == 'b') {
        semitone += note[at] == '#' ? 1 : -1;
        ++at;
    }
    // The octave must be the last character, which refuses both "C#" and "C10".
    if (at + 1 != note.size() || note[at] < '0' || note[at] > '8')
        return false;
    number = (note[at] - '0' + 1) * 12 + semitone;
    return true;
}

bool WriteMidiFile(const std::vector<MusicPart>& parts, int tempo, std::vector<uint8_t>& midi, double& loopBeats,
                   std::string& problem)
{
    std::vector<Event> events;
    // The tempo event holds microseconds per beat in three bytes: 120 beats a minute gives 500000,
    // or 07 A1 20. The tempo must not be 0, and RenderMusic's limits of 40 to 240 keep the value
    // within the three bytes.
    events.push_back({0, 1, {0xFF, 0x51, 0x03, static_cast<uint8_t>((60000000 / tempo) >> 16),
                             static_cast<uint8_t>((60000000 / tempo) >> 8), static_cast<uint8_t>(60000000 / tempo)}});
    // A negative length means that no part has been measured yet; a part without words measures 0
    // and still has to match the others.
    loopBeats = -1;
    for (const MusicPart& part : parts) {
        const auto channel = static_cast<uint8_t>(part.channel);
        // The drum channel gets no program change, so the program of a drum part has no effect.
        if (part.channel != kDrumChannel)
            events.push_back({0, 1, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(part.program & 0x7F)}});
        events.push_back({0, 1, {static_cast<uint8_t>(0xB0 | channel), 7, static_cast<uint8_t>(part.volume & 0x7F)}});
        // The words once, as (start, length, note) in beats.
        std::vector<std::tuple<double, double, int>> notes;
        double beat = 0;
        std::istringstream words(part.words);
        for (std::string word; words >> word;) {
            double length = 1;
            const size_t colon = word.find(':');
            if (colon != std::string::npos) {
                char* end = nullptr;
                // The length belongs to the whole word: in C4+E4:2 both notes last two beats.
                // "C4:" with nothing after the colon reads as 0 and is refused.
                length = std::strtod(word.c_str() + colon + 1, &end);
                if (*end != '\0' || length <= 0 || length > 64) {
                    problem = "not a length of beats: " + word;
                    return false;
                }
                word.resize(colon);
            }
            if (word != "-") {
                std::istringstream chord(word);
                for (std::string note; std::getline(chord, note, '+');) {
                    int number = 0;
                    if (!(part.channel == kDrumChannel ? DrumNumber(note, number) : NoteNumber(note, number))) {
                        problem = "not a note: " + note;
                        return false;
                    }
                    notes.emplace_back(beat, length, number);
                }
            }
            // Rests move the beat on too, which is how they leave their gap.
            beat += length;
        }
        // Lengths are sums of doubles, and ten times 0.1 is not exactly 1, so a tiny difference is
        // let through.
        if (loopBeats >= 0 && std::fabs(beat - loopBeats) > 1e-6) {
            problem = "the parts of a tune have different lengths";
            return false;
        }
        loopBeats = beat;
        // In a tune of 16 beats a note at beat 2 starts at beats 2, 18 and 34. A note of one beat
        // is released after 0.92 beats, at tick 442 of 480.
        for (int pass = 0; pass < kPasses; ++pass) {
            for (const auto& [start, length, number] : notes) {
                const double from = start + pass * beat;
                // A little gap before the next note, so repeated notes are heard twice.
                const double to = from + std::max(0.1, length - 0.08);
                events.push_back({static_cast<uint32_t>(std::lround(from * kTicksPerBeat)), 2,
                                  {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(number),
                                   static_cast<uint8_t>(part.velocity)}});
                events.push_back({static_cast<uint32_t>(std::lround(to * kTicksPerBeat)), 0,
                                  {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(number), 0}});
            }
        }
    }
    // The length is -1 without parts and 0 when the parts hold no words; a tune of rests alone has
    // a length and passes.
    if (loopBeats <= 0) {
        problem = "a tune has no notes";
        return false;
    }
    // Two beats more for the last notes to ring out.
    events.push_back({static_cast<uint32_t>(std::lround((kPasses * loopBeats + 2) * kTicksPerBeat)), 3, {0xFF, 0x2F, 0x00}});
    // Events were added part by part, and the unsigned differences below would wrap if a tick came
    // before the previous one. Order 3 puts the end of the track last.
    std::sort(events.begin(), events.end());

    std::vector<uint8_t> track;
    uint32_t last = 0;
    for (const Event& event : events) {
        PutVarLength(track, event.tick - last);
        last = event.tick;
        track.insert(track.end(), event.bytes.begin(), event.bytes.end());
    }
    midi.clear();
    midi.insert(midi.end(), {'M', 'T', 'h', 'd'});
    // The header is six bytes long: format 0, one track and the ticks per beat.
    PutBE(midi, 6, 4);
    PutBE(midi, 0, 2);
    PutBE(midi, 1, 2);
    PutBE(midi, kTicksPerBeat, 2);
    midi.insert(midi.end(), {'M', 'T', 'r', 'k'});
    PutBE(midi, static_cast<uint32_t>(track.size()), 4);
    midi.insert(midi.end(), track.begin(), track.end());
    return true;
}

bool RenderMusic(const ManifestLine& line, const fs::path& work, std::vector<int16_t>& samples, std::string& problem)
{
    // Int throws ManifestError for a malformed tempo, so not every failure comes back through
    // problem.
    const int tempo = line.Int("tempo", 120);
    if (tempo < 40 || tempo > 240) {
        problem = line.where + ": tempo is 40 to 240 beats a minute";
        return false;
    }
    std::vector<MusicPart> parts;
    struct Role {
        const char* key;
        int channel;
        int program;
        int velocity;
        int volume;
    };
    // Each role has its own channel, so its program and volume leave the other parts alone.
    const Role roles[] = {{"melody", 0, 73, 100, 110}, {"chords", 1, 0, 70, 80}, {"bass", 2, 32, 95, 105},
                          {"drums", kDrumChannel, 0, 80, 80}};
    for (const Role& role : roles) {
        if (!line.Has(role.key))
            continue;
        MusicPart part;
        part.words = line.Text(role.key);
        part.channel = role.channel;
        // A program out of range is clamped, not refused: 200 becomes 127.
        part.program = std::clamp(line.Int(std::string(role.key) + "-program", role.program), 0, 127);
        part.velocity = role.velocity;
        part.volume = role.volume;
        parts.push_back(part);
    }
    std::vector<uint8_t> midi;
    double loopBeats = 0;
    if (!WriteMidiFile(parts, tempo, midi, loopBeats, problem)) {
        problem = line.where + ": " + problem;
        return false;
    }
    const char* font = nullptr;
    for (const char* candidate : kSoundFonts) {
        std::error_code ignored;
        if (fs::exists(candidate, ignored)) {
            font = candidate;
            break;
        }
    }
    if (!font) {
        problem = "no General MIDI sound font (is Debian's fluid-soundfont-gm installed?)";
        return false;
    }
    fs::create_directories(work);
    const fs::path midiFile = work / "tune.mid";
    const fs::path wave = work / "tune.wav";
    // The temporary stream closes the file at the end of this statement, before FluidSynth opens
    // it.
    std::ofstream(midiFile, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(midi.data()), static_cast<std::streamsize>(midi.size()));
    // -i keeps FluidSynth from opening its shell and waiting for input, and -F renders into the
    // file instead of playing aloud.
    const int status = platform::RunProgramAndWait(
        "fluidsynth", {"-n", "-i", "-q", "-g", "0.5", "-r", std::to_string(kRate), "-T", "wav", "-O", "s16", "-F",
                       wave.string(), font, midiFile.string()});
    std::string bytes;
    std::vector<int16_t> rendered;
    uint32_t rate = 0;
    // The cut below is counted in samples at kRate, so a wave file at another rate is refused.
    if (status != 0 || !tools::ReadWholeFile(wave, bytes) || !ReadMonoWav(bytes, rendered, rate, problem) ||
        rate != kRate) {
        problem = line.where + ": FluidSynth could not play the tune (is Debian's fluidsynth installed?) " + problem;
        return false;
    }
    // The second time through; its first moments blend from the third time's, which is
    // what follows its end, so that the join has no step.
    const auto loop = static_cast<size_t>(std::lround(loopBeats * 60.0 / tempo * kRate));
    // The seam is 1102 samples at this rate, or the whole loop if that is shorter. Sixteen beats
    // at 120 a minute make a loop of 176400 samples.
    const size_t seam = std::min(loop, static_cast<size_t>(kSeamSeconds * kRate));
    // The blend reads past the second time through, so the rendering must reach that far into the
    // third.
    if (rendered.size() < 2 * loop + seam) {
        problem = line.where + ": FluidSynth played less than the tune";
        return false;
    }
    samples.assign(rendered.begin() + static_cast<std::ptrdiff_t>(loop),
                   rendered.begin() + static_cast<std::ptrdiff_t>(2 * loop));
    // The first sample is wholly the one that follows the loop's last sample, and halfway, at i =
    // 551, both sources count equally. The weights add up to 1, so the result stays within 16
    // bits.
    for (size_t i = 0; i < seam; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(seam);
        samples[i] = static_cast<int16_t>(std::lround(rendered[2 * loop + i] * (1 - t) + rendered[loop + i] * t));
    }
    return true;
}

} // namespace content
