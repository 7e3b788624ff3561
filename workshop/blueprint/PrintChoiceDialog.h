#pragma once

#include "shell/dialogs/MessageDialog.h"

#include <cstdint>

class StdButton;

// The question before a rendered ship sheet is printed: black and white (button 3) or
// colour (button 4), either ending the dialog with OK; the cancel button and Escape
// end it with Cancel. The choice starts at colour.
class PrintChoiceDialog : public MessageDialog {
public:
    static constexpr int32_t kBlackAndWhite = 3;
    static constexpr int32_t kColour = 4;
    static constexpr int32_t kChoiceTable = 35;

    explicit PrintChoiceDialog(int32_t layer);
    ~PrintChoiceDialog() override;

    bool HandleEvent(const EventMessage& message) override;
    // 0 black and white, 1 colour.
    uint8_t Choice() const { return m_choice; }
    StdButton* ChoiceButton(int32_t id) const { return id == kBlackAndWhite ? m_blackAndWhite : m_colour; }

private:
    uint8_t m_choice = 1;
    StdButton* m_blackAndWhite = nullptr;
    StdButton* m_colour = nullptr;
};
