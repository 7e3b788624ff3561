/*
 * Shows progress for work that its owner drives. Cancelling only displays a text and raises the
 * caller's flag, so the working code has to look at the flag itself, and the icon moves only when
 * the owner calls Step.
 */
#include "registration/dialogs/StatusDialog.h"

#include "registration/controls/VkWind.h"
#include "registration/core/StringTable.h"
#include "registration/display/Displayers.h"

#include "platform/Clock.h"

namespace {

const FieldCode kStrings("STAT");

long ClockSeconds()
{
    return static_cast<long>(platform::CurrentClock().Now());
}

} // namespace

StatusDialog::StatusDialog(int32_t layoutId, VkWind* parent) : Dialog(std::to_string(layoutId), parent) {}

StatusDialog::~StatusDialog()
{
    // The parent is used here, so it must outlive the dialog.
    if (VkWind* parent = ParentWindow())
        parent->Enable(true);
}

bool StatusDialog::Create()
{
    if (!Dialog::Create())
        return false;
    // The items exist only once the base class has made them, so the label is set afterwards.
    SetItemText(kIdCancel, LookupLocalString("Cancel", 2, kStrings));
    return true;
}

void StatusDialog::MakeDisplayer(int32_t itemId)
{
    if (itemId != 0)
        m_displayer = std::make_unique<DialogStaticDisplayer>(this, itemId);
}

void StatusDialog::OnCancel()
{
    if (m_displayer)
        m_displayer->ShowText(LookupLocalString("Cancelled", 1, kStrings), false);
    if (m_cancelFlag)
        *m_cancelFlag = 1;
}

void StatusDialog::StartAnimation(int32_t iconItem, int32_t first, int32_t last)
{
    m_iconItem = iconItem;
    m_first = first;
    m_last = last;
    m_current = first;
    SetDialogItemIcon(m_iconItem, m_current);
    m_noted = ClockSeconds();
}

void StatusDialog::StopAnimation(int32_t icon)
{
    m_first = 0;
    m_last = 0;
    if (icon != 0)
        SetDialogItemIcon(m_iconItem, icon);
}

void StatusDialog::Step()
{
    if (!IsAnimating())
        return;
    long now = ClockSeconds();
    // With whole seconds noted at 100, a call at 101 does nothing and one at 102 moves on.
    if (now - m_noted <= 1)
        return;
    m_current = m_current >= m_last ? m_first : m_current + 1;
    SetDialogItemIcon(m_iconItem, m_current);
    m_noted = now;
}
