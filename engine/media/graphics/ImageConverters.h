#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/TypeCode.h"

#include <cstdint>

class File;

// The loader's converters of colour tables, pictures and animations. Each reads an
// archive entry of `size` bytes at `offset` of the open file, makes a resource block of
// the result, sets `size` to the converted data's size and hands out the data address;
// on failure it frees what it took and answers the error. Every offset, count and size
// read from the entry is checked against the entry and the block before it is used.
//
// In the blocks they make, each image header's pixel address field holds the offset of
// the pixel data from that header (ImagePixelOffset), and an animation's shared block
// offset stays an offset from the block's start.

// 'PALX' from ".pal" or ".act" (3 bytes an entry) to 4 bytes an entry {r, g, b, 0}:
// size / 3 entries. kErrBadFormat for another type, kErrGeneric for another extension.
ErrorCode ConvertPalette(TypeCode type, TypeCode extension, File& file, uint32_t offset, uint32_t& size,
                         void** dataOut);

// 'BMPX' pictures of kinds 0 to 3 (kinds 1 to 3 are decoded into raw 8-bit pixels, kind
// 0) and 'BMPC' pictures of kinds 2 and 6 (kept compressed). Anything else, and any
// picture whose format flags ask for its stored pixel address to be kept, is refused
// with kErrBadFormat.
ErrorCode ConvertPicture(TypeCode type, TypeCode extension, File& file, uint32_t offset, uint32_t& size,
                         void** dataOut);

// 'ANIM' (into a block of its header's converted size) and 'ANMC' (into a block of the
// entry's size): the header, the frame table with every frame's offset made its header's
// position in the block, the frames (kind-1 frames decoded into raw pixels), and the
// shared pixel block of animation kinds 4, 5 and 7. Refused with kErrBadFormat: a frame
// of a kind that is not read (3, 6 and 7 outside an animation of kind 7, above 7), a
// frame needing a shared block the animation lacks, a frame whose stored pixel address
// is to be kept, and anything that does not fit in the entry or the block.
ErrorCode ConvertAnimation(TypeCode type, TypeCode extension, File& file, uint32_t offset, uint32_t& size,
                           void** dataOut);

// Installs the three as the loader's standard converters of 'PALX' ".pal" and ".act",
// 'BMPX' and 'BMPC' ".bmc", and 'ANIM' and 'ANMC' ".amc".
void RegisterImageConverters();
