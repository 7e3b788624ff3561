/*
 * Keeps a sprite and the drawable it shows in step. On construction TakeOver copies the content's
 * palette slot and bounds to the sprite; later SyncContent works the other way, pushing the
 * sprite's state to the content before bounds, hit tests and drawing rely on it. Calls go through
 * m_content, while m_ownedContent only decides whether the content is deleted with the sprite.
 */
#include "engine/media/graphics/StaticSprite.h"

#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/FrameImage.h"

StaticSprite::StaticSprite(Drawable* content, bool owned, const Point* position, int16_t layer, bool noSync)
    : OvkSprite(layer), m_content(content), m_noSync(noSync)
{
    if (owned)
        m_ownedContent.reset(content);
    TakeOver(position);
}

StaticSprite::StaticSprite(std::unique_ptr<Drawable> content, const Point* position, int16_t layer, bool noSync)
    : StaticSprite(content.release(), true, position, layer, noSync)
{
}

StaticSprite::StaticSprite(TypeCode type, const char* name, const Point* position, int16_t layer, bool noSync)
    : OvkSprite(layer), m_noSync(noSync)
{
    if (type == MakeTypeCode("ANMC"))
        m_ownedContent = std::make_unique<FrameImage>(type, name);
    else if (type == MakeTypeCode("BMPC") || type == MakeTypeCode("BMPX"))
        m_ownedContent = std::make_unique<DrawableImage>(type, name);
    m_content = m_ownedContent.get();
    TakeOver(position);
}

StaticSprite::~StaticSprite() = default;

void StaticSprite::TakeOver(const Point* position)
{
    if (m_content) {
        OvkSprite::SetPaletteSlot(m_content->PaletteSlot());
        // Held by value, so the corner passed to MoveTo below cannot change while the content
        // moves.
        Rect bounds = m_content->GetBounds();
        OvkSprite::SetBounds(bounds);
        m_content->MoveTo(bounds.left, bounds.top);
    }
    if (position)
        MoveTo(position->x, position->y);
}

const Rect& StaticSprite::GetBounds()
{
    if (!m_content)
        return OvkSprite::GetBounds();
    SyncContent();
    return m_content->GetBounds();
}

void StaticSprite::Hide(uint8_t flag)
{
    if (m_content)
        m_content->Hide(1);
    OvkSprite::Hide(flag);
}

void StaticSprite::Show(bool force)
{
    if (m_content)
        m_content->Show(true);
    OvkSprite::Show(force);
}

bool StaticSprite::HitTest(const Point& point)
{
    // GetBounds has synced the content, so the rectangle tested is the one that would be drawn;
    // only points inside it reach the content's own test.
    if (!m_content || !PointInRect(point, GetBounds()))
        return false;
    SyncContent();
    return m_content->HitTest(point);
}

void StaticSprite::SetPaletteSlot(int32_t slot)
{
    if (m_content)
        m_content->SetPaletteSlot(slot);
    OvkSprite::SetPaletteSlot(slot);
}

void StaticSprite::Draw(const DrawTarget& target, const Rect& clip)
{
    if (!m_content)
        return;
    SyncContent();
    m_content->DrawClipped(target, &clip, false);
}

void StaticSprite::SetContent(Drawable* content, bool owned)
{
    std::unique_ptr<Drawable> old = std::move(m_ownedContent);
    m_content = content;
    if (owned)
        m_ownedContent.reset(content);
    // Storing the content already owned must not delete it: the old pointer lets go, and the
    // object then belongs to m_ownedContent, or to the caller when owned is false.
    if (old.get() == content)
        (void)old.release();
    SyncContent();
    AddChangeFlags(kChangedLook);
    if (m_content)
        SetPaletteSlot(m_content->PaletteSlot());
}

void StaticSprite::SyncContent()
{
    if (m_noSync || !m_content)
        return;
    // Works in one direction only: a visible sprite shows a hidden content, but a hidden sprite
    // does not hide its content here.
    if (HideCount() == 0 && m_content->HideCount() != 0)
        m_content->Show(true);
    const Rect& own = m_bounds;
    m_content->MoveTo(own.left, own.top);
    // Read back after the move, so the sprite's size is laid out from the corner the content
    // really has.
    const Rect& moved = m_content->GetBounds();
    m_content->SetBounds(Rect(moved.left, moved.top, static_cast<int16_t>(moved.left + own.Width()),
                              static_cast<int16_t>(moved.top + own.Height())));
    m_content->SetPaletteSlot(PaletteSlot());
}
