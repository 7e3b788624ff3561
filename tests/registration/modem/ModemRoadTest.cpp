#include "FakeRegistrationService.h"
#include "ScriptedDevice.h"

#include "platform/Clock.h"
#include "registration/core/FieldList.h"
#include "registration/core/Utilities.h"
#include "registration/modem/ModemContent.h"
#include "registration/modem/PacketBody.h"
#include "registration/modem/PacketExchanger.h"
#include "registration/modem/Scramble.h"
#include "registration/modem/TapiHayes.h"
#include "registration/modem/X25.h"

#include <gtest/gtest.h>

namespace {

using Mode = FakeRegistrationService::Mode;

struct RoadResult {
    bool dialled = false;
    int logon = 1;
    int exchange = 0;
    std::vector<std::string> commands;
};

class ModemRoadTest : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(pty.Open(), 0);
        secrets = InstallServiceLogon();
    }
    void TearDown() override
    {
        SetIdleCallback(nullptr, nullptr);
        ClearStringResources();
        SetScrambleKey("");
    }

    RoadResult Run(Mode mode)
    {
        FakeRegistrationService service(pty, mode, secrets);
        SetIdleCallback([&](void*) { service.Step(); }, nullptr);
        RoadResult result;
        TapiHayes device(pty.DevicePath());
        device.SetTraceDisplayer(&trace);
        device.SetDumper(&dumper);
        result.dialled = device.Dial("555 0100");
        if (!result.dialled)
            return result;
        X25 x25(&device);
        result.logon = x25.Logon();
        if (result.logon != 0)
            return result;
        try {
            PacketExchanger exchanger(false, &device);
            exchanger.Start();
            Packet packet;
            FieldList type;
            type.SetCString(FieldCode("TYPE"), "Register");
            std::string item;
            type.At(0).WriteToPacket(item);
            packet.Append(item.data(), static_cast<long>(item.size()));
            packet.Finish();
            exchanger.Send(packet);
            FieldList fields;
            fields.SetCString(FieldCode("FNAM"), "Kim");
            fields.SetCString(FieldCode("_CAL"), "555 0100");
            packet.Start();
            FieldsToPacket(&packet, &fields, kSkipUnderscoreCodes);
            packet.Finish();
            exchanger.Send(packet);
            Packet reply;
            exchanger.ReceivePacket(reply, true, false, 0);
            reply.SetUsed(0);
            CommandRecord record;
            while (NextCommand(reply, record)) {
                char code[5];
                record.code.ToCString(code);
                result.commands.emplace_back(code);
            }
        } catch (const ExchangeError& e) {
            result.exchange = e.code;
        }
        taken = service.DataPacketsTaken();
        duplicates = service.DuplicatesAcknowledged();
        bodies = service.Bodies();
        device.HangUp();
        SetIdleCallback(nullptr, nullptr);
        return result;
    }

    platform::FakeClock clock;
    platform::ScopedClock scoped{clock};
    RecordingDisplayer trace;
    RecordingDumper dumper;
    platform::PseudoTerminal pty;
    FakeRegistrationService::Secrets secrets;
    int taken = 0;
    int duplicates = 0;
    std::vector<std::string> bodies;
};

TEST_P(ModemRoadTest, DialLogonAndExchange)
{
    RoadResult result = Run(GetParam());
    ASSERT_TRUE(result.dialled);
    ASSERT_EQ(result.logon, 0);
    if (GetParam() == Mode::Silent) {
        EXPECT_EQ(result.exchange, -1);
    } else {
        EXPECT_EQ(result.exchange, 0);
        EXPECT_EQ(result.commands, (std::vector<std::string>{"SETF", "HIDF", "XXXX", "NSCR"}));
        EXPECT_EQ(taken, 2);
        ASSERT_EQ(bodies.size(), 2u);
        EXPECT_EQ(bodies[0], std::string("TYPE:Register\0", 14));
        EXPECT_EQ(bodies[1].find("_CAL"), std::string::npos);
    }
    if (GetParam() == Mode::Drop)
        EXPECT_EQ(duplicates, 1);
    // The dump and the trace never hold a credential.
    EXPECT_EQ(dumper.text.find(secrets.nui), std::string::npos);
    EXPECT_EQ(dumper.text.find(secrets.password), std::string::npos);
    EXPECT_NE(dumper.text.find("PROF 3"), std::string::npos);
    for (const std::string& line : trace.lines) {
        EXPECT_EQ(line.find(secrets.nui), std::string::npos) << line;
        EXPECT_EQ(line.find(secrets.password), std::string::npos) << line;
    }
}

std::string ModeName(const ::testing::TestParamInfo<Mode>& info)
{
    static const char* const kNames[] = {"Clean", "Corrupt", "Duplicate", "Drop", "Cut", "Silent"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Modes, ModemRoadTest,
                         ::testing::Values(Mode::Clean, Mode::Corrupt, Mode::Duplicate, Mode::Drop, Mode::Cut,
                                           Mode::Silent),
                         ModeName);

} // namespace
