// Converts the input as a palette, a picture and an animation of each type, draws and
// hit-tests what converts, and runs both pixel decoders over it.
#include "fuzz/ScratchPath.h"
#include "engine/core/ByteOrder.h"
#include "engine/core/File.h"
#include "engine/core/Loader.h"
#include "engine/core/ResourceBlock.h"
#include "engine/media/graphics/ImageCodecs.h"
#include "engine/media/graphics/ImageConverters.h"
#include "engine/media/graphics/ImageHeader.h"
#include "engine/media/graphics/MemorySurface.h"
#include "engine/media/graphics/ResImage.h"
#include "engine/media/graphics/StandardBlitter.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& EntryPath()
{
    static const std::string path = FuzzScratchPath("zm-fuzz-image");
    return path;
}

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

void ExerciseBlock(const uint8_t* block, uint32_t size)
{
    if (size < ImageHeader::kSize)
        return;
    if (block[0] == kImageKindRaw) {
        MemorySurface surface(const_cast<uint8_t*>(block), size);
        Exercise(surface);
    } else {
        ResImage image(block, size);
        Exercise(image);
    }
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

    FILE* out = std::fopen(EntryPath().c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    File file(EntryPath().c_str());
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
