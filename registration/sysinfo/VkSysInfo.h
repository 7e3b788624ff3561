#pragma once

#include <cstdint>
#include <string>

// What the answers about the computer are made of. The platform's readings are the
// real ones; tests give their own.
class SystemReadings {
public:
    virtual ~SystemReadings() = default;
    virtual void ScreenSize(int& width, int& height) = 0;
    virtual int ProcessorType() = 0;
    virtual bool HasDefaultPrinter() = 0;
    // Whether the modem line can be opened.
    virtual bool CanOpenLine() = 0;
    virtual std::string OperatingSystem() = 0;
    virtual std::string ServicePack() = 0;
    // The current folder's file system; false when it cannot be asked.
    virtual bool Drive(uint64_t& totalKB, uint64_t& freeKB) = 0;
    // Modem lines present; -1 when the lines cannot be asked.
    virtual int ModemLineCount() = 0;
    // Line 0's capabilities; false when they cannot be asked.
    virtual bool ModemCapabilities(bool& dataBearer, long& maxRate) = 0;
    virtual std::string ProcessorVendor() = 0;
    virtual uint64_t MemoryBytes() = 0;
    virtual std::string DisplayDevice() = 0;
    virtual std::string SoundDevice() = 0;
    virtual bool NetworkConnection() = 0;
    virtual int ProcessorMHz() = 0;
};

// The readings of this computer (platform/SystemFacts.h). The screen size is what the
// toolkit backend sets (SetScreenSize); the modem line is the one of the settings.
class PlatformSystemReadings : public SystemReadings {
public:
    static void SetScreenSize(int width, int height);

    void ScreenSize(int& width, int& height) override;
    int ProcessorType() override;
    bool HasDefaultPrinter() override;
    bool CanOpenLine() override;
    std::string OperatingSystem() override;
    std::string ServicePack() override;
    bool Drive(uint64_t& totalKB, uint64_t& freeKB) override;
    int ModemLineCount() override;
    bool ModemCapabilities(bool& dataBearer, long& maxRate) override;
    std::string ProcessorVendor() override;
    uint64_t MemoryBytes() override;
    std::string DisplayDevice() override;
    std::string SoundDevice() override;
    bool NetworkConnection() override;
    int ProcessorMHz() override;
};

// The answers of the SYSTEMINFO statement, by item number (the position of its name
// in the statement's list: "CPUM", "MNRZ", "????", "CTYP", "WP04", "WP02", "WP03",
// "WP01", "OSYS", "????", "HDSZ", "????").
class VkSysInfo {
public:
    static constexpr int kItemCount = 12;
    // The item names in number order.
    static const char* const kItemNames[kItemCount];

    explicit VkSysInfo(SystemReadings& readings) : m_readings(readings) {}
    void GetInfo(int item, std::string& answer);

private:
    SystemReadings& m_readings;
};

// The answer of the SYSPARAMETER statement for a name (any letter case), at most 199
// characters; "Unknown" for a name outside the table.
std::string SysParameter(const char* name, SystemReadings& readings);

// The classes the answers are put in.
// "less than 1 GB", "1GB to 2GB", "2GB to 4GB", "over 4GB".
const char* DriveSizeClass(uint64_t totalKB);
// "ISDN" for the data bearer, else "14.4", "28.8", "33.6", "56k" or the rate in thousands
// with one decimal ("57.6").
std::string ModemSpeedClass(bool dataBearer, long maxRate);
// The memory in megabytes as the form counts it: bytes / 1,048,575 + 1.
std::string MemoryText(uint64_t bytes);
