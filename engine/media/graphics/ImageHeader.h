#pragma once

#include "engine/core/ErrorCode.h"

#include <cstddef>
#include <cstdint>

// The 36-byte header at the start of every picture and animation frame of the image
// resources, little-endian:
//   0 kind (u8)            1 format flags (u8)    2 draw flags (i16)
//   4 x offset (i16)       6 y offset (i16)       8 full width (i16)   10 full height (i16)
//  12 palette CRC-32 (u32) 16 stored pixel address (u32, never trusted as an address)
//  20 width (u32)          24 height (u32)        28 bytes per pixel (u32)
//  32 row stride (i32, negative for rows stored bottom-up)
struct ImageHeader {
    static constexpr size_t kSize = 36;

    uint8_t kind = 0;
    uint8_t formatFlags = 0;
    int16_t drawFlags = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t fullWidth = 0;
    int16_t fullHeight = 0;
    uint32_t paletteCrc = 0;
    uint32_t storedAddress = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytesPerPixel = 0;
    int32_t stride = 0;
};

// Format flag bit 0: the pixel address stays as stored (paged data); bit 1: 16-bit
// pixels are 5-6-5, else 1-5-5-5.
inline constexpr uint8_t kImageFormatStoredAddress = 0x01;
inline constexpr uint8_t kImageFormat565 = 0x02;
// Kind 0: raw pixels, height x |stride| bytes after the header.
inline constexpr uint8_t kImageKindRaw = 0;

// kErrBadFormat when fewer than 36 bytes are given.
ErrorCode ReadImageHeader(const uint8_t* bytes, size_t size, ImageHeader& out);
void WriteImageHeader(const ImageHeader& header, uint8_t* out);
