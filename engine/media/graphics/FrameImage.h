#pragma once

#include "engine/core/TypeCode.h"
#include "engine/media/graphics/Drawable.h"

#include <cstdint>
#include <memory>
#include <vector>

class Blitter;
class ImageSet;

// One frame at a time of an animation resource ('ANIM' or 'ANMC'): each frame at its own
// offset from the bounds' top-left corner, all frames scaled alike when the bounds are
// given another size than the natural rectangle (the union of (0, 0) and every frame
// placed at its offset), and the whole animation mirrored left to right on request. The
// frames come from an ImageSet built over the loaded block; reused frames share their
// image and start with the offset of the frame they name. An animation that cannot be
// loaded, or has no frame with pixels, leaves a frame image that draws nothing, hits
// nothing and keeps a scale of 1.
class FrameImage : public Drawable {
public:
    FrameImage(TypeCode type, const char* name);
    ~FrameImage() override;

    // The scales become the new size over the natural size (1 on an axis where the
    // natural size is 0).
    void SetBounds(const Rect& bounds) override;
    // Inside the bounds and on a drawn pixel of the current frame.
    bool HitTest(const Point& point) override;
    // Stored, and given to every frame when it differs from the one stored.
    void SetPaletteSlot(int32_t slot) override;
    void Draw(const DrawTarget& target, const Rect& clip) override;

    int32_t GetFrameCount() const;
    int32_t GetCurrentFrame() const;
    void SetFrame(int32_t frame);
    int32_t NextFrame();
    int32_t PreviousFrame();
    // Where frame `frame` (-1: the current one) is drawn; an empty frame gives an empty
    // rectangle at its place.
    Rect GetFrameRect(int32_t frame);
    int16_t GetOriginX() const { return m_originX; }
    int16_t GetOriginY() const { return m_originY; }
    int16_t GetFullWidth() const { return m_fullWidth; }
    int16_t GetFullHeight() const { return m_fullHeight; }
    // Every frame draws with the blitter (of the key).
    void SetBlitterKey(int32_t key);
    void SetBlitter(Blitter* blitter);

    // Mirrors the animation left to right, or back, about the bounds' centre; the
    // bounds keep their left and bottom edges.
    void ToggleMirror();
    // The frame's offset grows by (dx, dy) in screen measure, that is divided by the
    // scales; the bounds follow.
    void OffsetFrame(int32_t frame, int16_t dx, int16_t dy);
    void OffsetFrameByPoint(int32_t frame, const Point& delta) { OffsetFrame(frame, delta.x, delta.y); }
    // The frame's offset times the scales (-1: the current frame).
    Point GetFrameOffset(int32_t frame) const;
    // The natural rectangle from the frames, and the bounds from it and the scales.
    void RecomputeBounds();

    const Rect& NaturalRect() const { return m_natural; }
    double XScale() const { return m_xScale; }
    double YScale() const { return m_yScale; }
    ImageSet* GetImageSet() const { return m_set.get(); }

private:
    int32_t FrameIndex(int32_t frame) const;
    void GiveFramesPaletteSlot(int32_t slot);

    int16_t m_originX = 0;
    int16_t m_originY = 0;
    int16_t m_fullWidth = 0;
    int16_t m_fullHeight = 0;
    Rect m_natural;
    std::unique_ptr<ImageSet> m_set;
    std::vector<Point> m_offsets;
    double m_xScale = 1.0;
    double m_yScale = 1.0;
};
