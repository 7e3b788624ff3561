#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace content {

class PackOutput;

// The samples (22050 Hz, mono) of one segment of a sound recipe:
// `<wave> <pitch> <seconds> [<envelope> [<level>]]` with wave sine, square, triangle, saw,
// bell (a struck bar: inharmonic partials that die away first) or noise; pitch a
// frequency in Hz, a note (C4, F#5, Bb3), a chord of notes joined by '+', a glide
// "from>to", or '-' for white noise (noise with a pitch is filtered around it, a glide
// sweeping the filter); envelope soft (the default), pluck, hit (struck and dying away),
// swell (rising over most of the length) or flat; level 0 to 1 (1 unless given), for a
// layer under another.
bool SynthesizeSegment(const std::string& segment, std::vector<double>& out, std::string& problem);
// One step of a recipe: segments joined by '&' sound together, as long as the longest.
bool SynthesizeStep(const std::string& step, std::vector<double>& out, std::string& problem);
// A note name's frequency; false for anything else.
bool NoteFrequency(const std::string& note, double& hz);

// The sounds of one recipe file (manifest syntax): `sound <name>.afc parts="seg; seg"
// [volume=0..100]` plays its segments one after another; `music <name>.afc ...` is a
// tune of note lists played through FluidSynth (MusicRendering.h), looping between
// markers at its start and end. Each is a 'SOUN' entry. Work files go into `work`.
bool BuildSounds(const std::filesystem::path& recipes, PackOutput& output, const std::filesystem::path& work,
                 std::string& problem);

} // namespace content
