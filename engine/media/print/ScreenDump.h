#pragma once

#include "engine/core/ErrorCode.h"

#include <cstdint>

class Surface;

// Writes the 16-bit surface as a 24-bit BMP file named by the base name (a path
// prefix), the first free number from 1 and ".bmp": "ScreenDump" gives "ScreenDump1.bmp",
// then "ScreenDump2.bmp" and so on. Missing folders on the path are made. Answers the
// file layer's error, kErrGeneric for a surface that is not 16 bits or cannot be
// locked, kErrBadFileName for a base name too long for a name.
ErrorCode SaveImageAsBmp(const char* baseName, Surface& surface);

// The BMP file itself, replacing any file of the path: a 14-byte file header, a 40-byte
// information header (24 bits, rows bottom-up, 2835 pixels a metre), then the rows from
// the last up, each pixel blue, green, red widened from 1-5-5-5 (greenBits 5) or 5-6-5
// by repeating its top bits, each row padded with zeros to a multiple of 4 bytes.
ErrorCode WriteBmp24(const char* path, const uint8_t* pixels, int32_t stride, int32_t height, int32_t width,
                     uint8_t greenBits);
