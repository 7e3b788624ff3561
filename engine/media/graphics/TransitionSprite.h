#pragma once

#include "engine/media/graphics/AnimSprite.h"

#include <memory>

class Image;
class TransitionBlitter;

// The wipe of a scene change: a mask animation played over every layer, each frame
// drawn through a TransitionBlitter of the sprite's own that mixes the stored picture
// (the screen before the change, owned by the sprite) into the new scene beneath.
class TransitionSprite : public AnimSprite {
public:
    TransitionSprite(TypeCode type, const char* name, const Point* position, int16_t layer);
    // The stored picture goes first, then the blitter.
    ~TransitionSprite() override;

    // Takes the picture (null: none) and deletes the one held before.
    void SetFromImage(Image* picture);
    void SetFromImage(std::unique_ptr<Image> picture) { SetFromImage(picture.release()); }
    Image* GetStoredPicture() const { return m_stored.get(); }
    TransitionBlitter* GetBlitter() const { return m_blitter.get(); }

private:
    // Destroyed in reverse order: the picture before the blitter that reads it.
    std::unique_ptr<TransitionBlitter> m_blitter;
    std::unique_ptr<Image> m_stored;
};
