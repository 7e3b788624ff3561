#include "tools/images/PngFile.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace tools {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

bool ReadPng(const std::string& path, PngPicture& out, std::string& error)
{
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    png_byte signature[8] = {};
    if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        error = path + " is not a PNG file";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + " is not a readable PNG";
        return false;
    }
    png_init_io(png, file.get());
    png_set_sig_bytes(png, sizeof signature);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    int colorType = png_get_color_type(png, info);
    out.indexed = colorType == PNG_COLOR_TYPE_PALETTE;
    size_t bytesPerPixel = 1;
    if (out.indexed) {
        png_set_packing(png);
        png_colorp colors = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colors, &count);
        out.palette.resize(static_cast<size_t>(count));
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
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        bytesPerPixel = 4;
    }
    png_read_update_info(png, info);
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * bytesPerPixel, 0);
    rows.resize(out.height);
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
    FileHandle file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot create " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    std::vector<png_bytep> rows(height);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "cannot write " + path;
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color colors[256] = {};
    for (size_t i = 0; i < 256 && i < palette.size(); ++i)
        colors[i] = {palette[i].red, palette[i].green, palette[i].blue};
    png_set_PLTE(png, info, colors, 256);
    png_byte transparent = 0;
    if (keyed)
        png_set_tRNS(png, info, &transparent, 1, nullptr);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(indexes.data() + static_cast<size_t>(y) * width);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace tools
