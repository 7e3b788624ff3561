// zmimage: makes the game's pictures, animations and colour tables from PNG files with
// the engine's own writers, and turns them back into PNG through the engine's loader
// and blitters.
//
//   zmimage picture <in.png> <out.bmc> [--palette <colours.act>] [--raw] [--keyed]
//       a 'BMPC' picture in run-length rows (kind 2), or with --raw a 'BMPX' picture of
//       raw 8-bit rows (kind 0). Its palette checksum is that of the colour table the
//       game will load: the --palette file, else the PNG's own palette (padded to 256
//       entries). Transparent pixels (alpha below 128) become index 0 and make index 0
//       transparent, as --keyed does; other colours take the palette entry of the same
//       colour, or the nearest one.
//   zmimage animation <out.amc> [--palette <colours.act>] [--origin X,Y] [--keyed] <frame.png>...
//       an 'ANMC' animation of run-length frames, each trimmed to its drawn part when
//       index 0 is transparent; a frame equal to an earlier one reuses it, a frame with
//       nothing drawn is empty.
//   zmimage palette <in.png | in.txt> <out.act>
//       the ".act" colour table (3 bytes an entry, 256 entries) of a colour-mapped PNG,
//       or of a text file of "red green blue" lines.
//   zmimage decode <archive> <type> <name> <out.png> [--frame N] [--palette <name>]
//       a picture, or one frame of an animation at its place in the frame, as a
//       colour-mapped PNG. Its colours come from the named 'PALX' entry, else from the
//       archive's colour table whose checksum the picture names, else a grey ramp.
//   zmimage compare <a.png> <b.png>
//       exit 0 when both show the same colours (transparent pixels alike), 1 otherwise.
#include "engine/core/AppServices.h"
#include "engine/core/ByteOrder.h"
#include "engine/core/Library.h"
#include "engine/core/LinkedList.h"
#include "engine/core/Loader.h"
#include "engine/core/ResourceBlock.h"
#include "engine/core/String.h"
#include "engine/media/graphics/BlitterRegistry.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/ImageConverters.h"
#include "engine/media/graphics/ImageHeader.h"
#include "engine/media/graphics/ImageSet.h"
#include "engine/media/graphics/ImageWriter.h"
#include "engine/media/graphics/MemorySurface.h"
#include "engine/media/graphics/ResImage.h"
#include "tools/common/ToolSupport.h"
#include "tools/images/PaletteFile.h"
#include "tools/images/PngFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using tools::PngPicture;

int Fail(const std::string& message)
{
    std::fprintf(stderr, "zmimage: %s\n", message.c_str());
    return 1;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: zmimage picture <in.png> <out.bmc> [--palette <colours.act>] [--raw] [--keyed]\n"
                 "       zmimage animation <out.amc> [--palette <colours.act>] [--origin X,Y] [--keyed] <frame.png>...\n"
                 "       zmimage palette <in.png | in.txt> <out.act>\n"
                 "       zmimage decode <archive> <type> <name> <out.png> [--frame N] [--palette <name>]\n"
                 "       zmimage compare <a.png> <b.png>\n");
    return 2;
}

// The output replaced in one step; false with what happened.
int WriteOutput(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::string problem;
    if (!tools::ReplaceFileWith(path, bytes, problem))
        return Fail(problem);
    return 0;
}

// 256 entries: a shorter table is padded with black.
std::vector<ColorEntry> Padded(std::vector<ColorEntry> palette)
{
    palette.resize(256);
    return palette;
}

bool ReadAct(const std::string& path, std::vector<ColorEntry>& out)
{
    std::string bytes;
    return tools::ReadWholeFile(path, bytes) && tools::ParseAct(bytes, out);
}

// The entry of the same colour, else the nearest; index 0 only when it is not the
// transparent index.
uint8_t NearestEntry(const std::vector<ColorEntry>& palette, uint8_t r, uint8_t g, uint8_t b, bool keyed,
                     bool& exact)
{
    int best = keyed ? 1 : 0;
    long bestDistance = -1;
    for (int i = keyed ? 1 : 0; i < static_cast<int>(palette.size()); ++i) {
        const ColorEntry& e = palette[static_cast<size_t>(i)];
        long dr = e.red - r, dg = e.green - g, db = e.blue - b;
        long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    exact = bestDistance == 0;
    return static_cast<uint8_t>(best);
}

// A PNG as palette indexes into `palette`. A colour-mapped PNG without a palette of
// its own given keeps its indexes and gives its palette.
struct Indexed {
    IndexedPicture picture;
    bool keyed = false;
};

bool ToIndexes(const PngPicture& png, std::vector<ColorEntry>& palette, bool paletteGiven, bool keyed, Indexed& out,
               std::string& error)
{
    out.picture.width = png.width;
    out.picture.height = png.height;
    out.picture.pixels.assign(static_cast<size_t>(png.width) * png.height, 0);
    const size_t count = out.picture.pixels.size();
    bool anyTransparent = false;
    if (png.indexed) {
        for (size_t i = 0; i < count; ++i)
            anyTransparent |= png.pixels[i] < png.alpha.size() && png.alpha[png.pixels[i]] < 128;
    } else {
        for (size_t i = 0; i < count; ++i)
            anyTransparent |= png.pixels[4 * i + 3] < 128;
    }
    out.keyed = keyed || anyTransparent;
    if (png.indexed) {
        for (size_t i = 0; i < count; ++i) {
            if (png.pixels[i] >= png.palette.size()) {
                error = "pixel " + std::to_string(i) + " is colour " + std::to_string(png.pixels[i]) +
                        ", past the palette's " + std::to_string(png.palette.size()) + " entries (damaged)";
                return false;
            }
        }
    }
    if (png.indexed && !paletteGiven) {
        palette = Padded(png.palette);
        for (size_t i = 0; i < count; ++i) {
            uint8_t index = png.pixels[i];
            bool transparent = index < png.alpha.size() && png.alpha[index] < 128;
            if (out.keyed && index == 0 && !transparent) {
                error = "index 0 is drawn in a picture whose index 0 is transparent";
                return false;
            }
            out.picture.pixels[i] = transparent ? 0 : index;
        }
        return true;
    }
    if (palette.empty()) {
        error = "a picture of true colours needs --palette";
        return false;
    }
    size_t inexact = 0;
    std::map<uint32_t, uint8_t> found;
    for (size_t i = 0; i < count; ++i) {
        uint8_t r, g, b, a;
        if (png.indexed) {
            const ColorEntry& e = png.palette[png.pixels[i]];
            r = e.red, g = e.green, b = e.blue;
            a = png.pixels[i] < png.alpha.size() ? png.alpha[png.pixels[i]] : 255;
        } else {
            r = png.pixels[4 * i], g = png.pixels[4 * i + 1], b = png.pixels[4 * i + 2], a = png.pixels[4 * i + 3];
        }
        if (a < 128) {
            out.picture.pixels[i] = 0;
            continue;
        }
        uint32_t key = (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
        auto it = found.find(key);
        if (it == found.end()) {
            bool exact = false;
            it = found.emplace(key, NearestEntry(palette, r, g, b, out.keyed, exact)).first;
            inexact += exact ? 0 : 1;
        }
        out.picture.pixels[i] = it->second;
    }
    if (inexact)
        std::fprintf(stderr, "zmimage: %zu colours are not in the palette; the nearest entries are used\n", inexact);
    return true;
}

struct Options {
    std::vector<std::string> positional;
    std::string palette;
    bool raw = false;
    bool keyed = false;
    int16_t originX = 0, originY = 0;
    int frame = 0;
};

bool ParseOptions(int argc, char** argv, int first, Options& out)
{
    for (int i = first; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--palette" && hasValue) {
            out.palette = argv[++i];
        } else if (arg == "--raw") {
            out.raw = true;
        } else if (arg == "--keyed") {
            out.keyed = true;
        } else if (arg == "--frame" && hasValue) {
            out.frame = std::atoi(argv[++i]);
        } else if (arg == "--origin" && hasValue) {
            int x = 0, y = 0;
            if (std::sscanf(argv[++i], "%d,%d", &x, &y) != 2)
                return false;
            out.originX = static_cast<int16_t>(x);
            out.originY = static_cast<int16_t>(y);
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            out.positional.push_back(arg);
        }
    }
    return true;
}

bool LoadPaletteOption(const Options& options, std::vector<ColorEntry>& palette, std::string& error)
{
    if (options.palette.empty())
        return true;
    if (!ReadAct(options.palette, palette)) {
        error = "cannot read the colour table " + options.palette;
        return false;
    }
    return true;
}

int MakePicture(const Options& options)
{
    if (options.positional.size() != 2)
        return Usage();
    std::string error;
    std::vector<ColorEntry> palette;
    PngPicture png;
    Indexed indexed;
    if (!LoadPaletteOption(options, palette, error) || !tools::ReadPng(options.positional[0], png, error) ||
        !ToIndexes(png, palette, !options.palette.empty(), options.keyed, indexed, error))
        return Fail(error);
    PictureLayout layout;
    layout.kind = options.raw ? kImageKindRaw : kImageKindRows;
    layout.drawFlags = indexed.keyed ? 1 : 0;
    layout.paletteCrc = PaletteChecksum(palette.data(), palette.size());
    return WriteOutput(options.positional[1], WritePicture(indexed.picture, layout));
}

int MakeAnimation(const Options& options)
{
    if (options.positional.size() < 2)
        return Usage();
    std::string error;
    std::vector<ColorEntry> palette;
    if (!LoadPaletteOption(options, palette, error))
        return Fail(error);
    std::vector<Indexed> pictures;
    bool keyed = options.keyed;
    for (size_t i = 1; i < options.positional.size(); ++i) {
        PngPicture png;
        Indexed indexed;
        if (!tools::ReadPng(options.positional[i], png, error) ||
            !ToIndexes(png, palette, !palette.empty() || i > 1, options.keyed, indexed, error))
            return Fail(options.positional[i] + ": " + error);
        keyed |= indexed.keyed;
        pictures.push_back(indexed);
    }
    uint32_t crc = PaletteChecksum(palette.data(), palette.size());
    std::vector<AnimationFrame> frames(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        const IndexedPicture& full = pictures[i].picture;
        for (size_t j = 0; j < i && frames[i].reuses < 0; ++j) {
            if (pictures[j].picture == full && frames[j].reuses < 0)
                frames[i].reuses = static_cast<int32_t>(j);
        }
        if (frames[i].reuses >= 0)
            continue;
        PictureLayout& layout = frames[i].layout;
        layout.drawFlags = keyed ? 1 : 0;
        layout.fullWidth = static_cast<int16_t>(full.width);
        layout.fullHeight = static_cast<int16_t>(full.height);
        layout.paletteCrc = crc;
        if (!keyed) {
            frames[i].picture = full;
        } else if (!TrimToDrawn(full, frames[i].picture, layout.x, layout.y)) {
            frames[i].empty = true;
        }
    }
    return WriteOutput(options.positional[0], WriteAnimation(frames, options.originX, options.originY));
}

int MakePalette(const Options& options)
{
    if (options.positional.size() != 2)
        return Usage();
    const std::string& in = options.positional[0];
    std::vector<ColorEntry> palette;
    std::string error;
    PngPicture png;
    if (tools::ReadPng(in, png, error)) {
        if (!png.indexed)
            return Fail(in + " has no palette");
        palette = png.palette;
    } else {
        std::string bytes, problem;
        if (!tools::ReadWholeFile(in, bytes, problem))
            return Fail("cannot read " + problem);
        if (!tools::ParsePaletteText(bytes, palette, problem))
            return Fail(problem);
    }
    if (palette.size() > 256)
        return Fail("more than 256 colours");
    palette = Padded(palette);
    return WriteOutput(options.positional[1], WritePaletteAct(palette.data(), palette.size()));
}

// The colours for a decoded picture: the named table, else the archive's table of the
// checksum, else a grey ramp.
std::vector<ColorEntry> DecodePalette(Loader& loader, const std::string& name, uint32_t crc)
{
    auto load = [&](const char* entry, std::vector<ColorEntry>& out) {
        void* data = nullptr;
        if (loader.Load(MakeTypeCode("PALX"), entry, &data) != kNoError)
            return false;
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        out.clear();
        for (uint32_t i = 0; i + 4 <= ResourceSize(data) && out.size() < 256; i += 4)
            out.push_back({bytes[i], bytes[i + 1], bytes[i + 2], 0});
        ReleaseResource(data);
        out = Padded(out);
        return true;
    };
    std::vector<ColorEntry> palette;
    if (!name.empty() && load(name.c_str(), palette))
        return palette;
    if (crc != 0) {
        if (std::unique_ptr<LinkedOrderedList> names = loader.ListNames(MakeTypeCode("PALX"))) {
            for (Iterator it(*names); it.More(); it.Next()) {
                if (load(it.ItemAs<String>()->CStr(), palette) && PaletteChecksum(palette.data(), 256) == crc)
                    return palette;
            }
        }
    }
    palette.resize(256);
    for (int i = 0; i < 256; ++i)
        palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0};
    return palette;
}

// The image's pixels drawn at its place into a cleared 8-bit picture of its frame.
bool DrawIndexes(Image& image, int32_t x, int32_t y, uint32_t width, uint32_t height, std::vector<uint8_t>& out)
{
    MemorySurface canvas(static_cast<uint16_t>(width), static_cast<uint16_t>(height), 8, 0);
    const PixelBlock& block = canvas.GetPixelBlock();
    if (!block.pixels)
        return false;
    std::memset(block.pixels, 0, static_cast<size_t>(block.stride) * height);
    DrawTarget target;
    canvas.LockTarget(target);
    bool drawn = image.DrawAt(target, x, y, nullptr);
    out.clear();
    for (uint32_t r = 0; r < height; ++r)
        out.insert(out.end(), block.pixels + static_cast<size_t>(r) * block.stride,
                   block.pixels + static_cast<size_t>(r) * block.stride + width);
    return drawn;
}

int Decode(const Options& options)
{
    if (options.positional.size() != 4)
        return Usage();
    TypeCode type = 0;
    if (!tools::ParseTypeCode(options.positional[1], type))
        return Fail("not a type: " + options.positional[1]);
    RegisterImageConverters();
    RegisterStandardBlitters();
    std::string archivePath, problem;
    if (!tools::EnginePath(options.positional[0], archivePath, problem))
        return Fail(problem);
    Library library(archivePath.c_str());
    Loader loader;
    if (ErrorCode err = loader.AddLibrary(library))
        return Fail("cannot open " + options.positional[0] + ": " + tools::OpenProblem(options.positional[0], err));
    GetAppServices().loader = &loader;
    const char* name = options.positional[2].c_str();
    std::unique_ptr<Image> image;
    Image* drawn = nullptr;
    uint32_t width = 0, height = 0, crc = 0;
    int32_t x = 0, y = 0;
    bool keyed = false;
    if (type == MakeTypeCode("ANIM") || type == MakeTypeCode("ANMC")) {
        // A missing or damaged animation is named as such, not as a missing frame.
        void* data = nullptr;
        if (ErrorCode err = loader.Load(type, name, &data))
            return Fail("cannot load " + options.positional[2] + ": " + tools::ErrorText(err));
        ReleaseResource(data);
        auto set = std::make_unique<ImageSet>(type, name);
        drawn = set->GetFrame(options.frame);
        if (options.frame < 0 || options.frame >= set->FrameCount())
            return Fail("no frame " + std::to_string(options.frame));
        width = static_cast<uint32_t>(std::max<int16_t>(set->FullWidth(), 1));
        height = static_cast<uint32_t>(std::max<int16_t>(set->FullHeight(), 1));
        image = std::move(set);
    } else {
        void* data = nullptr;
        if (ErrorCode err = loader.Load(type, name, &data))
            return Fail("cannot load " + options.positional[2] + ": " + tools::ErrorText(err));
        uint8_t kind = static_cast<uint8_t*>(data)[0];
        size_t size = ResourceSize(data);
        if (kind == kImageKindRaw)
            image = std::make_unique<MemorySurface>(OwnedResource(static_cast<uint8_t*>(data), ReleaseResource), size);
        else {
            image = std::make_unique<ResImage>(type, name);
            ReleaseResource(data);
        }
        drawn = image.get();
        width = drawn->Width();
        height = drawn->Height();
    }
    // An empty frame shows nothing: transparent everywhere.
    std::vector<uint8_t> indexes(static_cast<size_t>(width) * height, 0);
    keyed = drawn == nullptr;
    if (drawn) {
        if (drawn->Depth() != 8)
            return Fail("only 8-bit pictures are decoded");
        if (drawn != image.get())
            x = drawn->X(), y = drawn->Y();
        keyed = (drawn->Flags() & 1) != 0;
        if (auto* res = dynamic_cast<ResImage*>(drawn))
            crc = ReadLE32(res->Source().header + 12);
        if (!DrawIndexes(*drawn, x, y, width, height, indexes))
            return Fail("cannot draw " + options.positional[2]);
    }
    std::string error;
    if (!tools::WriteIndexedPng(options.positional[3], width, height, indexes,
                                DecodePalette(loader, options.palette, crc), keyed, error))
        return Fail(error);
    loader.RemoveLibrary(library);
    GetAppServices().loader = nullptr;
    return 0;
}

int Compare(const Options& options)
{
    if (options.positional.size() != 2)
        return Usage();
    PngPicture a, b;
    std::string error;
    if (!tools::ReadPng(options.positional[0], a, error) || !tools::ReadPng(options.positional[1], b, error))
        return Fail(error);
    if (a.width != b.width || a.height != b.height)
        return 1;
    auto color = [](const PngPicture& p, size_t i) -> uint32_t {
        uint8_t r, g, bl, al;
        if (p.indexed) {
            uint8_t index = p.pixels[i];
            const ColorEntry e = index < p.palette.size() ? p.palette[index] : ColorEntry{};
            r = e.red, g = e.green, bl = e.blue;
            al = index < p.alpha.size() ? p.alpha[index] : 255;
        } else {
            r = p.pixels[4 * i], g = p.pixels[4 * i + 1], bl = p.pixels[4 * i + 2], al = p.pixels[4 * i + 3];
        }
        if (al < 128)
            return 0xFF000000u;
        return (uint32_t{r} << 16) | (uint32_t{g} << 8) | bl;
    };
    for (size_t i = 0; i < static_cast<size_t>(a.width) * a.height; ++i) {
        if (color(a, i) != color(b, i)) {
            std::fprintf(stderr, "zmimage: pixel %zu differs\n", i);
            return 1;
        }
    }
    return 0;
}

int Main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    Options options;
    if (!ParseOptions(argc, argv, 2, options))
        return Usage();
    std::string command = argv[1];
    if (command == "picture")
        return MakePicture(options);
    if (command == "animation")
        return MakeAnimation(options);
    if (command == "palette")
        return MakePalette(options);
    if (command == "decode")
        return Decode(options);
    if (command == "compare")
        return Compare(options);
    return Usage();
}

} // namespace

int main(int argc, char** argv)
{
    return tools::RunTool("zmimage", [&] { return Main(argc, argv); });
}
