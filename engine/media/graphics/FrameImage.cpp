/*
 * Places and scales the frames of an animation as one picture. The table m_offsets holds unscaled
 * frame positions; RecomputeBounds unites the placed frames into m_natural and derives the bounds
 * from it, while SetBounds goes the other way and derives the scales from the bounds it is given.
 * GetFrameOffset and GetFrameRect turn natural measure into screen measure, HitTest and
 * OffsetFrame turn it back. Selecting, stepping and drawing frames is passed on to the ImageSet.
 */
#include "engine/media/graphics/FrameImage.h"

#include "engine/media/graphics/Blitter.h"
#include "engine/media/graphics/BlitterRegistry.h"
#include "engine/media/graphics/ImageSet.h"

#include <algorithm>

namespace {

// Cuts the fraction off towards zero: 7 at scale 0.5 gives 3, and -7 gives -3.
int16_t Scaled(int32_t value, double scale)
{
    return static_cast<int16_t>(static_cast<int32_t>(value * scale));
}

double ScaleOf(int32_t size, int32_t natural)
{
    return natural > 0 ? static_cast<double>(size) / natural : 1.0;
}

} // namespace

// The offsets must be filled before RecomputeBounds reads them; the origin is added afterwards, to
// the finished bounds. When frames name different palette slots, the last frame with an image
// decides for all.
FrameImage::FrameImage(TypeCode type, const char* name) : m_set(std::make_unique<ImageSet>(type, name))
{
    m_originX = m_set->X();
    m_originY = m_set->Y();
    m_fullWidth = m_set->FullWidth();
    m_fullHeight = m_set->FullHeight();
    m_offsets.resize(static_cast<size_t>(m_set->FrameCount()));
    int32_t paletteSlot = -1;
    for (int32_t i = 0; i < m_set->FrameCount(); ++i) {
        if (Image* frame = m_set->GetFrame(i)) {
            m_offsets[static_cast<size_t>(i)] = Point(frame->X(), frame->Y());
            paletteSlot = frame->GetPaletteSlot();
        }
    }
    RecomputeBounds();
    Offset(m_originX, m_originY);
    if (paletteSlot >= 0) {
        // Stored and handed out directly, because SetPaletteSlot returns early when the slot
        // equals the stored one, and the frames could then keep differing slots.
        Drawable::SetPaletteSlot(paletteSlot);
        GiveFramesPaletteSlot(paletteSlot);
    }
}

FrameImage::~FrameImage() = default;

int32_t FrameImage::FrameIndex(int32_t frame) const
{
    return frame == -1 ? m_set->CurrentIndex() : frame;
}

// Frames without an image add nothing to the union. The scaled edges are moved by the old top-left
// corner: a natural 40 by 20 at scale 1.5 with its corner at (100, 50) gives (100, 50) to (160,
// 80).
void FrameImage::RecomputeBounds()
{
    Rect natural;
    for (int32_t i = 0; i < m_set->FrameCount(); ++i) {
        Image* frame = m_set->GetFrame(i);
        if (!frame)
            continue;
        const Point& o = m_offsets[static_cast<size_t>(i)];
        natural.left = std::min(natural.left, o.x);
        natural.top = std::min(natural.top, o.y);
        natural.right = std::max<int16_t>(natural.right, static_cast<int16_t>(o.x + frame->Width()));
        natural.bottom = std::max<int16_t>(natural.bottom, static_cast<int16_t>(o.y + frame->Height()));
    }
    m_natural = natural;
    Rect bounds(Scaled(natural.left, m_xScale), Scaled(natural.top, m_yScale), Scaled(natural.right, m_xScale),
                Scaled(natural.bottom, m_yScale));
    bounds.Offset(m_bounds.left, m_bounds.top);
    m_bounds = bounds;
}

// The offsets and m_natural stay unscaled, so resizing repeatedly gathers no rounding error. A
// natural width of 40 set to 60 gives 1.5, and a frame at offset 10 is then drawn 15 from the left
// edge.
void FrameImage::SetBounds(const Rect& bounds)
{
    Drawable::SetBounds(bounds);
    m_xScale = ScaleOf(bounds.Width(), m_natural.Width());
    m_yScale = ScaleOf(bounds.Height(), m_natural.Height());
}

void FrameImage::SetPaletteSlot(int32_t slot)
{
    // Sprites give their content its slot at every draw: the frames already have it.
    if (slot == PaletteSlot())
        return;
    Drawable::SetPaletteSlot(slot);
    GiveFramesPaletteSlot(slot);
}

void FrameImage::GiveFramesPaletteSlot(int32_t slot)
{
    for (int32_t i = 0; i < m_set->FrameCount(); ++i) {
        if (Image* frame = m_set->GetFrame(i))
            frame->SetPaletteSlot(slot);
    }
}

int32_t FrameImage::GetFrameCount() const
{
    return m_set->FrameCount();
}

int32_t FrameImage::GetCurrentFrame() const
{
    return m_set->CurrentIndex();
}

void FrameImage::SetFrame(int32_t frame)
{
    m_set->SelectFrame(frame);
}

int32_t FrameImage::NextFrame()
{
    return m_set->NextFrame();
}

int32_t FrameImage::PreviousFrame()
{
    return m_set->PreviousFrame();
}

Point FrameImage::GetFrameOffset(int32_t frame) const
{
    int32_t index = FrameIndex(frame);
    if (index < 0 || index >= static_cast<int32_t>(m_offsets.size()))
        return Point();
    const Point& o = m_offsets[static_cast<size_t>(index)];
    return Point(Scaled(o.x, m_xScale), Scaled(o.y, m_yScale));
}

// Offset and size are cut to whole pixels separately, so a frame may end short of the bounds:
// offset 3 and width 3 at scale 1.5 end at 4 + 4 = 8, while the bounds end at 9.
Rect FrameImage::GetFrameRect(int32_t frame)
{
    Point offset = GetFrameOffset(frame);
    const Rect& bounds = GetBounds();
    int16_t left = static_cast<int16_t>(bounds.left + offset.x);
    int16_t top = static_cast<int16_t>(bounds.top + offset.y);
    Image* image = m_set->GetFrame(FrameIndex(frame));
    if (!image)
        return Rect(left, top, left, top);
    return Rect(left, top, static_cast<int16_t>(left + Scaled(image->Width(), m_xScale)),
                static_cast<int16_t>(top + Scaled(image->Height(), m_yScale)));
}

void FrameImage::Draw(const DrawTarget& target, const Rect& clip)
{
    Image* frame = m_set->GetFrame(-1);
    if (!frame || m_natural.Width() <= 0 || m_natural.Height() <= 0)
        return;
    m_set->SetPaletteSlot(PaletteSlot());
    Rect bounds = GetBounds();
    // The natural rectangle at the bounds' corner and the bounds themselves give the image set one
    // ratio for all frames. The offset goes along unscaled, as it belongs to the natural side of
    // that ratio.
    Rect reference = m_natural;
    reference.Offset(bounds.left, bounds.top);
    Point offset = m_offsets[static_cast<size_t>(m_set->CurrentIndex())];
    m_set->Draw(target, GetFrameRect(-1), &clip, &bounds, reference, offset);
}

// The inverse of GetFrameRect: with the left edge at 100, scale 2 and offset 10, x = 130 becomes
// 30 / 2 - 10 = 5 in the frame. Empty bounds give a scale of 0, which has to be ruled out before
// the division.
bool FrameImage::HitTest(const Point& point)
{
    const Rect& bounds = GetBounds();
    if (!PointInRect(point, bounds) || m_xScale <= 0.0 || m_yScale <= 0.0 || !m_set->GetFrame(-1))
        return false;
    const Point& o = m_offsets[static_cast<size_t>(m_set->CurrentIndex())];
    Point local(static_cast<int16_t>(static_cast<int32_t>((point.x - bounds.left) / m_xScale) - o.x),
                static_cast<int16_t>(static_cast<int32_t>((point.y - bounds.top) / m_yScale) - o.y));
    return m_set->HitTest(local);
}

void FrameImage::SetBlitterKey(int32_t key)
{
    SetBlitter(FindBlitter(key));
}

void FrameImage::SetBlitter(Blitter* blitter)
{
    for (int32_t i = 0; i < m_set->FrameCount(); ++i) {
        if (Image* frame = m_set->GetFrame(i))
            frame->SetBlitter(blitter);
    }
}

void FrameImage::OffsetFrame(int32_t frame, int16_t dx, int16_t dy)
{
    int32_t index = FrameIndex(frame);
    if (index < 0 || index >= static_cast<int32_t>(m_offsets.size()))
        return;
    Point& o = m_offsets[static_cast<size_t>(index)];
    // The sum is cut, not the quotient: offset 10 moved by 3 at scale 2 is 11.5 and becomes 11.
    // Small moves at a large scale can therefore vanish.
    o.x = static_cast<int16_t>(static_cast<int32_t>(o.x + dx / m_xScale));
    o.y = static_cast<int16_t>(static_cast<int32_t>(o.y + dy / m_yScale));
    RecomputeBounds();
}

// The flag is toggled, so a second call turns the animation back. In bounds 100 wide, a frame 30
// wide at 10 goes to 100 - 30 - 10 = 60, and the next call returns it to 10.
void FrameImage::ToggleMirror()
{
    m_set->SetMirror(static_cast<uint16_t>(m_set->GetMirror() ^ kBlitMirrorX), false);
    // A copy, since OffsetFrame rewrites the bounds during the loop and all frames must be
    // reflected within the same width.
    const Rect before = GetBounds();
    // Reflected within the full width: twice a halved width would move every frame of
    // an odd-width animation one pixel left.
    for (int32_t i = 0; i < m_set->FrameCount(); ++i) {
        Image* frame = m_set->GetFrame(i);
        if (!frame)
            continue;
        int32_t scaledX = GetFrameOffset(i).x;
        int32_t newX = before.Width() - Scaled(frame->Width(), m_xScale) - scaledX;
        OffsetFrame(i, static_cast<int16_t>(newX - scaledX), 0);
    }
    RecomputeBounds();
    const Rect& after = GetBounds();
    // Rebuilding the bounds can move their edges; this puts the left and bottom edges back.
    Drawable::Offset(static_cast<int16_t>(before.left - after.left), static_cast<int16_t>(before.bottom - after.bottom));
}
