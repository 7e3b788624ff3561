/*
 * Offers three choices as a MessageDialog and marks the current one with a picture lying beneath
 * its button. The constructor loads the marker's palette and, given an animator, places the
 * marker; the destructor gives both back. HandleEvent turns any of the three answers into a number
 * kept in m_chosen.
 */
#include "shell/dialogs/MovieQualityDialog.h"

#include "engine/core/EventManager.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/Animator.h"
#include "engine/media/graphics/PaletteTable.h"
#include "engine/media/graphics/StaticSprite.h"
#include "shell/controls/StdButton.h"

MovieQualityDialog::MovieQualityDialog(int32_t quality)
    : MessageDialog("SingleCaption.txt", 100, kCaption, kFirstText, kSecondText, kThirdText, kLayer),
      m_chosen(quality)
{
    if (PaletteTable* table = GetAppPaletteTable())
        table->LoadPalette(kMarkerPaletteSlot, "UI_MovieQ_Sel.act");
    Animator* animator = GetAnimator();
    if (!animator)
        return;
    // Below the buttons, which lie one layer up.
    m_marker = new StaticSprite(MakeTypeCode("BMPC"), "UI_MovieQ_Sel.bmc", nullptr, kLayer, false);
    m_marker->SetPaletteSlot(kMarkerPaletteSlot);
    animator->AddSprite(m_marker, true);
    // Quality 2 centres the marker on x 202, the place of the second button. Any other number than
    // 1 to 3 leaves it where it was created.
    if (quality >= 1 && quality <= 3) {
        const Rect& bounds = m_marker->GetBounds();
        m_marker->MoveTo(static_cast<int16_t>(kPlaceX[quality] - bounds.Width() / 2),
                         static_cast<int16_t>(kButtonCentreY - bounds.Height() / 2));
    }
}

MovieQualityDialog::~MovieQualityDialog()
{
    if (Animator* animator = GetAnimator(); animator && m_marker)
        animator->RemoveSprite(m_marker, true);
    if (PaletteTable* table = GetAppPaletteTable())
        table->ReleasePalette(kMarkerPaletteSlot);
}

bool MovieQualityDialog::HandleEvent(const EventMessage& message)
{
    if (message.type < kResultOk || message.type > kResultThird)
        return MessageDialog::HandleEvent(message);
    for (int32_t i = 1; i <= 3; ++i)
        if (StdButton* button = Button(i))
            OwnManager()->Unregister(button);
    // Messages 40, 41 and 42 become 1, 2 and 3. The modal result passed on is OK for each, so the
    // choice itself has to be read from m_chosen.
    m_chosen = message.type - 39;
    EndModal(kResultOk);
    return true;
}
