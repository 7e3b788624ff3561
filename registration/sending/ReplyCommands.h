#pragma once

#include "registration/core/FieldCode.h"

#include <string_view>

struct CommandRecord;

// What the registration service's reply may act on: the wizard window.
class ReplyTarget {
public:
    virtual ~ReplyTarget() = default;
    virtual void SetFieldFromCommand(const FieldCode& code, std::string_view value, int flags) = 0;
    virtual void ShowByCode(const FieldCode& code, bool show) = 0;
    // Broadcasts command 2001 (next page) or 2000 (previous page); true when the page
    // changed.
    virtual bool TurnPage(int command) = 0;
    // Runs page-script text that came from the service with the restricted statement
    // set: nothing that reads settings or files, includes a file, opens an address or
    // supplies a format string.
    virtual void RunServiceScript(std::string_view text) = 0;
};

// Acts on one reply record: SETF, HIDF, SHOF, NSCR, PSCR and TCMD; every other command
// does nothing. pageMoved is set when NSCR or PSCR changed the page.
void ExecuteCommand(const CommandRecord& record, ReplyTarget& target, bool& pageMoved);
