/*
 * Decodes PNG files into palette indexes or RGBA pixels, and encodes indexes back into a PNG, with
 * libpng working on memory buffers. ReadPng loads the whole file and checks its signature and
 * chunk lengths before libpng sees it. A libpng failure reaches OnPngError, which keeps the
 * message and jumps back to the setjmp of ReadPng or WriteIndexedPng, where the libpng structs are
 * freed and false is returned. Output goes to disk only once encoding has finished.
 */
#include "tools/images/PngFile.h"

#include "tools/common/ToolSupport.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

namespace tools {

namespace {

// Deflate cannot squeeze more than about 1032 bytes into one; a picture whose pixels
// would need more than that of the file's bytes is damage, refused before its rows are
// allocated. Sizes are 16-bit in the game.
constexpr uint64_t kMostPixelBytesPerFileByte = 1100;
// The largest int16_t, the type in which the animation maker stores a frame's full width and
// height.
constexpr uint32_t kMaxExtent = 0x7FFF;

struct MemoryReader {
    const std::string& bytes;
    size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // The reader starts at 8 in a file of at least 8 bytes and advances only by checked counts, so
    // this subtraction cannot wrap. png_error does not return, so the copy is never reached with
    // too large a count.
    if (count > reader->bytes.size() - reader->at)
        png_error(png, "the file ends early");
    std::memcpy(out, reader->bytes.data() + reader->at, count);
    reader->at += count;
}

void WriteToMemory(png_structp png, png_bytep data, png_size_t count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// Needed although there is nothing to flush: given a null flush function, libpng falls back on its
// own, which treats the io pointer as a FILE.
void FlushNothing(png_structp) {}

// libpng's complaints, kept for the one line the tool prints instead of written out.
struct Complaints {
    std::string first;
};

// libpng requires that an error handler never return. The first complaint wins, so a warning given
// before the error is the one reported.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message)
{
    auto* complaints = static_cast<Complaints*>(png_get_error_ptr(png));
    if (complaints->first.empty())
        complaints->first = message;
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp png, png_const_charp message)
{
    auto* complaints = static_cast<Complaints*>(png_get_error_ptr(png));
    if (complaints->first.empty())
        complaints->first = message;
}

// Every chunk after the signature lies inside the bytes. libpng would first allocate
// and clear what a damaged length claims (a text chunk of 841 MB took seconds).
bool ChunksFit(const std::string& bytes)
{
    // Starts behind the 8-byte signature, so the caller must have checked that the file is that
    // long.
    size_t at = 8;
    while (bytes.size() - at >= 8) {
        const auto* head = reinterpret_cast<const uint8_t*>(bytes.data() + at);
        const uint32_t length = uint32_t{head[0]} << 24 | uint32_t{head[1]} << 16 | uint32_t{head[2]} << 8 | head[3];
        // A chunk takes 12 bytes besides its data: length, type and checksum, 4 each. Testing for
        // those 12 first keeps the second subtraction from wrapping. An IHDR of 13 data bytes
        // moves at from 8 to 33.
        if (bytes.size() - at < 12 || length > bytes.size() - at - 12)
            return false;
        at += 12 + length;
        if (std::memcmp(head + 4, "IEND", 4) == 0)
            return true;
    }
    return true;
}

} // namespace

bool ReadPng(const std::string& path, PngPicture& out, std::string& error)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error)) {
        error = "cannot read " + error;
        return false;
    }
    // The setjmp branch fills in libpng's complaint only while error is empty, so an old text here
    // would hide the real reason.
    error.clear();
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
        error = path + " is not a PNG file";
        return false;
    }
    if (!ChunksFit(bytes)) {
        error = path + " is not a readable PNG (a chunk runs past the end of the file)";
        return false;
    }
    Complaints complaints;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &complaints, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    MemoryReader reader{bytes, 8};
    // Declared ahead of setjmp, so that a jump back skips no destructor and the row table is still
    // released.
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (error.empty())
            error = path + " is not a readable PNG" + (complaints.first.empty() ? "" : " (" + complaints.first + ")");
        return false;
    }
    png_set_read_fn(png, &reader, ReadFromMemory);
    // Tells libpng that the signature is already consumed; it must agree with the reader's
    // starting offset of 8.
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, kMaxExtent, kMaxExtent);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    int colorType = png_get_color_type(png, info);
    out.indexed = colorType == PNG_COLOR_TYPE_PALETTE;
    size_t bytesPerPixel = out.indexed ? 1 : 4;
    // At 4 bytes a pixel, 1000 x 1000 needs 4,000,000 bytes, so a file below 3637 bytes is
    // refused.
    if (uint64_t{out.width} * out.height * bytesPerPixel > bytes.size() * kMostPixelBytesPerFileByte) {
        error = path + ": " + std::to_string(out.width) + " x " + std::to_string(out.height) +
                " pixels cannot come from a file of " + std::to_string(bytes.size()) + " bytes (damaged)";
        png_longjmp(png, 1);
    }
    if (out.indexed) {
        // Unpacks indexes of 1, 2 or 4 bits to one byte each, matching bytesPerPixel.
        png_set_packing(png);
        png_colorp colors = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colors, &count);
        out.palette.resize(static_cast<size_t>(count));
        // The transparency chunk may list fewer entries than the palette; those it leaves out stay
        // opaque.
        out.alpha.assign(static_cast<size_t>(count), 255);
        for (int i = 0; i < count; ++i)
            out.palette[static_cast<size_t>(i)] = {colors[i].red, colors[i].green, colors[i].blue, 0};
        png_bytep trans = nullptr;
        int transCount = 0;
        if (png_get_tRNS(png, info, &trans, &transCount, nullptr)) {
            for (int i = 0; i < transCount && i < count; ++i)
                out.alpha[static_cast<size_t>(i)] = trans[i];
        }
    } else {
        // Together these bring grey, 16-bit and alpha-less pictures to 8-bit RGBA, the 4 bytes a
        // pixel that the buffer is sized for.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    // Has to follow the transformations above, since it fixes the row layout that png_read_image
    // then writes.
    png_read_update_info(png, info);
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * bytesPerPixel, 0);
    rows.resize(out.height);
    // Rows point straight into out.pixels, which must not be resized until the image is read.
    for (uint32_t y = 0; y < out.height; ++y)
        rows[y] = out.pixels.data() + static_cast<size_t>(y) * out.width * bytesPerPixel;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool WriteIndexedPng(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& indexes,
                     const std::vector<ColorEntry>& palette, bool keyed, std::string& error)
{
    Complaints complaints;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &complaints, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    std::vector<uint8_t> file;
    std::vector<png_bytep> rows(height);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "cannot make the PNG for " + path;
        return false;
    }
    png_set_write_fn(png, &file, WriteToMemory, FlushNothing);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Entries beyond a shorter palette stay black, so any 8-bit index has a colour in the file.
    png_color colors[256] = {};
    for (size_t i = 0; i < 256 && i < palette.size(); ++i)
        colors[i] = {palette[i].red, palette[i].green, palette[i].blue};
    png_set_PLTE(png, info, colors, 256);
    png_byte transparent = 0;
    // A transparency chunk of one entry makes index 0 fully transparent and leaves the other
    // indexes opaque.
    if (keyed)
        png_set_tRNS(png, info, &transparent, 1, nullptr);
    png_write_info(png, info);
    // libpng only reads these rows, hence the cast; indexes must hold width * height bytes.
    for (uint32_t y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(indexes.data() + static_cast<size_t>(y) * width);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return ReplaceFileWith(path, file, error);
}

} // namespace tools
