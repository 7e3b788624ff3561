#pragma once

#include "engine/core/TypeCode.h"
#include "engine/media/graphics/Drawable.h"

#include <memory>

class Image;

// One picture ('BMPX' or 'BMPC') on the screen: run-length kinds as a ResImage, raw
// kinds as a memory surface, both owning the loaded block. Its bounds start at the
// picture's offset with its size; other bounds scale the picture into them. Another
// resource type, or a picture that cannot be loaded, leaves it empty.
class DrawableImage : public Drawable {
public:
    DrawableImage(TypeCode type, const char* name);
    ~DrawableImage() override;

    // Inside the bounds and on a drawn pixel.
    bool HitTest(const Point& point) override;
    void Draw(const DrawTarget& target, const Rect& clip) override;

    Image* GetImage() const { return m_image.get(); }

private:
    std::unique_ptr<Image> m_image;
};
