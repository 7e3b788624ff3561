/*
 * Runs a sliding drawer of three part buttons and a print button behind a tab. Open and Close only
 * play a sound and set the state; Tick then moves m_offset by kStep between kClosedOffset, which
 * is negative, and 0, the open position. The item buttons appear on arrival and go again before
 * the way back. Draw paints the strip, tab, print animation and selection mark, while the buttons
 * are controls of their own in the animator. That animator must outlive the strip, because the
 * destructor takes their sprites out of it.
 */
#include "workshop/blueprint/PartStrip.h"

#include "engine/core/AppServices.h"
#include "engine/core/EventManager.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/StaticSprite.h"
#include "shell/app/GameApp.h"
#include "shell/controls/StdButton.h"
#include "shell/sound/GameSoundList.h"
#include "workshop/blueprint/BlueprintSounds.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr TypeCode kAnmc = MakeTypeCode("ANMC");
constexpr TypeCode kBmpc = MakeTypeCode("BMPC");
constexpr int32_t kStripTable = 207;
constexpr int32_t kTabTable = 202;
constexpr int32_t kPrintTable = 211;
// How far past the tab's left edge the sliding strip may be drawn.
constexpr int16_t kClipPastTab = 20;

// The pattern must hold exactly one %s; a result longer than 63 characters is cut off.
std::string Formatted(const char* pattern, const std::string& name)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, name.c_str());
    return text;
}

template <class Picture>
std::unique_ptr<Picture> Load(TypeCode type, const std::string& name, int32_t table)
{
    auto image = std::make_unique<Picture>(type, name.c_str());
    image->SetPaletteSlot(table);
    return image;
}

} // namespace

PartStrip::PartStrip(const std::string& name, EventHandler* owner, Animator* animator, int16_t layer,
                     int32_t firstCommand, int32_t firstButtonId, const uint8_t* owned, int32_t selected,
                     bool printing)
    : OvkSprite(layer), m_name(name), m_animator(animator), m_selected(selected), m_printing(printing)
{
    m_strip = Load<DrawableImage>(kBmpc, Formatted("bp_%s_strip.bmc", name), kStripTable);
    m_tab = Load<DrawableImage>(kBmpc, Formatted("bp_%s_tab.bmc", name), kTabTable);
    m_selection = Load<FrameImage>(kAnmc, Formatted("bp_%s_sel.amc", name), kStripTable);
    m_printAnimation = Load<FrameImage>(kAnmc, Formatted("bp_print_%s_ani.amc", name), kPrintTable);
    m_printAnimation->SetFrame(0);
    m_selection->SetFrame(std::clamp(selected, 0, 2));
    const Rect& strip = m_strip->GetBounds();
    const Rect& tab = m_tab->GetBounds();
    const Rect& print = m_printAnimation->GetBounds();
    // The area is pieced together: left from the strip, top from the print animation, right and
    // bottom from the tab. OnTab and HitTest reject points outside it.
    m_bounds = Rect(strip.left, print.top, tab.right, tab.bottom);

    GameApp* app = GameApp::Get();
    EventManager* events = GetAppEventManager();
    for (int32_t i = 0; i < 3; ++i) {
        char picture[64];
        std::snprintf(picture, sizeof picture, "bp_Mk%d_%s_but.amc", static_cast<int>(i + 1), name.c_str());
        auto button = std::make_unique<StdButton>(firstButtonId + i, owner, 0, kAnmc, picture);
        button->SetPaletteSlot(kStripTable);
        // The items send firstCommand to firstCommand + 2 and the print button firstCommand + 3.
        // Starting at 4000 that gives 4000 to 4002 and 4003, the scene's kEngineItems and
        // kEnginePrint.
        button->Command().type = firstCommand + i;
        if (app)
            button->SetSounds(app->GetAppSounds(), 0, 0, 1501, 1502);
        if (events)
            events->Register(button.get());
        // The items go one layer below the strip's own and the print button one above. All start
        // hidden, until Tick finds the strip open.
        m_itemSprites[static_cast<size_t>(i)] =
            animator->AddControl(button.get(), false, static_cast<int16_t>(layer - 1));
        m_itemSprites[static_cast<size_t>(i)]->Hide(1);
        // The owned array must hold three entries. They are copied, so a later change in the
        // caller's array does not reach the strip.
        m_owned[static_cast<size_t>(i)] = owned[i] != 0;
        m_items[static_cast<size_t>(i)] = std::move(button);
    }
    m_print = std::make_unique<StdButton>(firstButtonId + 3, owner, 0, kAnmc,
                                          Formatted("bp_print_%s.amc", name).c_str());
    m_print->SetPaletteSlot(kPrintTable);
    m_print->Command().type = firstCommand + 3;
    if (app)
        m_print->SetSounds(app->GetAppSounds(), 0, 0, 1501, 1502);
    if (events)
        events->Register(m_print.get());
    m_printSprite = animator->AddControl(m_print.get(), false, static_cast<int16_t>(layer + 1));
    m_printSprite->Hide(1);
    if (!m_printing)
        m_print->Disable(false);
}

// The buttons leave the event manager and the animator here, before the members that own them are
// destroyed.
PartStrip::~PartStrip()
{
    EventManager* events = GetAppEventManager();
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (events)
            events->Unregister(m_items[i].get());
        m_animator->RemoveSprite(m_itemSprites[i], false);
    }
    if (events)
        events->Unregister(m_print.get());
    m_animator->RemoveSprite(m_printSprite, false);
}

bool PartStrip::OnTab(Point point)
{
    return PointInRect(point, m_bounds) && PointInRect(point, m_tab->GetBounds());
}

bool PartStrip::HitTest(const Point& point)
{
    if (!PointInRect(point, m_bounds))
        return false;
    // The tab can be hit in every state, the strip only once it is fully open, so a sliding strip
    // takes no clicks.
    if (PointInRect(point, m_tab->GetBounds()))
        return true;
    return m_state == kOpen && m_strip->HitTest(point);
}

// A closing strip turns round where it is, since m_offset is kept. A call while it is open or
// opening does nothing, so the sound is not repeated.
void PartStrip::Open()
{
    if (m_state == kOpen || m_state == kOpening)
        return;
    PlayBlueprintSound("blueprint_partSlider_open", kSliderOpenSound);
    m_state = kOpening;
}

void PartStrip::Close()
{
    if (m_state == kClosed || m_state == kClosing)
        return;
    PlayBlueprintSound("blueprint_partSlider_close", kSliderCloseSound);
    m_state = kClosing;
}

int32_t PartStrip::PrintFrame() const
{
    return m_printAnimation->GetCurrentFrame();
}

void PartStrip::StepPrintAnimation(int32_t direction)
{
    const int32_t frame = m_printAnimation->GetCurrentFrame();
    // The inner max keeps the upper bound from falling below 0 when there are no frames, which
    // std::clamp does not allow. With three frames, a step of 1 from frame 2 stays at 2 and flags
    // no change.
    const int32_t next = std::clamp(frame + direction, 0, std::max(0, m_printAnimation->GetFrameCount() - 1));
    if (next != frame) {
        m_printAnimation->SetFrame(next);
        AddChangeFlags(kChangedLook);
    }
}

void PartStrip::ShowItems(bool show)
{
    // Repeated calls stop here, which keeps each Disable of a part not owned paired with one
    // Enable on hiding.
    if (show == m_itemsShown)
        return;
    m_itemsShown = show;
    // A variant not owned cannot be chosen: its button is shown disabled.
    for (size_t i = 0; i < m_items.size(); ++i) {
        StdButton& button = *m_items[i];
        if (show) {
            m_itemSprites[i]->Show(true);
            if (!m_owned[i])
                button.Disable(false);
        } else {
            if (!m_owned[i])
                button.Enable();
            m_itemSprites[i]->Hide(1);
        }
    }
}

void PartStrip::ShowPrint(bool show)
{
    if (show == m_printShown)
        return;
    m_printShown = show;
    if (show)
        m_printSprite->Show(true);
    else
        m_printSprite->Hide(1);
}

void PartStrip::Tick(Animator* animator)
{
    OvkSprite::Tick(animator);
    if (m_state == kOpening) {
        // The offset is already 0 when Open follows Close before a tick has passed; the strip then
        // becomes open again at once.
        if (m_offset < 0) {
            m_offset = std::min(0, m_offset + kStep);
            if (m_printing)
                StepPrintAnimation(1);
            AddChangeFlags(kChangedLook);
        }
        // Tested after the move, so the buttons appear in the same tick in which the strip
        // arrives.
        if (m_offset >= 0) {
            m_state = kOpen;
            ShowItems(true);
            if (m_printing)
                ShowPrint(true);
        }
    } else if (m_state == kClosing) {
        // Still at the open position: the items are hidden before the first step, so they do not
        // stand still while the strip slides away.
        if (m_offset == 0) {
            ShowItems(false);
            if (m_printing && m_printShown && PrintFrame() != 0)
                ShowPrint(false);
        }
        // The closed state is set one tick after the last move. Were kClosedOffset -100 and kStep
        // 30, the offset would run 0, -30, -60, -90, -100, and the next tick would end the
        // closing.
        if (m_offset < kClosedOffset + 1) {
            m_state = kClosed;
            return;
        }
        // This looks at the frame and not at m_printing, so the animation also runs back when
        // printing was switched off in the meantime.
        if (PrintFrame() != 0)
            StepPrintAnimation(-1);
        m_offset = std::max(kClosedOffset, m_offset - kStep);
        AddChangeFlags(kChangedLook);
    }
}

void PartStrip::Draw(const DrawTarget& target, const Rect& clip)
{
    if (m_state == kOpening || m_state == kClosing) {
        const Rect& strip = m_strip->GetBounds();
        const Rect& tab = m_tab->GetBounds();
        // The right limit lies just past the tab's left edge, so the strip seems to vanish behind
        // the tab, which is drawn over it afterwards.
        Rect limit(m_bounds.left, m_bounds.top, static_cast<int16_t>(tab.left + kClipPastTab), m_bounds.bottom);
        Rect drawClip;
        if (IntersectRects(limit, clip, drawClip)) {
            // A copy is needed, because strip refers to the bounds that MoveTo changes. The offset
            // is negative, so -30 draws the strip 30 to the right of home; it is then put back, as
            // HitTest relies on the home position.
            const Rect home = strip;
            m_strip->MoveTo(static_cast<int16_t>(home.left - m_offset), home.top);
            m_strip->Draw(target, drawClip);
            m_strip->MoveTo(home.left, home.top);
        }
    }
    m_tab->Draw(target, clip);
    if (m_printing)
        m_printAnimation->Draw(target, clip);
    // SetSelected only stores the item and flags a change; the mark's frame follows here.
    m_selection->SetFrame(m_selected);
    m_selection->Draw(target, clip);
}

void PartStrip::SetSelected(int32_t item)
{
    m_selected = std::clamp(item, 0, 2);
    AddChangeFlags(kChangedLook);
}

void PartStrip::SetPrinting(bool allowed)
{
    if (allowed == m_printing)
        return;
    m_printing = allowed;
    if (allowed) {
        m_print->Enable();
        // In the other states the button stays hidden; if the strip is opening, Tick shows it on
        // arrival.
        if (m_state == kOpen)
            ShowPrint(true);
    } else {
        m_print->Disable(false);
        ShowPrint(false);
    }
    AddChangeFlags(kChangedLook);
}
