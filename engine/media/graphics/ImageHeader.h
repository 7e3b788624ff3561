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
// Image kinds: 0 raw pixels (height x |stride| bytes after the header); 1 run-length
// rows kept only for storage; 2 a row table, then run-length rows; 3 the 8x8 block code;
// 4 a row table whose rows lie in an animation's shared pixel block; 5 a row table,
// then the rows; 6 and 7 as 2 and 4 with edge-blended rows.
inline constexpr uint8_t kImageKindRaw = 0;
inline constexpr uint8_t kImageKindRle = 1;
inline constexpr uint8_t kImageKindRows = 2;
inline constexpr uint8_t kImageKindBlocks = 3;
inline constexpr uint8_t kImageKindSharedRows = 4;
inline constexpr uint8_t kImageKindOwnRows = 5;
inline constexpr uint8_t kImageKindBlendedRows = 6;
inline constexpr uint8_t kImageKindSharedBlendedRows = 7;

// In a converted block the header's pixel address field holds the offset of the pixel
// data from the header's first byte (for raw pixels: of the top row), never an
// address: a stored value is never trusted, and a 32-bit field cannot hold one here.
inline constexpr size_t kImagePixelFieldOffset = 16;
void SetImagePixelOffset(uint8_t* header, uint32_t offset);
uint32_t ImagePixelOffset(const uint8_t* header);

// kErrBadFormat when fewer than 36 bytes are given.
ErrorCode ReadImageHeader(const uint8_t* bytes, size_t size, ImageHeader& out);
void WriteImageHeader(const ImageHeader& header, uint8_t* out);
