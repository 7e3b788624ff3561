// Converts the input as a palette, a picture and an animation of each type, draws and
// hit-tests what converts (also blended and as a transition mask into 16 bits), and runs
// both pixel decoders over it.
#include "fuzz/MemoryFile.h"
#include "engine/core/ByteOrder.h"
#include "engine/core/File.h"
#include "engine/core/Loader.h"
#include "engine/core/ResourceBlock.h"
#include "engine/media/graphics/BlendBlitter.h"
#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/ImageCodecs.h"
#include "engine/media/graphics/ImageConverters.h"
#include "engine/media/graphics/ImageHeader.h"
#include "engine/media/graphics/MemorySurface.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/ResImage.h"
#include "engine/media/graphics/StandardBlitter.h"
#include "engine/media/graphics/TransitionBlitter.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Draws the image plain, mirrored and scaled into a small 8-bit surface and asks its
// pixels and colour bounds.
void Exercise(Image& image)
{
    static StandardBlitter blitter;
    MemorySurface dest(40, 30, 8, 0);
    if (!dest.HasPixels())
        return;
    DrawTarget target;
    dest.LockTarget(target);
    if (image.GetSourceKind() == 2)
        image.SetBlitter(&blitter);
    for (uint16_t flags = 0; flags < 8; flags += 3) {
        image.SetFlags(flags);
        image.DrawAt(target, -3, 2, nullptr);
        Rect scaled(-5, -5, 37, 19);
        image.Draw(target, scaled, nullptr, nullptr, Rect(), Point());
        Rect bounds;
        image.FindColorBounds(static_cast<uint8_t>(flags), bounds);
        image.HitTest(Point(static_cast<int16_t>(flags), 1));
    }
    if (auto* res = dynamic_cast<ResImage*>(&image)) {
        uint8_t index = 0;
        res->GetPixel(Point(3, 0), index);
    }
}

// Draws the image blended at level 20 (its level codes scaled by it) and, when it has
// run-length rows, as a transition mask over a stored picture, plain, mirrored and
// scaled, into a small 5-6-5 surface.
void ExerciseBlended(Image& image)
{
    static std::vector<uint16_t> colors(256);
    static std::vector<uint32_t> blends(256);
    for (int i = 0; i < 256; ++i) {
        colors[i] = static_cast<uint16_t>(i * 257);
        blends[i] = SpreadColor(colors[i], 6);
    }
    CurrentColorTable = colors.data();
    CurrentBlendTable = blends.data();
    static BlendBlitter blend;
    static RawBlend565Blitter rawBlend;
    static TransitionBlitter transition;
    MemorySurface dest(40, 30, 16, 0);
    MemorySurface stored(24, 20, 16, 0);
    if (!dest.HasPixels() || !stored.HasPixels())
        return;
    DrawTarget target;
    dest.LockTarget(target);
    blend.SetLevel(20);
    rawBlend.SetLevel(20);
    transition.SetStoredPicture(&stored);
    std::vector<Blitter*> blitters;
    if (image.GetSourceKind() == 2)
        blitters = {&blend, &transition};
    else
        blitters = {&rawBlend};
    Blitter* own = image.GetBlitter();
    for (Blitter* blitter : blitters) {
        image.SetBlitter(blitter);
        for (uint16_t flags = 0; flags < 8; flags += 3) {
            image.SetFlags(flags);
            image.DrawAt(target, -3, 2, nullptr);
            Rect scaled(-5, -5, 37, 19);
            image.Draw(target, scaled, nullptr, nullptr, Rect(), Point());
        }
    }
    image.SetBlitter(own);
    transition.SetStoredPicture(nullptr);
    CurrentColorTable = nullptr;
    CurrentBlendTable = nullptr;
}

void ExerciseBlock(const uint8_t* block, uint32_t size)
{
    if (size < ImageHeader::kSize)
        return;
    if (block[0] == kImageKindRaw) {
        MemorySurface surface(const_cast<uint8_t*>(block), size);
        Exercise(surface);
        ExerciseBlended(surface);
    } else {
        ResImage image(block, size);
        Exercise(image);
        ExerciseBlended(image);
    }
}

constexpr uint64_t kMostClaimed = 1 << 20;

// Whether converting the input as the type would clear more than kMostClaimed bytes:
// an 'ANIM' block of the size its header gives, or a picture decoded into rows.
bool ClaimsTooMuch(const char* type, const uint8_t* data, size_t size)
{
    if (std::string(type) == "ANIM")
        return size >= 8 && ReadLE32(data + 4) > kMostClaimed;
    if (std::string(type) == "BMPX" && size >= ImageHeader::kSize) {
        ImageHeader header;
        ReadImageHeader(data, ImageHeader::kSize, header);
        return static_cast<uint64_t>(std::llabs(static_cast<long long>(header.stride))) * header.height > kMostClaimed;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The decoders over the input, into a picture whose size its first two bytes give.
    if (size >= 2) {
        DecodeTarget target;
        target.width = data[0] % 40 + 1;
        target.height = data[1] % 40 + 1;
        target.stride = (data[0] & 0x80) ? -target.width : target.width;
        std::vector<uint8_t> pixels(static_cast<size_t>(target.width) * target.height);
        target.pixels = pixels.data() + (target.stride < 0 ? pixels.size() - target.width : 0);
        DecodeRunLengthRows(data + 2, size - 2, target);
        DecodeBlockImage(data + 2, size - 2, target);
    }

    static MemoryFile entry;
    File file(entry.Hold(data, size).c_str());
    if (file.Open(File::kRead) != kNoError)
        return 0;

    struct Kind {
        const char* type;
        const char* extension;
        ResourceConverter convert;
    } const kinds[] = {
        {"PALX", ".act", ConvertPalette}, {"BMPX", ".bmc", ConvertPicture}, {"BMPC", ".bmc", ConvertPicture},
        {"ANIM", ".amc", ConvertAnimation}, {"ANMC", ".amc", ConvertAnimation},
    };
    for (const Kind& k : kinds) {
        // Memory a header claims beyond what a small input can fill is only memory to
        // clear: such inputs test nothing the smaller ones do not, at a hundred times
        // the cost.
        if (ClaimsTooMuch(k.type, data, size))
            continue;
        uint32_t converted = static_cast<uint32_t>(size);
        void* result = nullptr;
        if (k.convert(ReadTypeCode(reinterpret_cast<const uint8_t*>(k.type)),
                      ReadTypeCode(reinterpret_cast<const uint8_t*>(k.extension)), file, 0, converted,
                      &result) != kNoError)
            continue;
        const auto* block = static_cast<const uint8_t*>(result);
        if (k.convert == ConvertPicture) {
            ExerciseBlock(block, converted);
        } else if (k.convert == ConvertAnimation) {
            uint32_t count = ReadLE32(block);
            for (uint32_t i = 0; i < count && 24 + 8 * (i + 1) <= converted; ++i) {
                uint32_t offset = ReadLE32(block + 24 + 8 * i);
                if (offset != 0 && offset < converted && ReadLE32(block + 28 + 8 * i) != 0)
                    ExerciseBlock(block + offset, converted - offset);
            }
        }
        ReleaseResource(result);
    }
    return 0;
}
