#include "ScriptedDevice.h"

#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "registration/core/Utilities.h"
#include "registration/modem/HayesDevice.h"
#include "registration/modem/HayesResults.h"
#include "registration/modem/ModemContent.h"
#include "registration/modem/X25.h"

#include <gtest/gtest.h>

namespace {

TEST(MatchResultCodeTest, Table)
{
    struct Case {
        std::string reply;
        int code;
        int row;
    };
    const Case cases[] = {
        {"\r\nCONNECT 9600\r\n", 99, 1},
        {"\r\nCONNECT 2400\r\n", 10, 12},
        {"JUNK", 0, 11},
        {"\r3\r", 3, 4},
        {"\r\nOK\r\n", 0, 0},
        {"\r\nBUSY\r\n", 7, 9},
        {"nothing here", -1, -1},
        {std::string(100, '#'), -1, -1},
    };
    for (const Case& c : cases) {
        int row = 99;
        EXPECT_EQ(MatchResultCode(c.reply, row), c.code) << c.reply;
        EXPECT_EQ(row, c.row) << c.reply;
    }
}

// A modem test device: a Hayes device on a pseudo-terminal whose far end the test plays.
class HayesOnPty : public HayesDevice {
public:
    explicit HayesOnPty(const std::string& path) : HayesDevice(path) {}
    using HayesDevice::SetConnected;
};

class HayesDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(pty.Open(), 0);
        device = std::make_unique<HayesOnPty>(pty.DevicePath());
        ASSERT_EQ(device->SerialDevice::Open(), 0);
        device->SetTraceDisplayer(&trace);
    }
    std::string FarEndReads()
    {
        std::string all;
        char chunk[256];
        long got;
        while ((got = pty.Read(chunk, sizeof chunk, 50)) > 0)
            all.append(chunk, static_cast<size_t>(got));
        return all;
    }

    platform::FakeClock clock;
    platform::ScopedClock scoped{clock};
    RecordingDisplayer trace;
    platform::PseudoTerminal pty;
    std::unique_ptr<HayesOnPty> device;
};

TEST_F(HayesDeviceTest, SendCommandWritesTheTemplate)
{
    device->SendCommand("Z");
    EXPECT_EQ(FarEndReads(), "ATE0Q0Z\r");
}

TEST_F(HayesDeviceTest, SetBaudIndexSetsTheSpeed)
{
    EXPECT_EQ(device->SetBaudIndex(3), 0);
    EXPECT_EQ(device->Port()->Speed(), 9600);
    EXPECT_TRUE(trace.Contains("Set Baud to 3"));
    EXPECT_EQ(device->SetBaudIndex(6), -1);
}

TEST_F(HayesDeviceTest, FullReplyOfNoiseMatchesNothing)
{
    std::string noise(100, '#');
    pty.Write(noise.data(), noise.size());
    std::string_view reply;
    for (int i = 0; i < 20 && reply.empty(); ++i)
        reply = device->ReadReply();
    int row = 0;
    EXPECT_EQ(device->MatchResultCode(reply, row), -1);
    EXPECT_EQ(row, -1);
}

TEST_F(HayesDeviceTest, SpeedOrderOfTheFirstTwoPasses)
{
    // A silent modem: every try fails; the third pass is cut short by the abort.
    SetIdleCallback(
        [&](void*) {
            int tries = 0;
            for (const std::string& line : trace.lines)
                tries += line.rfind("Set Baud to", 0) == 0;
            if (tries > 11)
                SetCancelRequested(true);
        },
        nullptr);
    int result = device->ModemSync();
    SetIdleCallback(nullptr, nullptr);
    SetCancelRequested(false);
    EXPECT_EQ(result, CommDevice::kAborted);
    std::string order;
    for (const std::string& line : trace.lines)
        if (line.rfind("Set Baud to ", 0) == 0)
            order += line.back();
    EXPECT_EQ(order.substr(0, 11), "14310" "2" "43102");
}

TEST_F(HayesDeviceTest, SyncTakesTheSpeedThatAnswersOk)
{
    SetIdleCallback(
        [&](void*) {
            char chunk[64];
            if (pty.Read(chunk, sizeof chunk, 5) > 0 && device->Port()->Speed() == 9600)
                pty.Write("\r\nOK\r\n", 6);
        },
        nullptr);
    EXPECT_EQ(device->ModemSync(), 0);
    SetIdleCallback(nullptr, nullptr);
    EXPECT_EQ(device->LastGoodSpeed(), 3);
    EXPECT_TRUE(device->Synchronised());
}

TEST_F(HayesDeviceTest, LogonWithoutGreetingFailsAndSendsNothingMore)
{
    ModemSettings settings;
    settings.greeting = "WELCOME";
    settings.nui = "id";
    settings.address = "31061234567";
    InstallLogonScript("NUI\n\n\nPROF 3\nSET 6:1,4:2\nSET 2:0\nx\ny\n\n...\n\n\n\n\n\npassword\nconnected\nactive\n",
                       settings);
    device->SetConnected(true);
    X25 x25(device.get());
    EXPECT_EQ(x25.Logon(), X25::kLogonFailed);
    EXPECT_EQ(FarEndReads(), "...\r");
    ClearStringResources();
}

// Without the logon script, or without "modem.conf" (its identifier and address lines
// empty), the logon passed on empty lines and reported success having sent nothing.
TEST_F(HayesDeviceTest, LogonThatIsNotSetUpFailsAndSendsNothing)
{
    for (bool withScript : {false, true}) {
        if (withScript)
            InstallLogonScript("NUI\n\n\nPROF 3\n\n\n\n\n\n...\n\n\n\n\n\npassword\nconnected\nactive\n",
                               ModemSettings{});
        device->SetConnected(true);
        EXPECT_EQ(X25(device.get()).Logon(), X25::kLogonFailed) << withScript;
        EXPECT_EQ(FarEndReads(), "") << withScript;
        ClearStringResources();
    }
}

TEST_F(HayesDeviceTest, LogonWithoutConnectionReportsSuccess)
{
    X25 x25(device.get());
    EXPECT_EQ(x25.Logon(), 0);
    EXPECT_EQ(FarEndReads(), "");
}

} // namespace
