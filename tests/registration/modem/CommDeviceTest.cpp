#include "ScriptedDevice.h"

#include "platform/Clock.h"
#include "registration/core/Utilities.h"
#include "registration/modem/ModemContent.h"
#include "registration/modem/Scramble.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class CommDeviceTest : public ::testing::Test {
protected:
    platform::FakeClock clock;
    platform::ScopedClock scoped{clock};
    ScriptedDevice device;
};

TEST_F(CommDeviceTest, ReadWithRetriesTimesOutAfterAboutTenSeconds)
{
    uint8_t buffer[8];
    double start = clock.Now();
    EXPECT_EQ(device.ReadWithRetries(buffer, 8, 100), CommDevice::kTimedOut);
    EXPECT_NEAR(clock.Now() - start, 10.0, 0.2);
    EXPECT_EQ(device.reads, 100);
}

TEST_F(CommDeviceTest, ReadWithRetriesAnswersAbortAtOnce)
{
    uint8_t buffer[8];
    device.SetAbort(true);
    double start = clock.Now();
    EXPECT_EQ(device.ReadWithRetries(buffer, 8, 100), CommDevice::kAborted);
    EXPECT_EQ(clock.Now(), start);
}

TEST_F(CommDeviceTest, ReadFailureSetsTheAbortFlag)
{
    uint8_t buffer[8];
    device.failRead = true;
    EXPECT_EQ(device.ReadWithRetries(buffer, 8, 100), CommDevice::kFailed);
    EXPECT_TRUE(device.Aborted());
}

TEST_F(CommDeviceTest, ComInMinCollectsExactlyTheCount)
{
    device.readChunk = 2;
    device.Queue("abcdefg");
    uint8_t buffer[8] = {};
    EXPECT_EQ(device.ComInMin(buffer, 5, 10), 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 5), "abcde");
    EXPECT_EQ(device.input.size(), 2u);
}

TEST_F(CommDeviceTest, ReadStreamStopsOnQuietAndTerminates)
{
    device.Queue("OK");
    uint8_t buffer[11];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(device.ReadStream(buffer, 10, 4), 2);
    EXPECT_EQ(buffer[2], 0);
}

TEST_F(CommDeviceTest, WaitForStringFollowsTheText)
{
    struct Case {
        const char* line;
        long result;
    };
    const Case cases[] = {
        {"xyactive", 0},
        {"aactive", 0},
        {"acactive", 0},
        {"activ", CommDevice::kTimedOut},
        {"actxive", CommDevice::kTimedOut},
    };
    for (const Case& c : cases) {
        ScriptedDevice line;
        line.Queue(c.line);
        EXPECT_EQ(line.WaitForString("active", 300, 0), c.result) << c.line;
    }
}

TEST_F(CommDeviceTest, WaitForStringStopsOnAbort)
{
    device.SetAbort(true);
    EXPECT_EQ(device.WaitForString("active", 300, 0), CommDevice::kAborted);
}

TEST_F(CommDeviceTest, DrainTossesOneReadAndHonoursItsLimit)
{
    device.Queue(std::string(150, 'z'));
    EXPECT_EQ(device.Drain(10, 0), 0);
    EXPECT_EQ(device.input.size(), 50u);
    EXPECT_EQ(device.Drain(50, 1), CommDevice::kTimedOut);
}

TEST(ScrambleTest, ByteEqualToItsKeyLetterSurvives)
{
    // 'k' at the first place XORs with the key's 'k' to 0; the text must come back whole.
    SetScrambleKey("kqwertyu");
    std::string text = "kiwi and more";
    std::string bytes = text;
    XorUnscramble(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(bytes[0], '\0');
    XorUnscramble(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(bytes, text);
    SetScrambleKey("");
}

TEST_F(CommDeviceTest, SendIndirectKeepsUnscrambledLinesOutOfTraceAndDump)
{
    SetScrambleKey("kqwertyu");
    ModemSettings settings;
    settings.nui = ScrambleToEscapes("kestrel-id");
    settings.password = ScrambleToEscapes("s3cret");
    settings.key = "kqwertyu";
    InstallLogonScript("NUI\n\n\nPROF 3\n", settings);
    RecordingDisplayer trace;
    RecordingDumper dumper;
    device.SetTraceDisplayer(&trace);
    device.SetDumper(&dumper);

    EXPECT_EQ(device.SendIndirect(803, 1, ' ', false), 0);
    EXPECT_EQ(device.SendIndirect(803, 2, '\r', true), 0);
    EXPECT_EQ(device.SendIndirect(803, 3, '\r', true), 0);
    EXPECT_EQ(device.SendIndirect(803, 7, '\r', false), 0);  // empty: nothing written

    std::string sent(device.sent.begin(), device.sent.end());
    EXPECT_EQ(sent, "NUI kestrel-id\rs3cret\r");
    EXPECT_EQ(device.writes.size(), 3u);
    EXPECT_EQ(dumper.text, "Sent:NUI \n");
    for (const std::string& line : trace.lines) {
        EXPECT_EQ(line.find("kestrel"), std::string::npos) << line;
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    }
    EXPECT_TRUE(trace.Contains("(803,2) of len 10"));
    SetScrambleKey("");
    ClearStringResources();
}

TEST(TimerTest, CountsFromItsStart)
{
    platform::FakeClock clock;
    platform::ScopedClock scoped(clock);
    Timer timer;
    clock.Advance(125.5);
    EXPECT_EQ(timer.Seconds(), 125);
    EXPECT_EQ(timer.Minutes(), 2);
    EXPECT_EQ(timer.Hundredths(), 12550);
    timer.Restart();
    EXPECT_EQ(timer.Hundredths(), 0);
}

TEST(IdlePumpTest, CallsTheCallbackAndReportsCancel)
{
    int calls = 0;
    int window = 0;
    SetIdleCallback([&](void* w) { calls += (w == &window); }, &window);
    int cancelled = 0;
    EXPECT_FALSE(IdlePump(&cancelled));
    SetCancelRequested(true);
    EXPECT_TRUE(IdlePump(&cancelled));
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(calls, 2);
    SetCancelRequested(false);
    SetIdleCallback(nullptr, nullptr);
}

} // namespace
