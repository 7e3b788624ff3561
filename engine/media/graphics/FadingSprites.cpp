/*
 * Makes sprites pulse and fade by changing a blend level once per tick. FadeControl keeps the
 * direction, step and mode, while the level itself lives in the blitter each sprite owns. The
 * sprites start hidden; starting a pulse or fade shows them, Tick advances the level, and Draw
 * lends the blitter to the picture for that one draw.
 */
#include "engine/media/graphics/FadingSprites.h"

#include "engine/media/graphics/BlendBlitter.h"
#include "engine/media/graphics/BlitterRegistry.h"
#include "engine/media/graphics/ColorMath.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/Image.h"

// Pulsing and fading exclude each other, so each start clears the other's flag; Step looks at
// pulsing first and would otherwise ignore a fade.
void FadeControl::StartPulse(uint32_t step, uint8_t& level)
{
    level = m_minimum;
    m_goingDown = false;
    m_step = step;
    m_pulsing = true;
    m_fading = false;
}

void FadeControl::FadeIn(uint32_t step, uint8_t from, uint8_t& level)
{
    level = from;
    m_goingDown = false;
    m_step = step;
    m_fading = true;
    m_pulsing = false;
}

void FadeControl::FadeOut(uint32_t step, uint8_t& level)
{
    // Starts from the maximum whatever the level was, so a fade-out begun halfway through a
    // fade-in jumps to full first.
    level = m_maximum;
    m_goingDown = true;
    m_step = step;
    m_fading = true;
    m_pulsing = false;
}

// Moves the level by one step and tells the caller whether to redraw or that a fade has ended. A
// pulse has no end of its own: with limits 8 and 32 and step 10 it goes 8, 18, 28, 32, 22, 12, 8
// and up again.
FadeControl::Result FadeControl::Step(uint8_t& level)
{
    // Compared in a wider type than the level: a step above the limits would otherwise
    // wrap "maximum - step" and run the level past 32.
    const uint64_t step = m_step;
    if (m_pulsing) {
        if (m_goingDown) {
            if (level > m_minimum + step) {
                level = static_cast<uint8_t>(level - step);
            } else {
                level = m_minimum;
                m_goingDown = false;
            }
        } else if (level + step < m_maximum) {
            level = static_cast<uint8_t>(level + step);
        } else {
            level = m_maximum;
            m_goingDown = true;
        }
        return Result::kChanged;
    }
    if (!m_fading)
        return Result::kNone;
    if (m_goingDown) {
        // A fade-out runs towards 0, not the minimum. From 32 with step 10 it gives 22, 12, 2 and
        // then ends with the level still at 2; the sprites hide themselves at that point, so the
        // remainder is not seen.
        if (level > step) {
            level = static_cast<uint8_t>(level - step);
            return Result::kChanged;
        }
        m_fading = false;
        return Result::kFadeOutEnded;
    }
    // A fade-in lands exactly on the maximum: from 0 to 32 with step 10 it gives 10, 20, 30 and
    // then 32, which is reported as the end.
    if (level + step < m_maximum) {
        level = static_cast<uint8_t>(level + step);
        return Result::kChanged;
    }
    level = m_maximum;
    m_fading = false;
    return Result::kFadeInEnded;
}

namespace {

// Null for no content, for content that is not a DrawableImage, and for one whose picture failed
// to load.
Image* PictureOf(Drawable* content)
{
    auto* picture = dynamic_cast<DrawableImage*>(content);
    return picture ? picture->GetImage() : nullptr;
}

// The level byte lives in the blitter; the fade walks a copy of it.
template <class Fn>
void WalkLevel(BlendLevel& holder, Fn&& fn)
{
    uint8_t level = holder.Level();
    fn(level);
    holder.SetLevel(level);
}

} // namespace

FadingStaticSprite::FadingStaticSprite(TypeCode type, const char* name, const Point* position, int16_t layer,
                                       bool noSync)
    : StaticSprite(type, name, position, layer, noSync)
{
    Image* picture = PictureOf(GetContent());
    const Blitter* current = picture ? picture->GetBlitter() : nullptr;
    // A raw picture needs a blend blitter for the screen's pixel layout, chosen by the number of
    // green bits; other kinds, and a missing picture, get the general one. Each branch sets
    // m_level, so the methods below use it unchecked.
    if (current && current->GetKind() == Blitter::kKindRaw) {
        m_formatCode = ScreenGreenBits();
        if (m_formatCode == 5) {
            auto blitter = std::make_unique<RawBlend555Blitter>();
            // Points into the blitter that m_blitter takes over on the next line, so it stays
            // valid only as long as m_blitter is not replaced.
            m_level = blitter.get();
            m_blitter = std::move(blitter);
        } else {
            auto blitter = std::make_unique<RawBlend565Blitter>();
            m_level = blitter.get();
            m_blitter = std::move(blitter);
        }
    } else {
        auto blitter = std::make_unique<BlendBlitter>();
        m_level = blitter.get();
        m_blitter = std::move(blitter);
    }
    // Start hidden; the starting methods use a forced Show, which clears the count.
    Hide(0);
}

FadingStaticSprite::~FadingStaticSprite() = default;

void FadingStaticSprite::Draw(const DrawTarget& target, const Rect& clip)
{
    Image* picture = PictureOf(GetContent());
    if (!picture) {
        StaticSprite::Draw(target, clip);
        return;
    }
    picture->SetBlitter(m_blitter.get());
    StaticSprite::Draw(target, clip);
    const int32_t key = m_formatCode == 5 ? kBlitterRaw555 : m_formatCode == 6 ? kBlitterRaw565 : kBlitterBlend;
    // The picture must not keep a pointer to a blitter this sprite owns, so the registry's blitter
    // for the same format replaces it after the draw.
    picture->SetBlitter(FindBlitter(key));
}

void FadingStaticSprite::Tick(Animator* animator)
{
    StaticSprite::Tick(animator);
    // A hidden sprite does not advance, so hiding it in the middle of a fade freezes the level
    // until it is shown again.
    if (HideCount() != 0)
        return;
    FadeControl::Result result = FadeControl::Result::kNone;
    WalkLevel(*m_level, [&](uint8_t& level) { result = m_fade.Step(level); });
    switch (result) {
    case FadeControl::Result::kNone:
        return;
    case FadeControl::Result::kChanged:
        AddChangeFlags(kChangedLook);
        return;
    case FadeControl::Result::kFadeOutEnded:
        // Hidden before the notification goes out, so whoever receives it finds the sprite already
        // hidden. Both kinds of fade end then share the code below.
        Hide(0);
        [[fallthrough]];
    case FadeControl::Result::kFadeInEnded:
        AddChangeFlags(kChangedLook);
        SendNotify(nullptr);
        return;
    }
}

void FadingStaticSprite::StartPulse(uint32_t step)
{
    Show(true);
    WalkLevel(*m_level, [&](uint8_t& level) { m_fade.StartPulse(step, level); });
}

void FadingStaticSprite::StopPulse()
{
    // Adds to the hide count, so a second call nests deeper and one unforced Show no longer
    // reveals the sprite.
    Hide(0);
    m_fade.StopPulse();
}

void FadingStaticSprite::FadeIn(uint32_t step)
{
    Show(true);
    // Starts from 0, while FadingAnimSprite starts its fade-in from the minimum.
    WalkLevel(*m_level, [&](uint8_t& level) { m_fade.FadeIn(step, 0, level); });
}

void FadingStaticSprite::FadeOut(uint32_t step)
{
    Show(true);
    WalkLevel(*m_level, [&](uint8_t& level) { m_fade.FadeOut(step, level); });
}

void FadingStaticSprite::SetLevel(uint8_t level)
{
    // Leaves a running pulse or fade in place; its next step continues from this level.
    m_level->SetLevel(level);
}

uint8_t FadingStaticSprite::GetLevel() const
{
    return m_level->Level();
}

FadingAnimSprite::FadingAnimSprite(FrameImage* image, bool owned, const Point* position, int16_t layer)
    : AnimSprite(image, owned, position, layer), m_blitter(std::make_unique<BlendBlitter>())
{
    Hide(0);
}

// The frame image is created here and passed on as owned, so the base sprite becomes responsible
// for it.
FadingAnimSprite::FadingAnimSprite(TypeCode type, const char* name, const Point* position, int16_t layer)
    : FadingAnimSprite(new FrameImage(type, name), true, position, layer)
{
}

FadingAnimSprite::~FadingAnimSprite() = default;

void FadingAnimSprite::Draw(const DrawTarget& target, const Rect& clip)
{
    FrameImage* image = GetContent();
    if (!image) {
        AnimSprite::Draw(target, clip);
        return;
    }
    image->SetBlitter(m_blitter.get());
    AnimSprite::Draw(target, clip);
    // Sets the picture back to the shared blend blitter by key, so it does not hold on to this
    // sprite's own one between draws.
    image->SetBlitterKey(kBlitterBlend);
}

// Works as in FadingStaticSprite, except that the end of a fade only changes the look and sends no
// notification.
void FadingAnimSprite::Tick(Animator* animator)
{
    AnimSprite::Tick(animator);
    if (HideCount() != 0)
        return;
    FadeControl::Result result = FadeControl::Result::kNone;
    WalkLevel(*m_blitter, [&](uint8_t& level) { result = m_fade.Step(level); });
    if (result == FadeControl::Result::kNone)
        return;
    if (result == FadeControl::Result::kFadeOutEnded)
        Hide(0);
    AddChangeFlags(kChangedLook);
}

void FadingAnimSprite::StartPulse(uint32_t step)
{
    Show(true);
    WalkLevel(*m_blitter, [&](uint8_t& level) { m_fade.StartPulse(step, level); });
}

void FadingAnimSprite::StopPulse()
{
    Hide(0);
    m_fade.StopPulse();
}

void FadingAnimSprite::FadeIn(uint32_t step)
{
    Show(true);
    WalkLevel(*m_blitter, [&](uint8_t& level) { m_fade.FadeIn(step, m_fade.Minimum(), level); });
}

void FadingAnimSprite::FadeOut(uint32_t step)
{
    Show(true);
    WalkLevel(*m_blitter, [&](uint8_t& level) { m_fade.FadeOut(step, level); });
}

void FadingAnimSprite::SetLevel(uint8_t level)
{
    m_blitter->SetLevel(level);
}

uint8_t FadingAnimSprite::GetLevel() const
{
    return m_blitter->Level();
}
