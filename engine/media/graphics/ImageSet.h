#pragma once

#include "engine/core/TypeCode.h"
#include "engine/media/graphics/Image.h"

#include <cstdint>
#include <memory>
#include <vector>

// The frames of an animation, one of them current. The set draws and hit-tests through
// its current frame, with its own palette slot and mirror flags. Frames are owned
// (given as unique_ptr, or built from the loaded resource) or only used (given as a
// plain pointer, or a frame that reuses another); an empty frame is null.
class ImageSet : public Image {
public:
    // `frameCount` empty frames, frame 0 current.
    explicit ImageSet(int32_t frameCount);
    // Loads the animation resource through the application's loader, keeps its block
    // and builds a frame over each of its frames: run-length kinds as ResImages, raw
    // ones as memory surfaces; a reused frame is the earlier frame it names. The set's
    // position is the animation's origin, its full size the first frame's, its size
    // the union of the frames placed at their offsets. A resource that cannot be
    // loaded or read gives a set without frames.
    ImageSet(TypeCode type, const char* name);
    ~ImageSet() override;

    bool Draw(const DrawTarget& target, const Rect& dest, const Rect* clip, const Rect* scaleDest,
              const Rect& scaleSource, Point offset) override;
    bool DrawAt(const DrawTarget& target, int32_t x, int32_t y, const Rect* clip) override;
    // The current frame's; 0 without one.
    int32_t GetSourceKind() const override;
    // Also gives the blitter to every frame.
    void SetBlitter(Blitter* blitter) override;
    // The current frame's, mirrored as drawn; false without one.
    bool HitTest(Point point) override;

    bool DrawFrame(int32_t index, const DrawTarget& target, const Rect& dest, const Rect* clip,
                   const Rect* scaleDest, const Rect& scaleSource, Point offset);
    bool DrawFrameAt(int32_t index, const DrawTarget& target, int32_t x, int32_t y, const Rect* clip);
    uint16_t GetMirror() const { return m_mirror; }
    // Mirror flags = flags & 6; with `apply` every frame's mirror bits become them.
    void SetMirror(uint16_t flags, bool apply);

    // Replaces a frame (deleting the old one when owned); the current index takes the
    // new frame at once. An index outside the set is ignored.
    void SetFrame(int32_t index, std::unique_ptr<Image> image);
    void SetFrame(int32_t index, Image* image);
    // Index -1 is the current frame; null for an empty frame or an index outside.
    Image* GetFrame(int32_t index) const;
    // The frame becomes current, and the set takes its size and depth (0 without one).
    void SelectFrame(int32_t index);
    // The next index, 0 after the last; the previous, the last before 0.
    int32_t NextFrame();
    int32_t PreviousFrame();

    int32_t FrameCount() const { return static_cast<int32_t>(m_frames.size()); }
    int32_t CurrentIndex() const { return m_current; }

private:
    struct BlockReleaser {
        void operator()(void* data) const;
    };

    void BuildFrames(uint8_t* block, size_t size);
    // The current frame drawn with the set's palette slot and mirror bits.
    template <class DrawFn>
    bool DrawCurrent(DrawFn draw);

    std::vector<Image*> m_frames;
    std::vector<std::unique_ptr<Image>> m_owned;
    int32_t m_current = 0;
    Image* m_currentFrame = nullptr;
    uint16_t m_mirror = 0;
    std::unique_ptr<uint8_t, BlockReleaser> m_block;
};
