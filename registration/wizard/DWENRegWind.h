#pragma once

#include "registration/wizard/RegWind.h"

// The product's wizard window: the personal-data page ("-PER") follows the owner's age
// class when it is entered.
class DWENRegWind : public RegWind {
public:
    using RegWind::RegWind;

    // On "-PER": a child sees the parent's e-mail field, an adult the own one, a
    // teenager both; the "PMAL" constraint asks for an e-mail form (flag 8) unless adult.
    void OnPageEnter(int index) override;
};
