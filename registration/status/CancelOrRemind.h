#pragma once

#include <cstdint>
#include <string>

class CancelRegMgr;

// Shows the cancel dialog of the template modally and hands its buttons to the dialog's
// behaviour; answers the code it ended with (CancelRegMgr::kIdOk or kIdCancel). The
// wizard window's backend provides it.
class CancelDialogRunner {
public:
    virtual ~CancelDialogRunner() = default;
    virtual int Run(int templateId, CancelRegMgr& dialog) = 0;
    // The clean-up after "Never Register" when the script asks for it (APPCLEANUP N):
    // the program's own file goes (DeleteSelfAtRestart) unless a test takes it.
    virtual void RemoveProgramAfterNever();
};

// What the wizard window knows when the owner cancels.
struct CancelRequest {
    int remindTemplate = 0;  // REMINDID of the script, 0 when not set
    int languageOffset = 0;  // of the wizard's language
    std::string productCode;  // header field "PROD"
    std::string productName;  // header field "PRNM"
    std::string language;     // "" for English
    std::string extraText;
    std::string programPath;  // this program
    char lastResultLetter = 0;  // of a send attempted in this run
    bool options = false;       // command 812
    int cleanupMask = 0;        // APPCLEANUP: S 1, N 2, R 4
};

// The cancel path: the reminder interval from "TestVals" (14 days unless its third
// number lies between 1 and 999), the dialog (REMINDID, else 2100 + the language
// offset), and, when the owner chose never to register under APPCLEANUP N, the removal
// of the program (DeleteSelfAtRestart). True when the wizard should quit.
bool CancelOrRemind(const CancelRequest& request, CancelDialogRunner& runner);
