/*
 * Runs ExecuteCommand on hand-built command records and compares the calls that reach a
 * ReplyTarget, each written down as one line of text. A single call per row is the most that is
 * expected, and a row whose code is ignored expects an empty list. The moved switch is checked
 * beside the calls, because it depends on the target's answer as well as on the command.
 */
#include "registration/modem/PacketBody.h"
#include "registration/sending/ReplyCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingTarget : public ReplyTarget {
public:
    void SetFieldFromCommand(const FieldCode& code, std::string_view value, int flags) override
    {
        calls.push_back("set " + std::string(code.Data(), 4) + "=" + std::string(value) + " " + std::to_string(flags));
    }
    void ShowByCode(const FieldCode& code, bool show) override
    {
        calls.push_back(std::string(show ? "show " : "hide ") + std::string(code.Data(), 4));
    }
    bool TurnPage(int command) override
    {
        calls.push_back("page " + std::to_string(command));
        return pageTurns;
    }
    void RunServiceScript(std::string_view text) override { calls.push_back("restricted " + std::string(text)); }

    bool pageTurns = true;
    std::vector<std::string> calls;
};

CommandRecord Record(const char* code, const char* target, const std::string& arguments)
{
    CommandRecord record;
    record.code = FieldCode(code);
    record.target = FieldCode(target);
    // The record borrows these bytes and does not copy them, so the arguments string must outlive
    // the ExecuteCommand call. A temporary made in the same full expression lives just long
    // enough.
    record.arguments = reinterpret_cast<const uint8_t*>(arguments.data());
    record.argumentsLength = static_cast<uint32_t>(arguments.size());
    return record;
}

TEST(ReplyCommandsTest, FiveCommandsActAndTheRestAreIgnored)
{
    struct Case {
        const char* code;
        const char* target;
        std::string arguments;
        const char* call;
        bool moves;
    };
    // SETF carries a length byte before its text: 3, then "Ada", 4 bytes in all. The literal is
    // split because "\x03Ada" would read the A, d and a as more hex digits. The TCMD text is 35
    // bytes long, but only the 30 before its zero byte reach the target.
    const Case cases[] = {
        {"SETF", "FNAM", std::string("\x03" "Ada", 4), "set FNAM=Ada 0", false},
        {"HIDF", "-CAP", "", "hide -CAP", false},
        {"SHOF", "-CAP", "", "show -CAP", false},
        {"NSCR", "????", "", "page 2001", true},
        {"PSCR", "????", "", "page 2000", true},
        {"TCMD", "????", std::string(">GETREGISTRY FNAM 1 Software\\x\0tail", 35),
         "restricted >GETREGISTRY FNAM 1 Software\\x", false},
        {"SETP", "????", "", nullptr, false},
        {"GOTO", "????", "", nullptr, false},
        {"XXXX", "????", "", nullptr, false},
    };
    for (const Case& c : cases) {
        RecordingTarget target;
        bool moved = false;
        ExecuteCommand(Record(c.code, c.target, c.arguments), target, moved);
        EXPECT_EQ(target.calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.code;
        EXPECT_EQ(moved, c.moves) << c.code;
    }
    RecordingTarget still;
    still.pageTurns = false;
    bool moved = false;
    ExecuteCommand(Record("NSCR", "????", ""), still, moved);
    EXPECT_FALSE(moved) << "a page that did not change sets no switch";
}

} // namespace
