/*
 * Loads one picture resource and draws it as a screen object. The constructor picks the image
 * class from the block's first byte; drawing and hit tests then go to that image, and do nothing
 * when none was loaded.
 */
#include "engine/media/graphics/DrawableImage.h"

#include "engine/core/ResourceBlock.h"
#include "engine/core/Trace.h"
#include "engine/media/graphics/ImageHeader.h"
#include "engine/media/graphics/MemorySurface.h"
#include "engine/media/graphics/ResImage.h"

DrawableImage::DrawableImage(TypeCode type, const char* name)
{
    if (type != MakeTypeCode("BMPX") && type != MakeTypeCode("BMPC")) {
        Trace("Error: Invalid Resource type for DrawableImage\n");
        return;
    }
    void* data = nullptr;
    if (LoadResource(type, name, &data) != kNoError)
        return;
    auto* block = static_cast<uint8_t*>(data);
    size_t size = ResourceSize(data);
    // The size is checked first, so a block too short for a header is never read.
    if (size >= ImageHeader::kSize && block[0] == kImageKindRaw) {
        m_image = std::make_unique<MemorySurface>(OwnedResource(block, ReleaseResource), size);
    } else {
        // ResImage loads by type and name itself, so this block is released here; the memory
        // surface above takes its block over instead.
        ReleaseResource(data);
        m_image = std::make_unique<ResImage>(type, name);
    }
    Drawable::SetPaletteSlot(m_image->GetPaletteSlot());
    m_bounds = Rect(m_image->X(), m_image->Y(), static_cast<int16_t>(m_image->X() + m_image->Width()),
                    static_cast<int16_t>(m_image->Y() + m_image->Height()));
}

DrawableImage::~DrawableImage() = default;

bool DrawableImage::HitTest(const Point& point)
{
    const Rect& bounds = GetBounds();
    if (!m_image || !PointInRect(point, bounds))
        return false;
    // The image expects a point relative to its corner: x 130 with bounds starting at 100 becomes
    // 30.
    return m_image->HitTest(Point(static_cast<int16_t>(point.x - bounds.left), static_cast<int16_t>(point.y - bounds.top)));
}

void DrawableImage::Draw(const DrawTarget& target, const Rect& clip)
{
    if (!m_image)
        return;
    // Set again before each draw so that a slot changed on the drawable reaches the image.
    m_image->SetPaletteSlot(PaletteSlot());
    m_image->Draw(target, GetBounds(), &clip, nullptr, Rect(), Point());
}
