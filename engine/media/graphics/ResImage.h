#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/Blitter.h"
#include "engine/media/graphics/ConvertedRows.h"
#include "engine/media/graphics/Image.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// A picture or animation frame kept in its run-length rows (image kinds 2, 4, 5, 6 and
// 7), drawn straight from them by the blitter of key 21 (kinds 6 and 7) or 20 (the
// others), with the colour table whose checksum its header gives. The rows are read no
// further than the end of the block they lie in. A header that cannot be read as such
// an image leaves the image empty: size 0, no blitter, nothing drawn or hit.
class ResImage : public Image {
public:
    // Loads the resource through the application's loader and owns its block.
    ResImage(TypeCode type, const char* name);
    // An image over someone else's converted block: `header` and the `size` bytes
    // from it to the block's end.
    ResImage(const uint8_t* header, size_t size);
    ~ResImage() override;

    int32_t GetSourceKind() const override { return 2; }
    // Inside the image and on a pixel of an index other than 0.
    bool HitTest(Point point) override;
    // The inclusive bounds of the index in image coordinates, mirrored as drawn.
    bool FindColorBounds(uint8_t index, Rect& out) override;

    // The index at a point of the image as drawn (mirrors applied); 0 outside its rows
    // and after a row's end. Always kNoError.
    ErrorCode GetPixel(Point point, uint8_t& out) const;
    // The same for a point in the owner's coordinates (the image's offset subtracted);
    // 0 outside the image.
    ErrorCode GetPixelAt(Point point, uint8_t& out) const;

    bool IsValid() const { return m_valid; }
    const RleSource& Source() const { return m_source; }

private:
    struct BlockReleaser {
        void operator()(void* data) const;
    };

    void SetUp(const uint8_t* header, size_t size);

    std::unique_ptr<uint8_t, BlockReleaser> m_block;
    RleSource m_source;
    // The rows through the colour table of recent 16-bit draws, made by the blitter.
    ConvertedRows m_converted;
    bool m_valid = false;
};
