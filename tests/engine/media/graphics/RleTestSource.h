#pragma once

#include "engine/core/ByteOrder.h"
#include "engine/media/graphics/Blitter.h"
#include "engine/media/graphics/ImageHeader.h"

#include <cstdint>
#include <vector>

// A run-length source in a buffer of exactly its bytes (header, row table, codes), so
// that the sanitizers see any read past it. Kinds 4 and 7 pack each row's first column
// into its table entry.
struct RleTestSource {
    RleTestSource(uint8_t kind, uint32_t width, const std::vector<std::vector<uint8_t>>& rows,
                  const std::vector<uint32_t>& firstColumns = {}, int16_t drawFlags = 0)
    {
        ImageHeader h;
        h.kind = kind;
        h.drawFlags = drawFlags;
        h.width = width;
        h.height = static_cast<uint32_t>(rows.size());
        h.bytesPerPixel = 1;
        h.stride = static_cast<int32_t>(width);
        size_t tableEnd = ImageHeader::kSize + 4 * rows.size();
        bytes.resize(tableEnd);
        WriteImageHeader(h, bytes.data());
        std::vector<uint8_t> codes;
        for (size_t r = 0; r < rows.size(); ++r) {
            uint32_t entry = static_cast<uint32_t>(codes.size());
            if (kind == 4 || kind == 7)
                entry |= (r < firstColumns.size() ? firstColumns[r] : 0) << 22;
            WriteLE32(bytes.data() + ImageHeader::kSize + 4 * r, entry);
            codes.insert(codes.end(), rows[r].begin(), rows[r].end());
        }
        SetImagePixelOffset(bytes.data(), static_cast<uint32_t>(tableEnd));
        bytes.insert(bytes.end(), codes.begin(), codes.end());
        source.header = bytes.data();
        source.rowTable = bytes.data() + ImageHeader::kSize;
        source.pixelData = bytes.data() + tableEnd;
        source.end = bytes.data() + bytes.size();
    }
    RleTestSource(const RleTestSource&) = delete;

    std::vector<uint8_t> bytes;
    RleSource source;
};
