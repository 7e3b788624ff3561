// Decoding a minute of compressed 22050 Hz mono sound, as the refill timer asks for
// it: halves of a game channel buffer (45,056 bytes) at a time. The goal is at least
// 500 times faster than real time on one core, and at most the time of its peer: SDL2
// decoding the same minute stored as IMA ADPCM (SDL_LoadWAV_RW from memory).
#include "engine/media/sound/QIRAEncoder.h"
#include "engine/media/sound/QIRASoundFkt.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t kRate = 22050;
constexpr uint32_t kFrames = 60 * kRate;

// The second tone's frequency is the slope of its phase, 200 + 80t, so it climbs from 200 Hz to
// 5000 Hz over the minute and stays below half the sample rate, 11025 Hz. The two amplitudes add
// up to 11000 at most, which fits the 16-bit cast.
std::vector<int16_t> Minute()
{
    std::vector<int16_t> samples(kFrames);
    for (uint32_t i = 0; i < kFrames; ++i) {
        double t = double(i) / kRate;
        samples[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 330 * t) +
                                          3000 * std::sin(2 * M_PI * (200 + 40 * t) * t));
    }
    return samples;
}

std::string WriteMinute()
{
    QIRASource source;
    source.samples = Minute();
    std::vector<uint8_t> file = EncodeQIRAFile(source);
    std::string path = "/tmp/zm-sound-bench-" + std::to_string(getpid()) + ".afc";
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    return path;
}

void BM_DecodeMinuteOfCompressedSound(benchmark::State& state)
{
    // Static, because the benchmark library may call this function several times while it settles
    // the iteration count; the minute is encoded only once, outside the timed loop.
    static const std::string path = WriteMinute();
    QIRASoundFkt sound(1, 0, "minute.afc", 181248);
    sound.SetFilePath(path.c_str());
    sound.Open();
    std::vector<uint8_t> half(45056);
    for (auto _ : state) {
        sound.SeekToFrame(0);
        uint64_t frames = 0;
        while (!sound.IsAtEnd()) {
            // Set afresh for each call: it passes the room in the buffer and is read back as the
            // bytes delivered. At two bytes a frame the minute is 2,646,000 bytes, or 58 full
            // halves and a last one of 32,752 bytes.
            uint32_t bytes = static_cast<uint32_t>(half.size());
            sound.FillBuffer(half.data(), &bytes, nullptr, nullptr);
            sound.RefillSpentBuffers();
            frames += bytes / 2;
        }
        benchmark::DoNotOptimize(half.data());
        if (frames != kFrames)
            state.SkipWithError("the sound was not decoded whole");
    }
    // Seconds of sound per second of processor time: the times real time.
    state.counters["x_real_time"] =
        benchmark::Counter(60.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeMinuteOfCompressedSound)->Unit(benchmark::kMillisecond);

// The standard IMA ADPCM encoder, mono, in blocks of 1024 bytes (2041 samples each).
constexpr int kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int kImaIndexAdjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr uint32_t kImaBlockBytes = 1024;
constexpr uint32_t kImaBlockSamples = 1 + (kImaBlockBytes - 4) * 2;

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Encodes whole blocks into data first, since the chunk sizes in the WAV header depend on its
// length, then writes the header and appends the blocks.
std::vector<uint8_t> ImaAdpcmWav(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> data;
    int predictor = 0;
    int index = 0;
    // Turns one sample into a sign bit and three magnitude bits, then moves predictor and index as
    // a decoder will, so both stay in step. With index 0 (step 7) and a difference of 10, bits 4
    // and 2 are set: the code is 6, the predictor rises by 10 and the index by 6.
    auto encode = [&](int sample) {
        int step = kImaSteps[index];
        int diff = sample - predictor;
        int code = 0;
        if (diff < 0) {
            code = 8;
            diff = -diff;
        }
        // The decoder adds this eighth of a step too; without it the predictor here would drift
        // from the decoded sound.
        int delta = step >> 3;
        for (int bit = 4; bit >= 1; bit >>= 1) {
            if (diff >= step) {
                code |= bit;
                diff -= step;
                delta += step;
            }
            step >>= 1;
        }
        predictor = std::clamp(code & 8 ? predictor - delta : predictor + delta, -32768, 32767);
        index = std::clamp(index + kImaIndexAdjust[code & 7], 0, 88);
        return code;
    };
    // A tail shorter than a block is dropped: 1,323,000 samples give 648 blocks, leaving out the
    // last 432.
    for (size_t at = 0; at + kImaBlockSamples <= samples.size(); at += kImaBlockSamples) {
        // Each block restarts from an exact sample, while the step index carries over from the
        // block before and is stored in the header.
        predictor = samples[at];
        PutLE(data, static_cast<uint16_t>(predictor), 2);
        data.push_back(static_cast<uint8_t>(index));
        data.push_back(0);
        // The 2040 samples after the first make 1020 pairs, the earlier sample in the low four
        // bits, which fills the block to 1024 bytes.
        for (uint32_t i = 1; i < kImaBlockSamples; i += 2) {
            int low = encode(samples[at + i]);
            int high = encode(samples[at + i + 1]);
            data.push_back(static_cast<uint8_t>(low | (high << 4)));
        }
    }
    std::vector<uint8_t> wav;
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            wav.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own eight bytes: WAVE tag, fmt chunk (8 + 20), fact chunk (8 +
    // 4), data chunk header, data.
    PutLE(wav, static_cast<uint32_t>(4 + 28 + 12 + 8 + data.size()), 4);
    tag("WAVE");
    tag("fmt ");
    PutLE(wav, 20, 4);
    PutLE(wav, 0x11, 2);
    PutLE(wav, 1, 2);
    PutLE(wav, kRate, 4);
    // Average bytes per second, rounded down to 11062.
    PutLE(wav, kRate * kImaBlockBytes / kImaBlockSamples, 4);
    PutLE(wav, kImaBlockBytes, 2);
    PutLE(wav, 4, 2);
    PutLE(wav, 2, 2);
    PutLE(wav, kImaBlockSamples, 2);
    tag("fact");
    PutLE(wav, 4, 4);
    // Samples per channel in the whole blocks, 648 * 2041 = 1,322,568.
    PutLE(wav, static_cast<uint32_t>(data.size() / kImaBlockBytes * kImaBlockSamples), 4);
    tag("data");
    PutLE(wav, static_cast<uint32_t>(data.size()), 4);
    wav.insert(wav.end(), data.begin(), data.end());
    return wav;
}

void BM_SdlImaAdpcmMinute(benchmark::State& state)
{
    static const std::vector<uint8_t> wav = ImaAdpcmWav(Minute());
    for (auto _ : state) {
        SDL_AudioSpec spec;
        Uint8* pcm = nullptr;
        Uint32 bytes = 0;
        // The 1 makes SDL close the memory stream itself, also on failure, so only the decoded
        // buffer is left to free.
        if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &spec, &pcm, &bytes)) {
            state.SkipWithError(SDL_GetError());
            break;
        }
        benchmark::DoNotOptimize(pcm);
        // Allows up to one block less than the minute, as the encoder drops the incomplete tail.
        if (bytes / 2 + kImaBlockSamples < kFrames)
            state.SkipWithError("SDL did not decode the whole minute");
        SDL_FreeWAV(pcm);
    }
    state.counters["x_real_time"] = benchmark::Counter(60.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SdlImaAdpcmMinute)->Unit(benchmark::kMillisecond);

} // namespace
