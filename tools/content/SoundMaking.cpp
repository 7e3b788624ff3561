/*
 * Carries sound between plain 16-bit samples and the game's compressed form. ReadMonoWav walks a
 * WAV file's chunks and yields mono samples with their rate, LipSyncFromLoudness measures such
 * samples window by window, and CompressedSound hands samples, rate and lip bytes to the QIRA
 * encoder. The functions share no state, but the lip-sync and the encoder need the same rate,
 * since it sets how many samples one lip byte covers.
 */
#include "tools/content/SoundMaking.h"

#include "engine/core/ByteOrder.h"
#include "engine/media/sound/QIRAEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace content {

std::vector<uint8_t> LipSyncFromLoudness(const std::vector<int16_t>& samples, uint32_t rate)
{
    // At 22050 Hz a window holds 1837 samples; the floor of 1 keeps the division below from a zero
    // window at rates under 12.
    const size_t window = std::max<size_t>(1, rate / 12);
    // Rounding up gives a short tail its own byte and leaves no window empty, so end - begin is at
    // least 1; no samples give no bytes.
    const size_t count = (samples.size() + window - 1) / window;
    std::vector<double> loudness(count, 0.0);
    std::vector<double> crossings(count, 0.0);
    double loudest = 0;
    for (size_t w = 0; w < count; ++w) {
        size_t begin = w * window;
        size_t end = std::min(samples.size(), begin + window);
        double sum = 0;
        size_t crossed = 0;
        for (size_t i = begin; i < end; ++i) {
            sum += static_cast<double>(samples[i]) * samples[i];
            if (i > begin && (samples[i] < 0) != (samples[i - 1] < 0))
                ++crossed;
        }
        loudness[w] = std::sqrt(sum / static_cast<double>(end - begin));
        crossings[w] = static_cast<double>(crossed) / static_cast<double>(end - begin);
        loudest = std::max(loudest, loudness[w]);
    }
    std::vector<uint8_t> lips(count, 0);
    if (loudest <= 0)
        return lips;
    for (size_t w = 0; w < count; ++w) {
        double share = loudness[w] / loudest;
        if (share < 0.06)
            continue;  // silence between words: the mouth closes
        // The square root lifts quiet speech: a share of 0.25 becomes 0.5 and opens the mouth to 8
        // of 15 instead of 4.
        int open = std::clamp(static_cast<int>(std::lround(std::sqrt(share) * 15)), 1, 15);
        // Voiced sounds cross zero a few hundred times a second, hissing ones thousands.
        int wide = std::clamp(static_cast<int>(std::lround(crossings[w] * rate / 4000.0 * 15)), 0, 15);
        // At 800 crossings a second wide is 3, so with an opening of 8 the byte is 0x83.
        lips[w] = static_cast<uint8_t>(open << 4 | wide);
    }
    return lips;
}

std::vector<uint8_t> CompressedSound(const std::vector<int16_t>& samples, uint32_t rate,
                                     const std::vector<uint8_t>& lips, bool loop)
{
    QIRASource source;
    source.samples = samples;
    source.channels = 1;
    source.rate = rate;
    source.lips = lips;
    if (loop) {
        source.markers = {{1, 0, "loop start"}, {2, static_cast<uint32_t>(samples.size()), "loop end"}};
        source.loopStartMarker = 1;
        source.loopEndMarker = 2;
    }
    return EncodeQIRAFile(source);
}

bool ReadMonoWav(const std::string& bytes, std::vector<int16_t>& samples, uint32_t& rate, std::string& problem)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    if (bytes.size() < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
        problem = "not a WAV file";
        return false;
    }
    // A data chunk met before the format is passed over, as its layout is not known yet.
    bool haveFormat = false;
    uint32_t channels = 1;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = ReadLE32(p + at + 4);
        size_t body = at + 8;
        // A chunk that claims more bytes than the file holds is read up to the file's end.
        size_t available = std::min<size_t>(size, bytes.size() - body);
        if (std::memcmp(p + at, "fmt ", 4) == 0 && available >= 16) {
            channels = ReadLE16(p + body + 2);
            if (ReadLE16(p + body) != 1 || channels < 1 || channels > 2 || ReadLE16(p + body + 14) != 16) {
                problem = "not 16-bit mono or stereo PCM";
                return false;
            }
            rate = ReadLE32(p + body + 4);
            haveFormat = true;
        } else if (std::memcmp(p + at, "data", 4) == 0 && haveFormat) {
            // Stereo is mixed down: each frame the mean of its two samples.
            samples.resize(available / (2 * channels));
            for (size_t i = 0; i < samples.size(); ++i) {
                int32_t sum = 0;
                for (uint32_t c = 0; c < channels; ++c)
                    sum += static_cast<int16_t>(ReadLE16(p + body + 2 * (i * channels + c)));
                samples[i] = static_cast<int16_t>(sum / static_cast<int32_t>(channels));
            }
            return true;
        }
        // Chunks are padded to an even length: one of 5 bytes moves on by 6 past its header.
        at = body + size + (size & 1);
    }
    problem = "no sound data";
    return false;
}

} // namespace content
