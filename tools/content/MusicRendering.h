#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace content {

struct ManifestLine;

// A note name's MIDI number (C4 = 60, F#5, Bb3); false for anything else.
bool NoteNumber(const std::string& note, int& number);

// One part of a tune: its words, each a note, a chord of notes joined by '+' or a rest
// '-', with ":<beats>" for a length other than one beat; on the drum channel the notes
// are letters (K kick, S snare, H closed hat, O open hat, C cymbal, T tom, B clap).
struct MusicPart {
    std::string words;
    int channel = 0;
    int program = 0;   // General MIDI program, 0 to 127
    int velocity = 96;
    int volume = 100;  // the channel's volume, 0 to 127
};

// A standard MIDI file (format 0, 480 ticks a beat) playing the parts together three
// times over, and the loop's length in beats; false with a message for a word that is not a
// note or parts of different lengths.
bool WriteMidiFile(const std::vector<MusicPart>& parts, int tempo, std::vector<uint8_t>& midi, double& loopBeats,
                   std::string& problem);

// `music <name>.afc tempo=N melody="..." [melody-program=] [chords="..."] [chords-program=]
// [bass="..."] [bass-program=] [drums="..."] [volume=]`: the parts played by FluidSynth
// through the General MIDI sound font of Debian's fluid-soundfont-gm at 22050 Hz,
// three times over; the second time through is the loop, so the ringing of its end
// carries into its start, and its first moments blend from the third time's start (what
// follows its end), so the loop joins without a click. Mono samples out.
bool RenderMusic(const ManifestLine& line, const std::filesystem::path& work, std::vector<int16_t>& samples,
                 std::string& problem);

} // namespace content
