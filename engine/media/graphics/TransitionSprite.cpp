/*
 * Keeps the stored picture and the sprite's own blitter in step: the sprite owns both, the blitter
 * only points at the picture.
 */
#include "engine/media/graphics/TransitionSprite.h"

#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/Image.h"
#include "engine/media/graphics/TransitionBlitter.h"

TransitionSprite::TransitionSprite(TypeCode type, const char* name, const Point* position, int16_t layer)
    : AnimSprite(type, name, position, layer), m_blitter(std::make_unique<TransitionBlitter>())
{
    GetContent()->SetBlitter(m_blitter.get());
}

TransitionSprite::~TransitionSprite() = default;

void TransitionSprite::SetFromImage(Image* picture)
{
    // Resetting to the picture already held would delete it and leave both pointers dangling.
    if (picture == m_stored.get())
        return;
    m_stored.reset(picture);
    m_blitter->SetStoredPicture(picture);
}
