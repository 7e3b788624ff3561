#pragma once

#include "engine/core/TypeCode.h"
#include "engine/media/graphics/OvkSprite.h"

#include <memory>

// A sprite that shows one content drawable: a picture, an animation one frame at a
// time, or any drawable. Unless no-sync is set, the content follows the sprite: it is
// shown with it, moved to its corner, given its size (a frame image scales to it) and
// its palette slot before every use.
class StaticSprite : public OvkSprite {
public:
    static constexpr char kClassPath[] = ":Obj::Drawable::OvkSprite::StaticSprite:";
    const char* ClassPath() const override { return kClassPath; }

    // The content, owned or only used; with a position the sprite moves there.
    StaticSprite(Drawable* content, bool owned, const Point* position, int16_t layer, bool noSync);
    StaticSprite(std::unique_ptr<Drawable> content, const Point* position, int16_t layer, bool noSync);
    // A FrameImage for 'ANMC', a DrawableImage for 'BMPC' and 'BMPX' (owned); another
    // type gives a sprite without content.
    StaticSprite(TypeCode type, const char* name, const Point* position, int16_t layer, bool noSync);
    ~StaticSprite() override;

    // The content's bounds after syncing it; the sprite's own without content.
    const Rect& GetBounds() override;
    void Hide(uint8_t flag) override;
    void Show(bool force) override;
    bool HitTest(const Point& point) override;
    void SetPaletteSlot(int32_t slot) override;
    void Draw(const DrawTarget& target, const Rect& clip) override;

    Drawable* GetContent() const { return m_content; }
    // Stores the content (a previous owned content is deleted), syncs it and takes its
    // palette slot; flag 2.
    void SetContent(Drawable* content, bool owned);
    void SyncContent();

private:
    void TakeOver(const Point* position);

    Drawable* m_content = nullptr;
    std::unique_ptr<Drawable> m_ownedContent;
    bool m_noSync = false;
};
