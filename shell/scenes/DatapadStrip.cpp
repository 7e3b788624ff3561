/*
 * Slides a panel picture in and out and switches the buttons that go with it. Open and Close start
 * a change; Tick moves m_offset between kClosedOffset and 0 and completes it, and Draw places the
 * picture by that offset, not by the sprite's bounds. m_hostIndex, taken from the current scene's
 * PanelStyle, picks both the picture and the head button. The buttons are owned here, while the
 * sprites that show them are kept as raw pointers in m_slots.
 */
#include "shell/scenes/DatapadStrip.h"

#include "engine/core/EventManager.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/ResImage.h"
#include "engine/media/graphics/StaticSprite.h"
#include "shell/app/GameApp.h"
#include "shell/controls/StdButton.h"
#include "shell/scenes/PimScene.h"
#include "shell/sound/SoundPlayer.h"

#include <algorithm>

namespace {

constexpr TypeCode kPicture = MakeTypeCode("BMPC");
constexpr TypeCode kAnimation = MakeTypeCode("ANMC");
constexpr TypeCode kSound = MakeTypeCode("SOUN");
constexpr int16_t kPanelSoundId = 20000;
constexpr int16_t kPanelSoundPriority = 128;
constexpr int16_t kButtonClickSound = 1;

const char* const kStripNames[DatapadStrip::kHosts] = {
    "HS_None_strip.bmc",  "HS_Groska_strip.bmc", "HS_Skeev_strip.bmc", "HS_Dravulk_Strip.bmc",
    "HS_Yemmo_strip.bmc", "HS_Mebbo_strip.bmc",  "HS_None_strip.bmc",
};
const char* const kHeadNames[DatapadStrip::kHosts] = {
    "HS_none.amc", "HS_Groska.amc", "HS_Skeev.amc", "HS_Dravulk.amc", "HS_Yemmo.amc", "HS_Mebbo.amc", "HS_none.amc",
};

PimScene* CurrentScene()
{
    GameApp* app = GameApp::Get();
    return app ? app->GetCurrentScene() : nullptr;
}

void PlayPanelSound(const char* name)
{
    GameApp* app = GameApp::Get();
    if (SoundPlayer* player = app ? app->GetSoundPlayer() : nullptr)
        player->Play(kSound, name, kPanelSoundId, kPanelSoundPriority);
}

// Hide and Show nest; these only switch.
void SetShown(Drawable* drawable, bool shown)
{
    // Acting only on a real change keeps repeated calls from stacking Hide counts: the constructor
    // hides each slot sprite, and Reset asks for the same again without adding a second level.
    if (!drawable)
        return;
    if (shown && drawable->HideCount() != 0)
        drawable->Show(true);
    else if (!shown && drawable->HideCount() == 0)
        drawable->Hide(0);
}

std::unique_ptr<StdButton> MakeButton(const char* name, int32_t messageType, EventHandler* owner)
{
    auto button = std::make_unique<StdButton>(messageType, owner, 0, kAnimation, name);
    button->Command().type = messageType;
    button->SetPaletteSlot(DatapadStrip::kPaletteSlot);
    if (EventManager* events = ControlBase::CurrentManager())
        events->Register(button.get());
    return button;
}

} // namespace

DatapadStrip::DatapadStrip(Animator* animator, EventHandler* owner, SoundPlayList* sounds) : OvkSprite(kStripLayer)
{
    for (int32_t i = 0; i < kHosts; ++i) {
        m_pictures[i] = std::make_unique<ResImage>(kPicture, kStripNames[i]);
        m_pictures[i]->SetPaletteSlot(kPaletteSlot);
        m_heads[i] = MakeButton(kHeadNames[i], kHeadMessage, owner);
        m_heads[i]->Hide(0);
    }
    m_help = MakeButton("HS_Tavi.amc", kHelpMessage, owner);
    m_difficulty = MakeButton("HS_Options.amc", kDifficultyMessage, owner);
    m_quit = MakeButton("HS_Quit.amc", kQuitMessage, owner);
    m_help->SetSounds(sounds, 0, 0, kButtonClickSound);
    m_quit->SetSounds(sounds, 0, 0, kButtonClickSound);

    StdButton* contents[kSlots] = {m_help.get(), m_heads[0].get(), m_difficulty.get(), m_quit.get()};
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        auto sprite = std::make_unique<StaticSprite>(contents[slot], false, nullptr, kButtonLayer, false);
        sprite->SetPaletteSlot(kPaletteSlot);
        sprite->Hide(0);
        // Taken before the move below empties the unique_ptr.
        m_slots[slot] = sprite.get();
        if (animator)
            animator->AddSprite(std::move(sprite));
        else
            sprite.release();
    }
    // The first picture sets the place and size for every host: Draw uses this corner for each
    // picture and GetUpdateRect covers only this size, so a larger picture would reach outside the
    // update area. Reset needs the result for the closed bounds, so it comes after.
    const ResImage& first = *m_pictures[0];
    m_openRect = Rect(first.X(), first.Y(), static_cast<int16_t>(first.X() + first.Width()),
                      static_cast<int16_t>(first.Y() + first.Height()));
    Reset();
}

DatapadStrip::~DatapadStrip() = default;

Rect DatapadStrip::ClosedRect() const
{
    Rect closed = m_openRect;
    closed.Offset(static_cast<int16_t>(kClosedOffset), 0);
    return closed;
}

void DatapadStrip::Open()
{
    PimScene* scene = CurrentScene();
    // Opening during a close is allowed and keeps m_offset, so the strip turns round where it is.
    if (!scene || m_state == kOpen || m_state == kOpening)
        return;
    // The bounds take the open place at once, while the picture still slides; on closing they move
    // back only when the slide has ended.
    SetBounds(m_openRect);
    m_state = kOpening;
    m_hostIndex = scene->PanelStyle();
    PlayPanelSound("ui_datapadOpen");
}

void DatapadStrip::Close()
{
    if (m_state == kClosed || m_state == kClosing)
        return;
    m_state = kClosing;
    PlayPanelSound("ui_datapadClose");
}

void DatapadStrip::Reset()
{
    SetBounds(ClosedRect());
    m_offset = kClosedOffset;
    m_state = kClosed;
    AddChangeFlags(kChangedLook);
    ShowButtons(false);
}

// An index outside 0 to 6 means no head; Draw skips the picture for the same values.
StdButton* DatapadStrip::CurrentHead() const
{
    return m_hostIndex >= 0 && m_hostIndex < kHosts ? m_heads[m_hostIndex].get() : nullptr;
}

// Points the head slot at the current host's button and makes the current scene that button's
// owner. Without a head the slot keeps its old content, so callers hide it by checking
// CurrentHead.
void DatapadStrip::ShowHead()
{
    StaticSprite* sprite = m_slots[kHeadSlot];
    StdButton* head = CurrentHead();
    if (!head)
        return;
    head->SetOwner(CurrentScene());
    sprite->SetContent(head, false);
    sprite->SetBounds(head->GetBounds());
}

void DatapadStrip::ShowButtons(bool show)
{
    for (StaticSprite* sprite : m_slots)
        SetShown(sprite, show && (sprite != m_slots[kHeadSlot] || CurrentHead()));
}

void DatapadStrip::AdaptToScene()
{
    PimScene* scene = CurrentScene();
    if (m_state == kClosed || !scene)
        return;
    m_hostIndex = scene->PanelStyle();
    AddChangeFlags(kChangedLook);
    if (m_state == kOpen) {
        SetShown(m_slots[kHeadSlot], false);
        ShowHead();
        SetShown(m_slots[kHeadSlot], CurrentHead() != nullptr);
    }
}

void DatapadStrip::Tick(Animator* animator)
{
    if (!CurrentScene())
        return;
    if (m_state == kOpening) {
        if (m_offset < 0) {
            // From -171 the steps give -139, -107, -75, -43 and -11; the sixth would be 21 and is
            // cut to 0. The check below then makes the strip open in that same tick.
            m_offset = std::min(0, m_offset + kStep);
            AddChangeFlags(kChangedLook);
        }
        if (m_offset == 0) {
            m_state = kOpen;
            ShowHead();
            if (!m_locked)
                ShowButtons(true);
        }
    } else if (m_state == kClosing) {
        // The offset is 0 only on the first tick of a close from fully open, so the buttons go
        // before the picture moves.
        if (m_offset == 0 && !m_locked)
            ShowButtons(false);
        // The way back takes six steps too, -160 being followed by -171 and not -192; a seventh
        // tick finds nothing left to move and marks the strip closed.
        if (m_offset > kClosedOffset) {
            m_offset = std::max(kClosedOffset, m_offset - kStep);
            AddChangeFlags(kChangedLook);
        } else {
            m_state = kClosed;
            SetBounds(ClosedRect());
        }
    }
    OvkSprite::Tick(animator);
}

void DatapadStrip::Draw(const DrawTarget& target, const Rect& clip)
{
    if (m_hostIndex < 0 || m_hostIndex >= kHosts)
        return;
    ResImage& picture = *m_pictures[m_hostIndex];
    picture.DrawAt(target, m_openRect.left + m_offset, m_openRect.top, &clip);
}

const Rect& DatapadStrip::GetUpdateRect()
{
    if (HideCount() != 0)
        m_updateRect = Rect();
    else
        UnionRects(m_openRect, ClosedRect(), m_updateRect);
    return m_updateRect;
}
