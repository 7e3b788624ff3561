#include "tools/content/SoundRecipes.h"

#include "tools/content/Manifest.h"
#include "tools/content/MusicRendering.h"
#include "tools/content/PackOutput.h"
#include "tools/content/SoundMaking.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace content {

namespace {

constexpr uint32_t kRate = 22050;

std::vector<std::string> SplitOn(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        size_t first = part.find_first_not_of(' ');
        size_t last = part.find_last_not_of(' ');
        parts.push_back(first == std::string::npos ? "" : part.substr(first, last - first + 1));
    }
    return parts;
}

// A fixed-seed generator, so noise is the same on every build.
struct Noise {
    uint32_t state = 0x2545F491;
    double Next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }
};

double Wave(const std::string& wave, double phase, Noise& noise)
{
    double cycle = phase - std::floor(phase);
    if (wave == "sine")
        return std::sin(2 * M_PI * cycle);
    if (wave == "square")
        return cycle < 0.5 ? 0.6 : -0.6;
    if (wave == "triangle")
        return cycle < 0.5 ? 4 * cycle - 1 : 3 - 4 * cycle;
    if (wave == "saw")
        return (2 * cycle - 1) * 0.7;
    return noise.Next() * 0.6;
}

double Envelope(const std::string& shape, double t, double length)
{
    if (shape == "flat")
        return std::min({1.0, t / 0.005, (length - t) / 0.005});
    if (shape == "pluck")
        return std::min(1.0, t / 0.003) * std::exp(-5.0 * t / length);
    double edge = std::min(0.05, length / 4);
    return std::min({1.0, t / edge, (length - t) / edge});
}

std::vector<int16_t> ToSamples(const std::vector<double>& mix, double volume)
{
    double peak = 0;
    for (double v : mix)
        peak = std::max(peak, std::fabs(v));
    std::vector<int16_t> samples(mix.size());
    double gain = peak > 0 ? volume * 32000.0 / peak : 0;
    for (size_t i = 0; i < mix.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i] * gain, -32767.0, 32767.0)));
    return samples;
}

} // namespace

bool NoteFrequency(const std::string& note, double& hz)
{
    int midi = 0;
    if (!NoteNumber(note, midi))
        return false;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

bool SynthesizeSegment(const std::string& segment, std::vector<double>& out, std::string& problem)
{
    std::istringstream in(segment);
    std::string wave, pitch, envelope = "soft";
    double seconds = 0;
    if (!(in >> wave >> pitch >> seconds) || seconds <= 0 || seconds > 60) {
        problem = "a segment is <wave> <pitch> <seconds> [<envelope>]: " + segment;
        return false;
    }
    in >> envelope;
    if (wave != "sine" && wave != "square" && wave != "triangle" && wave != "saw" && wave != "noise") {
        problem = "no wave is named " + wave;
        return false;
    }
    if (envelope != "soft" && envelope != "pluck" && envelope != "flat") {
        problem = "no envelope is named " + envelope;
        return false;
    }
    // Each voice glides from its first to its last frequency.
    std::vector<std::pair<double, double>> voices;
    if (wave == "noise") {
        voices.emplace_back(0, 0);
    } else {
        for (const std::string& part : SplitOn(pitch, '+')) {
            std::vector<std::string> ends = SplitOn(part, '>');
            std::pair<double, double> voice;
            double* slots[2] = {&voice.first, &voice.second};
            if (ends.size() > 2) {
                problem = "a glide has two ends: " + part;
                return false;
            }
            for (size_t e = 0; e < 2; ++e) {
                const std::string& text = ends[std::min(e, ends.size() - 1)];
                char* end = nullptr;
                double hz = std::strtod(text.c_str(), &end);
                if (!text.empty() && *end == '\0' && hz > 10 && hz < 11025)
                    *slots[e] = hz;
                else if (!NoteFrequency(text, *slots[e])) {
                    problem = "not a pitch: " + text;
                    return false;
                }
            }
            voices.push_back(voice);
        }
    }
    Noise noise;
    size_t count = static_cast<size_t>(seconds * kRate);
    size_t start = out.size();
    out.resize(start + count, 0.0);
    for (const auto& [from, to] : voices) {
        double phase = 0;
        for (size_t i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / kRate;
            double hz = from + (to - from) * t / seconds;
            phase += hz / kRate;
            out[start + i] += Wave(wave, phase, noise) * Envelope(envelope, t, seconds) / voices.size();
        }
    }
    return true;
}

bool BuildSounds(const std::filesystem::path& recipes, PackOutput& output, const std::filesystem::path& work,
                 std::string& problem)
{
    std::vector<ManifestLine> lines;
    if (!ReadManifest(recipes, lines, problem))
        return false;
    try {
        for (const ManifestLine& line : lines) {
            std::vector<double> mix;
            bool loop = false;
            if (line.kind == "sound") {
                for (const std::string& segment : SplitOn(line.Text("parts"), ';')) {
                    if (!SynthesizeSegment(segment, mix, problem))
                        throw ManifestError{line.where + ": " + problem};
                }
            } else if (line.kind == "music") {
                std::vector<int16_t> tune;
                if (!RenderMusic(line, work, tune, problem))
                    return false;
                mix.assign(tune.begin(), tune.end());
                loop = true;
            } else {
                throw ManifestError{line.where + ": a recipe is a sound or a music"};
            }
            if (mix.empty())
                throw ManifestError{line.where + ": the recipe makes no sound"};
            double volume = std::clamp(line.Int("volume", 70), 1, 100) / 100.0;
            if (!output.Write(line.archive, "SOUN", line.name, CompressedSound(ToSamples(mix, volume), kRate, {}, loop),
                              problem))
                return false;
        }
    } catch (const ManifestError& error) {
        problem = error.message;
        return false;
    }
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    return true;
}

} // namespace content
