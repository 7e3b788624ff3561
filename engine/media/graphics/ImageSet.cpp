/*
 * Presents a series of frames as one picture that draws as whichever frame is current. BuildFrames
 * and callers fill the slots through SetFrame, which keeps two parallel arrays: the pointer to
 * use, and the owner where the set must delete the frame. SelectFrame updates the current index,
 * the cached frame pointer and the set's size together. Drawing and hit testing then pass through
 * DrawCurrent, which lends the set's palette slot and mirror bits to that frame.
 */
#include "engine/media/graphics/ImageSet.h"

#include "engine/core/ByteOrder.h"
#include "engine/core/ResourceBlock.h"
#include "engine/media/graphics/Blitter.h"
#include "engine/media/graphics/ImageHeader.h"
#include "engine/media/graphics/MemorySurface.h"
#include "engine/media/graphics/ResImage.h"

#include <algorithm>

namespace {

constexpr size_t kAnimHeaderSize = 24;
constexpr size_t kFrameEntrySize = 8;
constexpr uint16_t kMirrorBits = kBlitMirrorX | kBlitMirrorY;

} // namespace

void ImageSet::BlockReleaser::operator()(void* data) const
{
    ReleaseResource(data);
}

// A negative count gives an empty set. m_owned takes its length from m_frames, so m_frames must
// stay declared before it.
ImageSet::ImageSet(int32_t frameCount)
    : Image(0, 0, 0), m_frames(static_cast<size_t>(std::max(frameCount, 0)), nullptr),
      m_owned(m_frames.size())
{
}

ImageSet::ImageSet(TypeCode type, const char* name) : Image(0, 0, 0)
{
    void* data = nullptr;
    if (LoadResource(type, name, &data) != kNoError)
        return;
    m_block.reset(static_cast<uint8_t*>(data));
    BuildFrames(m_block.get(), ResourceSize(data));
}

ImageSet::~ImageSet() = default;

void ImageSet::BuildFrames(uint8_t* block, size_t size)
{
    if (size < kAnimHeaderSize)
        return;
    // The stored count is cut to the entries that fit: a 64-byte block holds at most (64 - 24) / 8
    // = 5, whatever it claims. The check above keeps the subtraction from wrapping.
    size_t count = std::min<size_t>(ReadLE32(block), (size - kAnimHeaderSize) / kFrameEntrySize);
    m_frames.assign(count, nullptr);
    m_owned.clear();
    m_owned.resize(count);
    SetPosition(static_cast<int16_t>(ReadLE16(block + 8)), static_cast<int16_t>(ReadLE16(block + 10)));
    bool first = true;
    int32_t width = 0, height = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* entry = block + kAnimHeaderSize + kFrameEntrySize * i;
        uint32_t offset = ReadLE32(entry);
        uint32_t frameSize = ReadLE32(entry + 4);
        // Offset 0 marks a reused frame, whose size field holds the number of the frame to repeat.
        // Only a lower number is taken, since later slots are still unfilled, and the plain
        // pointer leaves the frame with one owner.
        if (offset == 0) {
            if (frameSize < i)
                SetFrame(static_cast<int32_t>(i), m_frames[frameSize]);
            continue;
        }
        // The slot stays null. Testing offset > size first keeps size - offset from wrapping.
        if (frameSize == 0 || offset > size || size - offset < ImageHeader::kSize)
            continue;
        uint8_t* header = block + offset;
        std::unique_ptr<Image> frame;
        if (header[0] == kImageKindRaw)
            frame = std::make_unique<MemorySurface>(header, std::min<size_t>(frameSize, size - offset));
        else
            frame = std::make_unique<ResImage>(header, size - offset);
        if (first) {
            SetFullSize(static_cast<int16_t>(ReadLE16(header + 8)), static_cast<int16_t>(ReadLE16(header + 10)));
            first = false;
        }
        // Extents are measured from 0: frames at x 10, width 20 and at x 5, width 40 give max(30,
        // 45) = 45.
        width = std::max(width, frame->X() + frame->Width());
        height = std::max(height, frame->Y() + frame->Height());
        SetFrame(static_cast<int32_t>(i), std::move(frame));
    }
    SetSize(static_cast<uint16_t>(std::clamp(width, 0, 0xFFFF)), static_cast<uint16_t>(std::clamp(height, 0, 0xFFFF)),
            Depth());
}

// The assignment to m_owned deletes the frame the slot owned before, so the cached current pointer
// is renewed in the same call. The set's size stays as it was until the next SelectFrame.
void ImageSet::SetFrame(int32_t index, std::unique_ptr<Image> image)
{
    if (index < 0 || index >= FrameCount())
        return;
    Image* raw = image.get();
    m_owned[static_cast<size_t>(index)] = std::move(image);
    m_frames[static_cast<size_t>(index)] = raw;
    if (index == m_current)
        m_currentFrame = raw;
}

void ImageSet::SetFrame(int32_t index, Image* image)
{
    if (index < 0 || index >= FrameCount())
        return;
    m_owned[static_cast<size_t>(index)].reset();
    m_frames[static_cast<size_t>(index)] = image;
    if (index == m_current)
        m_currentFrame = image;
}

Image* ImageSet::GetFrame(int32_t index) const
{
    if (index == -1)
        return m_currentFrame;
    if (index < 0 || index >= FrameCount())
        return nullptr;
    return m_frames[static_cast<size_t>(index)];
}

// An index past the end is kept as given, with no frame and size 0; NextFrame goes on from there
// to 0.
void ImageSet::SelectFrame(int32_t index)
{
    m_current = index;
    m_currentFrame = GetFrame(index);
    if (m_currentFrame)
        SetSize(m_currentFrame->Width(), m_currentFrame->Height(), m_currentFrame->Depth());
    else
        SetSize(0, 0, 0);
}

int32_t ImageSet::NextFrame()
{
    int32_t next = m_current + 1 >= FrameCount() ? 0 : m_current + 1;
    SelectFrame(next);
    return next;
}

int32_t ImageSet::PreviousFrame()
{
    int32_t previous = m_current <= 0 ? FrameCount() - 1 : m_current - 1;
    // In an empty set `previous` is -1, which GetFrame would take as the current frame, so it is
    // raised to 0.
    SelectFrame(std::max(previous, 0));
    return m_current;
}

void ImageSet::SetMirror(uint16_t flags, bool apply)
{
    m_mirror = flags & kMirrorBits;
    if (!apply)
        return;
    for (Image* frame : m_frames) {
        if (frame)
            frame->SetFlags(static_cast<uint16_t>((frame->Flags() & ~kMirrorBits) | m_mirror));
    }
}

// Without a frame the result is true, as having nothing to draw is no failure; HitTest therefore
// checks for a frame itself. The mirror bits are cleared after the call, so a frame marked by
// SetMirror with `apply` loses them once it is drawn through the set.
template <class DrawFn>
bool ImageSet::DrawCurrent(DrawFn draw)
{
    Image* frame = m_currentFrame;
    if (!frame)
        return true;
    frame->SetPaletteSlot(GetPaletteSlot());
    frame->SetFlags(static_cast<uint16_t>((frame->Flags() & ~kMirrorBits) | m_mirror));
    bool result = draw(*frame);
    frame->SetFlags(static_cast<uint16_t>(frame->Flags() & ~kMirrorBits));
    return result;
}

bool ImageSet::Draw(const DrawTarget& target, const Rect& dest, const Rect* clip, const Rect* scaleDest,
                    const Rect& scaleSource, Point offset)
{
    return DrawCurrent(
        [&](Image& frame) { return frame.Draw(target, dest, clip, scaleDest, scaleSource, offset); });
}

bool ImageSet::DrawAt(const DrawTarget& target, int32_t x, int32_t y, const Rect* clip)
{
    return DrawCurrent([&](Image& frame) { return frame.DrawAt(target, x, y, clip); });
}

int32_t ImageSet::GetSourceKind() const
{
    return m_currentFrame ? m_currentFrame->GetSourceKind() : 0;
}

void ImageSet::SetBlitter(Blitter* blitter)
{
    Image::SetBlitter(blitter);
    for (Image* frame : m_frames) {
        if (frame)
            frame->SetBlitter(blitter);
    }
}

bool ImageSet::HitTest(Point point)
{
    // As drawn, mirrored by the set's bits.
    return m_currentFrame && DrawCurrent([&](Image& frame) { return frame.HitTest(point); });
}

bool ImageSet::DrawFrame(int32_t index, const DrawTarget& target, const Rect& dest, const Rect* clip,
                         const Rect* scaleDest, const Rect& scaleSource, Point offset)
{
    // The frame stays current after the draw.
    SelectFrame(index);
    return Draw(target, dest, clip, scaleDest, scaleSource, offset);
}

bool ImageSet::DrawFrameAt(int32_t index, const DrawTarget& target, int32_t x, int32_t y, const Rect* clip)
{
    SelectFrame(index);
    return DrawAt(target, x, y, clip);
}
