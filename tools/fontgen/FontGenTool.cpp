// zmfontgen: renders a font face through FreeType into the game's stored fonts, and
// draws sample text with the engine's own font code.
//
//   zmfontgen build <face file> <pixel size> <output>
//       the font of CP1252 characters 32 to 255 at that pixel size, as one 'FONT'
//       entry (header, advance widths, glyph records, bitmaps). Ink is 255; edges are
//       coverage levels 1 to 31 in 32nds; a character the face lacks is empty and
//       does not advance.
//   zmfontgen sample <font file> <width> <height> <text> <output.pgm>
//       the UTF-8 text drawn in white with BlendFont, word-wrapped into a black
//       1-5-5-5 picture of that size, written as a plain PGM of the green channel
//       (0 to 31).
#include "engine/core/MemoryPool.h"
#include "engine/media/fonts/BlendFont.h"
#include "engine/media/fonts/FontFormat.h"
#include "engine/media/graphics/DrawTarget.h"
#include "engine/media/graphics/MemorySurface.h"
#include "engine/media/graphics/PaletteTable.h"
#include "platform/TextEncoding.h"
#include "tools/common/ToolSupport.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

int Fail(const std::string& message)
{
    std::fprintf(stderr, "zmfontgen: %s\n", message.c_str());
    return 1;
}

int Usage()
{
    std::fprintf(stderr, "usage: zmfontgen build <face file> <pixel size> <output>\n"
                         "       zmfontgen sample <font file> <width> <height> <text> <output.pgm>\n");
    return 2;
}

constexpr uint8_t kFirst = 32;
constexpr uint8_t kLast = 255;

// FreeType's 26.6 fixed point to whole pixels, rounded.
int32_t Pixels(FT_Pos value)
{
    return static_cast<int32_t>((value + 32) >> 6);
}

bool Fits8(int32_t value)
{
    return value >= -128 && value <= 127;
}

// A grey coverage of 0 to 255 as the font's value: 0 transparent, 255 ink, else
// coverage in 32nds.
uint8_t GlyphValue(uint8_t grey)
{
    int32_t level = (grey * 32 + 127) / 255;
    if (level >= 32)
        return kGlyphInk;
    return static_cast<uint8_t>(level);
}

// False with the reason in problem when the face cannot draw the character or its
// advance or offsets do not fit the font's signed bytes (the size is too large).
bool RenderGlyph(FT_Face face, uint8_t ch, FontWriterGlyph& glyph, std::string& problem)
{
    problem = "cannot render character " + std::to_string(ch);
    glyph = FontWriterGlyph();
    const FT_UInt index = FT_Get_Char_Index(face, platform::Cp1252ToCodePoint(ch));
    if (index == 0)
        return true;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL))
        return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width > 255 || bitmap.rows > 255)
        return false;
    const int32_t advance = Pixels(slot->advance.x);
    if (!Fits8(advance) || !Fits8(slot->bitmap_left) || !Fits8(-slot->bitmap_top)) {
        problem = "character " + std::to_string(ch) + " advances " + std::to_string(advance) +
                  " pixels and is drawn at " + std::to_string(slot->bitmap_left) + ", " +
                  std::to_string(-slot->bitmap_top) + ": a font holds -128 to 127; choose a smaller size";
        return false;
    }
    glyph.advance = static_cast<int8_t>(advance);
    glyph.xOffset = static_cast<int8_t>(slot->bitmap_left);
    glyph.yOffset = static_cast<int8_t>(-slot->bitmap_top);
    glyph.width = static_cast<uint8_t>(bitmap.width);
    glyph.height = static_cast<uint8_t>(bitmap.rows);
    for (uint32_t y = 0; y < bitmap.rows; ++y) {
        const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        for (uint32_t x = 0; x < bitmap.width; ++x)
            glyph.pixels.push_back(GlyphValue(row[x]));
    }
    return true;
}

int Build(const std::string& facePath, int32_t pixelSize, const std::string& output)
{
    if (pixelSize < 4 || pixelSize > 96)
        return Fail("a pixel size from 4 to 96 is needed");
    FT_Library library;
    if (FT_Init_FreeType(&library))
        return Fail("FreeType cannot start");
    // Read whole first: FreeType would wait forever on a FIFO.
    std::string faceBytes, problem;
    if (!tools::ReadWholeFile(facePath, faceBytes, problem)) {
        FT_Done_FreeType(library);
        return Fail("cannot read the face " + problem);
    }
    FT_Face face;
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(faceBytes.data()),
                           static_cast<FT_Long>(faceBytes.size()), 0, &face)) {
        FT_Done_FreeType(library);
        return Fail(facePath + " is not a face FreeType can read");
    }
    int result = 0;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize))) {
        result = Fail("the face has no size " + std::to_string(pixelSize));
    } else {
        const FT_Size_Metrics& metrics = face->size->metrics;
        FontHeader header;
        header.lineHeight = static_cast<int16_t>(Pixels(metrics.height));
        header.baselineA = static_cast<int16_t>(Pixels(metrics.ascender));
        header.metric = static_cast<int16_t>(Pixels(-metrics.descender));
        header.baselineB = 0;
        header.first = kFirst;
        header.last = kLast;
        FontWriter writer(header);
        for (int32_t c = kFirst; c <= kLast && result == 0; ++c) {
            FontWriterGlyph glyph;
            if (!RenderGlyph(face, static_cast<uint8_t>(c), glyph, problem))
                result = Fail(problem);
            writer.AddGlyph(glyph);
        }
        std::vector<uint8_t> bytes;
        if (result == 0 && !writer.Build(bytes))
            result = Fail("the glyphs do not make a font");
        if (result == 0 && !tools::ReplaceFileWith(output, bytes, problem))
            result = Fail(problem);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return result;
}

int Sample(const std::string& fontPath, int32_t width, int32_t height, const std::string& text,
           const std::string& output)
{
    if (width < 1 || width > 2000 || height < 1 || height > 2000)
        return Fail("a picture from 1 x 1 to 2000 x 2000 is needed");
    std::string bytes, problem;
    if (!tools::ReadWholeFile(fontPath, bytes, problem))
        return Fail("cannot read " + problem);
    BlendFont font(0, "");
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (font.Load(data, std::min(bytes.size(), kFontHeaderSize), data, bytes.size()) != kNoError)
        return Fail(fontPath + " is not a font");

    // A grey ramp in slot 0: entry 255 is white.
    PaletteTable table(1);
    std::vector<ColorEntry> ramp(256);
    for (uint32_t i = 0; i < 256; ++i)
        ramp[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0};
    if (!table.SetPalette(0, 0, 256, ramp.data()))
        return Fail("no memory for the palette");
    table.Select(0);

    MemorySurface surface(static_cast<uint16_t>(width), static_cast<uint16_t>(height), 16, 0);
    DrawTarget target;
    if (!surface.LockTarget(target))
        return Fail("no memory for the picture");
    surface.FillWords(0);
    const std::string engineText = platform::Utf8ToCp1252(text);
    font.DrawTextInRect(0, target, Rect(0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)),
                        engineText.c_str(), 255, 32, Font::kJustifyLeft, nullptr, 90000000);

    std::ostringstream out;
    out << "P2\n" << width << ' ' << height << "\n31\n";
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = target.pixels + static_cast<ptrdiff_t>(y) * target.stride;
        for (int32_t x = 0; x < width; ++x) {
            const uint16_t pixel = static_cast<uint16_t>(row[2 * x] | (row[2 * x + 1] << 8));
            out << ((pixel >> 5) & 0x1F) << (x + 1 < width ? " " : "\n");
        }
    }
    surface.Unlock();
    if (!tools::ReplaceFileWith(output, out.str(), problem))
        return Fail(problem);
    return 0;
}

int Main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "build")
        return Build(argv[2], std::atoi(argv[3]), argv[4]);
    if (argc == 7 && std::string(argv[1]) == "sample")
        return Sample(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5], argv[6]);
    return Usage();
}

} // namespace

int main(int argc, char** argv)
{
    return tools::RunTool("zmfontgen", [&] { return Main(argc, argv); });
}
