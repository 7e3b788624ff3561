#include "setup/uninstall/Scrubbet.h"

#include "platform/ProcessInfo.h"
#include "setup/uninstall/PlayerRemoval.h"

// The library has no entry or exit work of its own.

// The box has no owner of its own: the uninstaller's window handle means nothing to the
// desktop here.
int UninstInitialize(void*, void*, int32_t)
{
    std::vector<std::string> arguments = platform::ProcessArguments();
    auto ask = [] {
        return platform::ShowPlainMessageBox(platform::MessageKind::Information, platform::BoxButtons::YesNoCancel,
                                             setup::kRemovePlayersCaption, setup::kRemovePlayersQuestion);
    };
    return setup::AskAndRemovePlayers(arguments, ask).result;
}

int UninstUnInitialize(void*, void*, int32_t)
{
    return 0;
}
