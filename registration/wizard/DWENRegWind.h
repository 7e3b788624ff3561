#pragma once

#include "registration/wizard/RegWind.h"

// The product's wizard window: the personal-data page ("-PER") follows the owner's age
// class when it is entered, and the contact page ("-CON") follows the owner's answers.
class DWENRegWind : public RegWind {
public:
    using RegWind::RegWind;

    // On "-CON": the contact page as its answers say. On "-PER": a child sees the parent's e-mail field, an adult the own one, a
    // teenager both; the "PMAL" constraint asks for an e-mail form (flag 8) unless adult.
    void OnPageEnter(int index) override;
    // 1003 updates the contact page; everything else is the wizard's.
    intptr_t OnControlCommand(VkWind* source, int32_t command, intptr_t value) override;
    // On "-CON", for each question ("YSNL" and "CNOP"): a "yes" shows its box, keeps (or
    // presets to "Either") its method choice and makes that choice required; a "no"
    // clears the choice and drops the requirement.
    void UpdateContactPage();
};
