/*
 * Keeps sprites sorted by layer over an optional background and repaints just the areas that
 * changed. Update ticks the sprites, then turns their change flags into rectangles through
 * InvalidateSprite and Invalidate, which gather them in m_dirty with their bounding box and summed
 * area. Redraw reduces that list, draws background and sprites inside each rectangle, and empties
 * it, so Update comes before Redraw in a frame. Removal can happen in the middle of a tick, so the
 * sprite being ticked is just marked and leaves in Update's second pass.
 */
#include "engine/media/graphics/Animator.h"

#include "engine/core/DeferredDelete.h"
#include "engine/media/MediaServices.h"
#include "engine/media/graphics/Display.h"
#include "engine/media/graphics/OvkSprite.h"
#include "engine/media/graphics/ScreenSurface.h"
#include "engine/media/graphics/StaticSprite.h"
#include "engine/media/graphics/Surface.h"

#include <algorithm>

namespace {

// Layers are compared unsigned, so a negative layer lies above the positive ones: -1 becomes
// 65535.
uint16_t LayerOf(const OvkSprite& sprite)
{
    return static_cast<uint16_t>(sprite.GetLayer());
}

int32_t Area(const Rect& r)
{
    return r.IsEmpty() ? 0 : r.Width() * r.Height();
}

} // namespace

Animator::Animator(const Rect* bounds)
{
    if (bounds) {
        m_bounds = *bounds;
    } else if (Surface* surface = TargetSurface()) {
        m_bounds = Rect(0, 0, static_cast<int16_t>(surface->Width()), static_cast<int16_t>(surface->Height()));
    }
}

Animator::~Animator()
{
    // Sprites that are not owned are left to their owners.
    for (auto& info : m_sprites) {
        if (info->owned)
            DeleteWhenSafe(info->sprite);
    }
}

// Looked up anew on each call, since the display may be absent; callers must handle null.
Surface* Animator::TargetSurface() const
{
    if (m_surface)
        return m_surface;
    Display* display = GetAppDisplay();
    return display ? display->GetBackSurface() : nullptr;
}

std::vector<OvkSprite*> Animator::Sprites() const
{
    std::vector<OvkSprite*> out;
    for (const auto& info : m_sprites)
        out.push_back(info->sprite);
    return out;
}

void Animator::Hide(uint8_t flag)
{
    Drawable::Hide(flag);
    if (m_background)
        m_background->Hide(flag);
    for (auto& info : m_sprites)
        info->sprite->Hide(flag);
}

void Animator::Show(bool force)
{
    Drawable::Show(force);
    if (m_background)
        m_background->Show(force);
    for (auto& info : m_sprites)
        info->sprite->Show(force);
}

void Animator::Draw(const DrawTarget& target, const Rect& clip)
{
    DrawLayers(target, clip, 0, kTopLayer);
}

// Stops nest: two calls need two Starts. At the maximum a further call leaves the count as it is.
void Animator::Stop()
{
    if (m_stopCount < kMaxStopCount)
        ++m_stopCount;
}

void Animator::Start()
{
    if (m_stopCount > 0)
        --m_stopCount;
}

void Animator::Invalidate(const Rect& rect, int32_t mode)
{
    Rect clipped;
    if (!IntersectRects(rect, m_bounds, clipped))
        return;
    m_dirty.push_back(clipped);
    // Overlaps are counted twice here on purpose of the comparison in Redraw, which weighs this
    // sum against the area of the box.
    m_dirtyArea += Area(clipped);
    if (m_dirtyBox.IsEmpty())
        m_dirtyBox = clipped;
    else
        UnionRects(m_dirtyBox, clipped, m_dirtyBox);
    Surface* surface = TargetSurface();
    if (!surface)
        return;
    // Other negative modes mark no page of the surface; the rectangle is then known to the
    // animator alone.
    if (mode == kAllPages) {
        surface->AddDirtyRect(clipped, 0);
        surface->AddDirtyRect(clipped, 1);
    } else if (mode >= 0) {
        surface->AddDirtyRect(clipped, mode);
    }
}

// Both the place last drawn and the present one need repainting. A 10 by 10 sprite moved 4 to the
// right gives one 14 by 10 rectangle; moved 100 to the right it gives two small ones instead of
// one of 110 by 10.
void Animator::InvalidateSprite(SpriteInfo& info, int32_t mode)
{
    Rect current = info.sprite->GetUpdateRect();
    if (info.last.IsEmpty()) {
        Invalidate(current, mode);
    } else if (RectsOverlap(info.last, current)) {
        Rect both;
        UnionRects(info.last, current, both);
        Invalidate(both, mode);
    } else {
        Invalidate(info.last, mode);
        Invalidate(current, mode);
    }
}

void Animator::Insert(std::unique_ptr<SpriteInfo> info)
{
    uint16_t layer = LayerOf(*info->sprite);
    // The search stops at the first higher layer, so among equal layers the newest sprite lies on
    // top.
    auto at = std::find_if(m_sprites.begin(), m_sprites.end(),
                           [&](const std::unique_ptr<SpriteInfo>& e) { return LayerOf(*e->sprite) > layer; });
    m_sprites.insert(at, std::move(info));
}

void Animator::AddSprite(OvkSprite* sprite, bool owned)
{
    if (!sprite)
        return;
    auto info = std::make_unique<SpriteInfo>();
    info->sprite = sprite;
    info->owned = owned;
    Insert(std::move(info));
    // With every flag set, the next Update records the sprite's place in its entry, which a later
    // move needs to repaint the old spot.
    sprite->AddChangeFlags(~0u);
    Invalidate(sprite->GetUpdateRect(), kAllPages);
}

void Animator::Erase(size_t index, bool invalidate)
{
    // The entry leaves the list first but stays alive in info, whose last rectangle is still
    // needed for the repaint.
    std::unique_ptr<SpriteInfo> info = std::move(m_sprites[index]);
    m_sprites.erase(m_sprites.begin() + static_cast<ptrdiff_t>(index));
    if (invalidate)
        InvalidateSprite(*info, kAllPages);
    // A sprite (or the control it shows) may be removed from inside its own handler.
    if (info->owned)
        DeleteWhenSafe(info->sprite);
}

void Animator::RemoveSprite(OvkSprite* sprite, bool invalidate)
{
    for (size_t i = 0; i < m_sprites.size(); ++i) {
        if (m_sprites[i]->sprite != sprite)
            continue;
        // Update still looks for this sprite after its Tick returns, so the entry is just marked.
        // It then leaves with a repaint, whatever invalidate says.
        if (m_processing && m_current == sprite) {
            m_sprites[i]->removePending = true;
            return;
        }
        Erase(i, invalidate);
        return;
    }
}

void Animator::RemoveLayers(uint16_t lowest, uint16_t highest)
{
    for (size_t i = 0; i < m_sprites.size();) {
        SpriteInfo& info = *m_sprites[i];
        uint16_t layer = LayerOf(*info.sprite);
        if (layer < lowest || layer > highest) {
            ++i;
        } else if (m_processing && m_current == info.sprite) {
            // The sprite whose Tick is running leaves at the change pass.
            info.removePending = true;
            ++i;
        } else {
            // The next entry moves into this index, so i stays.
            Erase(i, true);
        }
    }
}

StaticSprite* Animator::AddDrawable(Drawable* drawable, bool owned, int16_t layer)
{
    Point corner = drawable->GetBounds().TopLeft();
    // The flag owned concerns the drawable; the new sprite itself belongs to the animator, and the
    // returned pointer is good until it is removed.
    auto* sprite = new StaticSprite(drawable, owned, &corner, layer, false);
    AddSprite(sprite, true);
    return sprite;
}

OvkSprite* Animator::SpriteAt(const Point& point, uint16_t lowest, uint16_t highest)
{
    // From the end of the list, so the topmost sprite wins. The cheap layer and hide tests come
    // before HitTest.
    for (auto it = m_sprites.rbegin(); it != m_sprites.rend(); ++it) {
        OvkSprite& sprite = *(*it)->sprite;
        uint16_t layer = LayerOf(sprite);
        if (layer >= lowest && layer <= highest && sprite.HideCount() == 0 && sprite.HitTest(point))
            return &sprite;
    }
    return nullptr;
}

void Animator::Update(bool noTick)
{
    // A tick may end the scene that owns this animator.
    DispatchScope dispatch;
    if (m_sprites.empty())
        return;
    if (!noTick) {
        // By index: a Tick may add sprites or remove others at once.
        for (size_t i = 0; i < m_sprites.size(); ++i) {
            OvkSprite* sprite = m_sprites[i]->sprite;
            // The old values are kept because a Tick may call Update again; the inner call must
            // not clear the mark of the outer one.
            bool processing = m_processing;
            OvkSprite* current = m_current;
            m_processing = true;
            m_current = sprite;
            sprite->Tick(this);
            m_processing = processing;
            m_current = current;
            // Sprites added or removed by the Tick move this one: go on after it.
            auto at = std::find_if(m_sprites.begin(), m_sprites.end(),
                                   [&](const std::unique_ptr<SpriteInfo>& e) { return e->sprite == sprite; });
            // A sprite added above this one is still ticked in this pass, one added below it is
            // not.
            if (at != m_sprites.end())
                i = static_cast<size_t>(at - m_sprites.begin());
        }
    }
    for (size_t i = 0; i < m_sprites.size();) {
        SpriteInfo& info = *m_sprites[i];
        uint32_t flags = info.sprite->GetChangeFlags();
        if (flags) {
            InvalidateSprite(info, (flags & OvkSprite::kChangedAllPages) ? kAllPages : kAnimatorOnly);
            // Recorded after InvalidateSprite, which needs the former place, and before the flags
            // are cleared.
            info.last = info.sprite->GetUpdateRect();
            info.sprite->ClearChangeFlags();
        }
        // Checked whether or not flags are set, and before the layer, so a leaving sprite is not
        // sorted in again.
        if (info.removePending) {
            Erase(i, true);
        } else if (flags & OvkSprite::kChangedLayer) {
            std::unique_ptr<SpriteInfo> moved = std::move(m_sprites[i]);
            m_sprites.erase(m_sprites.begin() + static_cast<ptrdiff_t>(i));
            Insert(std::move(moved));
            // The sprite may land at or before i: the pass goes on from i, which now holds
            // the next sprite, at worst looking at a sprite without flags twice.
        } else {
            ++i;
        }
    }
}

// A grown rectangle may reach one that was already passed, hence the repeated rounds. With spans
// 0..10, 20..30 and 5..25 on the same rows, the first round joins the first and third to 0..25,
// and the second round joins that with 20..30 to 0..30. At the end no two overlap, so Redraw
// paints no pixel area twice.
void Animator::MergeDirtyRects()
{
    bool changed = true;
    while (changed) {
        changed = false;
        for (size_t a = 0; a < m_dirty.size(); ++a) {
            for (size_t b = a + 1; b < m_dirty.size();) {
                if (RectsOverlap(m_dirty[a], m_dirty[b])) {
                    UnionRects(m_dirty[a], m_dirty[b], m_dirty[a]);
                    m_dirty.erase(m_dirty.begin() + static_cast<ptrdiff_t>(b));
                    changed = true;
                } else {
                    ++b;
                }
            }
        }
    }
}

void Animator::Present()
{
    Surface* surface = TargetSurface();
    if (!surface)
        return;
    // What was redrawn is shown with this frame's page; the display brings the other
    // page of a flip chain up to date with it before that page is shown.
    for (const Rect& r : m_dirty)
        surface->AddDirtyRect(r, ScreenSurface::kCurrentPage);
}

void Animator::Redraw(bool present)
{
    if (m_dirtyBox.IsEmpty())
        return;
    // Two 10 by 10 rectangles in opposite corners of a 100 by 100 box sum to 200 against 10000 and
    // stay apart. The same rectangle given twice sums to 200 against 100, so the box alone is
    // drawn.
    if (m_dirtyArea < Area(m_dirtyBox)) {
        MergeDirtyRects();
    } else {
        m_dirty.assign(1, m_dirtyBox);
    }
    Surface* surface = TargetSurface();
    if (!m_dirty.empty() && surface) {
        SurfaceLock lock(*surface);
        if (lock.IsLocked()) {
            for (const Rect& r : m_dirty)
                DrawLayers(lock.Target(), r, 0, kTopLayer);
        }
    }
    // Present reads m_dirty, so it must run before the list is emptied.
    if (present)
        Present();
    m_dirty.clear();
    m_dirtyArea = 0;
    m_dirtyBox = Rect();
}

void Animator::DrawLayers(const DrawTarget& target, const Rect& rect, uint16_t lowest, uint16_t highest)
{
    // The background is drawn for any layer range, and first, since the sprites are painted over
    // it from the lowest layer up.
    if (m_background)
        m_background->DrawClipped(target, &rect, false);
    bool all = lowest == 0 && highest == kTopLayer;
    for (auto& info : m_sprites) {
        uint16_t layer = LayerOf(*info->sprite);
        if (all || (layer >= lowest && layer <= highest))
            info->sprite->DrawClipped(target, &rect, false);
    }
}

void Animator::SetBackground(Drawable* background, bool owned, bool redraw)
{
    // Setting the same background again just changes who owns it: it is taken over, or released
    // without being deleted. Nothing is repainted.
    if (background == m_background) {
        if (owned && !m_ownedBackground)
            m_ownedBackground.reset(background);
        else if (!owned)
            (void)m_ownedBackground.release();
        return;
    }
    if (m_background) {
        // The old area is marked while the old background still exists. With equal bounds this is
        // skipped, as the new background marks the same area below.
        if (redraw && !(background && background->GetBounds() == m_background->GetBounds()))
            Invalidate(m_background->GetBounds(), kAllPages);
        m_ownedBackground.reset();
    }
    m_background = background;
    if (owned)
        m_ownedBackground.reset(background);
    if (redraw && background)
        Invalidate(background->GetBounds(), kAllPages);
}
