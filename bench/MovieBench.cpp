// Decoding and drawing one picture of the content pack's "Best" opening movie, as the
// game's movie player does at each picture's time: read and decode until a picture
// waits, scale it to the middle box and cut it to 16 bits, and copy it into a 640 x 480
// screen. The goal is well under a picture's time (1/15 s) on one core.
#include "platform/MovieDecoder.h"
#include "platform/MoviePlayer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kPath = std::string(ZM_BUILD_DIR) + "/Data/Movies/Best.dat";

void BM_DecodeAndDrawOnePictureOfBest(benchmark::State& state)
{
    const platform::PixelRect box = platform::MovieBox(platform::MoviePlacement::MiddleBox, 0, 0);
    std::vector<uint16_t> screen(640 * 480);
    std::unique_ptr<platform::MovieDecoder> decoder;
    int code = 0;
    int64_t pictures = 0;
    for (auto _ : state) {
        if (!decoder || (decoder->PicturesWaiting() == 0 && decoder->AtEnd())) {
            state.PauseTiming();
            decoder = platform::MovieDecoder::Open(kPath, code);
            if (!decoder) {
                state.SkipWithError(("cannot open " + kPath).c_str());
                return;
            }
            decoder->SetPictureSize(box.Width(), box.Height());
            state.ResumeTiming();
        }
        while (decoder->PicturesWaiting() == 0 && decoder->ReadMore()) {
        }
        int32_t stride = 0;
        const uint16_t* pixels = decoder->TakePicture(stride);
        if (!pixels)
            continue;
        for (int32_t y = 0; y < box.Height(); ++y)
            std::memcpy(&screen[static_cast<size_t>(box.top + y) * 640 + box.left],
                        reinterpret_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * stride,
                        static_cast<size_t>(box.Width()) * 2);
        benchmark::DoNotOptimize(screen.data());
        ++pictures;
    }
    state.counters["pictures"] = static_cast<double>(pictures);
}
BENCHMARK(BM_DecodeAndDrawOnePictureOfBest)->Unit(benchmark::kMicrosecond);

} // namespace
