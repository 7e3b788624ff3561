/*
 * Renders sound recipes into compressed entries of the pack. BuildSounds reads the recipe lines; a
 * sound is split into steps, a step into layers and a layer into voices, each level adding its
 * samples to a buffer of doubles, while a music line takes its samples from RenderMusic. Both
 * kinds then pass through ToSamples, which sets the final loudness, and CompressedSound before
 * they are written. Failures travel up as false with a message in problem, and the first one ends
 * the build.
 */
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

// Blanks around a part are trimmed. "a;;b" gives three parts with an empty one in the middle,
// while "a;" gives one and an empty text none.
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
        // The unsigned product wraps at 32 bits by design; the next line drops the low 8 bits and
        // maps the other 24 to -1 up to just below 1.
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }
};

// The phase counts cycles, not radians, so just its fraction matters. A name that matches no
// branch falls through to noise, which is why SynthesizeSegment checks the wave name first.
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
    // The 5 ms ramps at both ends keep the wave from starting or stopping with a click.
    if (shape == "flat")
        return std::min({1.0, t / 0.005, (length - t) / 0.005});
    if (shape == "pluck")
        return std::min(1.0, t / 0.003) * std::exp(-5.0 * t / length);
    // A strike: at full strength within a millisecond, then dying away to near silence.
    if (shape == "hit")
        return std::min({1.0, t / 0.001, (length - t) / 0.003}) * std::exp(-7.0 * t / length);
    // A rise over most of the length, as a whoosh or a swell, and a short fall.
    if (shape == "swell") {
        // For a length of 1 s the rise is half way up at 0.35 s and complete at 0.7 s; the
        // straight line then takes it to zero over the last 0.3 s.
        const double rise = 0.7 * length;
        const double s = std::sin(M_PI / 2 * std::min(1.0, t / rise));
        return std::min(s * s, (length - t) / (length - rise));
    }
    // The ramps are capped at a quarter of the length so that they cannot overlap in a short
    // sound: 0.1 s gets ramps of 0.025 s.
    double edge = std::min(0.05, length / 4);
    return std::min({1.0, t / edge, (length - t) / edge});
}

// Noise through a band-pass filter (a state-variable filter, stable at any centre below
// half the rate) whose centre glides from one frequency to another.
class BandNoise {
public:
    double Next(double white, double centre)
    {
        // The tangent grows without bound towards half the rate, so the centre is held to 9922.5
        // Hz at most.
        const double g = std::tan(M_PI * std::min(centre, 0.45 * kRate) / kRate);
        const double k = 1.0 / kBandQ;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double v3 = white - m_ic2;
        const double v1 = a1 * m_ic1 + g * a1 * v3;
        const double v2 = m_ic2 + g * a1 * m_ic1 + g * g * a1 * v3;
        // The two integrator states carry the filter from one sample to the next, so a voice needs
        // its own BandNoise, fed in sample order.
        m_ic1 = 2 * v1 - m_ic1;
        m_ic2 = 2 * v2 - m_ic2;
        // v1 is the band-pass output; the factor k brings its gain at the centre back to 1.
        return v1 * k;
    }

private:
    static constexpr double kBandQ = 1.2;
    double m_ic1 = 0;
    double m_ic2 = 0;
};

// A struck bar: the fundamental and two inharmonic partials that die away sooner.
double Bell(double phase, double t, double length)
{
    // The partials multiply the phase by 2.76 and 5.4, so it must arrive with its whole cycles
    // still in it; cutting it to a fraction, as Wave does, would make them jump at each cycle.
    return std::sin(2 * M_PI * phase) + 0.45 * std::sin(2 * M_PI * 2.76 * phase) * std::exp(-6.0 * t / length) +
           0.2 * std::sin(2 * M_PI * 5.4 * phase) * std::exp(-12.0 * t / length);
}

// Scales the loudest sample to volume * 32000, so a volume of 0.7 peaks at 22400. Levels therefore
// matter between the parts of one mix, not between sounds: a lone segment at level 0.3 ends up as
// loud as at level 1. A silent mix stays silent.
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
    // Note 69 is A at 440 Hz and 12 steps double the frequency, so note 60 gives about 261.6 Hz.
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

// Appends the segment after whatever out already holds. The whole text is checked before out
// grows, so a rejected segment leaves it unchanged.
bool SynthesizeSegment(const std::string& segment, std::vector<double>& out, std::string& problem)
{
    std::istringstream in(segment);
    std::string wave, pitch, envelope = "soft";
    double seconds = 0;
    double level = 1;
    if (!(in >> wave >> pitch >> seconds) || seconds <= 0 || seconds > 60) {
        problem = "a segment is <wave> <pitch> <seconds> [<envelope> [<level>]]: " + segment;
        return false;
    }
    // When the text ends here the extraction fails without touching envelope, and "soft" stands.
    std::string levelText;
    in >> envelope >> levelText;
    if (!levelText.empty()) {
        char* end = nullptr;
        level = std::strtod(levelText.c_str(), &end);
        // Written as a negated range so that a NaN, which strtod accepts, is refused too.
        if (*end != '\0' || !(level > 0 && level <= 1)) {
            problem = "a segment's level lies above 0 and up to 1: " + segment;
            return false;
        }
    }
    if (wave != "sine" && wave != "square" && wave != "triangle" && wave != "saw" && wave != "noise" &&
        wave != "bell") {
        problem = "no wave is named " + wave;
        return false;
    }
    if (envelope != "soft" && envelope != "pluck" && envelope != "flat" && envelope != "hit" && envelope != "swell") {
        problem = "no envelope is named " + envelope;
        return false;
    }
    // Each voice glides from its first to its last frequency; noise with a pitch is
    // filtered around it.
    std::vector<std::pair<double, double>> voices;
    if (wave == "noise" && pitch == "-") {
        // A frequency of 0 marks unfiltered noise: the loop below then takes Wave instead of the
        // band filter, and the gain stays 1.
        voices.emplace_back(0, 0);
    } else {
        // "C4+E4>G4" makes two voices, a steady C4 whose two ends are equal and one gliding from
        // E4 to G4.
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
                // A plain number counts as Hz when it lies between 10 and 11025, half of kRate;
                // other text is tried as a note name.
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
    // The generator starts afresh in each segment, so a segment sounds the same wherever it stands
    // in a recipe.
    Noise noise;
    size_t count = static_cast<size_t>(seconds * kRate);
    size_t start = out.size();
    out.resize(start + count, 0.0);
    for (const auto& [from, to] : voices) {
        std::vector<double> raw(count);
        double phase = 0;
        BandNoise band;
        for (size_t i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / kRate;
            double hz = from + (to - from) * t / seconds;
            // Summing the phase step by step keeps a glide smooth; multiplying the current
            // frequency by the time would bend the pitch away from hz.
            phase += hz / kRate;
            raw[i] = wave == "bell" ? Bell(phase, t, seconds)
                     : wave == "noise" && hz > 0 ? band.Next(noise.Next(), hz)
                                                 : Wave(wave, phase, noise);
        }
        // Filtered noise keeps the loudness of plain noise, whatever its band.
        double peak = 0;
        for (double v : raw)
            peak = std::max(peak, std::fabs(v));
        const double gain = wave == "noise" && from > 0 && peak > 0 ? 0.6 / peak : 1.0;
        // Dividing by the number of voices keeps a chord within the level of a single voice.
        for (size_t i = 0; i < count; ++i)
            out[start + i] += raw[i] * gain * level * Envelope(envelope, static_cast<double>(i) / kRate, seconds) /
                              voices.size();
    }
    return true;
}

// All layers start at the old end of out. With 1000 samples there already, layers of 500 and 2205
// samples leave 3205. Each is rendered into its own buffer because SynthesizeSegment appends,
// which would put them one after another.
bool SynthesizeStep(const std::string& step, std::vector<double>& out, std::string& problem)
{
    const size_t start = out.size();
    for (const std::string& layer : SplitOn(step, '&')) {
        std::vector<double> sound;
        if (!SynthesizeSegment(layer, sound, problem))
            return false;
        if (out.size() < start + sound.size())
            out.resize(start + sound.size(), 0.0);
        for (size_t i = 0; i < sound.size(); ++i)
            out[start + i] += sound[i];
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
                for (const std::string& step : SplitOn(line.Text("parts"), ';')) {
                    if (!SynthesizeStep(step, mix, problem))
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
            // Reached when there are no steps, or when the segments are too short to fill one
            // sample at 22050 Hz.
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
    // The whole work folder goes, so it must hold nothing worth keeping. After a failure it stays,
    // and an error in removing it does not fail the build.
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    return true;
}

} // namespace content
