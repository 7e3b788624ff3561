/*
 * Checks helpers that face the operating system: fatal error output, the cursor count, the
 * double-click time, calendar values and processor detection. Error text is read back from
 * captured stderr, and some settings are fed in through environment variables. Most processor
 * tests install a FakeCpu with SetCurrentCpu, run the detection functions against it and set the
 * pointer back to null before the fake goes out of scope.
 */
#include "engine/core/DateTime.h"
#include "engine/core/Processor.h"
#include "engine/core/String.h"
#include "engine/core/SystemUtils.h"
#include "platform/Calendar.h"
#include "platform/Cpu.h"
#include "platform/SystemUi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(SystemUtilsTest, FatalErrorBoxDefaultText)
{
    testing::internal::CaptureStderr();
    FatalErrorBox(nullptr);
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("A fatal error has occurred.  The application is unable to continue.\n"), std::string::npos)
        << shown;

    testing::internal::CaptureStderr();
    // The text goes in with one byte per character, so E9 has to come out as the two bytes C3 A9.
    ShowFatalError("Disk \xE9t\xE9");
    ShowFatalError(String("from a string"));
    shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Disk \xC3\xA9t\xC3\xA9\n"), std::string::npos) << shown;  // UTF-8 on the terminal
    EXPECT_NE(shown.find("from a string\n"), std::string::npos) << shown;
}

TEST(SystemUtilsDeathTest, AbortProgramEndsAtOnce)
{
    // EXPECT_EXIT runs the call in a child process, so ending the program does not end the test
    // run.
    EXPECT_EXIT(AbortProgram(), testing::ExitedWithCode(EXIT_FAILURE), "");
}

TEST(SystemUtilsTest, CursorShowCount)
{
    int start = platform::SystemCursorShowCount();
    HideSystemCursor();
    HideSystemCursor();
    EXPECT_EQ(platform::SystemCursorShowCount(), start - 2);
    ShowSystemCursor();
    // The cursor is visible while the count is 0 or more. After two hides and one show, a start of
    // 0 gives -1 and hidden, a start of 1 gives 0 and visible.
    EXPECT_EQ(platform::IsSystemCursorVisible(), start - 1 >= 0);
    ShowSystemCursor();
    EXPECT_EQ(platform::SystemCursorShowCount(), start);
}

TEST(SystemUtilsTest, DoubleClickTime)
{
    unsetenv("SDL_MOUSE_DOUBLE_CLICK_TIME");
    EXPECT_DOUBLE_EQ(GetDoubleClickSeconds(), 0.5);
    // The variable is in milliseconds, so 250 reads as 0.25 seconds. It has to be read again on
    // this call, since it changed after the previous one.
    setenv("SDL_MOUSE_DOUBLE_CLICK_TIME", "250", 1);
    EXPECT_DOUBLE_EQ(GetDoubleClickSeconds(), 0.25);
    unsetenv("SDL_MOUSE_DOUBLE_CLICK_TIME");
    SystemBeep();  // no terminal here: nothing to see, and nothing breaks
}

// The day of the week is not set here, so a test that needs it fills it in afterwards.
DateTime Moment(int year, int month, int day, int hour, int minute, int second)
{
    DateTime t;
    t.year = static_cast<uint16_t>(year);
    t.month = static_cast<uint8_t>(month);
    t.day = static_cast<uint8_t>(day);
    t.hour = static_cast<uint8_t>(hour);
    t.minute = static_cast<uint8_t>(minute);
    t.second = static_cast<uint8_t>(second);
    return t;
}

TEST(DateTimeTest, IsAfter)
{
    // The comparison is strict, and the largest unit that differs decides: 1 February comes after
    // 31 January at 23:00 although its day and hour are smaller.
    struct Case {
        DateTime a, b;
        bool after;
    } cases[] = {
        {Moment(1999, 12, 31, 23, 59, 59), Moment(2000, 1, 1, 0, 0, 0), false},
        {Moment(2000, 1, 1, 0, 0, 0), Moment(1999, 12, 31, 23, 59, 59), true},
        {Moment(2000, 1, 1, 0, 0, 0), Moment(2000, 1, 1, 0, 0, 0), false},
        {Moment(2000, 2, 1, 0, 0, 0), Moment(2000, 1, 31, 23, 0, 0), true},  // month before day
        {Moment(2000, 1, 1, 0, 0, 1), Moment(2000, 1, 1, 0, 0, 0), true},
        {Moment(2000, 1, 1, 1, 0, 0), Moment(2000, 1, 1, 0, 59, 59), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.IsAfter(c.b), c.after) << c.a.year << "-" << int(c.a.month) << "-" << int(c.a.day);
    }
}

TEST(DateTimeTest, SystemTimeConversion)
{
    platform::CalendarTime in;
    in.year = 2000;
    in.month = 3;
    in.day = 14;
    in.dayOfWeek = 2;
    in.hour = 15;
    in.minute = 7;
    in.second = 9;
    in.millisecond = 678;
    DateTime t;
    t.FromSystemTime(in);
    platform::CalendarTime out;
    // Milliseconds do not survive the round trip: 678 is dropped, and the preset 55 shows that
    // ToSystemTime writes 0 instead of leaving the field alone.
    out.millisecond = 55;
    t.ToSystemTime(out);
    EXPECT_EQ(out.year, 2000);
    EXPECT_EQ(out.month, 3);
    EXPECT_EQ(out.day, 14);
    EXPECT_EQ(out.dayOfWeek, 2);
    EXPECT_EQ(out.hour, 15);
    EXPECT_EQ(out.minute, 7);
    EXPECT_EQ(out.second, 9);
    EXPECT_EQ(out.millisecond, 0);

    DateTime now;
    now.SetNow();
    EXPECT_GE(now.year, 2020);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
}

TEST(DateTimeTest, TextsInTheCLocale)
{
    setenv("LC_ALL", "C", 1);
    DateTime t = Moment(2000, 3, 14, 15, 7, 9);
    t.dayOfWeek = 2;
    char buffer[DateTime::kTextSize];
    uint32_t length = 0;
    t.DateText(buffer, &length);
    EXPECT_STREQ(buffer, "Tuesday, March 14, 2000");
    // The reported length includes the closing NUL: 3:07 PM has seven characters and gives 8.
    EXPECT_EQ(length, std::strlen(buffer) + 1);
    t.TimeText(buffer, &length);
    EXPECT_STREQ(buffer, "3:07 PM");
    EXPECT_EQ(length, 8u);
}

// One fake processor and the answers expected for it. leaf1Eax carries the family in bits 8 to 11,
// so 0x0633 is family 6 and 0x0543 family 5; leaf1Edx has MMX at bit 23. The rows with that bit
// set are the ones with 0x100 in flags.
struct VendorCase {
    bool hasCpuid;
    const char* vendor;
    uint32_t leaf1Eax;
    uint32_t leaf1Edx;
    uint32_t flags;
    const char* text;
    bool otherMaker;
};

TEST(ProcessorTest, VendorFlagsFromInjectedCpuid)
{
    const VendorCase cases[] = {
        {false, "", 0, 0, 0x11, "", false},
        {true, "GenuineIntel", 0x0633, 1u << 23, 0x124, "GenuineIntel", false},  // family 6 with MMX
        {true, "GenuineIntel", 0x0543, 0, 0x22, "GenuineIntel", false},
        {true, "AuthenticAMD", 0x0580, 1u << 23, 0x142, "AuthenticAMD", true},
        {true, "CyrixInstead", 0x0440, 0, 0x80, "CyrixInstead", true},
        {true, "CentaurHauls", 0x0F00, 1u << 23, 0x110, "CentaurHauls", true},  // family 15 adds nothing
    };
    for (const VendorCase& c : cases) {
        platform::FakeCpu cpu;
        cpu.hasCpuid = c.hasCpuid;
        cpu.vendor = c.vendor;
        cpu.leaf1Eax = c.leaf1Eax;
        cpu.leaf1Edx = c.leaf1Edx;
        cpu.cyrix = false;
        platform::SetCurrentCpu(&cpu);
        char buffer[16];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(GetProcessorVendor(buffer, sizeof buffer), c.flags) << c.vendor;
        EXPECT_STREQ(buffer, c.text);
        // The vendor name has 12 characters and needs 13 bytes with its NUL, so this buffer is one
        // byte too short.
        char small[12];
        std::memset(small, 'x', sizeof small);
        GetProcessorVendor(small, sizeof small);
        EXPECT_EQ(small[0], 'x') << "a buffer of 12 bytes is left alone";
        EXPECT_EQ(GetProcessorFeatures(), c.hasCpuid ? c.leaf1Edx : 0u);
        GetProcessorFamily();
        EXPECT_EQ(IsOtherMakerProcessor(), c.otherMaker) << c.vendor;
        EXPECT_EQ(HasCpuid(), c.hasCpuid);
        // The fake is local to this pass, so the pointer must not outlive it. EXPECT checks carry
        // on after a failure, so this line is reached; an ASSERT above could skip it.
        platform::SetCurrentCpu(nullptr);
    }
}

TEST(ProcessorTest, FamilyWithoutCpuid)
{
    platform::FakeCpu cpu;
    // With no CPUID, the family comes from familyWithoutCpuid and the maker answer from cyrix.
    cpu.hasCpuid = false;
    cpu.familyWithoutCpuid = 3;
    cpu.cyrix = true;
    platform::SetCurrentCpu(&cpu);
    EXPECT_EQ(GetProcessorFamily(), 3);
    EXPECT_EQ(LastProcessorFamily(), 3);
    EXPECT_TRUE(IsOtherMakerProcessor());
    platform::SetCurrentCpu(nullptr);
}

TEST(ProcessorTest, SpeedFromInjectedCounters)
{
    // Cycles over microseconds give mhz, cut to a whole number. In the first row 3 x 1001 counts
    // at 300 cycles are 900900 cycles in 3003 microseconds, or 300 MHz. In the second, 1001 counts
    // at 3 MHz are 333 whole microseconds, three tries make 999, and 300300 / 999 is 300.6. In the
    // loop row 38 x 4000 = 152000 cycles take 1326 + 7 = 1333 counts of one microsecond, or 114
    // MHz.
    struct Case {
        const char* what;
        uint32_t leaf1Edx;
        uint32_t leaf1Eax;
        bool performanceCounter;
        uint64_t frequency;
        uint64_t cyclesPerCount;
        uint64_t loopCounts;
        int32_t overrideMhz;
        ProcessorSpeed expected;
    } cases[] = {
        // By the counters: three tries of 1001 counts agree at once.
        {"counter", 0x10, 0x0633, true, 1000000, 300, 3, 0, {900900, 3003, 300, 300}},
        // 300.6 MHz: its first decimal 6 rounds up.
        {"counter rounding", 0x10, 0x0633, true, 3000000, 100, 3, 0, {300300, 999, 300, 301}},
        {"no performance counter", 0x10, 0x0633, false, 1000000, 300, 3, 0, {}},
        // An override of 1 to 150 times a loop of override x 4000 cycles; each timing
        // moves the counter by the loop's counts and one reading step of 7.
        {"forced loop", 0x10, 0x0633, true, 1000000, 300, 3, 100, {400000, 10, 40000, 40000}},
        // Without a time-stamp counter: 38 x 4000 cycles for family 6.
        {"loop", 0, 0x0633, true, 1000000, 300, 1333 - 7, 0, {152000, 1333, 114, 114}},
        {"loop rounding", 0, 0x0633, true, 1000000, 300, 1338 - 7, 0, {152000, 1338, 113, 114}},
        // The battery clock cannot be read here: nothing can be measured.
        {"ticks", 0x10, 0x0633, true, 1000000, 300, 3, 200, {}},
        {"ticks by a negative override", 0x10, 0x0633, true, 1000000, 300, 3, -1, {}},
        {"family 2", 0, 0x0233, true, 1000000, 300, 3, 0, {}},
    };
    for (const Case& c : cases) {
        platform::FakeCpu cpu;
        cpu.leaf1Edx = c.leaf1Edx;
        cpu.leaf1Eax = c.leaf1Eax;
        cpu.hasPerformanceCounter = c.performanceCounter;
        cpu.frequency = c.frequency;
        cpu.cyclesPerCount = c.cyclesPerCount;
        cpu.loopCounts = c.loopCounts;
        platform::SetCurrentCpu(&cpu);
        ProcessorSpeed speed;
        // A leftover value, so the rows that expect an empty result prove that mhz is cleared even
        // when nothing could be measured.
        speed.mhz = 12345;
        GetProcessorSpeed(&speed, c.overrideMhz);
        EXPECT_EQ(speed.cycles, c.expected.cycles) << c.what;
        EXPECT_EQ(speed.microseconds, c.expected.microseconds) << c.what;
        EXPECT_EQ(speed.mhz, c.expected.mhz) << c.what;
        EXPECT_EQ(speed.mhzRounded, c.expected.mhzRounded) << c.what;
        platform::SetCurrentCpu(nullptr);
    }
}

TEST(ProcessorTest, ThisMachine)
{
    char vendor[13];
    // No fake is installed here, so the answers come from the machine itself and only broad facts
    // are checked.
    uint32_t flags = GetProcessorVendor(vendor, sizeof vendor);
#if defined(__x86_64__)
    EXPECT_NE(flags, kVendorNoCpuid);
    EXPECT_EQ(std::strlen(vendor), 12u);
    ProcessorSpeed speed;
    GetProcessorSpeed(&speed, 0);
    EXPECT_GT(speed.mhz, 0u);
#else
    EXPECT_EQ(flags, kVendorNoCpuid);
#endif
}

} // namespace
