/*
 * Checks how text and byte dumps reach their destinations: a string, a dialog item, an edit
 * control, a page's edit field and a file. The fakes hold plain strings, so a test sends text
 * through a displayer and compares the exact bytes, line breaks included. A recurring check is
 * that output with nowhere to go is dropped quietly and leaves earlier content alone. Pauses are
 * measured on a fake clock installed for the test's scope.
 */
#include "registration/display/Displayers.h"
#include "registration/display/Dumper.h"
#include "registration/display/VkEditTarget.h"

#include "registration/controls/EditControls.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Keeps every write and clear in one text.
struct StringDisplayer : Displayer {
    void Clear() override
    {
        text.clear();
        ++clears;
    }
    // The length comes from the caller, so zero bytes inside the data are kept.
    void Write(const void* bytes, size_t n) override { text.append(static_cast<const char*>(bytes), n); }
    std::string text;
    int clears = 0;
};

// An edit control as Windows keeps one: a selection clamped to the text.
struct FakeEdit : EditTarget {
    size_t TextLength() const override { return text.size(); }
    void SetSelection(size_t start, size_t end) override
    {
        selStart = std::min(start, text.size());
        selEnd = std::min(end, text.size());
    }
    void ReplaceSelection(std::string_view part) override
    {
        // The new text takes the selection's place and the caret lands behind it; an empty
        // selection at the end of the text therefore appends.
        text.replace(selStart, selEnd - selStart, part);
        selStart = selEnd = selStart + part.size();
    }
    void ScrollCaretIntoView() override { ++scrolls; }
    void SetEditText(std::string_view all) override
    {
        text.assign(all);
        selStart = selEnd = 0;
    }
    std::string text;
    size_t selStart = 0;
    size_t selEnd = 0;
    int scrolls = 0;
};

// Knows just two ids: 2012 is a text item and 77 an edit control. Other ids fail, which lets tests
// aim a displayer at something that is not there.
struct FakeDialog : ItemWindow {
    bool SetItemText(int32_t id, std::string_view text) override
    {
        if (id != 2012)
            return false;
        item.assign(text);
        return true;
    }
    EditTarget* FindEdit(int32_t id) override { return id == 77 ? &edit : nullptr; }
    std::string item = "untouched";
    FakeEdit edit;
};

// Runs one dump through a displayer of its own, so the result holds nothing but that dump. The
// stamp is printed after the @ sign.
std::string Dump(std::string_view title, const std::string& bytes, long stamp)
{
    StringDisplayer out;
    Dumper dumper(&out);
    dumper.Dump(title, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), stamp);
    return out.text;
}

} // namespace

// Twelve bytes make two rows, labelled with their decimal offsets 0 and 10. A wider gap follows
// the fifth byte of a row, and the text column repeats that gap, which is why Hello and Worl stand
// apart. The short second row is not padded out to the full width.
TEST(DumperTest, HelloWorldInRowsOfTen)
{
    std::string expected = "\r\nSent 12  @ 3"
                           "\r\n"
                           "   0    48 65 6c 6c 6f    20 57 6f 72 6c     ||  Hello    Worl\r\n"
                           "  10    64 21     ||  d!\r\n";
    EXPECT_EQ(Dump("Sent", "Hello World!", 3), expected);
}

TEST(DumperTest, ControlBytesAndHighBytes)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string row;
    };
    // Hex values are padded with a blank, not a zero, so 0x0a prints as " a". One-byte strings are
    // built with an explicit length because a zero byte would otherwise end the literal early.
    const Case cases[] = {
        {"line feed is a dot", "a\nb", "   0    61  a 62     ||  a.b\r\n"},
        {"delete is a dot", std::string("\x7f", 1), "   0    7f     ||  .\r\n"},
        {"0xff is two digits", std::string("\xff", 1), "   0    ff     ||  \xff\r\n"},
        {"zero byte", std::string("\0", 1), "   0     0     ||  .\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dump("", c.bytes, 0), "\r\n" + c.row) << c.name;
}

TEST(DumperTest, FullRowsAndNoDisplayer)
{
    std::string out = Dump("Rcvd", std::string(20, 'x'), 9);
    EXPECT_EQ(out.find("\r\nRcvd 20  @ 9\r\n   0 "), 0u);
    EXPECT_NE(out.find("\r\n  10 "), std::string::npos);
    // Twenty bytes fill rows 0 and 10 exactly. The header also contains 20, but with a single
    // blank before it, so this search for two blanks can only hit a row label.
    EXPECT_EQ(out.find("  20 "), std::string::npos) << "no empty row after full rows";
    EXPECT_EQ(Dump("", "", 0), "\r\n");

    Dumper none;
    const uint8_t byte = 1;
    none.Dump("Sent", &byte, 1, 0);  // swallowed
}

TEST(DisplayerTest, EnabledReplaceAndLineBreaks)
{
    StringDisplayer d;
    d.ShowText("one", true);
    d.ShowNumber(42);
    // The first byte is the length, 3, so the z behind the counted text must not appear.
    const uint8_t pascal[] = {3, 'a', 'b', 'c', 'z'};
    d.ShowPascal(pascal, false);
    EXPECT_EQ(d.text, "one\r\n42\r\nabc");

    // The setters answer the previous setting, which is what these checks on their results
    // compare.
    EXPECT_TRUE(d.SetEnabled(false));
    d.ShowText("hidden", true);
    d.ShowChar('!');
    EXPECT_EQ(d.text, "one\r\n42\r\nabc!") << "ShowChar writes while disabled";
    EXPECT_FALSE(d.SetEnabled(true));

    EXPECT_FALSE(d.SetReplace(true));
    d.ShowText("status", true);
    EXPECT_EQ(d.text, "status") << "replace mode clears and adds no line break";
    d.ShowNumber(7);
    EXPECT_EQ(d.text, "7");
    EXPECT_TRUE(d.SetReplace(false));
}

TEST(DisplayerTest, PauseWaitsFromTheLastShow)
{
    platform::FakeClock clock(100.0);
    platform::ScopedClock scoped(clock);
    StringDisplayer d;
    // The pause counts tenths of a second: 15 is 1.5 s. The first show is at 100.0 and the clock
    // moves to 100.5, so the second show waits until 101.5. Three seconds later the pause has long
    // run out and the clock stays at 104.5.
    EXPECT_EQ(d.SetPause(15), 0);
    d.ShowText("a", false);
    EXPECT_DOUBLE_EQ(clock.Now(), 100.0) << "no wait before the first show";
    clock.Advance(0.5);
    d.ShowText("b", false);
    EXPECT_DOUBLE_EQ(clock.Now(), 101.5);
    clock.Advance(3);
    d.ShowText("c", false);
    EXPECT_DOUBLE_EQ(clock.Now(), 104.5) << "already past the pause";
    EXPECT_EQ(d.SetPause(0), 15);
}

TEST(DisplayerTest, LastErrorShowsTheSystemText)
{
    StringDisplayer d;
    // Set directly before the call, because other library calls may change errno.
    errno = ENOENT;
    EXPECT_EQ(d.ShowLastError(), ENOENT);
    EXPECT_EQ(d.text, std::string(std::strerror(ENOENT)) + "\r\n");
}

TEST(DisplayerTest, DialogStaticReplacesItsItem)
{
    FakeDialog dialog;
    // As the status dialog makes it: the modem's texts come with line breaks, which
    // used to replace each text and leave the status line blank.
    DialogStaticDisplayer status(&dialog, 2012);
    status.ShowText("Dialing", true);
    EXPECT_EQ(dialog.item, "Dialing");
    status.ShowText("Connected", true);
    EXPECT_EQ(dialog.item, "Connected");

    // Three ways to have no item: a zero id, no dialog, and an id the dialog refuses. Neither
    // showing nor clearing may disturb item 2012.
    DialogStaticDisplayer noId(&dialog, 0), noDialog(nullptr, 2012), noItem(&dialog, 5);
    for (DialogStaticDisplayer* d : {&noId, &noDialog, &noItem}) {
        d->ShowText("lost", true);
        d->Clear();
    }
    EXPECT_EQ(dialog.item, "Connected");
}

// The trace used to append at a fixed far position; past it, writes landed out of order.
TEST(DisplayerTest, TextDisplayerAppendsAtTheEndPastThirtyTwoThousand)
{
    FakeEdit edit;
    TextDisplayer trace;
    trace.SetEdit(&edit);
    std::string expected;
    // Each line is 7 characters plus its number, so 4000 lines give 28000 + 14890 = 42890
    // characters. The size assertion below keeps the test honest if the loop is ever shortened.
    for (int i = 0; i < 4000; ++i) {
        std::string line = "line " + std::to_string(i);
        trace.ShowText(line, true);
        expected += line + "\r\n";
    }
    ASSERT_GT(edit.text.size(), 32000u);
    EXPECT_EQ(edit.text, expected);
    EXPECT_EQ(edit.selStart, edit.text.size());

    trace.Clear();
    EXPECT_EQ(edit.text, "");
}

TEST(DisplayerTest, TextDisplayerLooksUpItsControlEachTime)
{
    FakeDialog dialog;
    TextDisplayer trace;
    trace.ShowText("nowhere", true);  // no target: swallowed
    trace.SetTarget(&dialog, 77);
    EXPECT_EQ(trace.GetEdit(), &dialog.edit);
    trace.ShowText("hello", false);
    EXPECT_EQ(dialog.edit.text, "hello");
    // Changing the target takes effect at once: with no control under id 78 the lookup gives null
    // and the text is dropped.
    trace.SetTarget(&dialog, 78);
    EXPECT_EQ(trace.GetEdit(), nullptr);
    trace.ShowText("lost", false);

    trace.SetTarget(&dialog, 77);
    trace.SetEnabled(false);
    trace.Clear();
    // Unlike the plain displayer tested above, this one holds back single characters too while
    // disabled.
    trace.ShowChar('x');
    EXPECT_EQ(dialog.edit.text, "hello") << "a disabled trace neither clears nor writes";
}

TEST(DisplayerTest, FileDisplayerWritesBytesAndTruncates)
{
    std::string path = ::testing::TempDir() + "displayer-trace.txt";
    {
        FileDisplayer file;
        file.ShowText("no file yet", true);
        ASSERT_TRUE(file.Open(path));
        file.ShowText("first", true);
    }
    {
        // Opening the same path again starts from an empty file, so "first" is gone. The scope
        // ends before the file is read back, which closes it and gets buffered bytes out.
        FileDisplayer file;
        ASSERT_TRUE(file.Open(path));
        file.ShowText("a\nb", true);
        // Clearing does not take back what a file already holds; the text is still expected below.
        file.Clear();
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str(), "a\nb\r\n");

    FileDisplayer bad;
    EXPECT_FALSE(bad.Open(::testing::TempDir() + "no-such-folder/x/trace.txt"));
    bad.ShowText("swallowed", true);

    std::string dump = ModemDumpPath();
    // The suffix is 14 characters long, slash included.
    EXPECT_EQ(dump.substr(dump.size() - 14), "/ModemDump.txt");
}

TEST(DisplayerTest, TraceIntoAPageEditField)
{
    std::istringstream statement("TRCE 0 0 300 200 _");
    VkEdit edit(statement, 0);
    ASSERT_TRUE(edit.IsMultiLine());
    VkEditTarget target(edit);
    TextDisplayer trace;
    trace.SetEdit(&target);
    std::string expected;
    // A line is 25 characters plus its number, which makes 75000 + 10890 = 85890 in all, well past
    // the 32000 asserted below.
    for (int i = 0; i < 3000; ++i) {
        std::string line = "row " + std::to_string(i) + " of the modem trace";
        trace.ShowText(line, true);
        expected += line + "\r\n";
    }
    ASSERT_GT(edit.GetText().size(), 32000u);
    EXPECT_EQ(edit.GetText(), expected);
    EXPECT_EQ(static_cast<size_t>(edit.SelectionStart()), expected.size());
    trace.Clear();
    EXPECT_EQ(edit.GetText(), "");
}
