/*
 * Carries out one command of the service's reply by passing it to the matching call of the target.
 * The command's code is first turned into an index, and an index not listed here is ignored.
 */
#include "registration/sending/ReplyCommands.h"

#include "registration/modem/PacketBody.h"

namespace {

enum CommandIndex { kSetf = 0, kHidf = 2, kShof = 4, kNscr = 9, kPscr = 10, kTcmd = 22 };

} // namespace

void ExecuteCommand(const CommandRecord& record, ReplyTarget& target, bool& pageMoved)
{
    switch (PageCommandIndex(record.code)) {
    case kSetf:
        target.SetFieldFromCommand(record.target, record.SetfText(), 0);
        break;
    case kHidf:
        target.ShowByCode(record.target, false);
        break;
    case kShof:
        target.ShowByCode(record.target, true);
        break;
    case kNscr:
        // pageMoved is only ever set, not cleared, so the caller must initialise it and can
        // collect the result over several records.
        if (target.TurnPage(2001))
            pageMoved = true;
        break;
    case kPscr:
        if (target.TurnPage(2000))
            pageMoved = true;
        break;
    case kTcmd:
        // The service's text is outside input: never the full statement set.
        target.RunServiceScript(record.TcmdText());
        break;
    default:
        break;
    }
}
