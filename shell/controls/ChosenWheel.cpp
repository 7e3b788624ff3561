/*
 * Builds a colour picker from a wheel picture, one picture per colour and a marker, and moves them
 * as one group. The constructor notes how far each piece lies from the wheel's top left corner,
 * and MoveTo places the pieces from those distances. The chosen index ties the rest together:
 * DrawClipped picks the marker's frame by it, and MouseDown changes it and then sends the message.
 * A click redraws nothing here; that is left to the receiver.
 */
#include "shell/controls/ChosenWheel.h"

#include "engine/core/EventManager.h"
#include "engine/core/EventMessage.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/DrawableImage.h"
#include "engine/media/graphics/FrameImage.h"
#include "engine/media/graphics/PaletteTable.h"
#include "shell/controls/ControlBase.h"

namespace {

constexpr TypeCode kAnmc = MakeTypeCode("ANMC");
constexpr TypeCode kBmpc = MakeTypeCode("BMPC");

struct ColourItem {
    const char* animation;
    const char* palette;
};

// The position in this table is the colour's index, which also picks the entry of kMarkerFrames,
// so reordering one means reordering the other.
const ColourItem kColourItems[ChosenWheel::kColourCount] = {
    {"UI_Teal.amc", "UI_Teal.act"},     {"UI_Red.amc", "UI_Red.act"},     {"UI_Purple.amc", "UI_Purple.act"},
    {"UI_Pink.amc", "UI_Pink.act"},     {"UI_LBlue.amc", "UI_LBlue.act"}, {"UI_Green.amc", "UI_Green.act"},
    {"UI_Blue.amc", "UI_Blue.act"},     {"UI_Yellow.amc", "UI_Yellow.act"},
};

void LoadPalette(int32_t slot, const char* name)
{
    if (PaletteTable* table = GetAppPaletteTable())
        table->LoadPalette(slot, name);
}

Point Difference(const Point& a, const Point& b)
{
    Point out;
    a.Difference(b, out);
    return out;
}

} // namespace

ChosenWheel::ChosenWheel(Point position, uint8_t initialIndex, EventHandler* notifyTarget)
    : EventHandler(false, false, false, 0, 0), m_notifyTarget(notifyTarget)
{
    EnableClicks();
    LoadPalette(kMarkerPaletteSlot, "UI_ChosenState.act");
    LoadPalette(kWheelPaletteSlot, "ui_wheel.act");
    m_wheel = std::make_unique<DrawableImage>(kBmpc, "ui_wheel.bmc");
    m_wheel->SetPaletteSlot(kWheelPaletteSlot);
    // Offsets are taken while the pictures stand where they loaded, so this has to come before
    // MoveTo. A wheel at (100, 50) and an item at (130, 70) give (30, 20); moving to (200, 100)
    // then puts the item at (230, 120).
    m_bounds = m_wheel->GetBounds();
    const Point origin = m_bounds.TopLeft();
    m_marker = std::make_unique<FrameImage>(kAnmc, "UI_ChosenState.amc");
    m_marker->SetPaletteSlot(kMarkerPaletteSlot);
    m_markerOffset = Difference(m_marker->GetBounds().TopLeft(), origin);
    for (int32_t i = 0; i < kColourCount; ++i) {
        LoadPalette(kFirstItemPaletteSlot + i, kColourItems[i].palette);
        m_items[i] = std::make_unique<FrameImage>(kAnmc, kColourItems[i].animation);
        m_items[i]->SetPaletteSlot(kFirstItemPaletteSlot + i);
        m_itemOffsets[i] = Difference(m_items[i]->GetBounds().TopLeft(), origin);
    }
    m_index = initialIndex % kColourCount;
    MoveTo(position.x, position.y);
}

ChosenWheel::~ChosenWheel()
{
    if (PaletteTable* table = GetAppPaletteTable()) {
        table->ReleasePalette(kMarkerPaletteSlot);
        table->ReleasePalette(kWheelPaletteSlot);
        for (int32_t i = 0; i < kColourCount; ++i)
            table->ReleasePalette(kFirstItemPaletteSlot + i);
    }
}

void ChosenWheel::DrawClipped(const DrawTarget& target, const Rect* clip, bool)
{
    m_wheel->DrawClipped(target, clip, false);
    for (auto& item : m_items) {
        item->SetFrame(0);
        item->DrawClipped(target, clip, false);
    }
    // The frame is set at each draw, so SetIndex needs only to store the number. The marker comes
    // last to lie over the colours.
    m_marker->SetFrame(MarkerFrame());
    m_marker->DrawClipped(target, clip, false);
}

void ChosenWheel::Draw(const DrawTarget& target, const Rect& clip)
{
    DrawClipped(target, &clip, true);
}

void ChosenWheel::MoveTo(int16_t x, int16_t y)
{
    m_bounds.MoveTo(Point(x, y));
    m_wheel->MoveTo(x, y);
    m_marker->MoveTo(static_cast<int16_t>(x + m_markerOffset.x), static_cast<int16_t>(y + m_markerOffset.y));
    for (int32_t i = 0; i < kColourCount; ++i)
        m_items[i]->MoveTo(static_cast<int16_t>(x + m_itemOffsets[i].x), static_cast<int16_t>(y + m_itemOffsets[i].y));
}

void ChosenWheel::Offset(int16_t dx, int16_t dy)
{
    m_bounds.Offset(dx, dy);
    m_wheel->Offset(dx, dy);
    m_marker->Offset(dx, dy);
    for (auto& item : m_items)
        item->Offset(dx, dy);
}

bool ChosenWheel::MouseDown(Point point, int16_t, uint16_t, int16_t)
{
    // Tested first, so the chosen colour wins where pictures overlap, and no message is sent for
    // it.
    if (m_items[m_index]->HitTest(point))
        return true;
    for (int32_t i = 0; i < kColourCount; ++i) {
        if (!m_items[i]->HitTest(point))
            continue;
        // Stored before the message goes out, so a receiver that asks GetIndex gets the new
        // colour. Without a target or a manager the choice still changes.
        m_index = i;
        if (m_notifyTarget) {
            if (EventManager* events = ControlBase::CurrentManager()) {
                EventMessage message(kMsgColorWheelChoice, reinterpret_cast<intptr_t>(this), i);
                message.target = m_notifyTarget;
                message.sender = this;
                events->Send(message);
            }
        }
        return true;
    }
    return false;
}
