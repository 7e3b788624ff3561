/*
 * Adds two picture buttons to the message dialog and turns a press of either into a stored choice.
 * The constructor loads the colour table that the buttons use and the destructor releases it, so
 * the table is held as long as the dialog. After an OK the choice can be read; a cancel leaves it
 * as it was.
 */
#include "workshop/blueprint/PrintChoiceDialog.h"

#include "engine/core/EventManager.h"
#include "engine/core/TypeCode.h"
#include "engine/media/graphics/PaletteTable.h"
#include "shell/controls/StdButton.h"

namespace {

constexpr int32_t kDialogId = 16000;
constexpr int32_t kCaptionText = 153;
constexpr int32_t kCancelText = 41;

} // namespace

PrintChoiceDialog::PrintChoiceDialog(int32_t layer)
    : MessageDialog("Print.txt", kDialogId, kCaptionText, kCancelText, -1, -1, layer)
{
    if (PaletteTable* table = GetAppPaletteTable())
        table->LoadPalette(kChoiceTable, "PR_Print_Interface.act");
    auto make = [this](int32_t id, const char* picture) {
        auto* button = new StdButton(id, this, 0, MakeTypeCode("ANMC"), picture);
        button->SetPaletteSlot(kChoiceTable);
        OwnManager()->Register(button);
        AddItem(static_cast<uint32_t>(id), button, true);
        return button;
    };
    m_blackAndWhite = make(kBlackAndWhite, "PR_BW_Butt.amc");
    m_colour = make(kColour, "PR_Color_Butt.amc");
}

PrintChoiceDialog::~PrintChoiceDialog()
{
    if (PaletteTable* table = GetAppPaletteTable())
        table->ReleasePalette(kChoiceTable);
}

bool PrintChoiceDialog::HandleEvent(const EventMessage& message)
{
    // The choice is stored before the dialog is ended, so an OK result comes with it already set.
    if (message.type == kMsgControlCommand && (message.param1 == kBlackAndWhite || message.param1 == kColour)) {
        m_choice = message.param1 == kBlackAndWhite ? 0 : 1;
        EndModal(kResultOk);
        return true;
    }
    return MessageDialog::HandleEvent(message);
}
