#pragma once

#include <cstdint>
#include <string>

// A Windows bitmap file of one colour: 24 bits a pixel, bottom-up rows padded to four
// bytes, no colour table.
inline std::string BitmapFile(int32_t width, int32_t height, uint8_t red, uint8_t green, uint8_t blue)
{
    auto put = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    std::string s = "BM";
    put(s, 0, 4);
    put(s, 0, 4);
    put(s, 54, 4);
    put(s, 40, 4);
    put(s, static_cast<uint32_t>(width), 4);
    put(s, static_cast<uint32_t>(height), 4);
    put(s, 1, 2);
    put(s, 24, 2);
    for (int i = 0; i < 6; ++i)
        put(s, 0, 4);
    const int32_t padding = (4 - (width * 3) % 4) % 4;
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t i = 0; i < width; ++i)
            s += std::string{static_cast<char>(blue), static_cast<char>(green), static_cast<char>(red)};
        s += std::string(static_cast<size_t>(padding), '\0');
    }
    return s;
}
