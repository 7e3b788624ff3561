/*
 * Checks how readings of the machine become answer texts, both by item number and by parameter
 * name. A fake source with fixed but changeable values stands behind VkSysInfo and SysParameter,
 * so each expected text can be worked out from the fake's fields. Two table tests call the size
 * and speed classes directly. The last test asks the real platform readings, where only broad
 * properties can be checked.
 */
#include "registration/sysinfo/VkSysInfo.h"

#include <gtest/gtest.h>

namespace {

class FakeReadings : public SystemReadings {
public:
    void ScreenSize(int& width, int& height) override { width = 800, height = 600; }
    int ProcessorType() override { return 586; }
    bool HasDefaultPrinter() override { return printer; }
    bool CanOpenLine() override { return line; }
    std::string OperatingSystem() override { return "Linux 6.1.0"; }
    std::string ServicePack() override { return "Debian GNU/Linux 12"; }
    bool Drive(uint64_t& total, uint64_t& free) override
    {
        // The sizes are filled in even when driveKnown is false, so an empty drive answer can only
        // come from the return value.
        total = totalKB, free = freeKB;
        return driveKnown;
    }
    int ModemLineCount() override { return lines; }
    bool ModemCapabilities(bool& data, long& rate) override
    {
        data = dataBearer, rate = maxRate;
        return true;
    }
    std::string ProcessorVendor() override { return "GenuineIntel"; }
    uint64_t MemoryBytes() override { return memory; }
    std::string DisplayDevice() override { return ""; }
    std::string SoundDevice() override { return "HDA Intel PCH"; }
    bool NetworkConnection() override { return true; }
    int ProcessorMHz() override { return 300; }

    bool printer = true, line = false, driveKnown = true, dataBearer = false;
    uint64_t totalKB = 1000000, freeKB = 12345, memory = 67108864;
    int lines = 1;
    long maxRate = 33600;
};

TEST(VkSysInfoTest, ItemsInNumberOrder)
{
    FakeReadings readings;
    VkSysInfo info(readings);
    // The position in the array is the item number: item 10 turns 1000000 KB into a size class,
    // while item 11 prints 12345 KB as it is.
    const char* expected[] = {"0", "800 x 600", "0", "586", "1", "1", "1", "0", "Linux 6.1.0", "Debian GNU/Linux 12",
                              "1GB to 2GB", "12345 KB", "default Info on unspecified Item"};
    for (int item = 0; item <= 12; ++item) {
        std::string answer;
        info.GetInfo(item, answer);
        EXPECT_EQ(answer, expected[item]) << item;
    }
    readings.driveKnown = false;
    // The preset "x" shows that GetInfo empties the string for an unknown drive instead of leaving
    // it alone.
    std::string answer = "x";
    info.GetInfo(10, answer);
    EXPECT_EQ(answer, "");
}

TEST(VkSysInfoTest, DriveSizeClasses)
{
    // A limit belongs to the class above it: 999999 KB is less than 1 GB, 1000000 KB is not. The
    // value 2^40 would become 0 if the count were cut to 32 bits.
    const std::pair<uint64_t, const char*> cases[] = {
        {999999, "less than 1 GB"}, {1000000, "1GB to 2GB"}, {1999999, "1GB to 2GB"},
        {2000000, "2GB to 4GB"},    {4000000, "over 4GB"},   {6000000, "over 4GB"},
        {uint64_t{1} << 40, "over 4GB"},
    };
    for (auto [kb, text] : cases)
        EXPECT_STREQ(DriveSizeClass(kb), text) << kb;
}

TEST(VkSysInfoTest, ModemSpeedClasses)
{
    struct Case {
        bool data;
        long rate;
        const char* text;
    };
    // The data flag outranks the rate: even 9600 reads "ISDN" when it is set.
    const Case cases[] = {{false, 14400, "14.4"}, {false, 28800, "28.8"}, {false, 33600, "33.6"},
                          {false, 56000, "56k"},  {false, 57600, "57.6"}, {true, 115200, "ISDN"},
                          {true, 9600, "ISDN"}};
    for (const Case& c : cases)
        EXPECT_EQ(ModemSpeedClass(c.data, c.rate), c.text) << c.rate;
}

TEST(VkSysInfoTest, ParametersByNameInAnyCase)
{
    FakeReadings readings;
    // 67108864 bytes are exactly 64 times 1048576, yet MEMORY must answer 65. The fake's empty
    // display name reads "Unknown", just as a parameter name that is not known does.
    const std::pair<const char*, const char*> cases[] = {
        {"HASMODEM", "Yes"}, {"MODEMSPD", "33.6"},    {"CPUTYPE", "GenuineIntel"}, {"MEMORY", "65"},
        {"VIDCARD", "Unknown"}, {"SNDCARD", "HDA Intel PCH"}, {"NETWORK", "Yes"},   {"CPUSPD", "300"},
        {"cpuspd", "300"},   {"Memory", "65"},        {"BOGUS", "Unknown"},        {"", "Unknown"},
    };
    for (auto [name, text] : cases)
        EXPECT_EQ(SysParameter(name, readings), text) << name;
    readings.lines = 0;
    EXPECT_EQ(SysParameter("HASMODEM", readings), "No");
    EXPECT_EQ(SysParameter("MODEMSPD", readings), "");
    // A negative count is neither yes nor no: the answer is empty, where zero lines gave "No".
    readings.lines = -1;
    EXPECT_EQ(SysParameter("HASMODEM", readings), "");
}

TEST(VkSysInfoTest, RealReadingsAnswerLinux)
{
    PlatformSystemReadings readings;
    VkSysInfo info(readings);
    std::string os;
    info.GetInfo(8, os);
    EXPECT_EQ(os.rfind("Linux ", 0), 0u) << os;
    EXPECT_GT(readings.MemoryBytes(), 0u);
    std::string drive;
    info.GetInfo(10, drive);
    EXPECT_FALSE(drive.empty());
}

} // namespace
