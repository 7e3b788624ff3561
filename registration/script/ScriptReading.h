#pragma once

#include "registration/core/FieldCode.h"

#include <cstdint>
#include <istream>
#include <string>

// What the page-control statements share when they read their arguments.

// White space skipped, then the next four characters as they stand.
FieldCode ReadScriptCode(std::istream& in);

// White space skipped, an optional sign, then digits: decimal, hexadecimal after "0x",
// octal after a leading 0 (0x200 and 512 are the same flag value). False, with value 0
// and the stream usable, when no number stands there. hadSign, when given, tells whether
// the number was written with a sign (a relative placement number).
bool ReadScriptNumber(std::istream& in, int32_t& value, bool* hadSign = nullptr);
int32_t ReadScriptNumber(std::istream& in);

// The statements whose text (the rest of the line) is read by its own rule.
enum class StatementText {
    Edit,          // EDIT, MASKEDIT
    PushButton,    // PUSHBUTTON, POPUP
    StateButton,   // CHECKBOX, RADIOBUTTON
    Caption,
    Box,
    ClearButton,
    Combo,
    ToggleButton,
    DataHolder,
    Page,          // PAGE, METHODPAGE, MODEMPAGE
    Group,         // BASICGROUP, GROUP, MULTIGROUP: read and discarded
    Rule,          // RULE
};

// Reads the statement's text by the rule of its kind:
//
//   kind          longest  CR dropped  blanks trimmed  \xHH decoded  "_" means empty
//   Edit             98      yes          no             no          "_" alone
//   PushButton       98      yes          yes            yes         no
//   StateButton     510      yes          yes            no          no
//   Caption        1023      yes          yes            yes         no
//   Box              98      yes          yes            yes         any text beginning "_"
//   ClearButton     511      yes          yes            yes         "_" alone
//   Combo            98      yes          yes            no          no
//   ToggleButton     98      yes          yes            no          no
//   DataHolder      255      yes          no             no          "_" alone
//   Page            255      yes          no             no          left to the page
//   Group           511      the text is read and discarded ("" returned)
//   Rule             99      yes          yes            no          no
//
// Leading white space is skipped, except for Page. The rest of a line longer than the
// limit is skipped too, so the next statement starts on the next line.
std::string ReadStatementText(std::istream& in, StatementText kind);
